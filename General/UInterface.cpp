/*
 * Thin wrappers over the host's resource, dialog, menu and graphics calls, with no state of their
 * own. Texts are looked up by resource id and index, either through IndString for alerts or into a
 * zeroed FixStrSize buffer for fixed strings. Menu changes read the item's flags, change one bit
 * and write them back. Icons are painted into a temporary pixmap through SetPixel, converted to a
 * dialog icon and then freed. The list box helpers read each tab field's begin and end and resize
 * either the items placed on the fields or the fields themselves.
 */
#include "UInterface.hpp"

#include <algorithm>

#include "GSRoot/CH.hpp"

namespace UInterface {

namespace {

// Fixed strings are read into the host's 256-byte buffer.
constexpr size_t FixStrSize = 256;

// An index of -1 gives an empty text without touching the resource, so AlertBox callers can leave
// out any title, text or button.
GS::UniString IndString (int resId, int index, GSResModule module, ResStringType stringType)
{
    if (index == -1)
        return GS::UniString ();
    return RSGetIndString (short (resId), short (index), module, stringType);
}

// This is a read-modify-write of the whole flag word, so other flags of the item keep their
// values. When the read fails, its error is returned and nothing is written.
int ChangeMenuFlag (int menuResId, int itemIndex, GSFlags flag, bool set)
{
    API_MenuItemRef ref {};
    ref.menuResID = short (menuResId);
    ref.itemIndex = itemIndex;
    GSFlags flags = 0;
    const GSErrCode err = ACAPI_MenuItem_GetMenuItemFlags (&ref, &flags);
    if (err != NoError)
        return err;
    if (set)
        flags |= flag;
    else
        flags &= ~flag;
    return ACAPI_MenuItem_SetMenuItemFlags (&ref, &flags);
}

// The result is truncated, not rounded: 0.5 gives 127.5 and so 127, 1.2 is clamped to 1 and gives
// 255, and -0.1 gives 0.
UInt8 ColorByte (double component)
{
    // Components are 0..1; anything outside is taken as the nearest end.
    return UInt8 (std::min (1.0, std::max (0.0, component)) * 255.0);
}

// Pixels take 4 bytes in alpha, red, green, blue order, and rows may be padded, so the row stride
// comes from the pixmap. With 64 bytes per row, (3, 2) lands at 2*64 + 3*4 = 140. Coordinates are
// not checked against the pixmap's size.
void SetPixel (GSPixMapHandle pixMap, Int32 x, Int32 y, const GX_ARGBColor& color)
{
    UInt8* pixel = GXGetGSPixMapBaseAddr (pixMap) + y * GXGetGSPixMapBytesPerRow (pixMap) + x * 4;
    pixel[0] = color.alpha;
    pixel[1] = color.red;
    pixel[2] = color.green;
    pixel[3] = color.blue;
}

}  // namespace

short AlertBox (short type, int resId, int title, int largeText, int smallText, int button1, int button2, int button3,
                GSResModule module, ResStringType stringType)
{
    // Every text is fetched from the same string list, resId, and each argument picks its index in
    // it.
    const GS::UniString titleText = IndString (resId, title, module, stringType);
    const GS::UniString large = IndString (resId, largeText, module, stringType);
    const GS::UniString small = IndString (resId, smallText, module, stringType);
    const GS::UniString first = IndString (resId, button1, module, stringType);
    const GS::UniString second = IndString (resId, button2, module, stringType);
    const GS::UniString third = IndString (resId, button3, module, stringType);
    return DGAlert (type, titleText, large, small, first, second, third);
}

void ResMessage (short resId, short index, GSResModule module)
{
    // The zeroed buffer keeps the text terminated even if the read writes nothing.
    char text[FixStrSize] = {};
    if (ACAPI_Resource_GetFixStr (text, resId, index, module))
        ACAPI_WriteReport (GS::UniString (text), true);
}

void SetItemText (int dialogId, int itemId, int resId, int index, GSResModule module)
{
    char text[FixStrSize] = {};
    if (ACAPI_Resource_GetFixStr (text, short (resId), short (index), module))
        DGSetItemText (short (dialogId), short (itemId), GS::UniString (text, CC_Default));
}

int CheckMenuI (int menuResId, int itemIndex, bool checked)
{
    // Passing false clears the checked flag, and true sets it.
    return ChangeMenuFlag (menuResId, itemIndex, API_MenuItemChecked, checked);
}

int DisableMenuItem (int menuResId, int itemIndex, bool disabled)
{
    return ChangeMenuFlag (menuResId, itemIndex, API_MenuItemDisabled, disabled);
}

int SetMenuText (int menuResId, int itemIndex, char const* text)
{
    // A null text is refused with the host's bad-parameter code before any menu call is made.
    if (text == nullptr)
        return APIERR_BADPARS;
    API_MenuItemRef ref {};
    ref.menuResID = short (menuResId);
    ref.itemIndex = itemIndex;
    return ACAPI_MenuItem_SetMenuItemText (&ref, text);
}

void FillPopUpFromResource (int dialogId, int popupId, int resId, int count, GSResModule module)
{
    const short dialog = short (dialogId);
    const short popup = short (popupId);
    DGPopUpDeleteItem (dialog, popup, 0);
    // The index is passed as a short, so it stops at 0x7FFF. A count of 0 or below means no limit
    // other than the first missing string.
    for (int index = 1; index <= 0x7FFF && (count <= 0 || index <= count); ++index) {
        char text[FixStrSize] = {};
        if (!ACAPI_Resource_GetFixStr (text, short (resId), short (index), module))
            break;
        const short position = DGPopUpInsertItem (dialog, popup, -2);
        if (position <= 0)
            break;
        DGPopUpSetItemText (dialog, popup, position, GS::UniString (text));
        // Each entry's user data is the string's index in the list, so a caller can map a
        // selection back to the resource even when some entries are inserted elsewhere.
        DGPopUpSetItemUserData (dialog, popup, position, DGUserData (index));
    }
}

bool SelectPopupText (short dialogId, short popupId, GS::UniString const& text)
{
    const short count = DGPopUpGetItemCount (dialogId, popupId);
    // Popup entries are numbered from 1, and the first match wins when texts repeat.
    for (short i = 1; i <= count; ++i) {
        if (DGPopUpGetItemText (dialogId, popupId, i) == text) {
            DGSetItemValLong (dialogId, popupId, i);
            return true;
        }
    }
    return false;
}

bool SelectPopupText (short dialogId, short popupId, char const* text)
{
    if (text == nullptr)
        return false;
    const short count = DGPopUpGetItemCount (dialogId, popupId);
    for (short i = 1; i <= count; ++i) {
        char itemText[FixStrSize] = {};
        // Each entry is converted to eight-bit West European text and copied into a 256-byte
        // buffer before comparing, so only its first 255 bytes count.
        const GS::UniString::CStr converted = DGPopUpGetItemText (dialogId, popupId, i).ToCStr (CC_WestEuropean);
        CHCopyC (converted.Get (), itemText, Int32 (sizeof (itemText)));
        if (CHEqualCStrings (itemText, text, 0)) {
            DGSetItemValLong (dialogId, popupId, i);
            return true;
        }
    }
    return false;
}

bool SelectUCPopupText (short dialogId, short popupId, GS::UniString const& text)
{
    const short count = UCPopupGetItemCount (dialogId, popupId);
    for (short i = 1; i <= count; ++i) {
        // The comparison is case-sensitive, so "Wall" does not select "wall".
        if (UCPopupGetItemText (dialogId, popupId, i).IsEqual (text, GS::CaseSensitive)) {
            UCPopupSelectItem (dialogId, popupId, i);
            return true;
        }
    }
    return false;
}

DG::Icon CreateAttributeIcon (API_AttrTypeID type, short index)
{
    API_Attribute attr {};
    attr.header.typeID = type;
    // A 16 by 16 icon with a one-pixel frame is built from the attribute read here.
    attr.header.index = ACAPI_CreateAttributeIndex (index);
    if (ACAPI_Attribute_Get (&attr) != NoError)
        return DG::Icon (ACAPI_GetOwnResModule (), -1);
    GX_ARGBColor black;
    black.alpha = 0;
    return CreateAttributeIcon (&attr, 16, 16, 1, &black, &black);
}

DG::Icon CreateAttributeIcon (API_Attribute* attr, short width, short height, short frame, GX_ARGBColor* firstColor,
                              GX_ARGBColor* secondColor)
{
    DG::Icon icon (ACAPI_GetOwnResModule (), -1);
    // Colours are required only when a frame is drawn, because a frame of 0 or less skips the
    // bevel loop.
    if (attr == nullptr || (frame >= 1 && (firstColor == nullptr || secondColor == nullptr)))
        return icon;
    const API_AttrTypeID type = attr->header.typeID;
    if (type != API_MaterialID && type != API_FilltypeID)
        return icon;
    GSPixMapHandle pixMap = GXCreateGSPixMap (width, height, 72.0);
    if (pixMap == nullptr)
        return icon;

    if (type == API_MaterialID) {
        GX_ARGBColor color;
        color.alpha = 0;
        color.red = ColorByte (attr->material.surfaceRGB.f_red);
        color.green = ColorByte (attr->material.surfaceRGB.f_green);
        color.blue = ColorByte (attr->material.surfaceRGB.f_blue);
        GXFillGSPixMap (pixMap, color);
    } else {
        GX_ARGBColor black;
        black.alpha = 0;
        GX_ARGBColor white;
        white.alpha = 0;
        white.red = white.green = white.blue = 255;
        for (Int32 y = 0; y < height; ++y) {
            for (Int32 x = 0; x < width; ++x) {
                // The fill pattern is 8 rows of 8 bits with the leftmost pixel in the high bit,
                // and it repeats every 8 pixels. At x = 10 the mask is 0x80 >> 2 = 0x20.
                const bool set = (attr->filltype.bitPat[y % 8] & (0x80 >> (x % 8))) != 0;
                SetPixel (pixMap, x, y, set ? black : white);
            }
        }
    }

    // A bevel: each ring's top and left edges in the second colour, right and bottom in the first.
    for (Int32 k = 0; k < frame; ++k) {
        const Int32 right = width - 1 - k;
        const Int32 bottom = height - 1 - k;
        // Rings shrink by one pixel per side, so a narrow icon stops early. With width 3 and frame
        // 3, k = 2 gives right = 0 < 2, and the loop ends.
        if (right < k || bottom < k)
            break;
        for (Int32 x = k; x <= right; ++x)
            SetPixel (pixMap, x, k, *secondColor);
        for (Int32 y = k; y <= bottom; ++y)
            SetPixel (pixMap, k, y, *secondColor);
        // The right and bottom edges are drawn last, so the top-right and bottom-left corners end
        // up in the first colour and only the top-left corner keeps the second.
        for (Int32 y = k; y <= bottom; ++y)
            SetPixel (pixMap, right, y, *firstColor);
        for (Int32 x = k; x <= right; ++x)
            SetPixel (pixMap, x, bottom, *firstColor);
    }

    // The pixmap is freed only after the icon has been made from it.
    icon = GX::Image (pixMap).ToDGIcon ();
    GXDeleteGSPixMap (pixMap);
    return icon;
}

int SearchInTreeView (int dialogId, int treeId, int parentItem, int userData)
{
    const short dialog = short (dialogId);
    const short tree = short (treeId);
    // The search is depth first: a child's subtree is searched before the child itself is tested.
    // For a parent with children A (holding A1) and B, the order is A1, A, B.
    for (Int32 child = DGTreeViewGetItem (dialog, tree, parentItem, DG_TVG_CHILD); child != -1;
         child = DGTreeViewGetItem (dialog, tree, child, DG_TVG_NEXT)) {
        const int found = SearchInTreeView (dialogId, treeId, child, userData);
        if (found != -1)
            return found;
        if (Int32 (DGTreeViewGetItemUserData (dialog, tree, child)) == Int32 (userData))
            return child;
    }
    return -1;
}

void UpdateOnTabItems (short dialogId, short listId, short margin)
{
    const short rowHeight = DGListGetItemHeight (dialogId, listId);
    const short listWidth = DGListGetItemWidth (dialogId, listId);
    const short count = DGListGetTabFieldCount (dialogId, listId);
    for (short field = 1; field <= count; ++field) {
        const short item = DGListGetDialItemOnTabField (dialogId, listId, field);
        if (item <= 0)
            continue;
        short begin = 0;
        short end = 0;
        // Fields whose data cannot be read are left as they are.
        if (!DGListGetTabFieldData (dialogId, listId, field, &begin, &end, nullptr, nullptr, nullptr, nullptr))
            continue;
        // A field that starts inside the list but runs past its right edge is cut at that edge for
        // sizing.
        if (begin < listWidth && listWidth < end)
            end = listWidth;
        DG::NativeRect rect;
        if (!DGGetItemRect (dialogId, item, &rect))
            continue;
        // The item is grown by the difference between its target and its current size. For a field
        // from 10 to 110 with a margin of 4, an item 80 wide grows by 16, and its height becomes
        // the row height minus the margin.
        DGGrowItem (dialogId, item, short ((end - begin - margin) - rect.GetWidth ()),
                    short ((rowHeight - margin) - rect.GetHeight ()));
    }
}

void HideOnTabs (short dialogId, short listId)
{
    const short count = DGListGetTabFieldCount (dialogId, listId);
    // Setting item 0 on every field, from 1 to the field count, detaches whatever item the field
    // carried.
    for (short field = 1; field <= count; ++field)
        DGListSetDialItemOnTabField (dialogId, listId, field, 0);
}

void UpdateHeaderSizes (short dialogId, short listId)
{
    short right = DGListGetItemWidth (dialogId, listId);
    // Fields are walked from the last to the first, and each one ends where the field to its right
    // begins.
    for (short field = DGListGetTabFieldCount (dialogId, listId); field >= 1; --field) {
        short begin = 0;
        short end = 0;
        short justification = 0;
        short truncation = 0;
        bool hasSeparator = false;
        bool status = true;
        if (!DGListGetTabFieldData (dialogId, listId, field, &begin, &end, &justification, &truncation, &hasSeparator,
                                    &status))
            continue;
        const bool sizeable = (DGListGetHeaderItemFlags (dialogId, listId, field) & DG_LIST_HEADERSIZEABLE) != 0;
        const short minimum = DGListGetHeaderItemMinSize (dialogId, listId, field);
        end = right;
        // A field that cannot be resized, or that would be narrower than its minimum, gets exactly
        // its minimum width. For a list 300 wide whose last field is fixed with a minimum of 80,
        // that field becomes 220 to 300 and the next one ends at 220.
        if (begin + minimum > end || !sizeable)
            begin = short (end - minimum);
        // Justification, truncation, separator and status are written back as they were read, so
        // only the field's extent changes.
        DGListSetTabFieldData (dialogId, listId, field, begin, end, justification, truncation, hasSeparator, status);
        right = begin;
    }
}

}  // namespace UInterface
