/*
 * Runs a frameless modal popup that lists the items of one classification system as a tree. The
 * popup is placed beside an anchor rectangle and has one select button. The tree is filled when
 * the panel opens, not in the constructor. Each tree node stores, as its value, an index into
 * itemGuids, and that index leads back to the item's GUID. The caller sets selectedItemGuid
 * between construction and Invoke to preselect an item, and reads it after an accepted Invoke.
 */
#include "ClassificationItemPickerDialog.hpp"

#include "PickerDialogGuid.hpp"

namespace {

// Node label: the id followed by a space and the name, or the id alone when the item has no name.
GS::UniString NodeText (const API_ClassificationItem& item)
{
    if (item.name.IsEmpty ())
        return item.id;
    return item.id + " " + item.name;
}

}  // namespace

ClassificationItemPickerDialog::ClassificationItemPickerDialog (const DG::NativeRect& anchor, const API_Guid& system,
                                                                const GS::UniString& text, const DG::Icon& branch,
                                                                const DG::Icon& leaf, Int16 width, Int16 height)
    : DG::ModalDialog (DG::NativePoint (0, 0), width, height, pickerDialogGuid, DG::Dialog::NoGrow,
                       DG::Dialog::NoCaption, DG::Dialog::NoFrame),
      anchorRect (anchor), leafIcon (leaf), branchIcon (branch), systemGuid (system), buttonText (text)
{
    // The tree is appended first and the button second, matching ItemTree and SelectButton. The
    // tree fills the width and all but a 30-pixel strip at the bottom, and the 70 by 20 button
    // sits 75 pixels in from the right edge of that strip.
    const short dialog = GetId ();
    DGAppendDialogItem (dialog, 20, 8, 0, 0, 0, width, static_cast<short> (height - 30));
    tree = new DG::SingleSelTreeView (*this, ItemTree);
    DGAppendDialogItem (dialog, 1, 7, 0, static_cast<short> (width - 75), static_cast<short> (height - 25), 70, 20);
    button = new DG::Button (*this, SelectButton);

    SetPopupStyle ();
    Attach (*this);
    tree->Attach (*this);
    button->Attach (*this);

    tree->SetNormalIconSize (18, 18);
    // This starts with no preselection, so a caller that wants one must set it after construction.
    selectedItemGuid = APINULLGuid;
}

// The two item wrappers were created with new in the constructor and are owned here.
ClassificationItemPickerDialog::~ClassificationItemPickerDialog ()
{
    Detach (*this);
    delete tree;
    delete button;
}

void ClassificationItemPickerDialog::PanelOpened (const DG::PanelOpenEvent&)
{
    DG::Utils::PlaceDialogNextToNativeRect (*this, anchorRect, 0);
    tree->Show ();
    button->Show ();
    button->SetText (buttonText);
    // The tree is filled here rather than in the constructor, so a selectedItemGuid set before
    // Invoke is seen while the nodes are added.
    RefreshClassifications (systemGuid);
}

// Appends one node under parent, records the item's GUID and stores that GUID's index in itemGuids
// as the node's value. The node is selected when it is the preselected item.
Int32 ClassificationItemPickerDialog::AddNode (Int32 parent, const API_ClassificationItem& item)
{
    const Int32 node = tree->AppendItem (parent);
    tree->SetItemText (node, NodeText (item));
    itemGuids.Push (item.guid);
    if (item.guid == selectedItemGuid)
        tree->SelectItem (node);
    // The index is the last position of itemGuids, right after the Push. Example: with five GUIDs
    // already recorded, this node gets value 5.
    tree->SetItemValue (node, static_cast<Int32> (itemGuids.GetSize () - 1));
    return node;
}

// Host errors are not checked, so a failed root query leaves the tree empty.
void ClassificationItemPickerDialog::RefreshClassifications (const API_Guid& system)
{
    GS::Array<API_ClassificationItem> roots;
    ACAPI_Classification_GetClassificationSystemRootItems (system, roots);
    // itemGuids and the tree are cleared together so that node values again start at index 0.
    itemGuids.Clear ();
    tree->DeleteItem (DG::TreeView::AllItems);
    for (const API_ClassificationItem& root : roots) {
        const Int32 node = AddNode (DG::TreeView::RootItem, root);
        // This icon is replaced at the end of the call below, which picks the leaf icon for a root
        // that has no children.
        tree->SetItemNormalIcon (node, branchIcon);
        AddClassificationChildren (node, root.guid);
    }
}

void ClassificationItemPickerDialog::AddClassificationChildren (Int32 node, const API_Guid& itemGuid)
{
    GS::Array<API_ClassificationItem> children;
    ACAPI_Classification_GetClassificationItemChildren (itemGuid, children);
    for (const API_ClassificationItem& child : children) {
        const Int32 childNode = AddNode (node, child);
        AddClassificationChildren (childNode, child.guid);
    }
    // The icon is set after the children are known: leaf when there are none, branch otherwise.
    tree->SetItemNormalIcon (node, children.IsEmpty () ? leafIcon : branchIcon);
}

void ClassificationItemPickerDialog::ButtonClicked (const DG::ButtonClickEvent& ev)
{
    if (ev.GetSource () != button)
        return;
    const Int32 node = tree->GetSelectedItem ();
    // With nothing selected, the preselected GUID, or the null GUID, stays in place and the dialog
    // is still accepted.
    if (node > 0) {
        const Int32 index = tree->GetItemValue (node);
        // The stored node value is checked against itemGuids before use.
        if (index >= 0 && static_cast<UIndex> (index) < itemGuids.GetSize ())
            selectedItemGuid = itemGuids[static_cast<UIndex> (index)];
    }
    PostCloseRequest (DG::ModalDialog::Accept);
}
