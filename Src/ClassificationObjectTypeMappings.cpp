// Object type to classification item table.
#include "ClassificationObjectTypeMappings.hpp"

#include "ClassItemTree.hpp"

namespace {

// Guards the flattening against a cyclic item graph reported by the host.
constexpr int MaxItemDepth = 256;

// Adds every descendant of item to list. First come its direct children; after them come, for each
// child in turn, that child's own descendants in the same order. The recursion stops at
// MaxItemDepth levels.
void AppendDescendants (const API_Guid& item, GS::Array<API_ClassificationItem>& list, int level)
{
    if (level >= MaxItemDepth)
        return;
    GS::Array<API_ClassificationItem> children;
    if (ACAPI_Classification_GetClassificationItemChildren (item, children) != NoError)
        return;
    // The count is taken before the loop, so descendants appended to children by the recursive
    // calls are not expanded a second time.
    const USize count = children.GetSize ();
    for (UIndex i = 0; i < count; ++i) {
        // The GUID is copied out because the recursive call appends to children, which may move
        // its elements.
        const API_Guid child = children[i].guid;
        AppendDescendants (child, children, level + 1);
    }
    // Children and the descendants collected behind them are appended in one step.
    list.Append (children);
}

}  // namespace

// The item GUID arrives as a GS::Guid and is stored in the API form.
ClassificationObjectTypeMapping::ClassificationObjectTypeMapping (Int32 objectType, const GS::UniString& itemId,
                                                                  const GS::UniString& itemName,
                                                                  const GS::Guid& itemGuid)
    : objectType (objectType), itemId (itemId), itemName (itemName), itemGuid (GSGuid2APIGuid (itemGuid))
{
}

// Resets to an empty table with no system.
void ClassificationObjectTypeMappings::Clear ()
{
    systemName.Clear ();
    editionVersion.Clear ();
    systemGuid = APINULLGuid;
    rows.Clear ();
}

// Fills the default table: a fixed system GUID and fixed object type and item GUID pairs. Ids and
// names are left empty for UpdateClassificationsInMappings to take from the host.
void ClassificationObjectTypeMappings::Initialize ()
{
    static const struct {
        Int32 objectType;
        const char* guid;
    } defaults[] = {
        {1, "1AEB79EB-8D88-4F2E-9EA5-3432D006AB4F"},  {10, "31DD3189-11D1-4D7B-A53A-F0606ADEDA47"},
        {11, "BF3D655E-4EC7-428B-BE51-59DE113A1078"}, {2, "D8A32916-7247-451F-B6A2-0711D228146C"},
        {3, "0747DE76-67A9-4FD3-8321-8D5F938271FA"},  {19, "CD7F16BD-FD88-4CEA-8AC2-72B501DAA604"},
        {6, "B5A21B5F-B35B-41B9-BFE4-CC2ACB496EE5"},  {8, "7BE65D7D-EA5F-461E-8698-DF5EA0E2E7CF"},
        {4, "0B408248-F686-45BC-A551-88A1FC6B4075"},  {5, "D9CCED77-6FFD-458E-9212-0AB8701369C4"},
        {20, "92CA0A98-A5B1-4E9C-BD81-8BA318D8082D"}, {9, "E2FAD50E-588A-490A-8194-A1CB55CF0851"},
        {7, "659E888E-C94E-42F4-80C0-13DA9D04657E"},
    };
    Clear ();
    systemGuid = GSGuid2APIGuid (GS::Guid ("632C30E5-2B82-4A75-BFAD-D52FEBCE9A4A"));
    for (const auto& row : defaults)
        rows.Push (
            ClassificationObjectTypeMapping (row.objectType, GS::UniString (), GS::UniString (), GS::Guid (row.guid)));
}

// Brings the table in line with the project. It first refreshes the system's name and edition from
// its GUID; when the GUID is unknown, it adopts the GUID of a system with the same name and
// edition. Then each row is refreshed from its item GUID, or it is matched by item id among all
// items of the system. A row that matches neither way keeps its old values.
void ClassificationObjectTypeMappings::UpdateClassificationsInMappings ()
{
    API_ClassificationSystem system;
    system.guid = systemGuid;
    if (ACAPI_Classification_GetClassificationSystem (system) == NoError) {
        systemName = system.name;
        editionVersion = system.editionVersion;
    } else {
        GS::Array<API_ClassificationSystem> systems;
        if (ACAPI_Classification_GetClassificationSystems (systems) == NoError) {
            for (const API_ClassificationSystem& candidate : systems) {
                if (candidate.name == systemName && candidate.editionVersion == editionVersion) {
                    systemGuid = candidate.guid;
                    break;
                }
            }
        }
    }

    GS::Array<API_ClassificationItem> items;
    UpdateClassItems (items);

    for (ClassificationObjectTypeMapping& row : rows) {
        API_ClassificationItem item;
        item.guid = row.itemGuid;
        if (ACAPI_Classification_GetClassificationItem (item) == NoError) {
            row.itemId = item.id;
            row.itemName = item.name;
            continue;
        }
        // Only the first item with the row's id is taken.
        for (const API_ClassificationItem& candidate : items) {
            if (candidate.id == row.itemId) {
                row.itemGuid = candidate.guid;
                row.itemName = candidate.name;
                break;
            }
        }
    }
}

