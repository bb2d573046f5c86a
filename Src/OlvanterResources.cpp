/*
 * Reads string-list items and shows alerts from the add-on's own resource module, for the typed
 * wrappers declared in Res.
 */
#include "OlvanterResources.hpp"

#include "ACAPinc.h"
#include "RS.hpp"
#include "UInterface.hpp"

namespace Res::Detail {

GS::UniString ListText (short listId, short item)
{
    // Items are looked up in the add-on's own module, not in the host's resources.
    return RSGetIndString (listId, item, ACAPI_GetOwnResModule ());
}

bool ListLocText (char* text, short listId, short item)
{
    return ACAPI_Resource_GetLocStr (text, listId, item, ACAPI_GetOwnResModule ());
}

short ListAlertBox (short type, short listId, short title, short largeText, short smallText, short button1,
                    short button2, short button3)
{
    // Every text id refers to the same list listId, and the texts are read from the localised
    // resources.
    return UInterface::AlertBox (type, listId, title, largeText, smallText, button1, button2, button3,
                                 ACAPI_GetOwnResModule (), RST_Localised);
}

}  // namespace Res::Detail
