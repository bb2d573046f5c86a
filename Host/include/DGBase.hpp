// The host's dialog framework: placement values, icons, keys and small utilities.
#ifndef DGBASE_HPP
#define DGBASE_HPP

#include <memory>
#include <vector>

#include "GSRoot.hpp"
#include "Gfx.hpp"

namespace NewDisplay {
class NativeImage;
}

// User data of popup entries, list rows, tree nodes and dialog callbacks (a pointer-sized value).
typedef GS::IntPtr DGUserData;

namespace DG {

class Dialog;
class Item;

// A point in screen (or dialog) pixels.
class NativePoint {
public:
    NativePoint () = default;
    NativePoint (short x, short y) : x (x), y (y) {}
    short GetX () const { return x; }
    short GetY () const { return y; }
    bool operator== (const NativePoint& o) const { return x == o.x && y == o.y; }
    bool operator!= (const NativePoint& o) const { return !(*this == o); }

private:
    short x = 0;
    short y = 0;
};

// A rectangle {left, top, right, bottom}; empty when left == right or top == bottom.
class NativeRect {
public:
    NativeRect () = default;
    NativeRect (short left, short top, short right, short bottom)
        : left (left), top (top), right (right), bottom (bottom)
    {
    }
    NativeRect (const NativePoint& topLeft, short width, short height)
        : left (topLeft.GetX ()), top (topLeft.GetY ()), right (short (topLeft.GetX () + width)),
          bottom (short (topLeft.GetY () + height))
    {
    }

    short GetLeft () const { return left; }
    short GetTop () const { return top; }
    short GetRight () const { return right; }
    short GetBottom () const { return bottom; }
    short GetWidth () const { return short (right - left); }
    short GetHeight () const { return short (bottom - top); }
    NativePoint GetTopLeft () const { return NativePoint (left, top); }
    bool IsEmpty () const { return left == right || top == bottom; }
    bool Contains (const NativePoint& p) const
    {
        return p.GetX () >= left && p.GetX () < right && p.GetY () >= top && p.GetY () < bottom;
    }
    bool operator== (const NativeRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!= (const NativeRect& o) const { return !(*this == o); }

private:
    short left = 0;
    short top = 0;
    short right = 0;
    short bottom = 0;
};

// The module of the host's own icons.
constexpr GSResModule HostIconModule = -4;

// An icon: a resource id in a resource module (own icons are 'ICON' resources of the add-on;
// module -4 holds the host's built-in icons), or the pixels of an image made by the add-on.
// Empty when made with no arguments.
class Icon {
public:
    Icon () = default;
    Icon (GSResModule module, short resourceId) : module (module), resourceId (resourceId) {}

    short GetResourceId () const { return resourceId; }
    GSResModule GetResourceModule () const { return module; }
    bool IsEmpty () const { return resourceId == 0 && pixels == nullptr; }
    bool IsHostIcon () const { return module == HostIconModule; }
    // Pixels of an icon made from an image (GX::Image::ToDGIcon); null for a resource icon.
    const std::vector<UInt8>* GetPixels () const { return pixels.get (); }
    Int32 GetPixelWidth () const { return pixelWidth; }
    Int32 GetPixelHeight () const { return pixelHeight; }

    // Same icon: same module and id (icons from images: the same pixels).
    bool operator== (const Icon& o) const
    {
        return module == o.module && resourceId == o.resourceId && pixels == o.pixels;
    }
    bool operator!= (const Icon& o) const { return !(*this == o); }

