/*
 * Builds the settings dialog with OK and Cancel buttons 80 units wide each, a title, and two roll
 * panels: the first holds the export properties page, the second the classification mapping page.
 * If the roll-down surface or its panel set is missing, or the dialog is not valid, construction
 * stops early and the dialog has no pages.
 */
#include "SettingsDialog.hpp"

#include "ACAPinc.h"
#include "ClassificationMapping_RollDownPage.hpp"
#include "ExportProperties_RollDownPage.hpp"
#include "OlvanterResources.hpp"

const GS::Guid SettingsDialog::dialogGuid ("633FB2AB-8F77-453D-889D-2CEE4B31EDE0");

namespace {

constexpr short ButtonWidth = 80;

}  // namespace

SettingsDialog::SettingsDialog (DG::NativePoint* position)
    : UD::RollDownModalDialog (Res::Text (Res::Alert::Ok), ButtonWidth, Res::Text (Res::Alert::Cancel), ButtonWidth,
                               dialogGuid, position, TopCaption, NormalFrame)
{
    SetGrowType (3);
    UD::RollDownSurface* surface = GetRollDownSurface ();
    if (surface == nullptr || !IsValid ())
        return;
    SetTitle (Res::Text (Res::Title::SettingsDialog));
    UD::RollPanelSet* panels = surface->GetPanelSet ();
    if (panels == nullptr)
        return;
    // The surface's panels own the pages and release them with the dialog.
    if (UD::IRollPanel* panel = panels->CreateRollPanel (0)) {
        panel->SetTitle (Res::Text (Res::Title::ExportPropertiesPanel));
        panel->SetGrowType (3);
        new ExportProperties_RollDownPage (panel->GetTabControl ());
    }
    // The panels are created independently: if CreateRollPanel returns null for the first, the
    // second is still tried, and the other way round.
    if (UD::IRollPanel* panel = panels->CreateRollPanel (0)) {
        panel->SetTitle (Res::Text (Res::Title::ClassificationMappingPanel));
        panel->SetGrowType (3);
        new ClassificationMapping_RollDownPage (panel->GetTabControl ());
    }
}

SettingsDialog::~SettingsDialog () = default;
