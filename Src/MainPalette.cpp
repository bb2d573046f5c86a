/*
 * Builds and runs the add-on's roll-down palette: one table row per roll panel says whether the
 * panel is wanted and how its page is built, and the built page is stored in a palette member.
 * After building, the palette walks every panel's page by its layout resource id to enable,
 * refresh or update it, while a few calls use the stored page pointers directly. Enabling depends
 * on login, the chosen sub-project and, in Teamwork, on who reserves the project data's add-on
 * object. Each building step is guarded on its own, so a failure is traced and the rest of the
 * palette is still built.
 */
#include "MainPalette.hpp"

#include <exception>
#include <string>

#include "Elements_RollDownPage.hpp"
#include "Header_TabPage.hpp"
#include "HostOwners.hpp"
#include "Login_RollDownPage.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "ProjectChooser_RollDownPage.hpp"
#include "ProjectProperties_RollDownPage.hpp"
#include "OlvanterResources.hpp"
#include "Properties_RollDownPage.hpp"
#include "StepTrace.hpp"
#include "Teamwork_RollDownPage.hpp"
#include "UploadUpdate_RollDownPage.hpp"
#include "ZEVUzid.hpp"

// The palette's fixed identity, passed to the roll-down palette base.
const GS::Guid MainPalette::dialogGuid ("AB783B55-588B-41B4-BA33-C939DB656FBB");

namespace {

// Each row's wanted test runs once, while the pages are built, so a later change of the add-on's
// flag adds or removes no panel.
bool Always ()
{
    return true;
}

bool ShowProjectProperties ()
{
    return addOn != nullptr && addOn->showProjectProperties;
}

// Builds the page on the given tab control and stores it in the palette member that the pointer
// names, so the palette can reach the page later without walking the panels.
template <class Page, Page* MainPalette::*pointer>
DG::TabPage* Build (MainPalette& palette, const DG::TabControl& tabs)
{
    palette.*pointer = new Page (tabs);
    return palette.*pointer;
}

// The roll panels in the order of construction. A page is added by adding its row.
struct PageRow {
    Res::Title title;
    // Passed to the panel as its grow type.
    short growType;  // 1 horizontally, 3 both ways
    // Whether the panel is built at all.
    bool (*wanted) ();
    // Builds the page on the panel's tab control.
    DG::TabPage* (*build) (MainPalette& palette, const DG::TabControl& tabs);
};

// Rows are built in this order, which is the order of the panels in the palette; the header and
// Teamwork pages are built outside this table.
const PageRow PageTable[] = {
    {Res::Title::LoginPanel, 1, Always, Build<Login_RollDownPage, &MainPalette::loginPage>},
    {Res::Title::ProjectChooserPanel, 1, Always, Build<ProjectChooser_RollDownPage, &MainPalette::projectChooserPage>},
    {Res::Title::ProjectPropertiesPanel, 3, ShowProjectProperties,
     Build<ProjectProperties_RollDownPage, &MainPalette::projectPropertiesPage>},
    {Res::Title::PropertiesPanel, 3, Always, Build<Properties_RollDownPage, &MainPalette::propertiesPage>},
    {Res::Title::ElementsPanel, 3, Always, Build<Elements_RollDownPage, &MainPalette::elementsPage>},
    {Res::Title::UploadUpdatePanel, 1, Always, Build<UploadUpdate_RollDownPage, &MainPalette::uploadUpdatePage>},
};

// Building a roll panel and its page, named by the panel's title once it has one.
std::string PanelStep (const UD::IRollPanel* panel)
{
    // The panel is null when creating it threw, so the text falls back to a generic step name.
    const GS::UniString title = panel != nullptr ? panel->GetTitle () : GS::UniString ();
    if (title.IsEmpty ())
        return "Building a palette panel";
    return "Building the palette panel \"" + title.ToUTF8 () + "\"";
}

// The project data's add-on object and who holds it: 0 when nobody does or it does not exist.
short ProjectDataOwner ()
{
    API_Guid guid = APINULLGuid;
    // When no object has this name, the GUID stays null and the owner stays 0.
    ACAPI_AddOnObject_GetObjectGuidFromName (OlvanterData::AddOnObjectName, &guid);
    short owner = 0;
    if (guid != APINULLGuid)
        ACAPI_AddOnObject_GetTeamworkOwnerId (guid, &owner);
    return owner;
}

// The name of the Teamwork member: the full name, else the login name; "???" when not found.
GS::UniString MemberName (short userId)
{
    GS::UniString name ("???");
    API_SharingInfo sharing = {};
    ACAPI_Teamwork_ProjectSharing (&sharing);
    // Wraps the users handle from the sharing info for the length of this function.
    HostOwners::MemHandle users (reinterpret_cast<GSHandle> (sharing.users));
    // Stops at the first member with this id; a null list or zero count leaves the placeholder
    // name.
    for (Int32 i = 0; i < sharing.nUsers && sharing.users != nullptr; ++i) {
        const API_UserInfo& user = (*sharing.users)[i];
        if (user.userId != userId)
            continue;
        name = GS::UniString (user.fullName);
        if (name.IsEmpty ())
            name = GS::UniString (user.loginName);
        break;
    }
    return name;
}

// The resource text with its "%s" replaced by the name, as plain text: the resource text is never a format.
GS::UniString WithName (const GS::UniString& text, const GS::UniString& name)
{
    // Only the first "%s" is replaced, so a name containing "%" is inserted as it is. For example,
    // "Reserved by %s" with the name N becomes "Reserved by N"; a text without "%s" comes back
    // unchanged.
    GS::UniString result = text;
    const UIndex at = result.FindFirst ("%s");
    if (at != MaxUIndex) {
        result.Delete (at, 2);
        result.Insert (at, name);
    }
    return result;
}

}  // namespace

