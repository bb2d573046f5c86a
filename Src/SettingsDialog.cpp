#include "SettingsDialog.hpp"

#include "ACAPinc.h"
#include "ClassificationMapping_RollDownPage.hpp"
#include "ExportProperties_RollDownPage.hpp"
#include "RS.hpp"

const GS::Guid SettingsDialog::dialogGuid ("633FB2AB-8F77-453D-889D-2CEE4B31EDE0");

namespace {

constexpr short AlertListId = 32550;
constexpr short TitleListId = 32545;
constexpr short ButtonWidth = 80;

GS::UniString Text (short listId, short item)
{
    return RSGetIndString (listId, item, ACAPI_GetOwnResModule ());
}

}  // namespace

SettingsDialog::SettingsDialog (DG::NativePoint* position)
    : UD::RollDownModalDialog (Text (AlertListId, 1), ButtonWidth, Text (AlertListId, 2), ButtonWidth, dialogGuid,
                               position, TopCaption, NormalFrame)
{
    SetGrowType (3);
    UD::RollDownSurface* surface = GetRollDownSurface ();
    if (surface == nullptr || !IsValid ())
        return;
    SetTitle (Text (TitleListId, 9));
    UD::RollPanelSet* panels = surface->GetPanelSet ();
    if (panels == nullptr)
        return;
    // The surface's panels own the pages and release them with the dialog.
    if (UD::IRollPanel* panel = panels->CreateRollPanel (0)) {
        panel->SetTitle (Text (TitleListId, 7));
        panel->SetGrowType (3);
        new ExportProperties_RollDownPage (panel->GetTabControl ());
    }
    if (UD::IRollPanel* panel = panels->CreateRollPanel (0)) {
        panel->SetTitle (Text (TitleListId, 8));
        panel->SetGrowType (3);
        new ClassificationMapping_RollDownPage (panel->GetTabControl ());
    }
}

SettingsDialog::~SettingsDialog () = default;
