// The host's C dialog interface: dialogs and items addressed by (dialog id, item id), and dialogs
// that report to one C callback instead of observers. It is a second view of the same dialogs as
// the DG objects: a text set here is the text an object reads, and the reverse. Rows, tab fields,
// header items and popup entries count from 1. Calls on a dialog or item that does not exist do
// nothing and answer 0 (or an empty text, or false).
#ifndef DGDIALOG_H
#define DGDIALOG_H

#include "DGBase.hpp"

struct API_Guid;

// ---- C dialogs and their messages

typedef DGUserData DGMessageData;

// The callback of a C dialog: gets every message of the dialog with the user data it was opened
// with. The answer matters for some messages (see DGMessage); 0 otherwise.
typedef short DGDialCallBack (short message, short dialId, short item, DGUserData userData, DGMessageData msgData);

enum DGMessage : short {
    DG_MSG_INIT = 1,         // the dialog opened; item 0
    DG_MSG_CLOSE = 3,        // the dialog closes; item = the result of a modal dialog
    DG_MSG_CLICK = 4,        // a button or list row was clicked; a modal dialog closes with a
                             // non-zero answer as its result. List rows: msgData points to a
                             // DG::ListBoxItemMouseEventArg
    DG_MSG_ITEMDRAGGED = 6,  // a list row was dragged: msgData low 16 bits the row it came from,
                             // the next 16 bits the row it was dropped at
    DG_MSG_DRAGAREA = 8,     // the mouse is over a list row: msgData points to a
                             // DG::ListBoxItemMouseEventArg; a non-zero answer lets the row be dragged
    DG_MSG_GROW = 13,        // the dialog was resized (msgData: low 16 bits dh, next 16 bits dv)
    DG_MSG_LISTHEADER = 25   // a list header event: msgData points to a DG::ListBoxHeaderEventArg
};

namespace DG {

// The mouse in a list row (messages 4 and 8): eight 16-bit values.
struct ListBoxItemMouseEventArg {
    Int16 dialogId;
    Int16 listItem;
    Int16 row;        // from 1
    Int16 tabField;   // the tab field under the mouse, 0 when none
    Int16 mouseX;     // in the list
    Int16 mouseY;     // in the list
    Int16 modifiers;  // DG::Key::Modifier value
    Int16 xOffset;    // horizontal offset in the row (what the tab fields measure)
};

// A list header event (message 25): five 16-bit values.
struct ListBoxHeaderEventArg {
    enum Type : Int16 { Clicked = 1, Resized = 2, Dragged = 3 };
    Int16 dialogId;
    Int16 listItem;
    Int16 headerItem;
    Int16 value;      // Resized: the new size; Dragged: the new position
    Int16 eventType;  // Type
};

}  // namespace DG

// Modal dialog from a layout resource: opens it, runs it (in the stand-in: the modal script
// registered for the resource id) and closes it. The result is what closed it: the callback's
// answer to a click, 1 (accept) or 2 (cancel) from the host; 0 when the layout is missing.
short DGModalDialog (GSResModule resModule, short resId, GSResModule iconModule, DGDialCallBack* callback,
                     DGUserData userData);
// Ends a running modal dialog as cancelled.
void DGAbortModalDialog (short dialId);

// Modeless dialog and dockable palette from a layout resource: the id of the new (hidden) dialog,
// 0 when the layout is missing. The init message arrives before the call returns.
short DGModelessInit (GSResModule resModule, short resId, GSResModule iconModule, DGDialCallBack* callback,
                      DGUserData userData, short layer);
short DGCreateDockablePalette (GSResModule resModule, short resId, GSResModule iconModule, DGDialCallBack* callback,
                               DGUserData userData, const API_Guid& paletteGuid);
void DGBeginProcessEvents (short dialId);
void DGShowModelessDialog (short dialId, short refDialId);
void DGHideModelessDialog (short dialId);
// Closes a modeless dialog or palette (close message) and forgets it.
void DGModelessClose (short dialId);