MainPalette::MainPalette (const DG::NativePoint* position, DG::Dialog::CloseType closeType,
                          DG::Dialog::CaptionType captionType, DG::Dialog::FrameType frameType)
    : UD::RollDownPalette (dialogGuid, position, closeType, captionType, frameType)
{
    // The pages are built before the observers are attached and events start, so the attachments
    // can include the items of the pages.
    SetGrowType (3);
    DisableDock (3);
    BuildPages ();
    // A missing icon is only traced; the palette still opens.
    try {
        SetIcon (DG::Icon (ACAPI_GetOwnResModule (), Res::Icon::Palette));
    } catch (const std::exception& e) {
        TraceFailedStep ("Setting the palette's icon", e.what ());
    }
    Attach (static_cast<DG::PanelObserver&> (*this));
    AttachToAllItems (*this);
    BeginEventProcessing ();
}

MainPalette::~MainPalette ()
{
    // Undone in the reverse order of the constructor.
    EndEventProcessing ();
    DetachFromAllItems (*this);
    Detach (static_cast<DG::PanelObserver&> (*this));
    // The pages live on the surface's panels, which release them with the palette.
}

void MainPalette::BuildPages ()
{
    // Teamwork is checked before anything is built; the footer's Teamwork page is added only when
    // there is a connection.
    const bool teamwork = ACAPI_Teamwork_HasConnection ();
    UD::RollDownSurface* surface = GetRollDownSurface ();
    if (surface == nullptr || !IsValid ())
        return;
    try {
        surface->SetPanelSpacing (1);
        SetTitle (Res::Text (Res::Title::Palette));
    } catch (const std::exception& e) {
        TraceFailedStep ("Setting the palette's title", e.what ());
    }
    UD::RollPanelSet* panels = surface->GetPanelSet (0);
    UD::IRollPanel* header = surface->GetHeaderPanel ();
    // Without the panel set or the header there is nowhere to put pages, so nothing more is built.
    if (panels == nullptr || header == nullptr)
        return;
    try {
        headerPage = new Header_TabPage (header->GetTabControl ());
    } catch (const std::exception& e) {
        TraceFailedStep ("Building the header page", e.what ());
    }
    // Each panel has its own try block, so a failing page is traced and the next row is still
    // built.
    for (const PageRow& row : PageTable) {
        if (!row.wanted ())
            continue;
        UD::IRollPanel* panel = nullptr;
        try {
            panel = panels->CreateRollPanel (0);
            if (panel == nullptr)
                continue;
            panel->SetTitle (Res::Text (row.title));
            panel->SetGrowType (row.growType);
            row.build (*this, panel->GetTabControl ());
            // The panel is observed only once its page has been built without throwing.
            panel->Attach (*this);
        } catch (const std::exception& e) {
            TraceFailedStep (PanelStep (panel).c_str (), e.what ());
        }
    }
    if (teamwork) {
        try {
            if (UD::IRollPanel* footer = surface->GetFooterPanel ())
                teamworkPage = new Teamwork_RollDownPage (footer->GetTabControl ());
        } catch (const std::exception& e) {
            TraceFailedStep ("Building the Teamwork page", e.what ());
        }
    }
}

// Visits the page at tab index 1 of each panel reached through the panel sets; null sets, panels
// or pages are skipped.
template <class Visit>
void MainPalette::ForEachPanel (Visit visit)
{
    UD::RollDownSurface* surface = GetRollDownSurface ();
    if (surface == nullptr)
        return;
    for (short s = 0; s < surface->GetPanelSetCount (); ++s) {
        UD::RollPanelSet* set = surface->GetPanelSet (s);
        if (set == nullptr)
            continue;
        for (short p = 0; p < set->GetPanelCount (); ++p) {
            UD::IRollPanel* panel = set->GetPanel (p);
            if (panel == nullptr)
                continue;
            DG::TabPage* page = panel->GetTabControl ().GetTabPage (1);
            if (page != nullptr)
                visit (*panel, *page);
        }
    }
}

