// Table from the service's object types to classification items of one classification system.
#ifndef CLASSIFICATIONOBJECTTYPEMAPPINGS_HPP
#define CLASSIFICATIONOBJECTTYPEMAPPINGS_HPP

#include "ACAPinc.h"
#include "API_Classification.h"
#include "GSRoot.hpp"
#include "IFileIO.hpp"
#include "OlvanterMapping.hpp"

class ClassItemTree;

// One row of the table: an object type and the item it maps to.
class ClassificationObjectTypeMapping {
public:
    Int32 objectType = OlvanterMapping::NoObjectType;
    GS::UniString itemId;
    GS::UniString itemName;
    // The primary key for matching. When it no longer resolves, itemId is used to find the item
    // again.
    API_Guid itemGuid = APINULLGuid;

    ClassificationObjectTypeMapping () = default;
    ClassificationObjectTypeMapping (Int32 objectType, const GS::UniString& itemId, const GS::UniString& itemName,
                                     const GS::Guid& itemGuid);
    ClassificationObjectTypeMapping (const ClassificationObjectTypeMapping&) = default;
    ClassificationObjectTypeMapping& operator= (const ClassificationObjectTypeMapping&) = default;
};

// The table holds a system by GUID, with its name and edition kept as a fallback for finding the
// system when the GUID is unknown.
class ClassificationObjectTypeMappings : public IFileIO {
public:
    GS::UniString systemName;
    GS::UniString editionVersion;
    API_Guid systemGuid = APINULLGuid;
    // SetMapping keeps at most one row per object type and gives an item to at most one row.
    GS::Array<ClassificationObjectTypeMapping> rows;

    ClassificationObjectTypeMappings () = default;
    ClassificationObjectTypeMappings (const ClassificationObjectTypeMappings&) = default;
    ClassificationObjectTypeMappings& operator= (const ClassificationObjectTypeMappings&) = default;

    void Clear ();
    void Initialize ();
    // Call this before using the table in a project, to refresh names and resolve GUIDs that have
    // gone stale.
    void UpdateClassificationsInMappings ();
    void UpdateClassItems (GS::Array<API_ClassificationItem>& items);
    void UpdateClassItemsRecursive (const API_Guid& item, GS::Array<API_ClassificationItem>& items);
    Int32 GetMappingIndex (Int32 objectType) const;
    GS::UniString GetClassificationItemFullName (Int32 objectType) const;
    void SetMapping (const ClassificationObjectTypeMapping& row);
    // tree must hold the items of the table's system, as GenerateClassItemTree builds it, for
    // items below a mapped item to match.
    bool GetObjectType (const API_Guid& element, const ClassItemTree& tree, Int32& objectType) const;
    bool GetObjectType (const API_Guid& element, const ClassItemTree& tree,
                        OlvanterMapping::ObjectType& objectType) const;
};

#endif