bool DGIsDialogOpen (short dialId);
bool DGIsModelessDialogVisible (short dialId);
// The stand-in's palettes always float.
bool DGIsPaletteDocked (const API_Guid& paletteGuid);

// Dialog geometry. Position: the client area's top left on the screen (coordinate kind 0).
// Size kinds 0 and 2 give the client size (the stand-in has one resolution), 1 the frame size.
void DGGetDialogClientPosition (short dialId, short coordKind, short reserved, short* x, short* y);
void DGSetDialogClientPosition (short dialId, short coordKind, short x, short y);
void DGGetDialogClientSize (short dialId, short sizeKind, short* width, short* height);
// Resizes the client area; the dialog gets the grow message (the top left stays: fixPoint 1).
void DGSetDialogClientSize (short dialId, short width, short height, short fixPoint, bool keepOld);

// ---- Items

// Item kinds of DGAppendDialogItem: (type, subtype) as the host numbers them.
enum DGItemType : short {
    DG_ITM_BUTTON = 1,       // subtype 7: push button
    DG_ITM_LISTBOX = 4,      // subtype 113: single selection list (data: row height)
    DG_ITM_EDITTEXT = 12,    // subtype 1040: search field
    DG_ITM_STATICTEXT = 13,  // subtype 0: left text
    DG_ITM_TREEVIEW = 20     // subtype 8: single selection tree
};
// A new item of a dialog built in code; its id, 0 when the kind is not known.
short DGAppendDialogItem (short dialId, short type, short subtype, Int32 data, short left, short top, short width,
                          short height);

void DGSetItemText (short dialId, short item, const GS::UniString& text);
GS::UniString DGGetItemText (short dialId, short item);
void DGSetItemImage (short dialId, short item, const DG::Icon& icon);
void DGSetItemFont (short dialId, short item, short fontStyle);
double DGGetItemResolutionFactor (short dialId, short item);
// Item 0: every item of the dialog.
void DGEnableItem (short dialId, short item);
void DGDisableItem (short dialId, short item);
bool DGIsItemEnabled (short dialId, short item);
void DGHideItem (short dialId, short item);
// Value of an item: popups the selected entry (from 1), check boxes 0/1, edits their value.
void DGSetItemValLong (short dialId, short item, Int32 value);
Int32 DGGetItemValLong (short dialId, short item);
// Switches a message of an item on or off (e.g. DG_MSG_DRAGAREA of a list).
void DGEnableMessage (short dialId, short item, short message, bool enable);

// The item's rectangle in the dialog; false when there is no such item.
bool DGGetItemRect (short dialId, short item, DG::NativeRect* rect);
void DGGrowItem (short dialId, short item, short hGrow, short vGrow);
// Moves and grows items between a begin and an end, as one layout step.
void DGBeginMoveGrowItems (short dialId);
void DGMoveGrowItem (short dialId, short item, short hDisp, short vDisp, short hGrow, short vGrow);
void DGEndMoveGrowItems (short dialId);

// ---- Popups (entries from 1)

short DGPopUpGetItemCount (short dialId, short popupItem);
// Inserts an empty entry before `position` (-2 or past the end: at the end); its position.
short DGPopUpInsertItem (short dialId, short popupItem, short position);
// position 0 deletes every entry.
void DGPopUpDeleteItem (short dialId, short popupItem, short position);
void DGPopUpSetItemText (short dialId, short popupItem, short position, const GS::UniString& text);
GS::UniString DGPopUpGetItemText (short dialId, short popupItem, short position);
void DGPopUpSetItemUserData (short dialId, short popupItem, short position, DGUserData value);

// UC popups
short UCPopupGetItemCount (short dialId, short popupItem);
GS::UniString UCPopupGetItemText (short dialId, short popupItem, short position);
void UCPopupSelectItem (short dialId, short popupItem, short position);

// ---- Tree views (0 is the invisible root)

