// UInterface: alerts with texts from string lists, menu item flags, popups, trees, list box tab
// fields and attribute icons, all over the host's C dialog interface. No state of its own.
// Dialogs and items are addressed by (dialog id, item id); tab fields count from 1.
#ifndef UINTERFACE_HPP
#define UINTERFACE_HPP

#include "ACAPinc.h"
#include "DG.hpp"
#include "GX.hpp"
#include "RS.hpp"

namespace UInterface {

// Alerts and messages. An index of -1 leaves that text empty; the result is the button pressed.
short AlertBox (short type, int resId, int title, int largeText, int smallText, int button1, int button2, int button3,
                GSResModule module, ResStringType stringType);
// Reports a fixed string as an alert; nothing when the string does not exist.
void ResMessage (short resId, short index, GSResModule module);
// Sets a fixed string as the item's text; the item stays as it is when the string does not exist.
void SetItemText (int dialogId, int itemId, int resId, int index, GSResModule module);

// Menus: the host's error code (a failed read is returned without writing).
int CheckMenuI (int menuResId, int itemIndex, bool checked);
int DisableMenuItem (int menuResId, int itemIndex, bool disabled);
int SetMenuText (int menuResId, int itemIndex, char const* text);

// Popups
// Replaces the popup's entries by strings 1, 2, ... of the list (user data: the string's index),
// stopping after `count` entries (when above 0) or at the first missing string.
void FillPopUpFromResource (int dialogId, int popupId, int resId, int count, GSResModule module);
// Selects the first entry whose text equals `text`; false when none does.
bool SelectPopupText (short dialogId, short popupId, GS::UniString const& text);
// The same, comparing eight-bit texts (at most 255 bytes of each entry).
bool SelectPopupText (short dialogId, short popupId, char const* text);
bool SelectUCPopupText (short dialogId, short popupId, GS::UniString const& text);

// Icons of materials (their colour) and fills (their pattern); the empty icon (id -1 of the own
// module) when the attribute cannot be read or is of another type.
DG::Icon CreateAttributeIcon (API_AttrTypeID type, short index);
DG::Icon CreateAttributeIcon (API_Attribute* attr, short width, short height, short frame, GX_ARGBColor* firstColor,
                              GX_ARGBColor* secondColor);

// The node under parentItem (descendants before ancestors, earlier siblings first) whose user
// data equals userData; -1 when none.
int SearchInTreeView (int dialogId, int treeId, int parentItem, int userData);

// List boxes
// Fits every item placed on a tab field into its field (cut at the list's right edge).
void UpdateOnTabItems (short dialogId, short listId, short margin);
// Detaches the items from all tab fields.
void HideOnTabs (short dialogId, short listId);
// Lays the tab fields out again from the list's right edge leftwards.
void UpdateHeaderSizes (short dialogId, short listId);

}  // namespace UInterface

#endif
