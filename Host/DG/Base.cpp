// Icons, native images, arrow images, the keyboard handlers and small utilities.
#include "DG.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "DG/DialogStore.hpp"
#include "Resources/ResourceStore.hpp"

namespace Gfx {

const Color Color::Black (0, 0, 0, 255);
const Color Color::White (255, 255, 255, 255);

}  // namespace Gfx

namespace DG {

namespace {

// Resource type under which icon bytes are looked up in the current resource store.
const GSType IconType = 0x49434F4E;  // 'ICON'

UInt32 BigEndian32 (const std::string& b, size_t at)
{
    // Reads four bytes starting at at, most significant first. The caller must ensure at + 3 lies
    // inside b. Casting each byte through UInt8 first stops a signed char from spreading high bits
    // into the result.
    return (UInt32 (UInt8 (b[at])) << 24) | (UInt32 (UInt8 (b[at + 1])) << 16) | (UInt32 (UInt8 (b[at + 2])) << 8) |
           UInt32 (UInt8 (b[at + 3]));
}

// A whole-number attribute of an SVG picture's root element (width="120"); false when it has none.
bool SvgRootSize (const std::string& b, const char* name, int& value)
{
    // Only the first "<svg" is examined. The tag runs up to the next '>' or to the end of the
    // text.
    const size_t root = b.find ("<svg");
    if (root == std::string::npos)
        return false;
    const size_t end = b.find ('>', root);
    const std::string tag = b.substr (root, end == std::string::npos ? std::string::npos : end - root);
    const std::string key = std::string (name) + "=\"";
    // A match counts only when whitespace precedes it, so asking for width skips stroke-width. For
    // example, '<svg stroke-width="2" width="120">' skips the first hit (preceded by '-') and
    // reads 120 from the second. at is never 0 here, because the tag starts with "<svg".
    for (size_t at = tag.find (key); at != std::string::npos; at = tag.find (key, at + 1)) {
        if (std::isspace (static_cast<unsigned char> (tag[at - 1])))
            return std::sscanf (tag.c_str () + at + key.size (), "%d", &value) == 1;
    }
    return false;
}

// The pixel size of an icon resource: a PNG file's header, an SVG picture's width and height, or a
// text body "size <w> <h>"; host icons and resources of another form are 16 x 16; a missing icon is
// 0 x 0.
bool IconSize (const Icon& icon, Int32& width, Int32& height)
{
    width = 0;
    height = 0;
    // Icons built by FromPixels report their stored size without any resource lookup.
    if (icon.GetPixels () != nullptr) {
        width = icon.GetPixelWidth ();
        height = icon.GetPixelHeight ();
        return true;
    }
    if (icon.IsEmpty ())
        return false;
    if (icon.IsHostIcon ()) {
        width = 16;
        height = 16;
        return true;
    }
    const HostResources::Resource* r = HostResources::Current ().Find (IconType, icon.GetResourceId ());
    if (r == nullptr)
        return false;
    const std::string& b = r->bytes;
    // A PNG keeps its width and height as big-endian 32-bit values at bytes 16 and 20, so at least
    // 24 bytes are required. Each value is capped at 32767.
    if (b.size () >= 24 && std::memcmp (b.data (), "\x89PNG", 4) == 0) {
        width = Int32 (std::min<UInt32> (BigEndian32 (b, 16), 32767));
        height = Int32 (std::min<UInt32> (BigEndian32 (b, 20), 32767));
        return true;
    }
    int w = 0;
    int h = 0;
    // The text form is tried first, then SVG, and both values must lie in 0..32767. For example,
    // body "size 24 32" gives 24 x 32. A negative or oversized value falls through to 16 x 16.
    if ((std::sscanf (b.c_str (), "size %d %d", &w, &h) == 2 ||
         (SvgRootSize (b, "width", w) && SvgRootSize (b, "height", h))) &&
        w >= 0 && h >= 0 && w < 32768 && h < 32768) {
        width = w;
        height = h;
        return true;
    }
    // Unrecognized bytes still count as a present icon, at the default 16 x 16.
    width = 16;
    height = 16;
    return true;
}

}  // namespace

Icon Icon::FromPixels (Int32 width, Int32 height, std::shared_ptr<const std::vector<UInt8>> argb)
{
    Icon icon;
    icon.pixelWidth = width;
    icon.pixelHeight = height;
    icon.pixels = std::move (argb);
    return icon;
}

NativeImage::NativeImage (const Icon& icon, double resolutionFactor) : icon (icon), resolutionFactor (resolutionFactor)
{
}

NewDisplay::NativeImage NativeImage::GetNativeImage () const
{
    Int32 w = 0;
    Int32 h = 0;
    // A failed size lookup leaves 0 x 0 and so an empty image. A non-positive factor is treated as
    // 1. For example, a 16 x 16 icon at factor 2 becomes a 32 x 32 image; fractional products are
    // truncated.
    IconSize (icon, w, h);
    double f = resolutionFactor > 0.0 ? resolutionFactor : 1.0;
    NewDisplay::NativeImage image (Int32 (w * f), Int32 (h * f), f);
    image.SetSource (icon.GetResourceModule (), icon.GetResourceId ());
    return image;
}

Icon GetArrowImage (short arrowType, short orientation, bool enabled)
{
    // Arrow icons use negative host ids: 1000 when enabled or 1100 when disabled, plus 10 per
    // arrow type, plus the orientation. For example, enabled, type 2, orientation 3 gives -1023.
    return Icon (HostIconModule, short (-((enabled ? 1000 : 1100) + 10 * arrowType + orientation)));
}

// ---- Keyboard

LowLevelKeyboardHandler::~LowLevelKeyboardHandler ()
{
    // Unregisters itself so the store does not keep a pointer to this handler after it is
    // destroyed.
    RemoveHandler (this);
}

// The default key callbacks all report the key as not handled, so the event passes on.
bool LowLevelKeyboardHandler::KeyPressed (const Key::Code&, Item**)
{
    return false;
}

bool LowLevelKeyboardHandler::KeyPressed (const Key::Modifier&, Item**)
{
    return false;
}

bool LowLevelKeyboardHandler::KeyReleased (const Key::Code&)
{
    return false;
}

bool LowLevelKeyboardHandler::KeyReleased (const Key::Modifier&)
{
    return false;
}

void LowLevelKeyboardHandler::InstallHandler (LowLevelKeyboardHandler* handler)
{
    auto& handlers = HostDG::GetStore ().keyboardHandlers;
    // Null and already registered handlers are ignored, so each handler is listed at most once, in
    // install order.
    if (handler != nullptr && std::find (handlers.begin (), handlers.end (), handler) == handlers.end ())
        handlers.push_back (handler);
}

void LowLevelKeyboardHandler::RemoveHandler (LowLevelKeyboardHandler* handler)
{
    auto& handlers = HostDG::GetStore ().keyboardHandlers;
    // Erase-remove drops every occurrence; removing a handler that was never installed does
    // nothing.
    handlers.erase (std::remove (handlers.begin (), handlers.end (), handler), handlers.end ());
}

// ---- Utilities

namespace Utils {

Gfx::Color GetSystemColor (short type)
{
    // Fixed colors, independent of any platform theme; an unknown type gets black.
    switch (type) {
        case SystemColorWindowBackground:
            return Gfx::Color (255, 255, 255, 255);
        case SystemColorText:
            return Gfx::Color (0, 0, 0, 255);
        case SystemColorHighlight:
            return Gfx::Color (0, 99, 225, 255);
        case SystemColorHighlightText:
            return Gfx::Color (255, 255, 255, 255);
        case SystemColorDisabledBackground:
            return Gfx::Color (236, 236, 236, 255);
        case SystemColorDisabledText:
            return Gfx::Color (128, 128, 128, 255);
        default:
            return Gfx::Color (0, 0, 0, 255);
    }
}

void PlaceDialogNextToNativeRect (Dialog& dialog, const NativeRect& rect, short alignment)
{
    short w = dialog.GetWidth ();
    short h = dialog.GetHeight ();
    // Edges are normalized so a rect given with swapped corners still yields the right left,
    // right, top and bottom.
    short left = std::min (rect.GetLeft (), rect.GetRight ());
    short right = std::max (rect.GetLeft (), rect.GetRight ());
    short top = std::min (rect.GetTop (), rect.GetBottom ());
    short bottom = std::max (rect.GetTop (), rect.GetBottom ());
    NativePoint p;
    // Alignment 1 places the dialog above the rect, 2 to its left, and 3 to its right at the top
    // edge. Any other value places it below, at the left edge. For example, a rect spanning x
    // 100..200 and y 50..80, with alignment 2 and a 300-wide dialog, puts the dialog at (-200,
    // 50).
    switch (alignment) {
        case 1:
            p = NativePoint (left, short (top - h));
            break;
        case 2:
            p = NativePoint (short (left - w), top);
            break;
        case 3:
            p = NativePoint (right, top);
            break;
        default:
            p = NativePoint (left, bottom);
            break;
    }
    dialog.SetPosition (p);
}

}  // namespace Utils

}  // namespace DG
