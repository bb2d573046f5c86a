// Element grouping tree.
#include "OlvanterElementGrouping.hpp"

#include "ZEVUzid.hpp"

OlvanterElementGrouping& OlvanterElementGrouping::operator= (const OlvanterElementGrouping& other)
{
    if (this != &other)
        levels = other.levels;
    return *this;
}

OlvanterElementGroup& OlvanterElementGroup::operator= (const OlvanterElementGroup& other)
{
    if (this != &other) {
        propertyGuid = other.propertyGuid;
        valueText = other.valueText;
        id = other.id;
        children = other.children;
        elementGuids = other.elementGuids;
    }
    return *this;
}

OlvanterElementGroup::~OlvanterElementGroup () = default;

// Empties this node to a root: id 0, no property, no children, no elements.
void OlvanterElementGroup::Initialize ()
{
    propertyGuid = APINULLGuid;
    valueText.Clear ();
    id = 0;
    children.Clear ();
    elementGuids.Clear ();
}

// Builds the tree one level for each entry of grouping.levels. Each element walks down from this
// root; at every level it joins the child whose valueText equals the element's property value as
// text, or a new child is made. The element is stored only at the deepest node. Ids are unique
// across the tree and follow creation order: with levels (floor, material), A(F1,concrete),
// B(F1,steel) and C(F2,concrete) give F1=1, concrete=2, steel=3, F2=4, concrete=5.
void OlvanterElementGroup::BuildFromElemGuids (OlvanterElementGrouping& grouping, const GS::Array<API_Guid>& elements)
{
    Initialize ();
    Int32 nextId = 1;
    const USize levelCount = grouping.levels.GetSize ();
    for (const API_Guid& element : elements) {
        // With no levels the elements stay flat on the root.
        if (levelCount == 0) {
            elementGuids.Push (element);
            continue;
        }
        OlvanterElementGroup* node = this;
        for (UIndex level = 0; level < levelCount; ++level) {
            API_Property property;
            ACAPI_Element_GetPropertyValue (element, grouping.levels[level].guid, property);
            GS::UniString text;
            ZEVUzid::Property2UniString (property, text);

            OlvanterElementGroup* child = nullptr;
            for (OlvanterElementGroup& candidate : node->children) {
                if (candidate.valueText == text) {
                    child = &candidate;
                    break;
                }
            }
            if (child == nullptr) {
                OlvanterElementGroup group;
                group.propertyGuid = property.definition.guid;
                group.valueText = text;
                group.id = nextId++;
                node->children.Push (group);
                // The pointer is taken after Push because Push may move the array's items.
                child = &node->children.GetLast ();
            }
            if (level + 1 == levelCount)
                child->elementGuids.Push (element);
            node = child;
        }
    }
}

// Depth-first: this node's own elements come first, then each child's in order.
void OlvanterElementGroup::GetElemList (GS::Array<API_Guid>& list) const
{
    list.Append (elementGuids);
    for (const OlvanterElementGroup& child : children)
        child.GetElemList (list);
}

// Once a node's id matches, the elements of its whole subtree are gathered through its children.
// In the example above, id 1 gathers A and B, and id 0 from the root gathers all elements held
// below the root.
void OlvanterElementGroup::GetElemList (int groupId, GS::Array<API_Guid>& list) const
{
    for (const OlvanterElementGroup& child : children) {
        if (child.id == groupId || id == groupId)
            child.GetElemList (list);
        else
            child.GetElemList (groupId, list);
    }
}

// Depth-first search for the first node with this id; on the root, id 0 returns the root's
// propertyGuid.
bool OlvanterElementGroup::GetPropertyGuid (int groupId, API_Guid& guid) const
{
    if (id == groupId) {
        guid = propertyGuid;
        return true;
    }
    for (const OlvanterElementGroup& child : children)
        if (child.GetPropertyGuid (groupId, guid))
            return true;
    return false;
}
