// User item drawing: each call of the context is recorded on the item, in order.
#include "NewDisplay.hpp"

#include "DG.hpp"
#include "DG/DialogStore.hpp"

using HostDG::DrawCall;

namespace NewDisplay {

// Negative sizes become 0; the resolution factor is kept as given.
NativeImage::NativeImage (Int32 width, Int32 height, double resolutionFactor)
    : width (width < 0 ? 0 : width), height (height < 0 ? 0 : height), resolutionFactor (resolutionFactor)
{
}

// The context keeps only the event's dialog and item ids. Each drawing call looks the item up
// again, so calls made after the item is gone are dropped.
UserItemUpdateNativeContext::UserItemUpdateNativeContext (const DG::UserItemUpdateEvent& ev)
    : dialogId (ev.GetDialogId ()), itemId (ev.GetItemId ())
{
    const DG::NativeRect& r = ev.GetUpdateRect ();
    // Width and height are absolute differences, so a rect with swapped edges still gives a
    // positive size: left 30 and right 10 give a width of 20.
    width = r.GetRight () > r.GetLeft () ? r.GetRight () - r.GetLeft () : r.GetLeft () - r.GetRight ();
    height = r.GetBottom () > r.GetTop () ? r.GetBottom () - r.GetTop () : r.GetTop () - r.GetBottom ();
}

UserItemUpdateNativeContext::~UserItemUpdateNativeContext () {}

// Calls are appended to the item's list in call order. Once the list holds 100000 calls, further
// ones are dropped, and calls for an unknown item are ignored.
static void Record (short dialogId, short itemId, const DrawCall& call)
{
    if (HostDG::ItemState* item = HostDG::GetStore ().FindItem (dialogId, itemId)) {
        if (item->drawing.size () < 100000)
            item->drawing.push_back (call);
    }
}

// Only the kind is set; every other field keeps DrawCall's default, so each recorder fills just
// the fields its kind uses.
static DrawCall Call (DrawCall::Kind kind)
{
    DrawCall c;
    c.kind = kind;
    return c;
}

void UserItemUpdateNativeContext::SetForeColor (const Gfx::Color& color)
{
    DrawCall c = Call (DrawCall::SetForeColor);
    c.color = color;
    Record (dialogId, itemId, c);
}

void UserItemUpdateNativeContext::SetForeColor (UInt8 r, UInt8 g, UInt8 b, UInt8 a)
{
    // The component form builds a color and records through the other overload, so both give the
    // same record.
    SetForeColor (Gfx::Color (r, g, b, a));
}

void UserItemUpdateNativeContext::SetFillEffect (const LinearGradientFillEffect& effect)
{
    DrawCall c = Call (DrawCall::SetFillEffect);
    // A gradient reuses the point fields: the start point goes in x/y and the end point in x2/y2,
    // with the start and end colors in color and color2.
    c.x = effect.startPoint.x;
    c.y = effect.startPoint.y;
    c.x2 = effect.endPoint.x;
    c.y2 = effect.endPoint.y;
    c.color = effect.startColor;
    c.color2 = effect.endColor;
    Record (dialogId, itemId, c);
}

void UserItemUpdateNativeContext::BeginPolygon ()
{
    Record (dialogId, itemId, Call (DrawCall::BeginPolygon));
}

void UserItemUpdateNativeContext::MoveTo (double x, double y)
{
    DrawCall c = Call (DrawCall::MoveTo);
    c.x = x;
    c.y = y;
    Record (dialogId, itemId, c);
}

void UserItemUpdateNativeContext::LineTo (double x, double y)
{
    DrawCall c = Call (DrawCall::LineTo);
    c.x = x;
    c.y = y;
    Record (dialogId, itemId, c);
}

void UserItemUpdateNativeContext::EndPolygon ()
{
    Record (dialogId, itemId, Call (DrawCall::EndPolygon));
}

void UserItemUpdateNativeContext::DrawPlainMLText (const GS::UniString& text, const TE::Font& font, short justification,
                                                   double top, double left, double width, double height, Int32 flags)
{
    DrawCall c = Call (DrawCall::Text);
    // The text and the font family are stored as UTF-8.
    c.text = text.ToUTF8 ();
    c.fontFamily = font.GetFamily ().ToUTF8 ();
    c.fontStyle = font.GetStyle ();
    c.fontSize = font.GetSize ();
    c.justification = justification;
    // Left goes into x and top into y.
    c.x = left;
    c.y = top;
    c.width = width;
    c.height = height;
    c.flags = flags;
    Record (dialogId, itemId, c);
}

void UserItemUpdateNativeContext::DrawImage (const NativeImage& image, double scaleX, double scaleY, double rotation,
                                             double x, double y, bool transparent, double alpha, Int32 filtering,
                                             Int32 blitEffect)
{
    DrawCall c = Call (DrawCall::Image);
    // The image's pixels are not recorded, only its size and source icon id together with the
    // drawing parameters.
    c.imageWidth = image.GetWidth ();
    c.imageHeight = image.GetHeight ();
    c.imageIconId = image.GetSourceIconId ();
    c.scaleX = scaleX;
    c.scaleY = scaleY;
    c.rotation = rotation;
    c.x = x;
    c.y = y;
    c.transparent = transparent;
    c.alpha = alpha;
    c.filtering = filtering;
    c.blitEffect = blitEffect;
    Record (dialogId, itemId, c);
}

}  // namespace NewDisplay