void MainPalette::SetMenuText (Res::MenuCommand item)
{
    // The buffer starts zeroed and is emptied again when the lookup fails, so an empty text is set
    // rather than leftover bytes.
    char text[256] = {};
    if (!Res::LocText (text, item))
        text[0] = '\0';
    API_MenuItemRef itemRef = {};
    itemRef.menuResID = Res::MenuId;
    itemRef.itemIndex = Res::PaletteMenuItem;
    ACAPI_MenuItem_SetMenuItemText (&itemRef, text, nullptr);
}

void MainPalette::SetEnableEditing (bool editing)
{
    API_ProjectInfo info = {};
    ZEVUzid::GetProjectInfo (&info, true);
    bool reserved = true;
    // In Teamwork the reservation decides: if another member or no one holds the project data's
    // object, nothing that edits can be enabled. For example, with owner 0 and user id 5 the
    // result is reserved false and editing false.
    if (info.teamwork) {
        reserved = ProjectDataOwner () == info.userId;
        if (!reserved)
            editing = false;
    }
    // Outside Teamwork, reserved stays true, so the login page is always enabled there.
    const bool loggedIn = addOn != nullptr && addOn->projectData.isLoggedIn;
    const bool subProjectChosen = addOn != nullptr && !addOn->projectData.selectedSubProjectId.IsEmpty ();

    ForEachPanel ([&] (UD::IRollPanel& panel, DG::TabPage& page) {
        bool wanted = panel.IsEnabled ();
        // Panels of any other layout are left as they are, because the visitor returns before
        // changing anything.
        switch (page.GetResourceId ()) {
            case Res::Layout::LoginPage:
                wanted = reserved;
                break;
            case Res::Layout::ProjectChooserPage:
                wanted = loggedIn && editing;
                break;
            case Res::Layout::PropertiesPage:
            case Res::Layout::ElementsPage:
            case Res::Layout::ProjectPropertiesPage:
            case Res::Layout::UploadUpdatePage:
                // The data pages also need a chosen sub-project, on top of login and editing.
                wanted = loggedIn && editing && subProjectChosen;
                if (wanted && uploadUpdatePage != nullptr)
                    uploadUpdatePage->SetEnableForMappingsAndTwReservation (true);
                break;
            default:
                return;
        }
        // The panel's state is changed only when it differs from the wanted state.
        if (panel.IsEnabled () != wanted)
            panel.SetEnabled (wanted);
    });
}

void MainPalette::SubProjectsUpdated ()
{
    // Finds the chooser by its layout resource id, then checks the page's type before calling it.
    ForEachPanel ([] (UD::IRollPanel&, DG::TabPage& page) {
        if (page.GetResourceId () == Res::Layout::ProjectChooserPage) {
            if (auto* chooser = dynamic_cast<ProjectChooser_RollDownPage*> (&page))
                chooser->SubProjectsUpdated ();
        }
    });
}

void MainPalette::ProjectChanged ()
{
    // Panels are enabled again first, then each data page reloads what the new project holds.
    SetEnableEditing (true);
    ForEachPanel ([] (UD::IRollPanel&, DG::TabPage& page) {
        switch (page.GetResourceId ()) {
            case Res::Layout::PropertiesPage:
                if (auto* properties = dynamic_cast<Properties_RollDownPage*> (&page))
                    properties->RefreshPropertyList ();
                break;
            case Res::Layout::ElementsPage:
                if (auto* elements = dynamic_cast<Elements_RollDownPage*> (&page)) {
                    // The element columns are updated before the list is refreshed, so the list
                    // fills the new columns.
                    elements->UpdateListColumns ();
                    elements->RefreshElementList (true, true);
                }
                break;
            case Res::Layout::ProjectPropertiesPage:
                if (auto* projectProperties = dynamic_cast<ProjectProperties_RollDownPage*> (&page))
                    projectProperties->RefreshPropertyList ();
                break;
            case Res::Layout::UploadUpdatePage:
                if (auto* upload = dynamic_cast<UploadUpdate_RollDownPage*> (&page))
                    upload->SetEnableForMappingsAndTwReservation (true);
                break;
            default:
                break;
        }
    });
}

