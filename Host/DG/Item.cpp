/*
 * Implements the DG item object as a thin handle that keeps only its dialog and item ids and looks
 * its state up in the dialog store on every call. When the store has no entry for those ids, the
 * item reads as invalid, invisible, disabled and zero-sized, and setters do nothing. Construction
 * registers the object in its item state so events can reach it, and destruction asks the store to
 * forget it. Observers are attached to the same item state, not to the object itself.
 */
#include "DG.hpp"

#include <algorithm>

#include "DG/ItemAccess.hpp"

using HostDG::GetStore;
using HostDG::ItemState;
using HostDG::StateOf;

namespace DG {

// Nothing is registered when the store has no state for the ids, and a pointer already listed is
// not added twice.
static void Register (Item* item)
{
    if (ItemState* s = StateOf (*item)) {
        if (std::find (s->objects.begin (), s->objects.end (), item) == s->objects.end ())
            s->objects.push_back (item);
    }
}

Item::Item (const Panel& panel, short itemId) : dialogId (panel.GetId ()), itemId (itemId)
{
    Register (this);
}

Item::Item (short dialogId, short itemId) : dialogId (dialogId), itemId (itemId)
{
    Register (this);
}

Item::~Item ()
{
    GetStore ().ForgetObject (this);
}

bool Item::IsValid () const
{
    return StateOf (*this) != nullptr;
}

void Item::Attach (ItemObserver& observer)
{
    if (ItemState* s = StateOf (*this)) {
        if (std::find (s->observers.begin (), s->observers.end (), &observer) == s->observers.end ())
            s->observers.push_back (&observer);
    }
}

void Item::Detach (ItemObserver& observer)
{
    if (ItemState* s = StateOf (*this))
        s->observers.erase (std::remove (s->observers.begin (), s->observers.end (), &observer), s->observers.end ());
}

void Item::Show ()
{
    SetVisibility (true);
}

void Item::Hide ()
{
    SetVisibility (false);
}

void Item::SetVisibility (bool show)
{
    if (ItemState* s = StateOf (*this))
        s->visible = show;
}

bool Item::IsVisible () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr && s->visible;
}

void Item::Enable ()
{
    SetStatus (true);
}

void Item::Disable ()
{
    SetStatus (false);
}

void Item::SetStatus (bool enable)
{
    if (ItemState* s = StateOf (*this))
        s->enabled = enable;
}

bool Item::IsEnabled () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr && s->enabled;
}

void Item::Move (short dx, short dy)
{
    MoveAndResize (dx, dy, 0, 0);
}

void Item::Resize (short dWidth, short dHeight)
{
    MoveAndResize (0, 0, dWidth, dHeight);
}

void Item::MoveAndResize (short dx, short dy, short dWidth, short dHeight)
{
    if (ItemState* s = StateOf (*this)) {
        s->left = short (s->left + dx);
        s->top = short (s->top + dy);
        // Width and height are clamped at zero when shrinking; position sums are only cast back to
        // short.
        s->width = short (std::max (0, s->width + dWidth));
        s->height = short (std::max (0, s->height + dHeight));
    }
}

NativePoint Item::GetPosition () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? NativePoint (s->left, s->top) : NativePoint ();
}

short Item::GetWidth () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? s->width : short (0);
}

short Item::GetHeight () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? s->height : short (0);
}

NativeRect Item::GetRect () const
{
    ItemState* s = StateOf (*this);
    return s != nullptr ? HostDG::ItemRect (*s) : NativeRect ();
}

NativeRect Item::GetNativeRectInScreenSpace () const
{
    ItemState* s = StateOf (*this);
    if (s == nullptr)
        return NativeRect ();
    short x = 0;
    short y = 0;
    // Walks from the item's dialog up through parentId, summing each dialog's offset; for a dialog
    // at (10,20) whose parent at (100,50) has parentId 0, x=110 and y=70, then the item's left and
    // top are added. The walk also stops when Find returns null.
    for (const HostDG::DialogState* d = GetStore ().Find (dialogId); d != nullptr; d = GetStore ().Find (d->parentId)) {
        x = short (x + d->x);
        y = short (y + d->y);
        if (d->parentId == 0)
            break;
    }
    return NativeRect (short (x + s->left), short (y + s->top), short (x + s->left + s->width),
                       short (y + s->top + s->height));
}

void Item::SetFocus ()
{
    HostDG::SetFocus (dialogId, itemId, true);
}

bool Item::IsFocused () const
{
    const HostDG::Store& store = GetStore ();
    const HostDG::DialogState* d = store.Find (dialogId);
    // Focused only when the item's dialog holds the store's focus and that dialog's focused item
    // is this one.
    return d != nullptr && store.focusDialog == dialogId && d->focusedItem == itemId;
}

void Item::SetFontStyle (short style)
{
    if (ItemState* s = StateOf (*this))
        s->fontStyle = style;
}

void Item::Redraw ()
{
    ItemState* s = StateOf (*this);
    // Only user items request an update; Redraw on other kinds does nothing.
    if (s != nullptr && s->kind == HostDG::ItemKind::UserItem)
        HostDG::RequestUserItemUpdate (dialogId, itemId);
}

double Item::GetResolutionFactor () const
{
    // A fixed factor, whatever the item.
    return 1.0;
}

}  // namespace DG
