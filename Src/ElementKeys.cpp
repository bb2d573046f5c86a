#include "ElementKeys.hpp"

#include "API_Hotlinks.h"

GS::UniString ElementKeys::KeyOf (const API_Elem_Head& head)
{
    GS::UniString key = APIGuid2GSGuid (head.guid).ToUniString ();
    if (head.hotlinkGuid == APINULLGuid)
        return key;
    GS::HashTable<API_Guid, API_Guid>* table = proxyTables.GetPtr (head.hotlinkGuid);
    if (table == nullptr) {
        GS::HashTable<API_Guid, API_Guid> fetched;
        ACAPI_Hotlink_GetHotlinkProxyElementTable (head.hotlinkGuid, &fetched);
        proxyTables.Add (head.hotlinkGuid, fetched);
        table = proxyTables.GetPtr (head.hotlinkGuid);
    }
    if (const API_Guid* proxy = table->GetPtr (head.guid))
        key += "|" + APIGuid2GSGuid (*proxy).ToUniString ();
    return key;
}