// Gives every item of the table's system: the roots first, then their descendants. On a failed
// root query, items is empty.
void ClassificationObjectTypeMappings::UpdateClassItems (GS::Array<API_ClassificationItem>& items)
{
    items.Clear ();
    GS::Array<API_ClassificationItem> roots;
    if (ACAPI_Classification_GetClassificationSystemRootItems (systemGuid, roots) != NoError)
        return;
    const USize count = roots.GetSize ();
    for (UIndex i = 0; i < count; ++i) {
        // The GUID is copied because the call below appends to roots.
        const API_Guid root = roots[i].guid;
        UpdateClassItemsRecursive (root, roots);
    }
    items = roots;
}

void ClassificationObjectTypeMappings::UpdateClassItemsRecursive (const API_Guid& item,
                                                                  GS::Array<API_ClassificationItem>& items)
{
    AppendDescendants (item, items, 1);
}

// Returns the position of the first row for objectType, or -1.
Int32 ClassificationObjectTypeMappings::GetMappingIndex (Int32 objectType) const
{
    for (UIndex i = 0; i < rows.GetSize (); ++i)
        if (rows[i].objectType == objectType)
            return static_cast<Int32> (i);
    return -1;
}

// Prefers the item's current id and name from the host and falls back to those stored in the row.
// Example: id "21" and name "Walls" give "21 Walls", and an empty name gives "21" alone.
GS::UniString ClassificationObjectTypeMappings::GetClassificationItemFullName (Int32 objectType) const
{
    Int32 index = GetMappingIndex (objectType);
    if (index < 0)
        return GS::UniString ();
    const ClassificationObjectTypeMapping& row = rows[static_cast<UIndex> (index)];
    API_ClassificationItem item;
    item.guid = row.itemGuid;
    GS::UniString id = row.itemId;
    GS::UniString name = row.itemName;
    if (ACAPI_Classification_GetClassificationItem (item) == NoError) {
        id = item.id;
        name = item.name;
    }
    if (!name.IsEmpty ())
        id += GS::UniString (" ") + name;
    return id;
}

// Mapping an item to an object type first clears the first other row that uses that item. The row
// for the object type is then replaced, or appended if missing. Example: with rows 1 to A and 2 to
// B, mapping 2 to A blanks row 1 and sets row 2 to A.
void ClassificationObjectTypeMappings::SetMapping (const ClassificationObjectTypeMapping& row)
{
    for (ClassificationObjectTypeMapping& existing : rows) {
        if (existing.itemGuid == row.itemGuid) {
            existing.itemGuid = APINULLGuid;
            existing.itemId.Clear ();
            existing.itemName.Clear ();
            break;
        }
    }
    Int32 index = GetMappingIndex (row.objectType);
    if (index >= 0)
        rows[static_cast<UIndex> (index)] = row;
    else
        rows.Push (row);
}

// Finds the object type for an element from its item in the table's system. A row whose item
// equals the element's item is returned at once. A row whose item has the element's item anywhere
// below it in tree also matches, but the loop goes on, so a later such row overwrites objectType.
// On false, objectType is not written.
bool ClassificationObjectTypeMappings::GetObjectType (const API_Guid& element, const ClassItemTree& tree,
                                                      Int32& objectType) const
{
    API_ClassificationItem elementItem;
    ACAPI_Element_GetClassificationInSystem (element, systemGuid, elementItem);
    if (elementItem.guid == APINULLGuid || rows.IsEmpty ())
        return false;
    bool result = false;
    for (const ClassificationObjectTypeMapping& row : rows) {
        if (row.itemGuid == elementItem.guid) {
            objectType = row.objectType;
            return true;
        }
        ClassItemTreeElem rowElem;
        int depth = 0;
        // The row's item is looked up in tree, and only its descendants are then searched, not the
        // item itself.
        if (tree.FindClassItemTreeElem (row.itemGuid, rowElem) && rowElem.FindChild (elementItem.guid, depth)) {
            objectType = row.objectType;
            result = true;
        }
    }
    return result;
}

bool ClassificationObjectTypeMappings::GetObjectType (const API_Guid& element, const ClassItemTree& tree,
                                                      OlvanterMapping::ObjectType& objectType) const
{
    // Working on a copy leaves the caller's value unchanged when no row matches.
    Int32 type = objectType;
    if (!GetObjectType (element, tree, type))
        return false;
    objectType = static_cast<OlvanterMapping::ObjectType> (type);
    return true;
}
