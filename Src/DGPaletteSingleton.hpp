// Holder of the add-on's one palette, and the host's palette callback that opens, hides, shows and
// disables it. The core tests `instance` before every call into the palette (null until first opened).
#ifndef DGPALETTESINGLETON_HPP
#define DGPALETTESINGLETON_HPP

#include "ACAPinc.h"
#include "DG.hpp"

template <class T>
class DGPaletteSingleton {
public:
    static T* instance;

    virtual ~DGPaletteSingleton () = default;

    // The host's palette messages: 1 close, 2 hide, 3 show again, 4/5 disable begin/end,
    // 6 open (creating the palette on first use), 7 visibility query into the bool at `param`.
    static GSErrCode PaletteCallbackBase (Int32 referenceId, API_PaletteMessageID messageID, GS::IntPtr param);

    virtual void PaletteDisableBegin () {}
    virtual void PaletteDisableEnd () {}

    // The user closed the palette (close box, message 1 or the menu command): only a palette that message 2
    // hides afterwards comes back on message 3.
    static void ForgetVisibility () { wasVisible = false; }

private:
    // Whether message 2 hid a shown palette: message 3 shows only that one again.
    static bool wasVisible;
};

template <class T>
T* DGPaletteSingleton<T>::instance = nullptr;

template <class T>
bool DGPaletteSingleton<T>::wasVisible = false;

template <class T>
GSErrCode DGPaletteSingleton<T>::PaletteCallbackBase (Int32 /*referenceId*/, API_PaletteMessageID messageID,
                                                      GS::IntPtr param)
{
    switch (static_cast<Int32> (messageID)) {
        case 1:
            if (instance != nullptr)
                instance->SendCloseRequest ();
            break;
        case 2:
            wasVisible = false;
            if (instance != nullptr && instance->IsVisible ()) {
                instance->Hide ();
                wasVisible = true;
            }
            break;
        case 3:
            if (instance != nullptr && wasVisible)
                instance->Show (-32768);
            break;
        case 4:
            if (instance != nullptr)
                instance->PaletteDisableBegin ();
            break;
        case 5:
            if (instance != nullptr)
                instance->PaletteDisableEnd ();
            break;
        case 6:
            if (instance == nullptr)
                instance = new T (nullptr, DG::Dialog::Close, DG::Dialog::TopCaption, DG::Dialog::NormalFrame);
            instance->Show (-32768);
            break;
        case 7:
            if (param != 0)
                *reinterpret_cast<bool*> (param) = instance != nullptr && instance->IsVisible ();
            break;
        default:
            break;
    }
    return 0;
}

#endif
