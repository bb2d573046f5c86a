// Pixel maps and images made from them.
#include "GX.hpp"

#include "DG.hpp"

// Pixels are 4 bytes each, rows packed without padding, so a row is width*4 bytes long.
struct GSPixMap {
    Int32 width = 0;
    Int32 height = 0;
    double dpi = 72.0;
    std::vector<UInt8> bytes;  // ARGB, row after row
};

GSPixMapHandle GXCreateGSPixMap (Int32 width, Int32 height, double dpi)
{
    // A side outside 1..4096 gives null. Otherwise the buffer is zero-filled: 2x3 gives 24 bytes.
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        return nullptr;
    GSPixMap* map = new GSPixMap ();
    map->width = width;
    map->height = height;
    map->dpi = dpi;
    map->bytes.assign (size_t (width) * size_t (height) * 4, 0);
    return map;
}

void GXDeleteGSPixMap (GSPixMapHandle pixMap)
{
    delete pixMap;
}

void GXFillGSPixMap (GSPixMapHandle pixMap, const GX_ARGBColor& color)
{
    if (pixMap == nullptr)
        return;
    // Each pixel is written as alpha, red, green, blue, and a buffer of any size is filled up to
    // its last full pixel.
    for (size_t i = 0; i + 3 < pixMap->bytes.size (); i += 4) {
        pixMap->bytes[i] = color.alpha;
        pixMap->bytes[i + 1] = color.red;
        pixMap->bytes[i + 2] = color.green;
        pixMap->bytes[i + 3] = color.blue;
    }
}

UInt8* GXGetGSPixMapBaseAddr (GSPixMapHandle pixMap)
{
    return pixMap != nullptr ? pixMap->bytes.data () : nullptr;
}

Int32 GXGetGSPixMapBytesPerRow (GSPixMapHandle pixMap)
{
    return pixMap != nullptr ? pixMap->width * 4 : 0;
}

namespace GX {

Image::Image (GSPixMapHandle pixMap)
{
    if (pixMap == nullptr)
        return;
    width = pixMap->width;
    height = pixMap->height;
    // The bytes are copied into a shared buffer that cannot be changed, so later writes to the
    // pixel map do not reach the image, while copies of the image share one buffer.
    pixels = std::make_shared<const std::vector<UInt8>> (pixMap->bytes);
}

DG::Icon Image::ToDGIcon () const
{
    // An empty image gives a default icon.
    if (IsEmpty ())
        return DG::Icon ();
    return DG::Icon::FromPixels (width, height, pixels);
}

}  // namespace GX
