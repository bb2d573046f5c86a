// Classification systems and their item trees.
#ifndef API_CLASSIFICATION_H
#define API_CLASSIFICATION_H

#include "APIdefs_Base.h"

struct API_ClassificationSystem {
    API_Guid guid = APINULLGuid;
    GS::UniString name;
    GS::UniString description;
    GS::UniString source;
    GS::UniString editionVersion;
    GSTime editionDate = 0;
};

struct API_ClassificationItem {
    API_Guid guid = APINULLGuid;
    GS::UniString id;
    GS::UniString name;
    GS::UniString description;
};

// Every system in host order.
GSErrCode ACAPI_Classification_GetClassificationSystems (GS::Array<API_ClassificationSystem>& systems);
// Fills the system named by system.guid.
GSErrCode ACAPI_Classification_GetClassificationSystem (API_ClassificationSystem& system);
// Fills the item named by item.guid; on failure the texts stay as they were.
GSErrCode ACAPI_Classification_GetClassificationItem (API_ClassificationItem& item);
// Replaces the array with the system's root items in host order.
GSErrCode ACAPI_Classification_GetClassificationSystemRootItems (const API_Guid& systemGuid,
                                                                 GS::Array<API_ClassificationItem>& items);
// Replaces the array with the item's direct children in host order.
GSErrCode ACAPI_Classification_GetClassificationItemChildren (const API_Guid& itemGuid,
                                                              GS::Array<API_ClassificationItem>& children);
// The element's item in the system; the item's GUID stays null when the element has none there.
GSErrCode ACAPI_Element_GetClassificationInSystem (const API_Guid& elemGuid, const API_Guid& systemGuid,
                                                   API_ClassificationItem& item);
// Sets (or, with a null item, removes) the element's item in the item's system.
GSErrCode ACAPI_Element_AddClassificationItem (const API_Guid& elemGuid, const API_Guid& itemGuid);

#endif
