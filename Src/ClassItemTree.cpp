// Classification item tree.
#include "ClassItemTree.hpp"

namespace {

// Guards the recursion against a cyclic item graph reported by the host.
constexpr int MaxTreeDepth = 256;

// Builds the subtree under parent by asking the host for each node's children, one level per call;
// level is the depth of the children being added. When the host query fails, parent stays a leaf.
void AddChildren (ClassItemTreeElem& parent, int level)
{
    if (level >= MaxTreeDepth)
        return;
    GS::Array<API_ClassificationItem> children;
    if (ACAPI_Classification_GetClassificationItemChildren (parent.item.guid, children) != NoError)
        return;
    // Each child's own subtree is completed on the local elem before it is pushed, so the pushed
    // element already holds all of its descendants.
    for (const API_ClassificationItem& child : children) {
        ClassItemTreeElem elem;
        elem.item = child;
        AddChildren (elem, level + 1);
        parent.children.Push (elem);
    }
}

}  // namespace

// Searches in pre-order, testing each child before its descendants, so the first match in that
// order is returned. found receives the node with its whole subtree, and it is left untouched when
// the result is false.
bool ClassItemTreeElem::FindClassItemTreeElem (const API_Guid& itemGuid, ClassItemTreeElem& found) const
{
    for (const ClassItemTreeElem& child : children) {
        if (child.item.guid == itemGuid) {
            found = child;
            return true;
        }
        if (child.FindClassItemTreeElem (itemGuid, found))
            return true;
    }
    return false;
}

// Each level sets depth to its own depth plus one before testing a child. Example: the target is a
// grandchild. The top call sets depth to 0 and then 1 for the child, and the nested call raises it
// to 2 and matches, so true comes back with depth 2.
bool ClassItemTreeElem::FindChild (const API_Guid& itemGuid, int& depth, bool start) const
{
    if (start)
        depth = 0;
    const int startDepth = depth;
    for (const ClassItemTreeElem& child : children) {
        depth = startDepth + 1;
        if (child.item.guid == itemGuid)
            return true;
        if (child.FindChild (itemGuid, depth, false))
            return true;
    }
    // Failure restores the caller's depth, so a search that finds nothing started with start true
    // ends with depth 0.
    depth = startDepth;
    return false;
}

ClassItemTree::~ClassItemTree () = default;

void ClassItemTree::AddClassItemTreeChildrens (ClassItemTreeElem& parent)
{
    // Level 1 stands for the children of a root item, so the tree is cut after MaxTreeDepth levels
    // below the roots.
    AddChildren (parent, 1);
}

void ClassItemTree::GenerateClassItemTree (const API_Guid& systemGuid)
{
    // Clearing first makes a second call replace the tree instead of adding to it. If the root
    // query fails, the tree stays empty.
    Clear ();
    GS::Array<API_ClassificationItem> roots;
    if (ACAPI_Classification_GetClassificationSystemRootItems (systemGuid, roots) != NoError)
        return;
    for (const API_ClassificationItem& root : roots) {
        ClassItemTreeElem elem;
        elem.item = root;
        AddClassItemTreeChildrens (elem);
        Push (elem);
    }
}

// Unlike the element search, the roots themselves are tested too, each before its own subtree.
bool ClassItemTree::FindClassItemTreeElem (const API_Guid& itemGuid, ClassItemTreeElem& found) const
{
    for (const ClassItemTreeElem& root : *this) {
        if (root.item.guid == itemGuid) {
            found = root;
            return true;
        }
        if (root.FindClassItemTreeElem (itemGuid, found))
            return true;
    }
    return false;
}
