// The host's pixel maps: small bitmaps an add-on can paint and turn into an icon.
#ifndef GX_HPP
#define GX_HPP

#include <memory>
#include <vector>

#include "GSRoot.hpp"

namespace DG {
class Icon;
}

struct GX_ARGBColor {
    UInt8 alpha = 255;
    UInt8 red = 0;
    UInt8 green = 0;
    UInt8 blue = 0;
};

// A pixel map: 32-bit pixels, rows top to bottom, each pixel the bytes alpha, red, green, blue.
struct GSPixMap;
typedef GSPixMap* GSPixMapHandle;

// A new pixel map, all pixels transparent black; null for a size below 1 or above 4096.
GSPixMapHandle GXCreateGSPixMap (Int32 width, Int32 height, double dpi = 72.0);
void GXDeleteGSPixMap (GSPixMapHandle pixMap);
void GXFillGSPixMap (GSPixMapHandle pixMap, const GX_ARGBColor& color);
// Direct pixel access: the first byte of the first row, and the distance between rows in bytes.
UInt8* GXGetGSPixMapBaseAddr (GSPixMapHandle pixMap);
Int32 GXGetGSPixMapBytesPerRow (GSPixMapHandle pixMap);

namespace GX {

// An image made from a pixel map (the pixels are copied).
class Image {
public:
    Image () = default;
    explicit Image (GSPixMapHandle pixMap);

    Int32 GetWidth () const { return width; }
    Int32 GetHeight () const { return height; }
    bool IsEmpty () const { return width == 0 || height == 0; }
    // The image as a dialog icon (an icon without a resource id that carries the pixels).
    DG::Icon ToDGIcon () const;

private:
    Int32 width = 0;
    Int32 height = 0;
    std::shared_ptr<const std::vector<UInt8>> pixels;  // ARGB bytes, row after row
};

}  // namespace GX

#endif
