/*
 * Runs the palette's login page: its fields, button, link and decoy are bound by number to items
 * of the page's layout and observed by the page itself. Typed text goes straight into the add-on's
 * project data and is saved, and a low-level key handler turns Return or Enter into moving on or
 * logging in. The button logs in or out according to the page's own showsLoggedIn flag. LogIn
 * refreshes the service's projects, loads a remembered sub-project and then updates the parent
 * palette's pages. Handlers that touch the project data do nothing while there is no add-on.
 */
#include "Login_RollDownPage.hpp"

#include "ACAPinc.h"
#include "MainPalette.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterResources.hpp"
#include "ProjectChooser_RollDownPage.hpp"
#include "USystem.hpp"

namespace {

using Res::Alert;

// Item numbers in the page's layout resource; the handlers compare event sources against them, so
// they must match that resource.
enum : short {
    UserNameItem = 2,
    LoggedInNameItem = 3,
    LoggedOutLabelItem = 4,
    LoggedInLabelItem = 5,
    DecoyItem = 6,
    PasswordItem = 7,
    CustomerItem = 8,
    LogInButtonItem = 9,
    LinkItem = 10,
    DescriptionItem = 11,
    LoggedOutIconItem = 12,
    LoggedInIconItem = 13
};

}  // namespace

Login_RollDownPage::Login_RollDownPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::LoginPage), keyHandler (*this),
      userName (*this, UserNameItem), password (*this, PasswordItem), decoy (*this, DecoyItem),
      loggedOutLabel (*this, LoggedOutLabelItem), loggedInLabel (*this, LoggedInLabelItem),
      loggedInName (*this, LoggedInNameItem), customerName (*this, CustomerItem), logInButton (*this, LogInButtonItem),
      loggedOutIcon (*this, LoggedOutIconItem), loggedInIcon (*this, LoggedInIconItem),
      description (*this, DescriptionItem), link (*this, LinkItem)
{
    // Observers are attached only once every member item exists; the destructor detaches them in
    // the reverse order.
    logInButton.Attach (static_cast<DG::ButtonItemObserver&> (*this));
    userName.Attach (static_cast<DG::TextEditBaseObserver&> (*this));
    password.Attach (static_cast<DG::TextEditBaseObserver&> (*this));
    link.Attach (static_cast<DG::StaticTextObserver&> (*this));
    decoy.Attach (static_cast<DG::TextEditBaseObserver&> (*this));
    Attach (static_cast<DG::PanelObserver&> (*this));
    EnableInputFiltering ();

    // The page starts in the logged-out look: the logged-in items are hidden here, and the flag
    // starts false to match.
    description.SetText (Res::Text (Res::AddOnInfo::Description));
    loggedInName.Hide ();
    loggedInLabel.Hide ();
    customerName.Hide ();
    loggedInIcon.Hide ();
    // Off the page: tabbing onto it passes the focus on to the password.
    decoy.Move (-500, 0);
    // Installed last and removed first, so the handler never runs while the items it reads are
    // missing.
    DG::LowLevelKeyboardHandler::InstallHandler (&keyHandler);
}

Login_RollDownPage::~Login_RollDownPage ()
{
    DG::LowLevelKeyboardHandler::RemoveHandler (&keyHandler);
    Detach (static_cast<DG::PanelObserver&> (*this));
    decoy.Detach (static_cast<DG::TextEditBaseObserver&> (*this));
    link.Detach (static_cast<DG::StaticTextObserver&> (*this));
    password.Detach (static_cast<DG::TextEditBaseObserver&> (*this));
    userName.Detach (static_cast<DG::TextEditBaseObserver&> (*this));
    logInButton.Detach (static_cast<DG::ButtonItemObserver&> (*this));
}

void Login_RollDownPage::Refresh ()
{
    if (addOn == nullptr)
        return;
    // Only the two fields are filled; the logged-in name and customer are filled by LogIn.
    userName.SetText (addOn->projectData.loginName);
    password.SetText (addOn->projectData.password);
}

void Login_RollDownPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    // PanelResized relies on this set-up, so it happens each time the panel opens, before the
    // fields are filled.
    resizer.SetUpPage (*this, {{LoggedOutIconItem, 1.0, 0.0, 0.0, 0.0},
                               {LoggedInIconItem, 1.0, 0.0, 0.0, 0.0},
                               {LinkItem, 1.0, 0.0, 0.0, 0.0},
                               {DescriptionItem, 1.0, 0.0, 0.0, 0.0}});
    Refresh ();
}