// Uses the stored page pointers rather than walking the panels; a page that was not built, such as
// project properties when not wanted, is null and skipped.
void MainPalette::RefreshMappingPages ()
{
    if (projectPropertiesPage != nullptr)
        projectPropertiesPage->RefreshPropertyList ();
    if (propertiesPage != nullptr)
        propertiesPage->RefreshPropertyList ();
    if (elementsPage != nullptr)
        elementsPage->RefreshElementList (false, true);
}

void MainPalette::Refresh ()
{
    ForEachPanel ([] (UD::IRollPanel&, DG::TabPage& page) {
        switch (page.GetResourceId ()) {
            case Res::Layout::LoginPage:
                if (auto* login = dynamic_cast<Login_RollDownPage*> (&page))
                    login->Refresh ();
                break;
            case Res::Layout::PropertiesPage:
                if (auto* properties = dynamic_cast<Properties_RollDownPage*> (&page))
                    properties->RefreshPropertyList ();
                break;
            case Res::Layout::ElementsPage:
                if (auto* elements = dynamic_cast<Elements_RollDownPage*> (&page))
                    elements->RefreshElementList (false, true);
                break;
            default:
                break;
        }
    });
}

void MainPalette::UpdateTWStatus ()
{
    API_ProjectInfo info = {};
    ZEVUzid::GetProjectInfo (&info, true);
    UD::RollDownSurface* surface = GetRollDownSurface ();
    bool editing = true;
    // Outside Teamwork the footer is removed and editing stays true.
    if (!info.teamwork) {
        if (surface != nullptr && surface->HasFooterPanel ())
            surface->RemoveFooterPanel ();
        teamworkPage = nullptr;
    } else {
        // The footer's page is kept: a page is never rebuilt under its own click, which calls here.
        UD::IRollPanel* footer = surface != nullptr ? surface->GetFooterPanel () : nullptr;
        if (footer != nullptr) {
            DG::TabPage* existing = footer->GetTabControl ().GetTabPage (1);
            teamworkPage = dynamic_cast<Teamwork_RollDownPage*> (existing);
            // A Teamwork page is created only when the footer holds no page; a footer page of
            // another type leaves the pointer null, and no status is shown.
            if (teamworkPage == nullptr && existing == nullptr)
                teamworkPage = new Teamwork_RollDownPage (footer->GetTabControl ());
        } else {
            teamworkPage = nullptr;
        }
        const short owner = ProjectDataOwner ();
        Res::Teamwork textItem = Res::Teamwork::DataReservedBy;
        Res::Teamwork buttonItem = Res::Teamwork::Request;
        short iconId = Res::Icon::TeamworkHeldByOther;
        editing = false;
        // Owner 0 means nobody holds the data or it does not exist; owner -2 is shown as not
        // available and keeps the held-by-other icon and the request button.
        if (owner == 0) {
            textItem = Res::Teamwork::DataFree;
            buttonItem = Res::Teamwork::Reserve;
            iconId = Res::Icon::TeamworkFree;
        } else if (owner == info.userId) {
            textItem = Res::Teamwork::DataReservedByYou;
            buttonItem = Res::Teamwork::Release;
            iconId = Res::Icon::TeamworkHeldByYou;
            editing = true;
        } else if (owner == -2) {
            textItem = Res::Teamwork::DataNotAvailable;
        }
        GS::UniString status = Res::Text (textItem);
        // The member's name is put into the text only for another member's reservation, not for
        // owner -2.
        if (owner != 0 && owner != info.userId) {
            const GS::UniString name = MemberName (owner);
            if (owner != -2)
                status = WithName (status, name);
        }
        if (teamworkPage != nullptr) {
            const short pageId = teamworkPage->GetId ();
            DGSetItemImage (pageId, Teamwork_RollDownPage::StatusIconItem, DG::Icon (ACAPI_GetOwnResModule (), iconId));
            DGSetItemText (pageId, Teamwork_RollDownPage::StatusTextItem, status);
            DGSetItemText (pageId, Teamwork_RollDownPage::ButtonItem, Res::Text (buttonItem));
        }
    }
    // Editing is passed on to SetEnableEditing, which checks the reservation again itself.
    SetEnableEditing (editing);
}

void MainPalette::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    // Once the palette is open, the menu command offers to hide it.
    SetMenuText (Res::MenuCommand::HidePalette);
    SetEnableEditing (true);
}

void MainPalette::PanelCloseRequested (const DG::PanelCloseRequestEvent& /*ev*/, bool* accept)
{
    // Without a live instance the request is left unanswered and the palette stays as it is.
    if (instance == nullptr)
        return;
    ForgetVisibility ();
    if (accept != nullptr)
        *accept = true;
    // Accepting the close only hides the palette, so its pages survive, and the menu command then
    // offers to show it again.
    Hide ();
    SetMenuText (Res::MenuCommand::ShowPalette);
}