    // Used by GX::Image: an icon that carries ARGB pixels.
    static Icon FromPixels (Int32 width, Int32 height, std::shared_ptr<const std::vector<UInt8>> argb);

private:
    GSResModule module = 0;
    short resourceId = 0;
    Int32 pixelWidth = 0;
    Int32 pixelHeight = 0;
    std::shared_ptr<const std::vector<UInt8>> pixels;
};

// An icon as a native image at a resolution factor (1.0 = 72 dpi, 2.0 = double density).
class NativeImage {
public:
    NativeImage (const Icon& icon, double resolutionFactor = 1.0);
    NewDisplay::NativeImage GetNativeImage () const;

private:
    Icon icon;
    double resolutionFactor = 1.0;
};

// The host's arrow images on icon buttons: arrowType 0 down / 1 up, orientation 1 vertical.
// The result is a host icon (module -4) whose id tells the arrow apart:
// -(1000 + 10 * arrowType + orientation), or -(1100 + ...) for the disabled look (enabled false).
Icon GetArrowImage (short arrowType, short orientation, bool enabled);

namespace Key {

// Special (non-character) key values.
enum Special : Int32 {
    NoSpecial = 0,
    Back = -1,
    Tab = -2,
    Return = -3,
    Enter = -4,
    Escape = -5,
    Left = -6,
    Right = -7,
    Up = -8,
    Down = -9,
    Delete = -10,
    Home = -11,
    End = -12,
    PageUp = -13,
    PageDown = -14
};

// Modifier keys, combinable.
class Modifier {
public:
    enum Value : Int32 { NoModifier = 0, Command = 1, Option = 2, Shift = 4, Ctrl = 8 };
    Modifier (Int32 value = NoModifier) : value (value) {}
    Int32 GetValue () const { return value; }
    bool IsEmpty () const { return value == 0; }
    bool operator== (const Modifier& o) const { return value == o.value; }
    bool operator!= (const Modifier& o) const { return value != o.value; }

private:
    Int32 value = NoModifier;
};

// A key press: a special key (negative value) or a character (its UTF-16 code), with the
// modifiers held down.
class Code {
public:
    Code (Int32 key = NoSpecial, Modifier modifier = Modifier ()) : key (key), modifier (modifier) {}
    Int32 GetValue () const { return key; }
    // The modifier word of the press (0 = no modifier).
    Int32 GetModifierValue () const { return modifier.GetValue (); }
    bool operator== (const Code& o) const { return key == o.key && modifier == o.modifier; }
    bool operator!= (const Code& o) const { return !(*this == o); }

private:
    Int32 key = NoSpecial;
    Modifier modifier;
};

}  // namespace Key

// Sees every key press before the dialogs do. Installed handlers are asked newest first; a
// handler returning true has handled the key (no other handler or item sees it), false lets the
// host go on. *item is the item that has the keyboard focus (null when none).
class LowLevelKeyboardHandler {
public:
    LowLevelKeyboardHandler () = default;
    virtual ~LowLevelKeyboardHandler ();
    LowLevelKeyboardHandler (const LowLevelKeyboardHandler&) = delete;
    LowLevelKeyboardHandler& operator= (const LowLevelKeyboardHandler&) = delete;

    virtual bool KeyPressed (const Key::Code& code, Item** item);
    virtual bool KeyPressed (const Key::Modifier& modifier, Item** item);
    virtual bool KeyReleased (const Key::Code& code);
    virtual bool KeyReleased (const Key::Modifier& modifier);

    // Installing twice is harmless; the destructor removes a handler still installed.
    static void InstallHandler (LowLevelKeyboardHandler* handler);
    static void RemoveHandler (LowLevelKeyboardHandler* handler);
};

namespace Utils {

// System colours: 5 is the background of items that cannot be edited.
enum SystemColorType : short {
    SystemColorWindowBackground = 1,
    SystemColorText = 2,
    SystemColorHighlight = 3,
    SystemColorHighlightText = 4,
    SystemColorDisabledBackground = 5,
    SystemColorDisabledText = 6
};
Gfx::Color GetSystemColor (short type);

// Places a dialog next to a rectangle (screen pixels): alignment 0 below the rectangle with left
// edges aligned, 1 above it, 2 left of it, 3 right of it with top edges aligned.
void PlaceDialogNextToNativeRect (Dialog& dialog, const NativeRect& rect, short alignment);

}  // namespace Utils

}  // namespace DG

#endif
