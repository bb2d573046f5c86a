/*
 * Builds the key for an element's received values: its GUID text, plus "|" and its proxy GUID text
 * when its hotlink's proxy table lists it. Proxy tables are cached per hotlink GUID, so each one
 * is fetched once per ElementKeys object.
 */
#include "ElementKeys.hpp"

#include "API_Hotlinks.h"

GS::UniString ElementKeys::KeyOf (const API_Elem_Head& head)
{
    const GS::UniString key = APIGuid2GSGuid (head.guid).ToUniString ();
    const GS::UniString secondary = SecondaryOf (head);
    return secondary.IsEmpty () ? key : key + "|" + secondary;
}

GS::UniString ElementKeys::SecondaryOf (const API_Elem_Head& head)
{
    if (head.hotlinkGuid == APINULLGuid)
        return GS::UniString ();
    GS::HashTable<API_Guid, API_Guid>* table = proxyTables.GetPtr (head.hotlinkGuid);
    if (table == nullptr) {
        GS::HashTable<API_Guid, API_Guid> fetched;
        // The result is cached whatever the call returns, so a hotlink is never asked twice.
        ACAPI_Hotlink_GetHotlinkProxyElementTable (head.hotlinkGuid, &fetched);
        proxyTables.Add (head.hotlinkGuid, fetched);
        table = proxyTables.GetPtr (head.hotlinkGuid);
    }
    const API_Guid* proxy = table->GetPtr (head.guid);
    return proxy != nullptr ? APIGuid2GSGuid (*proxy).ToUniString () : GS::UniString ();
}
