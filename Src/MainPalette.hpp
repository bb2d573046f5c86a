// The add-on's one dockable window: a roll-down palette with the banner in its header panel, one
// roll panel per page (login, project chooser, property pages, element list, upload) and, in
// Teamwork, the reservation status in its footer. It exists at most once (DGPaletteSingleton) and is
// only hidden, never destroyed, when the user closes it.
#ifndef MAINPALETTE_HPP
#define MAINPALETTE_HPP

#include "ACAPinc.h"
#include "DGPaletteSingleton.hpp"
#include "GSRoot.hpp"
#include "OlvanterResources.hpp"
#include "UD.hpp"

class Login_RollDownPage;
class ProjectChooser_RollDownPage;
class ProjectProperties_RollDownPage;
class Header_TabPage;
class Properties_RollDownPage;
class Elements_RollDownPage;
class UploadUpdate_RollDownPage;
class Teamwork_RollDownPage;

class MainPalette : public UD::RollDownPalette,
                    public UD::RollPanelObserver,
                    public DG::CompoundItemObserver,
                    private DG::PanelObserver,
                    public DGPaletteSingleton<MainPalette> {
public:
    // Identity of the palette window: "AB783B55-588B-41B4-BA33-C939DB656FBB".
    static const GS::Guid dialogGuid;

    // Null until built; the core and the pages test them before use. The panels own the pages.
    Login_RollDownPage* loginPage = nullptr;
    ProjectChooser_RollDownPage* projectChooserPage = nullptr;
    ProjectProperties_RollDownPage* projectPropertiesPage = nullptr;
    Header_TabPage* headerPage = nullptr;
    Properties_RollDownPage* propertiesPage = nullptr;
    Elements_RollDownPage* elementsPage = nullptr;
    UploadUpdate_RollDownPage* uploadUpdatePage = nullptr;
    Teamwork_RollDownPage* teamworkPage = nullptr;

    MainPalette (const DG::NativePoint* position = nullptr, DG::Dialog::CloseType closeType = DG::Dialog::Close,
                 DG::Dialog::CaptionType captionType = DG::Dialog::TopCaption,
                 DG::Dialog::FrameType frameType = DG::Dialog::NormalFrame);
    ~MainPalette () override;

    // Enables the panels by Teamwork reservation, log-in and chosen sub-project.
    void SetEnableEditing (bool editing);
    // The project chooser refills its sub-project popup.
    void SubProjectsUpdated ();
    // A sub-project was chosen and its package loaded.
    void ProjectChanged ();
    // Fills every page again from the project data (project open, Teamwork receive, write-back).
    void Refresh ();
    // After the service's data was loaded again: both property pages and the element list (the pages
    // that exist).
    void RefreshMappingPages ();
    // Shows who holds the project data in Teamwork (footer page) and enables the panels accordingly.
    void UpdateTWStatus ();
    void UpdateResizableState () {}

    void PaletteDisableBegin () override {}
    void PaletteDisableEnd () override {}

    // The add-on's menu command text.
    static void SetMenuText (Res::MenuCommand item);

    using DG::ModelessBase::Hide;
    using DG::ModelessBase::IsVisible;
    using DG::ModelessBase::Show;

private:
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelCloseRequested (const DG::PanelCloseRequestEvent& ev, bool* accept) override;

    void BeginPanelExpanding (const UD::IRollPanel*) override {}
    void EndPanelExpanding (const UD::IRollPanel*) override {}
    void BeginPanelCollapsing (const UD::IRollPanel*) override {}
    void EndPanelCollapsing (const UD::IRollPanel*) override {}

    void BuildPages ();
    // Calls `visit` with each roll panel of the surface and the page on it, in surface order.
    template <class Visit>
    void ForEachPanel (Visit visit);
};

#endif