void Login_RollDownPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    resizer.AdjustItems (ev.GetHorizontalChange (), ev.GetVerticalChange ());
}

void Login_RollDownPage::StoreUserName ()
{
    if (addOn == nullptr)
        return;
    addOn->projectData.loginName = userName.GetText ();
    addOn->projectData.SaveToAddOnObject ();
}

void Login_RollDownPage::StorePassword ()
{
    if (addOn == nullptr)
        return;
    addOn->projectData.password = password.GetText ();
    addOn->projectData.SaveToAddOnObject ();
}

void Login_RollDownPage::TextEditChanged (const DG::TextChangeEvent& ev)
{
    if (addOn == nullptr)
        return;
    // An event without a source gives 0, which matches no item, so only the save below runs.
    const short source = ev.GetSource () != nullptr ? ev.GetSource ()->GetId () : 0;
    if (source == UserNameItem)
        addOn->projectData.loginName = userName.GetText ();
    else if (source == PasswordItem)
        addOn->projectData.password = password.GetText ();
    // Runs on every change, so the stored data follows each keystroke; a change in the decoy saves
    // the data unchanged.
    addOn->projectData.SaveToAddOnObject ();
}

void Login_RollDownPage::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    if (addOn == nullptr || ev.GetSource () == nullptr || ev.GetSource ()->GetId () != LogInButtonItem)
        return;
    // The action follows what the page shows rather than the core's log-in state, so the button
    // always does what its caption says.
    if (!showsLoggedIn) {
        LogIn ();
        return;
    }
    addOn->LogOut ();
    // The page is reset after the add-on logs out, so the fields are emptied only once the log-out
    // has run.
    ResetAfterLogout ();
}

void Login_RollDownPage::StaticTextClicked (const DG::StaticTextClickEvent& ev)
{
    if (ev.GetSource () == nullptr || ev.GetSource ()->GetId () != LinkItem)
        return;
    // The link item's displayed text is itself the address that is opened.
    USystem::OpenURL (link.GetText ().ToUTF8 ().c_str ());
}

void Login_RollDownPage::ItemFocusGained (const DG::ItemFocusEvent& ev)
{
    // The decoy sits off the page, so reaching it by tabbing hands the focus straight to the
    // password.
    if (ev.GetSource () != nullptr && ev.GetSource ()->GetId () == DecoyItem)
        password.SetFocus ();
}

void Login_RollDownPage::PanelHotkeyPressed (const DG::PanelHotKeyEvent& ev, bool* processed)
{
    if (ev.GetKeyId () != nextFieldHotKey && ev.GetKeyId () != logInHotKey)
        return;
    // Logs in only from the password field and only when not logged in; from the user name the
    // focus moves on.
    if (password.IsFocused () && addOn != nullptr && !addOn->projectData.isLoggedIn)
        LogIn ();
    else if (userName.IsFocused ())
        password.SetFocus ();
    // The key is marked as handled even when neither branch ran.
    if (processed != nullptr)
        *processed = true;
}

bool Login_RollDownPage::MyKeyHandler::KeyPressed (const DG::Key::Code& code, DG::Item** /*item*/)
{
    const Int32 key = code.GetValue ();
    // Only a bare Return or Enter is handled; any modifier, another key or no add-on leaves the
    // key alone.
    if ((key != DG::Key::Return && key != DG::Key::Enter) || code.GetModifierValue () != 0 || addOn == nullptr)
        return false;
    // Each field is stored before the focus moves or LogIn runs, so the project data holds the
    // typed text first.
    if (page.userName.IsFocused ()) {
        page.StoreUserName ();
        page.password.SetFocus ();
    } else if (page.password.IsFocused () && !addOn->projectData.isLoggedIn) {
        page.StorePassword ();
        page.LogIn ();
    }
    // Always false, so the key still reaches the dialog after this handling.
    return false;
}