enum DGTreeViewRelation : short {
    DG_TVG_NEXT = 1,      // next sibling
    DG_TVG_PREVIOUS = 2,  // previous sibling
    DG_TVG_PARENT = 3,    // parent (0 for a top node)
    DG_TVG_CHILD = 4      // first child
};
// The node in that relation to `item`, -1 when there is none.
Int32 DGTreeViewGetItem (short dialId, short treeItem, Int32 item, short relation);
// A new node under `parent`, after the child `position` (-1 first, -2 last); 0 when the parent
// does not exist.
Int32 DGTreeViewInsertItem (short dialId, short treeItem, Int32 parent, Int32 position);
void DGTreeViewSetItemUserData (short dialId, short treeItem, Int32 item, DGUserData value);
DGUserData DGTreeViewGetItemUserData (short dialId, short treeItem, Int32 item);

// ---- List boxes

enum : UInt32 {
    // Bit of DGListGetHeaderItemFlags: the header item can be resized by the user.
    DG_LIST_HEADERSIZEABLE = 0x0001
};

short DGListGetItemHeight (short dialId, short listItem);
short DGListGetItemWidth (short dialId, short listItem);
void DGListDisableDraw (short dialId, short listItem);
void DGListEnableDraw (short dialId, short listItem);

void DGListSetHeaderFlags (short dialId, short listItem, bool synchron, bool pushable, bool dragable);
void DGListSetHeaderItemCount (short dialId, short listItem, short count);
void DGListSetHeaderItemText (short dialId, short listItem, short headerItem, const GS::UniString& text);
void DGListSetHeaderItemSize (short dialId, short listItem, short headerItem, short size);
// 0 when the dialog is not open or has no such list or header item.
short DGListGetHeaderItemSize (short dialId, short listItem, short headerItem);
void DGListSetHeaderItemMinSize (short dialId, short listItem, short headerItem, short minSize);
short DGListGetHeaderItemMinSize (short dialId, short listItem, short headerItem);
void DGListSetHeaderItemSizeableFlag (short dialId, short listItem, short headerItem, bool sizeable);
// Sets the header item's flags (the sizeable bit is set apart, with the call above).
void DGListSetHeaderItemFlags (short dialId, short listItem, short headerItem, UInt32 flags);
// The header item's flags, with DG_LIST_HEADERSIZEABLE when it is sizeable.
UInt32 DGListGetHeaderItemFlags (short dialId, short listItem, short headerItem);

void DGListSetTabFieldCount (short dialId, short listItem, short count);
short DGListGetTabFieldCount (short dialId, short listItem);
// Any output pointer may be null; false (outputs untouched) when there is no such tab field.
bool DGListGetTabFieldData (short dialId, short listItem, short tabField, short* begin, short* end,
                            short* justification, short* truncation, bool* hasSeparator, bool* status);
void DGListSetTabFieldData (short dialId, short listItem, short tabField, short begin, short end, short justification,
                            short truncation, bool hasSeparator, bool status);
// The dialog item shown on a tab field of the selected row (0 = none); item 0 detaches it.
short DGListGetDialItemOnTabField (short dialId, short listItem, short tabField);
void DGListSetDialItemOnTabField (short dialId, short listItem, short tabField, short item);

short DGListGetItemCount (short dialId, short listItem);
// Inserts an empty row before `position` (-2 or past the end: at the end).
void DGListInsertItem (short dialId, short listItem, short position);
// position 0 deletes every row.
void DGListDeleteItem (short dialId, short listItem, short position);
void DGListSetTabItemText (short dialId, short listItem, short row, short tabField, const GS::UniString& text);
GS::UniString DGListGetTabItemText (short dialId, short listItem, short row, short tabField);
void DGListSetTabItemIcon (short dialId, short listItem, short row, short tabField, const DG::Icon& icon);
void DGListSetItemUserData (short dialId, short listItem, short row, DGUserData value);
DGUserData DGListGetItemUserData (short dialId, short listItem, short row);
// The first selected row after `startRow` (0: from the top); 0 when none.
short DGListGetSelected (short dialId, short listItem, short startRow);

#endif
