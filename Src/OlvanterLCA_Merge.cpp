// Merge of the service's mappings into the project's list, the built-in mappings every project carries,
// and the element type of a mapping's object type.
#include "OlvanterLCA.hpp"

namespace {

struct BuiltInProperty {
    const char* group;
    const char* name;
    const char* guid;
};

const BuiltInProperty BuiltInProperties[] = {
    {"General Parameters", "Element Type", "A16BA200-27C1-4D1A-9C7F-4F2F9C5C6E21"},
    {"ID and Categories", "Element ID", "B1B54D45-C951-42C9-9AF8-898F0BF212AB"},
    {"ID and Categories", "Unique ID", "B028B081-606E-4465-B530-6DC2457E1E78"}};

const char* const ClassificationGroup = "Classification Systems";
const char* const ClassificationName = "Classification System";

bool HasArchicadLink (const OlvanterMapping& mapping)
{
    return mapping.SystemID != APINULLGuid;
}

}  // namespace

// Each incoming mapping is found among the project's rows, and each row among the incoming mappings, through a
// hash of their property ids, so the merge takes time in proportion to the rows and mappings, not to their product.
void OlvanterLCA::UpdateWithMappings (OlvanterMappingList& downloaded)
{
    AddDefaultOlvanterMapping ();
    OlvanterMappingList& local = projectData.mappings;

    // The first row of each property id; rows are only appended while mappings are merged, so it stays the first.
    GS::HashTable<GS::UniString, UIndex> firstRow;
    for (UIndex i = 0; i < local.GetSize (); ++i)
        firstRow.Add (local[i].PropertyID, i);

    for (UIndex d = 0; d < downloaded.GetSize (); ++d) {
        const OlvanterMapping& incoming = downloaded[d];
        UIndex found = 0;
        if (!firstRow.Get (incoming.PropertyID, &found)) {
            local.Push (incoming);
            firstRow.Add (incoming.PropertyID, local.GetSize () - 1);
            continue;
        }
        OlvanterMapping& row = local[found];
        const bool columnVisible = row.columnVisible;
        if (!row.changed && HasArchicadLink (incoming))
            row.SetServerPart (incoming);
        else if (HasArchicadLink (row))
            row.SetServerOlvanterPart (incoming);
        else
            row.SetServerPart (incoming);
        row.columnVisible = columnVisible;
    }

    if (!downloaded.IsEmpty ()) {
        GS::HashSet<GS::UniString> received;
        for (const OlvanterMapping& incoming : downloaded)
            received.Add (incoming.PropertyID);
        local.DeleteIf ([&received] (const OlvanterMapping& row) {
            const bool kept = row.useType == OlvanterMapping::NoneType ||
                              row.useType == OlvanterMapping::ArchicadProperty ||
                              row.useType == OlvanterMapping::ClassificationSystem;
            return !kept && !received.Contains (row.PropertyID);
        });
    }

    projectData.SaveToAddOnObject ();
}

void OlvanterLCA::AddDefaultOlvanterMapping ()
{
    OlvanterMappingList& list = projectData.mappings;
    for (const BuiltInProperty& property : BuiltInProperties) {
        const GS::UniString group (property.group);
        const GS::UniString name (property.name);
        const API_Guid guid = APIGuidFromString (property.guid);
        const Int32 archicadRow = list.FindProperty (OlvanterMapping::ArchicadProperty, group, name, guid);
        if (list.FindProperty (OlvanterMapping::ObjectProperty, group, name, APINULLGuid) >= 0) {
            // The service maps this property itself: the built-in row would show it twice.
            if (archicadRow >= 0)
                list.Delete (static_cast<UIndex> (archicadRow));
        } else if (archicadRow < 0) {
            list.AddArchicadProperty (group, name, guid);
        }
    }
    if (list.FindProperty (OlvanterMapping::ClassificationSystem, ClassificationGroup, ClassificationName,
                           APINULLGuid) < 0)
        list.AddClassificationSystem (ClassificationGroup, ClassificationName);
}

bool OlvanterLCA::GetArchicadTypeForOlvanterType (OlvanterMapping::ObjectType& objectType, API_ElemTypeID& elemType)
{
    elemType = API_ZombieElemID;
    switch (objectType) {
        case OlvanterMapping::Wall:
            elemType = API_WallID;
            return true;
        case OlvanterMapping::Window:
            elemType = API_WindowID;
            return true;
        case OlvanterMapping::Door:
            elemType = API_DoorID;
            return true;
        case OlvanterMapping::Curtainwall:
            elemType = API_CurtainWallID;
            return true;
        case OlvanterMapping::Stair:
            elemType = API_StairID;
            return true;
        case OlvanterMapping::Slab:
            elemType = API_SlabID;
            return true;
        case OlvanterMapping::Roof:
            elemType = API_RoofID;
            return true;
        case OlvanterMapping::Column:
            elemType = API_ColumnID;
            return true;
        case OlvanterMapping::Beam:
            elemType = API_BeamID;
            return true;
        case OlvanterMapping::Object:
            elemType = API_ObjectID;
            return true;
        case OlvanterMapping::Railing:
            elemType = API_RailingID;
            return true;
        default:
            return false;
    }
}