void Login_RollDownPage::LogIn ()
{
    if (addOn == nullptr)
        return;
    // The palette may be missing; each use below checks for null.
    MainPalette* palette = dynamic_cast<MainPalette*> (GetParentDialog ());
    OlvanterData& data = addOn->projectData;

    DBPrint ("start login process\n");
    const bool ok = addOn->RefreshProjects ();
    DBPrint ("refreshed projects\n");
    // When the refresh fails, the page keeps its logged-out look and shows no alert here.
    if (ok) {
        // A sub-project is loaded only when one is remembered; without one, login ends with the
        // project lists alone.
        if (!data.selectedSubProjectId.IsEmpty ()) {
            DBPrint ("project download started\n");
            GS::UniString errorText;
            const bool loaded = addOn->DownloadProject (data.selectedSubProjectId, errorText, false, false, nullptr);
            DBPrint ("project downloaded\n");
            if (loaded)
                DGAlert (DG_INFORMATION, Res::Text (Alert::SuccessTitle),
                         Res::Text (Alert::LoggedInSubProjectLoaded) + "\n\n" + data.selectedSubProjectName,
                         GS::UniString (), Res::Text (Alert::Ok));
            else
                DGAlert (DG_ERROR, Res::Text (Alert::FailureTitle), Res::Text (Alert::LoggedInDataNotLoaded), errorText,
                         Res::Text (Alert::Ok));
            // The chooser's sub-project list and the palette's pages are updated after the alert,
            // whether or not the load succeeded.
            if (palette != nullptr && palette->projectChooserPage != nullptr)
                palette->projectChooserPage->SubProjectsUpdated ();
            if (palette != nullptr)
                palette->ProjectChanged ();
        }
        loggedInName.SetText (data.loginName);
        customerName.SetText (addOn->customerName);
        if (palette != nullptr && palette->projectChooserPage != nullptr)
            palette->projectChooserPage->ProjectsUpdated ();
        if (palette != nullptr)
            palette->SubProjectsUpdated ();
        // The logged-in look comes last, after the names it shows have been set.
        ShowAndFillElementsIfLoggedIn ();
    }
    // Editing is enabled again whether or not login succeeded; SetEnableEditing still applies its
    // own login and reservation checks.
    if (palette != nullptr)
        palette->SetEnableEditing (true);
}

void Login_RollDownPage::ResetAfterLogout ()
{
    // Emptying the fields fires no storing of its own here, so the project data's credentials stay
    // as the add-on's log-out left them.
    userName.SetText (GS::UniString ());
    password.SetText (GS::UniString ());
    HideAndSetElementsIfNotLoggedIn ();
    // The parent palette updates its sub-project lists and the enabled state of its panels for the
    // logged-out state.
    if (MainPalette* palette = dynamic_cast<MainPalette*> (GetParentDialog ())) {
        palette->SubProjectsUpdated ();
        palette->SetEnableEditing (true);
    }
}

void Login_RollDownPage::ShowAndFillElementsIfLoggedIn ()
{
    // The flag is set first, so it matches the look even if showing an item fails.
    showsLoggedIn = true;
    // The two item sets are exact opposites, and HideAndSetElementsIfNotLoggedIn swaps them back.
    for (DG::Item* item :
         std::initializer_list<DG::Item*> {&loggedInName, &loggedInLabel, &customerName, &loggedInIcon})
        item->Show ();
    for (DG::Item* item : std::initializer_list<DG::Item*> {&userName, &loggedOutLabel, &password, &loggedOutIcon})
        item->Hide ();
    logInButton.SetText (Res::Text (Res::Caption::LogOut));
}

void Login_RollDownPage::HideAndSetElementsIfNotLoggedIn ()
{
    showsLoggedIn = false;
    for (DG::Item* item : std::initializer_list<DG::Item*> {&userName, &loggedOutLabel, &password, &loggedOutIcon})
        item->Show ();
    for (DG::Item* item :
         std::initializer_list<DG::Item*> {&loggedInName, &loggedInLabel, &customerName, &loggedInIcon})
        item->Hide ();
    logInButton.SetText (Res::Text (Res::Caption::LogIn));
}

void Login_RollDownPage::DisableForTwReservation ()
{
    // Only the two fields are disabled; the button stays usable.
    userName.Disable ();
    password.Disable ();
}

void Login_RollDownPage::EnableForTwReservation ()
{
    userName.Enable ();
    password.Enable ();
}
