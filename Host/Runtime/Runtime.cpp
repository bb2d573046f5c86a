// Menus, project-event subscription and modeless palettes of the host, as the add-on registers them.
#include "Runtime/RuntimeState.hpp"

#include <algorithm>

namespace HostRuntime {

State& GetState ()
{
    // There is one State per process, created on first use; every API entry point below locks its
    // recursive mutex before touching it.
    static State state;
    return state;
}

}  // namespace HostRuntime

using HostRuntime::GetState;

namespace {

HostRuntime::Menu* FindMenu (short menuStrResID)
{
    // A menu's string resource id serves as its identity; registration refuses duplicates, so at
    // most one menu matches.
    for (auto& menu : GetState ().menus)
        if (menu.menuStrResID == menuStrResID)
            return &menu;
    return nullptr;
}

GSErrCode CheckItemFlagsCall (const API_MenuItemRef* menuItemRef, const GSFlags* itemFlags)
{
    if (menuItemRef == nullptr || itemFlags == nullptr)
        return APIERR_BADPARS;
    // Both pointers must be non-null and the menu must be registered; the item index is not
    // checked, so flags are kept for any index.
    return FindMenu (menuItemRef->menuResID) == nullptr ? APIERR_BADID : NoError;
}

}  // namespace

GSErrCode ACAPI_MenuItem_RegisterMenu (short menuStrResID, short promptStrResID, API_MenuCodeID menuPosCode,
                                       GSFlags menuFlags)
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    // Once registrationOpen is cleared, further registrations are refused; the flag starts true.
    if (!GetState ().registrationOpen)
        return APIERR_REFUSEDCMD;
    if (FindMenu (menuStrResID) != nullptr)
        return APIERR_BADID;
    HostRuntime::Menu menu;
    menu.menuStrResID = menuStrResID;
    menu.promptStrResID = promptStrResID;
    menu.menuPosCode = menuPosCode;
    menu.menuFlags = menuFlags;
    GetState ().menus.push_back (menu);
    return NoError;
}

GSErrCode ACAPI_MenuItem_InstallMenuHandler (short menuStrResID, APIMenuCommandProc* handlerProc)
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    HostRuntime::Menu* menu = FindMenu (menuStrResID);
    if (menu == nullptr)
        return APIERR_BADID;
    // A null handler is stored as given and replaces any earlier one.
    menu->handler = handlerProc;
    return NoError;
}

GSErrCode ACAPI_MenuItem_SetMenuItemText (const API_MenuItemRef* menuItemRef, const char* itemText,
                                          const GS::UniString* itemUniText)
{
    if (menuItemRef == nullptr || (itemText == nullptr && itemUniText == nullptr))
        return APIERR_BADPARS;
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    if (FindMenu (menuItemRef->menuResID) == nullptr)
        return APIERR_BADID;
    // When both texts are given, the Unicode one wins; the text is stored as UTF-8, keyed by menu
    // id and item index.
    const std::string text = itemUniText != nullptr ? std::string (itemUniText->ToCStr (CC_UTF8).Get ())
                                                    : std::string (GS::UniString (itemText).ToCStr (CC_UTF8).Get ());
    GetState ().itemTexts[{menuItemRef->menuResID, menuItemRef->itemIndex}] = text;
    return NoError;
}

GSErrCode ACAPI_MenuItem_GetMenuItemFlags (const API_MenuItemRef* menuItemRef, GSFlags* itemFlags)
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    if (const GSErrCode err = CheckItemFlagsCall (menuItemRef, itemFlags))
        return err;
    auto it = GetState ().itemFlags.find ({menuItemRef->menuResID, menuItemRef->itemIndex});
    *itemFlags = it == GetState ().itemFlags.end () ? 0 : it->second;
    return NoError;
}

GSErrCode ACAPI_MenuItem_SetMenuItemFlags (const API_MenuItemRef* menuItemRef, GSFlags* itemFlags)
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    if (const GSErrCode err = CheckItemFlagsCall (menuItemRef, itemFlags))
        return err;
    GetState ().itemFlags[{menuItemRef->menuResID, menuItemRef->itemIndex}] = *itemFlags;
    return NoError;
}

GSErrCode ACAPI_ProjectOperation_CatchProjectEvent (GSFlags eventTypes, APIProjectEventHandlerProc* handlerProc)
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    // The mask and the handler are kept only together: a null handler clears the mask and a zero
    // mask clears the handler, so either one unsubscribes.
    GetState ().eventMask = handlerProc != nullptr ? eventTypes : 0;
    GetState ().eventHandler = eventTypes != 0 ? handlerProc : nullptr;
    return NoError;
}

GSErrCode ACAPI_RegisterModelessWindow (Int32 referenceID, APIPaletteControlCallBackProc* callBackProc,
                                        GSFlags controlFlags, const API_Guid& paletteGuid)
{
    if (callBackProc == nullptr)
        return APIERR_BADPARS;
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    auto& palettes = GetState ().palettes;
    // Registering a reference id again replaces the earlier palette and moves it to the end of the
    // list.
    palettes.erase (
        std::remove_if (palettes.begin (), palettes.end (),
                        [referenceID] (const HostRuntime::Palette& p) { return p.referenceID == referenceID; }),
        palettes.end ());
    palettes.push_back ({referenceID, callBackProc, controlFlags, paletteGuid});
    return NoError;
}

GSErrCode ACAPI_UnregisterModelessWindow (Int32 referenceID)
{
    std::lock_guard<std::recursive_mutex> lock (GetState ().mutex);
    auto& palettes = GetState ().palettes;
    auto it = std::find_if (palettes.begin (), palettes.end (),
                            [referenceID] (const HostRuntime::Palette& p) { return p.referenceID == referenceID; });
    // An unknown id is an error here, whereas registering an existing id silently replaces it.
    if (it == palettes.end ())
        return APIERR_BADID;
    palettes.erase (it);
    return NoError;
}
