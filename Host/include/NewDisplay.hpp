// The host's drawing layer for user items: native images and the drawing context of a user
// item's update. The stand-in records every drawing call on the item, in order, so that tests (and
// a picture of the dialog) can read what was drawn.
#ifndef NEWDISPLAY_HPP
#define NEWDISPLAY_HPP

#include <memory>

#include "GSRoot.hpp"
#include "Gfx.hpp"
#include "TE.hpp"

namespace DG {
class UserItemUpdateEvent;
}

namespace NewDisplay {

// A bitmap at the screen's resolution, made from an icon. The stand-in keeps its size and the
// icon it came from; 0 x 0 when the icon does not exist.
class NativeImage {
public:
    NativeImage () = default;
    NativeImage (Int32 width, Int32 height, double resolutionFactor = 1.0);

    Int32 GetWidth () const { return width; }    // pixels
    Int32 GetHeight () const { return height; }  // pixels
    double GetResolutionFactor () const { return resolutionFactor; }
    short GetSourceIconId () const { return iconId; }  // 0 when not made from an icon

    // Used by DG::NativeImage: the icon the image came from.
    void SetSource (GSResModule module, short id)
    {
        iconModule = module;
        iconId = id;
    }

private:
    Int32 width = 0;
    Int32 height = 0;
    double resolutionFactor = 1.0;
    GSResModule iconModule = 0;
    short iconId = 0;
};

struct Point {
    Point () = default;
    Point (double x, double y) : x (x), y (y) {}
    double x = 0.0;
    double y = 0.0;
};

// A fill that runs linearly from one colour at one point to another colour at another point.
class LinearGradientFillEffect {
public:
    LinearGradientFillEffect (const Point& startPoint, const Gfx::Color& startColor, const Point& endPoint,
                              const Gfx::Color& endColor)
        : startPoint (startPoint), endPoint (endPoint), startColor (startColor), endColor (endColor)
    {
    }

    Point startPoint;
    Point endPoint;
    Gfx::Color startColor;
    Gfx::Color endColor;
};

// The drawing context of one user item update. Coordinates are item-relative pixels.
class UserItemUpdateNativeContext {
public:
    explicit UserItemUpdateNativeContext (const DG::UserItemUpdateEvent& ev);
    ~UserItemUpdateNativeContext ();
    UserItemUpdateNativeContext (const UserItemUpdateNativeContext&) = delete;
    UserItemUpdateNativeContext& operator= (const UserItemUpdateNativeContext&) = delete;

    void SetForeColor (const Gfx::Color& color);
    void SetForeColor (UInt8 r, UInt8 g, UInt8 b, UInt8 a = 255);
    // The fill of the following polygons (until another fill colour or effect is set).
    void SetFillEffect (const LinearGradientFillEffect& effect);

    // A polygon: MoveTo to its first vertex, LineTo to each further one; EndPolygon closes and
    // fills it with the current fill (colour or effect).
    void BeginPolygon ();
    void MoveTo (double x, double y);
    void LineTo (double x, double y);
    void EndPolygon ();

    // Multi-line plain text in the fore colour inside the box (left, top, width, height).
    // justification: 1 left, 2 centre, 3 right.
    void DrawPlainMLText (const GS::UniString& text, const TE::Font& font, short justification, double top, double left,
                          double width, double height, Int32 flags = 0);

    // The image scaled by (scaleX, scaleY) and rotated (radians) with its top left corner at (x, y).
    void DrawImage (const NativeImage& image, double scaleX, double scaleY, double rotation, double x, double y,
                    bool transparent = true, double alpha = 1.0, Int32 filtering = 2, Int32 blitEffect = 0);

private:
    short dialogId = 0;
    short itemId = 0;
    Int32 width = 0;
    Int32 height = 0;
};

}  // namespace NewDisplay

#endif
