// The palette's login page: user name, password and a log-in button while logged out; who is logged
// in, for which customer, and a log-out button while logged in. Return or Enter moves from the user
// name to the password and then logs in.
#ifndef LOGIN_ROLLDOWNPAGE_HPP
#define LOGIN_ROLLDOWNPAGE_HPP

#include "DG.hpp"
#include "DGPanelResizer.hpp"

class Login_RollDownPage : public DG::TabPage,
                           public DG::PanelObserver,
                           private DG::ButtonItemObserver,
                           private DG::TextEditBaseObserver,
                           private DG::StaticTextObserver {
public:
    explicit Login_RollDownPage (const DG::TabControl& tabControl);
    ~Login_RollDownPage () override;

    // The fields from the project data.
    void Refresh ();
    // Refreshes the service's project list (logging in on the way) and, when a sub-project is
    // remembered, loads its package.
    void LogIn ();
    // Empties the fields and shows the logged-out look.
    void ResetAfterLogout ();
    void ShowAndFillElementsIfLoggedIn ();
    void HideAndSetElementsIfNotLoggedIn ();
    void DisableForTwReservation ();
    void EnableForTwReservation ();

private:
    // Return or Enter (no modifier): from the user name to the password, from the password to log-in.
    class MyKeyHandler : public DG::LowLevelKeyboardHandler {
    public:
        explicit MyKeyHandler (Login_RollDownPage& page) : page (page) {}
        bool KeyPressed (const DG::Key::Code& code, DG::Item** item) override;
        bool KeyPressed (const DG::Key::Modifier&, DG::Item**) override { return false; }
        bool KeyReleased (const DG::Key::Code&) override { return false; }
        bool KeyReleased (const DG::Key::Modifier&) override { return false; }

    private:
        Login_RollDownPage& page;
    };

    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelResized (const DG::PanelResizeEvent& ev) override;
    void TextEditChanged (const DG::TextChangeEvent& ev) override;
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;
    void StaticTextClicked (const DG::StaticTextClickEvent& ev) override;
    void ItemFocusGained (const DG::ItemFocusEvent& ev) override;
    void PanelHotkeyPressed (const DG::PanelHotKeyEvent& ev, bool* processed) override;

    // Stores the typed field in the project data and saves it.
    void StoreUserName ();
    void StorePassword ();

    MyKeyHandler keyHandler;
    DG::TextEdit userName;
    DG::PasswordEdit password;
    DG::PasswordEdit decoy;
    DG::LeftText loggedOutLabel;
    DG::LeftText loggedInLabel;
    DG::LeftText loggedInName;
    DG::LeftText customerName;
    DG::Button logInButton;
    DG::IconItem loggedOutIcon;
    DG::IconItem loggedInIcon;
    DG::CenterText description;
    DG::CenterText link;
    // Whether the page shows the logged-in look: the button logs out exactly when it says so, whatever the
    // last service call did to the core's log-in state.
    bool showsLoggedIn = false;
    // The page registers no hot key, so these never match.
    short nextFieldHotKey = 0;
    short logInHotKey = 0;
    DGPanelResizer resizer;
};

#endif
