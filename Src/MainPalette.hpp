// The add-on's dockable palette as the core sees it: the singleton that holds it (null until the palette
// is first opened) and the operations the core calls on it. The palette's own sources replace the
// placeholder bodies below with the real pages.
#ifndef MAINPALETTE_HPP
#define MAINPALETTE_HPP

#include "ACAPinc.h"
#include "GSRoot.hpp"

// The palette's login page, as far as the core uses it.
class Login_RollDownPage {
public:
    // Empties the user-name and password fields and shows the logged-out state.
    void ResetAfterLogout () {}
};

// Holder of the one palette object. The core tests `instance` before every call into the palette.
template <class T>
class DGPaletteSingleton {
public:
    static T* instance;

    // The host's palette messages (open, close, hide, show, disable, visibility query).
    static GSErrCode PaletteCallbackBase (Int32 referenceId, API_PaletteMessageID messageID, GS::IntPtr param);
};

template <class T>
T* DGPaletteSingleton<T>::instance = nullptr;

class MainPalette {
public:
    // Identity of the palette window: "AB783B55-588B-41B4-BA33-C939DB656FBB".
    static inline const GS::Guid dialogGuid{"AB783B55-588B-41B4-BA33-C939DB656FBB"};

    Login_RollDownPage* loginPage = nullptr;

    MainPalette () = default;
    virtual ~MainPalette () = default;

    bool IsVisible () const { return visible; }
    void Show () { visible = true; }
    void Hide () { visible = false; }

    // Fills every page again from the project data.
    void Refresh () {}
    // Shows the Teamwork reservation state of the project data.
    void UpdateTWStatus () {}

private:
    bool visible = false;
};


template <class T>
GSErrCode DGPaletteSingleton<T>::PaletteCallbackBase (Int32 /*referenceId*/, API_PaletteMessageID /*messageID*/,
                                                      GS::IntPtr /*param*/)
{
    return 0;
}

#endif
