/*
 * Tree view items live in a tree state hung off the item's store record. It holds a map from node
 * id to node, with each node keeping its parent id and its ordered child ids, plus the selection,
 * scroll position and icon sizes. Node ids come from a counter that only rises, so deleted ids are
 * not handed out again. Each accessor looks the node up first and does nothing, or returns a
 * default, when the tree or the node is missing.
 */
#include "DG.hpp"

#include <algorithm>

#include "DG/ItemAccess.hpp"

using HostDG::TreeNode;
using HostDG::TreeState;

namespace DG {

namespace {

TreeState* TreeOf (const TreeView& tree)
{
    HostDG::ItemState* s = HostDG::StateOf (tree);
    return s != nullptr ? s->tree.get () : nullptr;
}

TreeNode* NodeAt (TreeState* ts, Int32 node, bool allowRoot = false)
{
    // The root id is refused unless allowRoot is set, so per-node setters and getters never touch
    // the root. Only the structural calls pass true.
    if (ts == nullptr || (node == TreeView::RootItem && !allowRoot))
        return nullptr;
    auto it = ts->nodes.find (node);
    return it == ts->nodes.end () ? nullptr : &it->second;
}

void DeleteSubtree (TreeState* ts, Int32 node)
{
    TreeNode* n = NodeAt (ts, node, true);
    if (n == nullptr)
        return;
    // The children are copied first because each recursive call erases that child from this node's
    // own children list.
    std::vector<Int32> children = n->children;
    for (Int32 child : children)
        DeleteSubtree (ts, child);
    // The root entry is never erased. Only entry 0's children are cleared, and the entry stays in
    // the map.
    if (node == TreeView::RootItem) {
        ts->nodes[0].children.clear ();
        return;
    }
    // Deleting the selected node resets the selection to 0.
    if (ts->selected == node)
        ts->selected = 0;
    // The parent id is read before erase, because n points into the map entry that erase destroys.
    Int32 parent = n->parent;
    ts->nodes.erase (node);
    if (TreeNode* p = NodeAt (ts, parent, true))
        p->children.erase (std::remove (p->children.begin (), p->children.end (), node), p->children.end ());
}

}  // namespace

Int32 TreeView::AppendItem (Int32 parent, Int32 position)
{
    TreeState* ts = TreeOf (*this);
    TreeNode* p = NodeAt (ts, parent, true);
    // The result is 0 when the parent is unknown or the id counter has reached the largest Int32.
    if (p == nullptr || ts->nextId >= 0x7FFFFFFF)
        return 0;
    Int32 id = ts->nextId++;
    TreeNode node;
    node.parent = parent;
    std::vector<Int32>& siblings = p->children;
    // TopItem puts the node first. A position that names an existing sibling puts it right after
    // that sibling, and BottomItem or an unknown id appends it. Example: siblings {5,7,9} with
    // position 7 give {5,7,new,9}.
    if (position == TopItem) {
        siblings.insert (siblings.begin (), id);
    } else {
        auto after = std::find (siblings.begin (), siblings.end (), position);
        if (position != BottomItem && after != siblings.end ())
            siblings.insert (after + 1, id);
        else
            siblings.push_back (id);
    }
    ts->nodes[id] = node;
    return id;
}

void TreeView::DeleteItem (Int32 node)
{
    TreeState* ts = TreeOf (*this);
    if (ts == nullptr)
        return;
    DeleteSubtree (ts, node);
    // For AllItems, the selection and scroll are also reset after the subtree is removed.
    if (node == AllItems) {
        ts->selected = 0;
        ts->scroll = 0;
    }
}

Int32 TreeView::GetItemCount () const
{
    TreeState* ts = TreeOf (*this);
    // One is subtracted for the root entry kept in the map, so an empty tree reports 0.
    return ts != nullptr ? Int32 (ts->nodes.size ()) - 1 : 0;
}

Int32 TreeView::GetParentItem (Int32 node) const
{
    TreeNode* n = NodeAt (TreeOf (*this), node);
    // The result is -1 for an unknown node or the root.
    return n != nullptr ? n->parent : -1;
}

Int32 TreeView::GetFirstChildItem (Int32 node) const
{
    // The root is allowed here, so asking with RootItem gives the first top-level node. A node
    // with no children gives -1.
    TreeNode* n = NodeAt (TreeOf (*this), node, true);
    return n != nullptr && !n->children.empty () ? n->children.front () : -1;
}

Int32 TreeView::GetNextSiblingItem (Int32 node) const
{
    TreeState* ts = TreeOf (*this);
    TreeNode* n = NodeAt (ts, node);
    if (n == nullptr)
        return -1;
    TreeNode* p = NodeAt (ts, n->parent, true);
    auto it = std::find (p->children.begin (), p->children.end (), node);
    // The result is -1 when the node is the last child of its parent.
    if (it == p->children.end () || it + 1 == p->children.end ())
        return -1;
    return *(it + 1);
}

void TreeView::SetItemText (Int32 node, const GS::UniString& text)
{
    if (TreeNode* n = NodeAt (TreeOf (*this), node))
        n->text = text;
}

void TreeView::SetItemValue (Int32 node, DGUserData value)
{
    if (TreeNode* n = NodeAt (TreeOf (*this), node))
        n->value = value;
}

DGUserData TreeView::GetItemValue (Int32 node) const
{
    TreeNode* n = NodeAt (TreeOf (*this), node);
    return n != nullptr ? n->value : 0;
}

void TreeView::SetItemNormalIcon (Int32 node, const Icon& icon)
{
    if (TreeNode* n = NodeAt (TreeOf (*this), node))
        n->normalIcon = icon;
}

void TreeView::SetItemStateIcon (Int32 node, const Icon& icon)
{
    if (TreeNode* n = NodeAt (TreeOf (*this), node))
        n->stateIcon = icon;
}

Icon TreeView::GetItemStateIcon (Int32 node) const
{
    TreeNode* n = NodeAt (TreeOf (*this), node);
    return n != nullptr ? n->stateIcon : Icon ();
}

void TreeView::SetItemFontStyle (Int32 node, short style)
{
    if (TreeNode* n = NodeAt (TreeOf (*this), node))
        n->fontStyle = style;
}

void TreeView::SetItemStatus (Int32 node, short status)
{
    if (TreeNode* n = NodeAt (TreeOf (*this), node))
        n->status = status;
}

void TreeView::ExpandItem (Int32 node)
{
    if (TreeNode* n = NodeAt (TreeOf (*this), node))
        n->expanded = true;
}

bool TreeView::IsItemExpanded (Int32 node) const
{
    TreeNode* n = NodeAt (TreeOf (*this), node);
    return n != nullptr && n->expanded;
}

void TreeView::SelectItem (Int32 node)
{
    TreeState* ts = TreeOf (*this);
    // Selecting an unknown id or the root leaves the selection unchanged.
    if (NodeAt (ts, node) != nullptr)
        ts->selected = node;
}

Int32 TreeView::GetSelectedItem () const
{
    TreeState* ts = TreeOf (*this);
    return ts != nullptr ? ts->selected : 0;
}

Int32 TreeView::GetScrollPosition () const
{
    TreeState* ts = TreeOf (*this);
    return ts != nullptr ? ts->scroll : 0;
}

void TreeView::SetScrollPosition (Int32 position)
{
    // Negative positions are clamped to 0.
    if (TreeState* ts = TreeOf (*this))
        ts->scroll = std::max<Int32> (0, position);
}

void TreeView::SetNormalIconSize (short width, short height)
{
    if (TreeState* ts = TreeOf (*this)) {
        ts->normalIconWidth = width;
        ts->normalIconHeight = height;
    }
}

void TreeView::SetStateIconSize (short width, short height)
{
    if (TreeState* ts = TreeOf (*this)) {
        ts->stateIconWidth = width;
        ts->stateIconHeight = height;
    }
}

void TreeView::DisableDraw ()
{
    // The flag lives on the item record shared by all item kinds, not on the tree state. It is a
    // plain flag, so Disable/Enable pairs do not nest.
    if (HostDG::ItemState* s = HostDG::StateOf (*this))
        s->drawDisabled = true;
}

void TreeView::EnableDraw ()
{
    if (HostDG::ItemState* s = HostDG::StateOf (*this))
        s->drawDisabled = false;
}

void TreeView::SetHelpStyle (short style)
{
    if (TreeState* ts = TreeOf (*this))
        ts->helpStyle = style;
}

}  // namespace DG
