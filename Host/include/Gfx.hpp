// Colours of the host's graphics layer.
#ifndef GFX_HPP
#define GFX_HPP

#include "GSRoot/Types.hpp"

namespace Gfx {

// An RGBA colour, 8 bits per channel; alpha 255 is opaque.
class Color {
public:
    Color () = default;
    Color (UInt8 red, UInt8 green, UInt8 blue, UInt8 alpha = 255) : r (red), g (green), b (blue), a (alpha) {}

    UInt8 GetRed () const { return r; }
    UInt8 GetGreen () const { return g; }
    UInt8 GetBlue () const { return b; }
    UInt8 GetAlpha () const { return a; }

    // 0xAABBGGRR: alpha in the top byte, red in the lowest.
    UInt32 GetPackedValue () const { return UInt32 (r) | (UInt32 (g) << 8) | (UInt32 (b) << 16) | (UInt32 (a) << 24); }

    bool operator== (const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!= (const Color& o) const { return !(*this == o); }

    static const Color Black;
    static const Color White;

private:
    UInt8 r = 0;
    UInt8 g = 0;
    UInt8 b = 0;
    UInt8 a = 255;
};

}  // namespace Gfx

#endif
