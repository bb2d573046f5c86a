/*
 * Renders one dialog, page or roll-down surface as a self-contained SVG picture, built from what
 * the HostTest layer reports about it. DialogSvg works out the canvas size, then draws the
 * caption, the client area through DrawClient and DrawItem, and any roll panels through DrawPanel.
 * Each item kind has its own drawing; lists, trees and user items are replayed from their reported
 * state or recorded drawing calls. All output goes through one Picture, which appends elements to
 * a single text stream and keeps a stack of clip rectangles opened and closed in pairs. Icons
 * become embedded data URIs through GlyphOf, and text is placed by a rough width estimate, not by
 * measured glyphs.
 */
#include "Svg.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "DG.hpp"
#include "HostTest/Dialogs.hpp"
#include "NewDisplay.hpp"
#include "HostTest/Resources.hpp"

namespace Runner {

namespace {

using HostTest::ItemKind;

constexpr GSType IconType = 0x49434F4E;  // 'ICON'
// Heights, in SVG user units, of the window caption drawn above the client area and of a roll
// panel's title strip.
constexpr double CaptionHeight = 24;
constexpr double PanelTitleHeight = 20;
// Several families, so that text still shows on systems lacking the first ones.
const char* const FontFamily = "Arial, Helvetica, 'Liberation Sans', 'DejaVu Sans', sans-serif";

// Escapes the characters that matter in XML text and attribute values. Newlines and tabs become
// spaces, and other bytes below 0x20 are dropped. Bytes from 0x80 up pass through unchanged, so
// UTF-8 text stays whole.
std::string Escape (const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\n':
            case '\t':
                out += ' ';
                break;
            default:
                if (static_cast<unsigned char> (c) >= 0x20)
                    out += c;
        }
    }
    return out;
}

std::string Number (double v)
{
    char text[32];
    // %.6g keeps up to six significant digits and drops trailing zeros: 0.5 prints as "0.5" and
    // 12.0 as "12".
    std::snprintf (text, sizeof text, "%.6g", v);
    return text;
}

// Standard Base64 with '=' padding; each full group of three bytes gives four digits. For example,
// "Ma" leaves a two-byte tail: v = 0x4D6100, which gives "TWE=".
std::string Base64 (const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Writing i + 2 < size, rather than i < size - 2, stays right for empty or short input, where
    // the size_t subtraction would wrap.
    for (; i + 2 < bytes.size (); i += 3) {
        const unsigned v = (unsigned (UInt8 (bytes[i])) << 16) | (unsigned (UInt8 (bytes[i + 1])) << 8) |
                           unsigned (UInt8 (bytes[i + 2]));
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    if (i < bytes.size ()) {
        const bool two = i + 1 < bytes.size ();
        const unsigned v = (unsigned (UInt8 (bytes[i])) << 16) | (two ? unsigned (UInt8 (bytes[i + 1])) << 8 : 0u);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += two ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A fill or stroke colour: an SVG colour and, when not opaque, its opacity.
std::string Paint (const char* attribute, const Gfx::Color& c)
{
    char text[96];
    std::snprintf (text, sizeof text, " %s=\"#%02x%02x%02x\"", attribute, c.GetRed (), c.GetGreen (), c.GetBlue ());
    std::string out = text;
    // An alpha of 128 adds an opacity of "0.501961"; opaque colours get no opacity attribute at
    // all.
    if (c.GetAlpha () != 255)
        out += std::string (" ") + attribute + "-opacity=\"" + Number (c.GetAlpha () / 255.0) + "\"";
    return out;
}

// ---- Icons

// The host's own icons (module -4), as 16 x 16 glyphs: the drag handle, check boxes, the sign of a
// shown or mapped item and of an unmapped one, and the arrow images.
std::string HostGlyph (short id)
{
    const std::string head =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">";
    std::string body;
    if (id == -1)
        return std::string ();  // the empty icon
    if (id == -2)
        body = "<path d=\"M5 5 H11 M5 8 H11 M5 11 H11\" stroke=\"#777\" stroke-width=\"1.3\"/>";
    else if (id == -3)
        body = "<rect x=\"2.5\" y=\"2.5\" width=\"11\" height=\"11\" rx=\"2\" fill=\"#fff\" stroke=\"#555\"/>"
               "<path d=\"M4.5 8 L7 10.5 L11.5 5\" fill=\"none\" stroke=\"#2e6bb8\" stroke-width=\"2\"/>";
    else if (id == -4)
        body = "<rect x=\"2.5\" y=\"2.5\" width=\"11\" height=\"11\" rx=\"2\" fill=\"#fff\" stroke=\"#555\"/>";
    else if (id == -9)
        body = "<path d=\"M3 8.5 L6.5 12 L13 4.5\" fill=\"none\" stroke=\"#2e8b3a\" stroke-width=\"2.2\"/>";
    else if (id == -10)
        body = "<circle cx=\"8\" cy=\"8\" r=\"4.5\" fill=\"none\" stroke=\"#999\" stroke-width=\"1.5\"/>";
    else if (id <= -1000 && id > -1200) {
        // Arrow images: -(1000 + 10 * type + orientation), -(1100 + ...) when disabled; type 0 down, 1 up.
        const int code = (-id) % 100;
        // For example, id -1013 gives code 13, so an up arrow in the darker ink; -1100 gives code
        // 0, a down arrow in the disabled grey. The last digit does not change the drawing.
        const bool up = code / 10 == 1;
        const char* ink = -id >= 1100 ? "#aaa" : "#333";
        body = std::string ("<path d=\"") + (up ? "M4 10 L8 5 L12 10 Z" : "M4 6 L8 11 L12 6 Z") + "\" fill=\"" + ink +
               "\"/>";
    } else
        body = "<circle cx=\"8\" cy=\"8\" r=\"2.5\" fill=\"#777\"/>";
    return head + body + "</svg>";
}

// An icon made from pixels (ARGB, row after row) as rectangles, one per run of equal pixels.
std::string PixelGlyph (const DG::Icon& icon)
{
    // GlyphOf calls this only after checking that the icon has a pixel buffer.
    const std::vector<UInt8>& p = *icon.GetPixels ();
    const Int32 w = icon.GetPixelWidth ();
    const Int32 h = icon.GetPixelHeight ();
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\" viewBox=\"0 0 " << w
      << " " << h << "\" shape-rendering=\"crispEdges\">";
    for (Int32 y = 0; y < h; ++y) {
        for (Int32 x = 0; x < w;) {
            // Each pixel is four bytes, alpha first; at is the byte offset of pixel (x, y).
            const size_t at = 4 * (size_t (y) * size_t (w) + size_t (x));
            // When the buffer is shorter than width times height times four, the row ends where
            // its bytes run out.
            if (at + 3 >= p.size ())
                break;
            Int32 run = 1;
            // Extends the run while the next pixel's four bytes equal this one's. Five equal red
            // pixels followed by three transparent ones give one rect of width 5 and nothing for
            // the rest.
            while (x + run < w && at + 4 * run + 3 < p.size () && std::memcmp (&p[at], &p[at + 4 * run], 4) == 0)
                ++run;
            // Pixels with alpha 0 are left out; the others keep their alpha as an opacity through
            // Paint.
            if (p[at] != 0)
                s << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run << "\" height=\"1\""
                  << Paint ("fill", Gfx::Color (p[at + 1], p[at + 2], p[at + 3], p[at])) << "/>";
            x += run;
        }
    }
    s << "</svg>";
    return s.str ();
}

struct Glyph {
    std::string href;  // a data URI; empty: nothing to draw
    // The 16 by 16 default is the size of the host's own glyphs, which set no size of their own.
    double width = 16;
    double height = 16;
};

// Chooses a picture source in this order: the pixel buffer, then the host's own glyphs, then the
// icon resource, whose size comes from the host's native image. An empty icon, or a native image
// without a positive size, gives an empty href.
Glyph GlyphOf (const DG::Icon& icon)
{
    Glyph g;
    if (icon.IsEmpty ())
        return g;
    std::string svg;
    if (icon.GetPixels () != nullptr) {
        g.width = icon.GetPixelWidth ();
        g.height = icon.GetPixelHeight ();
        svg = PixelGlyph (icon);
    } else if (icon.IsHostIcon ()) {
        svg = HostGlyph (icon.GetResourceId ());
    } else {
        // The icon's pixel size as the host gives it; its picture from the resource.
        const NewDisplay::NativeImage image = DG::NativeImage (icon, 1.0).GetNativeImage ();
        if (image.GetWidth () <= 0 || image.GetHeight () <= 0)
            return g;
        g.width = image.GetWidth ();
        g.height = image.GetHeight ();
        const std::string bytes = HostTest::ResourceBytes (IconType, icon.GetResourceId ());
        // A resource beginning with the PNG signature is embedded as it is, without conversion to
        // SVG.
        if (bytes.size () >= 8 && std::memcmp (bytes.data (), "\x89PNG", 4) == 0) {
            g.href = "data:image/png;base64," + Base64 (bytes);
            return g;
        }
        if (bytes.find ("<svg") != std::string::npos) {
            svg = bytes;
        } else {
            // An icon resource without a picture: a plain tile of its size.
            const std::string w = Number (g.width), h = Number (g.height);
            svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " +
                  w + " " + h + "\"><rect x=\"0.5\" y=\"0.5\" width=\"" + Number (g.width - 1) + "\" height=\"" +
                  Number (g.height - 1) + "\" rx=\"2\" fill=\"#e4e8ee\" stroke=\"#9aa4b4\"/></svg>";
        }
    }
    // HostGlyph returns nothing for id -1, which leaves href empty, so nothing is drawn.
    if (svg.empty ())
        return g;
    g.href = "data:image/svg+xml;base64," + Base64 (svg);
    return g;
}

// ---- Text

enum class Align { Left, Center, Right };

// A text's width, roughly: the average advance of a sans-serif face.
double TextWidth (size_t chars, double size, bool bold)
{
    // For example, 10 characters at size 11 take 61.6 units, or 68.2 when bold.
    return double (chars) * size * (bold ? 0.62 : 0.56);
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte "é" counts
// once.
size_t CharCount (const std::string& text)
{
    size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char> (c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The text cut to the width with an ellipsis, whole UTF-8 characters only; empty when nothing fits.
std::string Fit (const std::string& text, double width, double size, bool bold)
{
    const size_t chars = CharCount (text);
    if (TextWidth (chars, size, bold) <= width)
        return text;
    // The room left for the kept characters is the width less one character for the ellipsis. At
    // size 11, not bold (6.16 a character), with width 40 and a 10-character text: room is 33.84
    // and keep is 5, so five characters and the ellipsis.
    const double room = width - TextWidth (1, size, bold);
    if (room < TextWidth (1, size, bold))
        return std::string ();
    const size_t keep = size_t (room / TextWidth (1, size, bold));
    size_t n = 0, i = 0;
    // Stops on the lead byte of character number keep, counted from 0, so substr keeps exactly
    // keep whole characters.
    for (; i < text.size (); ++i)
        if ((static_cast<unsigned char> (text[i]) & 0xC0) != 0x80 && n++ == keep)
            break;
    return text.substr (0, i) + "\xE2\x80\xA6";
}

struct TextStyle {
    double size = 11;
    std::string colour = "#222";
    bool bold = false;
    Align align = Align::Left;
    double opacity = 1.0;
    bool ellipsis = false;  // cut with an ellipsis where it is too long; otherwise only clipped
};

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

// When the boxes do not meet, width and height clamp to 0, so the result has no area and Visible
// reports false.
Box Intersect (const Box& a, const Box& b)
{
    const double left = std::max (a.x, b.x);
    const double top = std::max (a.y, b.y);
    const double right = std::min (a.x + a.w, b.x + b.w);
    const double bottom = std::min (a.y + a.h, b.y + b.h);
    return {left, top, std::max (0.0, right - left), std::max (0.0, bottom - top)};
}

// Collects SVG elements in body in drawing order, so later elements cover earlier ones. One
// counter serves every id prefix, so no two clip paths or gradients in a picture share an id.
class Picture {
public:
    std::ostringstream body;

    std::string NewId (const char* prefix) { return prefix + std::to_string (++ids); }

    // What is drawn until EndClip shows only inside the rectangle and the clips around it; each
    // clip path is the part still visible, so it tells where its contents can show.
    void BeginClip (double x, double y, double w, double h)
    {
        // Negative sizes clamp to 0, and the box is cut to the enclosing clip, so nesting can only
        // narrow what shows.
        Box box {x, y, std::max (0.0, w), std::max (0.0, h)};
        if (!clips.empty ())
            box = Intersect (box, clips.back ());
        clips.push_back (box);
        const std::string id = NewId ("c");
        body << "<clipPath id=\"" << id << "\"><rect x=\"" << Number (box.x) << "\" y=\"" << Number (box.y)
             << "\" width=\"" << Number (box.w) << "\" height=\"" << Number (box.h)
             << "\"/></clipPath><g clip-path=\"url(#" << id << ")\">\n";
    }
    // Must pair with a BeginClip; it pops both the stack entry and the open group.
    void EndClip ()
    {
        clips.pop_back ();
        body << "</g>\n";
    }

    // Whether anything of the rectangle would show.
    bool Visible (double x, double y, double w, double h) const
    {
        // Tests only against the innermost clip, which already holds the intersection of all
        // enclosing ones.
        const Box box = clips.empty () ? Box {x, y, w, h} : Intersect ({x, y, w, h}, clips.back ());
        return box.w > 0 && box.h > 0;
    }

    void Rect (double x, double y, double w, double h, const std::string& fill, const std::string& stroke,
               const std::string& extra = std::string ())
    {
        // Zero or negative sizes draw nothing, so callers may pass sizes such as w - 1 for tiny
        // items without harm.
        if (w <= 0 || h <= 0)
            return;
        body << "<rect x=\"" << Number (x) << "\" y=\"" << Number (y) << "\" width=\"" << Number (w) << "\" height=\""
             << Number (h) << "\" fill=\"" << fill << "\" stroke=\"" << stroke << "\"" << extra << "/>\n";
    }

    // A rectangle filled with a colour of the host's, its opacity kept.
    void Shade (double x, double y, double w, double h, const Gfx::Color& colour)
    {
        if (w > 0 && h > 0)
            body << "<rect x=\"" << Number (x) << "\" y=\"" << Number (y) << "\" width=\"" << Number (w)
                 << "\" height=\"" << Number (h) << "\"" << Paint ("fill", colour) << "/>\n";
    }

    void Line (double x1, double y1, double x2, double y2, const std::string& stroke)
    {
        body << "<line x1=\"" << Number (x1) << "\" y1=\"" << Number (y1) << "\" x2=\"" << Number (x2) << "\" y2=\""
             << Number (y2) << "\" stroke=\"" << stroke << "\"/>\n";
    }

    // One line of text in a box, clipped to the box and centred vertically.
    void Text (double x, double y, double w, double h, const std::string& text, const TextStyle& style)
    {
        // Fit gets w - 2 because the text starts one unit in from the left and ends one unit in
        // from the right.
        const std::string shown = style.ellipsis ? Fit (text, w - 2, style.size, style.bold) : text;
        if (shown.empty () || !Visible (x, y, w, h))
            return;
        // Places the baseline so that a cap height of about 0.7 times the size sits centred: a box
        // 20 high with size 11 gives y + 13.85.
        const double baseline = y + (h + style.size * 0.7) / 2;
        double tx = x + 1;
        const char* anchor = "start";
        if (style.align == Align::Center) {
            tx = x + w / 2;
            anchor = "middle";
        } else if (style.align == Align::Right) {
            tx = x + w - 1;
            anchor = "end";
        }
        // Each text gets its own clip, so a long text never spills out of its box, even without an
        // ellipsis.
        BeginClip (x, y, w, h);
        body << "<text x=\"" << Number (tx) << "\" y=\"" << Number (baseline) << "\" font-family=\"" << FontFamily
             << "\" font-size=\"" << Number (style.size) << "\" fill=\"" << style.colour << "\"";
        if (style.opacity < 1.0)
            body << " fill-opacity=\"" << Number (style.opacity) << "\"";
        if (style.bold)
            body << " font-weight=\"bold\"";
        if (style.align != Align::Left)
            body << " text-anchor=\"" << anchor << "\"";
        // xml:space keeps runs of blanks as they were given.
        body << " xml:space=\"preserve\">" << Escape (shown) << "</text>\n";
        EndClip ();
    }

    // An icon at its own size, centred in the box and clipped to it; returns the width it took.
    double Icon (double x, double y, double w, double h, const DG::Icon& icon)
    {
        const Glyph g = GlyphOf (icon);
        if (g.href.empty () || !Visible (x, y, w, h))
            return 0.0;
        // The returned width is capped at the box width, so callers advancing past the icon stay
        // within the room they gave it. The glyph itself is drawn at full size and centred, and
        // any overflow is clipped.
        const double gw = std::min (g.width, w);
        BeginClip (x, y, w, h);
        Image (x + (w - g.width) / 2, y + (h - g.height) / 2, g.width, g.height, g.href, 1.0);
        EndClip ();
        return gw;
    }

    // An icon scaled into the rectangle.
    void ScaledIcon (double x, double y, double w, double h, const DG::Icon& icon, double opacity)
    {
        // Unlike Icon, there is no clip and no visibility check; the glyph is stretched to the
        // rectangle.
        const Glyph g = GlyphOf (icon);
        if (!g.href.empty ())
            Image (x, y, w, h, g.href, opacity);
    }

private:
    void Image (double x, double y, double w, double h, const std::string& href, double opacity)
    {
        body << "<image x=\"" << Number (x) << "\" y=\"" << Number (y) << "\" width=\"" << Number (w) << "\" height=\""
             << Number (h) << "\" preserveAspectRatio=\"none\"";
        if (opacity < 1.0)
            body << " opacity=\"" << Number (opacity) << "\"";
        body << " href=\"" << href << "\"/>\n";
    }

    int ids = 0;
    std::vector<Box> clips;
};

bool Bold (short style)
{
    // A style counts as bold when its bit of value 16 is set; the styles of items, list cells,
    // headers and tree nodes all go through here.
    return (style & 16) != 0;
}

Align AlignOfField (short justification)
{
    // Only the low byte of the justification matters: 2 centres, 3 right-aligns, and any other
    // value leaves the text on the left.
    switch (justification & 0xFF) {
        case 2:
            return Align::Center;
        case 3:
            return Align::Right;
        default:
            return Align::Left;
    }
}

// ---- Items

// A user item's recorded drawing, in the item's own coordinates.
void DrawUserItem (Picture& p, short dialogId, const HostTest::ItemInfo& item, double ox, double oy)
{
    // Replays the calls in their recorded order with a running state. The fill, black at first,
    // serves polygons and filled rectangles; the pen serves framed rectangles and text. ox and oy
    // are the item's top-left corner on the canvas.
    const std::vector<HostTest::DrawCall> calls = HostTest::GetDrawing (dialogId, item.id);
    std::string fill = Paint ("fill", Gfx::Color::Black);
    Gfx::Color pen = Gfx::Color::Black;
    std::string path;
    for (const HostTest::DrawCall& c : calls) {
        switch (c.kind) {
            case HostTest::DrawCall::SetForeColor:
                pen = c.color;
                break;
            case HostTest::DrawCall::SetFillColor:
                fill = Paint ("fill", c.color);
                break;
            case HostTest::DrawCall::SetFillEffect: {
                // The gradient is written into body before the shapes that use it, and it stays
                // the fill until another fill call.
                const std::string id = p.NewId ("g");
                p.body << "<linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\""
                       << Number (ox + c.x) << "\" y1=\"" << Number (oy + c.y) << "\" x2=\"" << Number (ox + c.x2)
                       << "\" y2=\"" << Number (oy + c.y2) << "\"><stop offset=\"0\"" << Paint ("stop-color", c.color)
                       << "/><stop offset=\"1\"" << Paint ("stop-color", c.color2) << "/></linearGradient>\n";
                fill = " fill=\"url(#" + id + ")\"";
                break;
            }
            case HostTest::DrawCall::BeginPolygon:
                path.clear ();
                break;
            case HostTest::DrawCall::MoveTo:
            case HostTest::DrawCall::LineTo:
                // The first point of a path is a move and every later one a line, whether it was
                // recorded as MoveTo or LineTo.
                path += (path.empty () ? "M" : " L") + Number (ox + c.x) + "," + Number (oy + c.y);
                break;
            case HostTest::DrawCall::EndPolygon:
                // An EndPolygon with no points draws nothing.
                if (!path.empty ())
                    p.body << "<path d=\"" << path << " Z\"" << fill << "/>\n";
                path.clear ();
                break;
            case HostTest::DrawCall::FillRect:
                // Rectangles are recorded by their corners, so width and height are x2 - x and y2
                // - y.
                p.body << "<rect x=\"" << Number (ox + c.x) << "\" y=\"" << Number (oy + c.y) << "\" width=\""
                       << Number (c.x2 - c.x) << "\" height=\"" << Number (c.y2 - c.y) << "\"" << fill << "/>\n";
                break;
            case HostTest::DrawCall::FrameRect:
                p.body << "<rect x=\"" << Number (ox + c.x) << "\" y=\"" << Number (oy + c.y) << "\" width=\""
                       << Number (c.x2 - c.x) << "\" height=\"" << Number (c.y2 - c.y) << "\" fill=\"none\""
                       << Paint ("stroke", pen) << "/>\n";
                break;
            case HostTest::DrawCall::Text: {
                TextStyle style;
                // The font size is at least 6, and the box is at least 1.3 times the size high, so
                // a text recorded without a height still shows.
                style.size = std::max (6.0, c.fontSize);
                char colour[8];
                std::snprintf (colour, sizeof colour, "#%02x%02x%02x", pen.GetRed (), pen.GetGreen (), pen.GetBlue ());
                style.colour = colour;
                style.opacity = pen.GetAlpha () / 255.0;
                // Counts as bold when the bit of value 1 is set, as well as the usual bold bit.
                style.bold = (c.fontStyle & 1) != 0 || Bold (c.fontStyle);
                style.align = c.justification == 2 ? Align::Center : c.justification == 3 ? Align::Right : Align::Left;
                p.Text (ox + c.x, oy + c.y, c.width, std::max (c.height, style.size * 1.3), c.text, style);
                break;
            }
            case HostTest::DrawCall::Image: {
                // Negative image ids name the host's own icons; all others name resources of
                // module 1.
                const DG::Icon icon (c.imageIconId < 0 ? DG::HostIconModule : GSResModule (1), c.imageIconId);
                p.ScaledIcon (ox + c.x, oy + c.y, c.imageWidth * c.scaleX, c.imageHeight * c.scaleY, icon, c.alpha);
                break;
            }
        }
    }
}

void DrawList (Picture& p, short dialogId, const HostTest::ItemInfo& item, double x, double y)
{
    const HostTest::ListInfo list = HostTest::GetList (dialogId, item.id);
    const double w = item.rect.GetWidth ();
    const double h = item.rect.GetHeight ();
    p.Rect (x, y, w, h, "#fff", "#8a8a8a");
    // Inside its one-unit frame, the list clips its header and rows, so scrolled or overlong
    // content stays within the border.
    p.BeginClip (x + 1, y + 1, w - 2, h - 2);
    // The horizontal scroll shifts both the header and the tab fields to the left.
    const double left = x + 1 - list.hScroll;
    // A row height of zero or less falls back to 18.
    const double rowHeight = list.rowHeight > 0 ? list.rowHeight : 18;
    const double headerHeight = list.headerHeight;
    double top = y + 1;
    if (headerHeight > 0) {
        p.Rect (x, top, w, headerHeight, "#ececec", "none");
        double hx = left;
        for (const HostTest::HeaderInfo& header : list.header) {
            p.Rect (hx, top, header.size, headerHeight, "#ececec", "#b8b8b8");
            double tx = hx + 3;
            if (!header.icon.IsEmpty ())
                tx += p.Icon (tx - 1, top, std::min<double> (18, header.size), headerHeight, header.icon) + 2;
            TextStyle style;
            style.size = 10;
            style.bold = Bold (header.style);
            style.ellipsis = true;
            p.Text (tx, top, hx + header.size - tx - 2, headerHeight, header.text, style);
            hx += header.size;
        }
        top += headerHeight;
    }
    // list.scroll is the number, counted from 1, of the first row shown; values below 1 count as
    // 1. For example, scroll 3 starts drawing at rows[2].
    const size_t first = size_t (std::max<short> (1, list.scroll)) - 1;
    // No row is drawn once the next one would start at or below the list's bottom edge.
    for (size_t r = first; r < list.rows.size () && top < y + h; ++r) {
        const HostTest::RowInfo& row = list.rows[r];
        // A selected row's highlight replaces any colour of the row itself.
        if (row.selected)
            p.Rect (x, top, w, rowHeight, "#cfe0ff", "none");
        else if (row.hasColor)
            p.Shade (x, top, w, rowHeight, row.color);
        if (row.separator) {
            p.Line (x + 4, top + rowHeight / 2, x + w - 4, top + rowHeight / 2, "#bbb");
            top += rowHeight;
            continue;
        }
        // Cells and tab fields pair up by index; cells beyond the last field are not drawn.
        for (size_t k = 0; k < row.cells.size () && k < list.tabFields.size (); ++k) {
            const HostTest::CellInfo& cell = row.cells[k];
            const HostTest::TabFieldInfo& field = list.tabFields[k];
            const double cx = left + field.begin;
            const double cw = field.end - field.begin;
            // A field of zero or negative width draws nothing for its cell.
            if (cw <= 0)
                continue;
            if (cell.hasBackground)
                p.Shade (cx, top, cw, rowHeight, cell.background);
            if (field.hasSeparator)
                p.Line (cx + cw - 0.5, top, cx + cw - 0.5, top + rowHeight, "#e6e6e6");
            double tx = cx + 2;
            if (!cell.icon.IsEmpty ()) {
                // An icon alone is centred in its field; before a text it takes the field's start.
                if (cell.text.empty ())
                    p.Icon (cx, top, cw, rowHeight, cell.icon);
                else
                    tx += p.Icon (cx + 1, top, std::min (18.0, cw - 1), rowHeight, cell.icon) + 3;
            }
            TextStyle style;
            style.size = 10;
            // A row status of 2 greys the row's text.
            style.colour = row.status == 2 ? "#999" : "#222";
            style.bold = Bold (cell.fontStyle) || Bold (row.fontStyle);
            style.align = AlignOfField (field.justification);
            // A field with truncation set cuts its text with an ellipsis; otherwise the text is
            // only clipped at the field's edge.
            style.ellipsis = field.truncation != 0;
            p.Text (tx, top, cx + cw - tx - 2, rowHeight, cell.text, style);
        }
        top += rowHeight;
    }
    p.EndClip ();
}

void DrawTree (Picture& p, short dialogId, const HostTest::ItemInfo& item, double x, double y)
{
    const HostTest::TreeInfo tree = HostTest::GetTree (dialogId, item.id);
    const double w = item.rect.GetWidth ();
    const double h = item.rect.GetHeight ();
    const double rowHeight = 18;
    p.Rect (x, y, w, h, "#fff", "#8a8a8a");
    p.BeginClip (x + 1, y + 1, w - 2, h - 2);
    double top = y + 1;
    // Only nodes whose ancestors are all expanded are on the screen.
    std::vector<bool> openAtDepth;
    for (size_t i = 0; i < tree.nodes.size () && top < y + h; ++i) {
        const HostTest::NodeInfo& node = tree.nodes[i];
        // Reads the nodes as a depth-first list. openAtDepth[d] tells whether the children of the
        // last node seen at depth d are shown, and resizing to depth + 1 drops stale entries from
        // a deeper branch. For example, an expanded root sets [0] to true; its collapsed child is
        // shown and sets [1] to false, so the grandchild is skipped.
        openAtDepth.resize (size_t (node.depth) + 1);
        const bool shown = node.depth == 0 || openAtDepth[size_t (node.depth) - 1];
        openAtDepth[size_t (node.depth)] = shown && node.expanded;
        if (!shown)
            continue;
        // A node counts as having children only when the very next node names it as its parent.
        const bool hasChildren = i + 1 < tree.nodes.size () && tree.nodes[i + 1].parent == node.id;
        if (node.selected)
            p.Rect (x, top, w, rowHeight, "#cfe0ff", "none");
        // Indents by 14 units per depth level. The triangle points down when the node is expanded
        // and right when it is collapsed.
        double tx = x + 3 + node.depth * 14;
        if (hasChildren)
            p.body << "<path d=\""
                   << (node.expanded ? "M" + Number (tx + 1) + "," + Number (top + 6) + " L" + Number (tx + 9) + "," +
                                           Number (top + 6) + " L" + Number (tx + 5) + "," + Number (top + 12)
                                     : "M" + Number (tx + 3) + "," + Number (top + 4) + " L" + Number (tx + 3) + "," +
                                           Number (top + 14) + " L" + Number (tx + 8) + "," + Number (top + 9))
                   << " Z\" fill=\"#666\"/>\n";
        // The 12 units for the triangle are kept whether or not the node has children, so the
        // icons and texts of siblings line up.
        tx += 12;
        // The state icon comes before the normal icon; each gets a 16-unit box followed by a gap
        // of 3 units.
        for (const DG::Icon* icon : {&node.stateIcon, &node.normalIcon}) {
            if (!icon->IsEmpty ())
                tx += p.Icon (tx, top, 16, rowHeight, *icon) + 3;
        }
        TextStyle style;
        style.size = 10;
        style.colour = node.status == 2 ? "#999" : "#222";
        style.bold = Bold (node.fontStyle);
        p.Text (tx, top, x + w - tx - 2, rowHeight, node.text, style);
        top += rowHeight;
    }
    p.EndClip ();
}

// A static text: its lines from the top of the item, each clipped to it.
void DrawStaticText (Picture& p, const HostTest::ItemInfo& item, double x, double y, const TextStyle& style)
{
    // The line height is 1.35 times the size, so 14.85 at size 11; the last line's box is cut at
    // the item's bottom.
    const double lineHeight = style.size * 1.35;
    const double h = item.rect.GetHeight ();
    std::istringstream lines (item.text);
    std::string line;
    // Lines that would start at or below the item's bottom are not drawn.
    for (double top = y; std::getline (lines, line) && top < y + h; top += lineHeight)
        p.Text (x, top, item.rect.GetWidth (), std::min (lineHeight, y + h - top), line, style);
}

// An arrow on the right of a popup.
void PopupArrow (Picture& p, double x, double y, double w, double h, const std::string& ink)
{
    // The arrow's centre sits 8 units in from the popup's right edge, at half its height.
    const double cx = x + w - 8;
    const double cy = y + h / 2;
    p.body << "<path d=\"M" << Number (cx - 3.5) << "," << Number (cy - 2) << " L" << Number (cx + 3.5) << ","
           << Number (cy - 2) << " L" << Number (cx) << "," << Number (cy + 2.5) << " Z\" fill=\"" << ink << "\"/>\n";
}

// These kinds are drawn before all others in DrawClient, so that items placed on them show on top.
bool IsContainer (ItemKind kind)
{
    return kind == ItemKind::SingleSelListBox || kind == ItemKind::MultiSelListBox ||
           kind == ItemKind::SingleSelTreeView || kind == ItemKind::UserItem || kind == ItemKind::GroupBox;
}

void DrawItem (Picture& p, short dialogId, const HostTest::ItemInfo& item, double ox, double oy)
{
    // The item's rect is relative to its client area; ox and oy move it onto the canvas.
    const double x = ox + item.rect.GetLeft ();
    const double y = oy + item.rect.GetTop ();
    const double w = item.rect.GetWidth ();
    const double h = item.rect.GetHeight ();
    TextStyle style;
    style.colour = item.enabled ? "#222" : "#9a9a9a";
    style.bold = Bold (item.fontStyle);
    switch (item.kind) {
        case ItemKind::Button:
        case ItemKind::IconButton: {
            // The half-unit offsets and the one-unit shrink keep a one-unit stroke inside the item
            // and on whole pixels.
            p.Rect (x + 0.5, y + 0.5, w - 1, h - 1, "#fbfbfb", item.enabled ? "#8a8a8a" : "#c4c4c4", " rx=\"4\"");
            // A button without text shows only its icon, centred in the button.
            if (item.text.empty ()) {
                p.Icon (x, y, w, h, item.icon);
                break;
            }
            double tx = x + 4;
            if (!item.icon.IsEmpty ())
                tx += p.Icon (x + 3, y, 18, h, item.icon) + 3;
            // The text is centred only when there is no icon to its left.
            style.align = item.icon.IsEmpty () ? Align::Center : Align::Left;
            p.Text (tx, y, x + w - 4 - tx, h, item.text, style);
            break;
        }
        case ItemKind::TextEdit:
        case ItemKind::RealEdit:
        case ItemKind::IntEdit:
        case ItemKind::SearchEdit: {
            p.Rect (x + 0.5, y + 0.5, w - 1, h - 1, "#fff", item.focused ? "#4a84d8" : "#9a9a9a");
            // The hint shows only when the field is empty and its hint state is set, and it is
            // drawn in a lighter grey.
            if (item.text.empty () && item.hintState) {
                style.colour = "#aaa";
                p.Text (x + 4, y, w - 8, h, item.hint, style);
            } else {
                p.Text (x + 4, y, w - 8, h, item.text, style);
            }
            break;
        }
        case ItemKind::PasswordEdit:
            p.Rect (x + 0.5, y + 0.5, w - 1, h - 1, "#fff", item.focused ? "#4a84d8" : "#9a9a9a");
            // Draws one star per character, at most 24, whatever the text's bytes.
            p.Text (x + 4, y, w - 8, h, std::string (std::min<size_t> (CharCount (item.text), 24), '*'), style);
            break;
        case ItemKind::LeftText:
        case ItemKind::RightText:
        case ItemKind::CenterText:
            style.align = item.kind == ItemKind::RightText    ? Align::Right
                          : item.kind == ItemKind::CenterText ? Align::Center
                                                              : Align::Left;
            DrawStaticText (p, item, x, y, style);
            break;
        case ItemKind::GroupBox:
            // The frame starts 6.5 units down, so the 14-unit title strip sits across its top
            // edge. The title's patch, in the client's ground colour, hides the frame line behind
            // the text; its width is estimated from the fitted title plus 6.
            p.Rect (x + 0.5, y + 6.5, w - 1, h - 7, "none", "#bbb", " rx=\"3\"");
            if (!item.text.empty ()) {
                const std::string shown = Fit (item.text, w - 20, style.size, style.bold);
                p.Rect (x + 8, y, TextWidth (CharCount (shown), style.size, style.bold) + 6, 14, "#f4f4f4", "none");
                p.Text (x + 10, y, w - 20, 14, item.text, style);
            }
            break;
        case ItemKind::CheckBox:
            // A 12-unit box, vertically centred at the item's left. It shows a tick whenever the
            // value is non-zero, and the text starts 17 units in.
            p.Rect (x + 0.5, y + (h - 12) / 2 + 0.5, 12, 12, "#fff", "#777", " rx=\"2\"");
            if (item.value != 0.0)
                p.body << "<path d=\"M" << Number (x + 3) << "," << Number (y + h / 2) << " L" << Number (x + 5.5)
                       << "," << Number (y + h / 2 + 3) << " L" << Number (x + 10.5) << "," << Number (y + h / 2 - 3.5)
                       << "\" fill=\"none\" stroke=\"#2e6bb8\" stroke-width=\"2\"/>\n";
            p.Text (x + 17, y, w - 17, h, item.text, style);
            break;
        case ItemKind::PopUp:
        case ItemKind::UCPopup: {
            p.Rect (x + 0.5, y + 0.5, w - 1, h - 1, "#f6f6f6", "#8a8a8a", " rx=\"3\"");
            std::string shown;
            DG::Icon icon;
            // selectedEntry counts from 1; 0 or any value past the last entry leaves no text and
            // no icon.
            if (item.selectedEntry >= 1 && static_cast<size_t> (item.selectedEntry) <= item.entries.size ()) {
                shown = item.entries[size_t (item.selectedEntry) - 1].text;
                icon = item.entries[size_t (item.selectedEntry) - 1].icon;
            }
            // The entry shows left of the arrow, in what room the popup leaves it.
            style.ellipsis = true;
            double tx = x + 4;
            const double room = w - 16 - 4;
            // The entry's icon is drawn only when the room beside the arrow is at least 16 units.
            if (!icon.IsEmpty () && room >= 16)
                tx += p.Icon (tx, y, 16, h, icon) + 3;
            // The text stops 16 units before the right edge, leaving the arrow its room.
            p.Text (tx, y, x + w - 16 - tx, h, shown, style);
            PopupArrow (p, x, y, w, h, style.colour);
            break;
        }
        case ItemKind::SingleSelListBox:
        case ItemKind::MultiSelListBox:
            DrawList (p, dialogId, item, x, y);
            break;
        case ItemKind::SingleSelTreeView:
            DrawTree (p, dialogId, item, x, y);
            break;
        case ItemKind::Splitter:
            p.Rect (x, y, w, h, "#dcdcdc", "none");
            break;
        case ItemKind::Separator:
            p.Rect (x, y, w, h, "#bbb", "none");
            break;
        case ItemKind::IconItem:
            p.Icon (x, y, w, h, item.icon);
            break;
        case ItemKind::UserItem:
            p.BeginClip (x, y, w, h);
            DrawUserItem (p, dialogId, item, x, y);
            p.EndClip ();
            break;
        case ItemKind::Unknown:
            // Kinds the renderer does not know show as a magenta frame.
            p.Rect (x, y, w, h, "none", "#f0f");
            break;
    }
    const bool text = item.kind == ItemKind::LeftText || item.kind == ItemKind::RightText ||
                      item.kind == ItemKind::CenterText || item.kind == ItemKind::GroupBox;
    // Disabled items other than static texts and group boxes get a 45% white wash. Those text
    // kinds show their disabled state through the grey text colour set above.
    if (!item.enabled && !text)
        p.Rect (x, y, w, h, "#ffffff", "none", " fill-opacity=\"0.45\"");
}

// The items of a dialog or page that show.
std::vector<HostTest::ItemInfo> ShownItems (short dialogId, const HostTest::DialogInfo& info)
{
    // Keeps the order of info.itemIds, which becomes the drawing order within each group in
    // DrawClient.
    std::vector<HostTest::ItemInfo> items;
    for (const short id : info.itemIds) {
        HostTest::ItemInfo item = HostTest::GetItem (dialogId, id);
        if (item.exists && item.visible)
            items.push_back (item);
    }
    return items;
}

// A page or a dialog's client area: its items, lists and other containers first, so that items
// placed on them (a button on a list row) show on top. The items of a disabled page (its roll panel
// disabled) or dialog are disabled for the user whatever their own state, and drawn so.
void DrawClient (Picture& p, short dialogId, const HostTest::DialogInfo& info, double ox, double oy)
{
    // The ground is painted over the whole client area, so the gaps between items show the dialog
    // colour.
    p.Rect (ox, oy, info.width, info.height, "#f4f4f4", "none");
    p.BeginClip (ox, oy, info.width, info.height);
    std::vector<HostTest::ItemInfo> items = ShownItems (dialogId, info);
    for (HostTest::ItemInfo& item : items)
        item.enabled = item.enabled && info.enabled;
    // stable_partition moves containers to the front while keeping the order within the containers
    // and within the other items.
    std::stable_partition (items.begin (), items.end (),
                           [] (const HostTest::ItemInfo& item) { return IsContainer (item.kind); });
    for (const HostTest::ItemInfo& item : items)
        DrawItem (p, dialogId, item, ox, oy);
    p.EndClip ();
}

// A roll panel from its top: its title strip (with the expand arrow), then its page when expanded.
void DrawPanel (Picture& p, const HostTest::DialogInfo& info, double ox, double oy, double width)
{
    double y = oy;
    if (!info.panelTitle.empty ()) {
        // The title strip is drawn in a paler colour when the panel is disabled.
        p.Rect (ox, y, width, PanelTitleHeight, info.enabled ? "#dfe5ec" : "#eceff2", "none");
        p.Line (ox, y + PanelTitleHeight - 0.5, ox + width, y + PanelTitleHeight - 0.5, "#b4bcc6");
        const std::string ink = info.enabled ? "#1f2d3d" : "#8a96a3";
        // The arrow points down when the panel is expanded and right when it is collapsed.
        p.body << "<path d=\""
               << (info.panelExpanded ? "M" + Number (ox + 6) + "," + Number (y + 8) + " L" + Number (ox + 14) + "," +
                                            Number (y + 8) + " L" + Number (ox + 10) + "," + Number (y + 13)
                                      : "M" + Number (ox + 8) + "," + Number (y + 6) + " L" + Number (ox + 13) + "," +
                                            Number (y + 10) + " L" + Number (ox + 8) + "," + Number (y + 14))
               << " Z\" fill=\"" << ink << "\"/>\n";
        TextStyle style;
        style.bold = true;
        style.colour = ink;
        p.Text (ox + 20, y, width - 26, PanelTitleHeight, info.panelTitle, style);
        y += PanelTitleHeight;
        // A collapsed panel shows only its title strip.
        if (!info.panelExpanded)
            return;
    }
    // A page narrower than its panel leaves the panel's ground beside it.
    p.Rect (ox, y, width, info.height, "#f4f4f4", "none");
    DrawClient (p, info.id, info, ox, y);
    // The grey wash of a disabled page covers the page's own width, not the full width of the
    // panel.
    if (!info.enabled)
        p.Rect (ox, y, info.width, info.height, "#e6e6e6", "none", " fill-opacity=\"0.55\"");
}

double PanelTitle (const HostTest::DialogInfo& page)
{
    // The height a panel's title strip adds above its page: zero for a page without a title.
    return page.panelTitle.empty () ? 0.0 : PanelTitleHeight;
}

// The height of the page as it shows: none when its panel is collapsed to its title.
double ShownHeight (const HostTest::DialogInfo& page)
{
    // A page without a title is always shown at its full height.
    return page.panelTitle.empty () || page.panelExpanded ? page.height : 0.0;
}

// The top of the strip that a roll-down dialog's own items (the host's OK and Cancel) take at its foot: above
// them as far as they end above the foot. The dialog's height when it has none.
double OwnItemsStrip (const std::vector<HostTest::ItemInfo>& items, double height)
{
    // For example, in a dialog 300 high whose own items run from 260 down to 290, the margin under
    // them is 10, so the strip starts at 250 and the panels show above it.
    if (items.empty ())
        return height;
    double topmost = height;
    double lowest = 0.0;
    for (const HostTest::ItemInfo& item : items) {
        topmost = std::min<double> (topmost, item.rect.GetTop ());
        lowest = std::max<double> (lowest, item.rect.GetBottom ());
    }
    // Both max calls keep the result at 0 or more, even when items reach past the dialog's height.
    return std::max (0.0, topmost - std::max (0.0, height - lowest));
}

}  // namespace

std::string DialogSvg (short dialogId)
{
    // A dialog that does not exist gives an empty string, not an SVG.
    const HostTest::DialogInfo dialog = HostTest::GetDialog (dialogId);
    if (!dialog.exists)
        return std::string ();
    // A dialog whose kind is "page" is drawn alone as its panel, with no caption, no pages and no
    // own items.
    const bool alone = dialog.kind == "page";
    // A caption needs a title and no popup style.
    const bool caption = !alone && !dialog.title.empty () && !dialog.popupStyle;
    const double top = caption ? CaptionHeight : 0.0;
    std::vector<HostTest::DialogInfo> pages;
    if (!alone) {
        for (const short page : HostTest::SurfacePages (dialogId))
            pages.push_back (HostTest::GetDialog (page));
    }
    const std::vector<HostTest::ItemInfo> ownItems =
        alone ? std::vector<HostTest::ItemInfo> () : ShownItems (dialogId, dialog);

    // The canvas: the caption, then the client area. A page alone is its panel. A roll-down surface's pages lie
    // where the host placed them in its dialog; a roll-down palette, which has no items of its own, is as large as
    // its panels (the stand-in keeps a palette at the size it was made with, narrower than its pages).
    double width = dialog.width;
    double height = alone ? PanelTitle (dialog) + ShownHeight (dialog) : dialog.height;
    if (!pages.empty () && ownItems.empty ()) {
        height = 0.0;
        for (const HostTest::DialogInfo& page : pages) {
            // Width and height grow to the far edge of every page as shown; the width never falls
            // below the dialog's own.
            width = std::max<double> (width, page.x + page.width);
            height = std::max (height, page.y + ShownHeight (page));
        }
    }
    // The caption's height is added last, so page positions and client heights are measured from
    // below the caption.
    height += top;

    Picture p;
    if (caption) {
        p.Rect (0, 0, width, CaptionHeight, "#3b4a5a", "none");
        double tx = 8;
        if (!dialog.icon.IsEmpty ())
            tx += p.Icon (tx, 0, 16, CaptionHeight, dialog.icon) + 6;
        TextStyle style;
        style.size = 12;
        style.bold = true;
        style.colour = "#fff";
        p.Text (tx, 0, width - tx - 8, CaptionHeight, dialog.title, style);
    }
    if (alone) {
        DrawPanel (p, dialog, 0, 0, width);
    } else if (pages.empty ()) {
        DrawClient (p, dialogId, dialog, 0, top);
    } else {
        // The panels show above the strip of the dialog's own items.
        if (!ownItems.empty ())
            DrawClient (p, dialogId, dialog, 0, top);
        // Panels are clipped to end where the strip of the dialog's own items begins, so a long
        // panel never covers those items.
        p.BeginClip (0, top, width, OwnItemsStrip (ownItems, height - top));
        for (const HostTest::DialogInfo& page : pages)
            DrawPanel (p, page, page.x, top + page.y - PanelTitle (page), width - page.x);
        p.EndClip ();
    }

    std::ostringstream out;
    // Builds the document: a grey ground under everything, then the picture body, then a one-unit
    // border drawn last so nothing covers it.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number (width) << "\" height=\"" << Number (height)
        << "\" viewBox=\"0 0 " << Number (width) << " " << Number (height) << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#c9ced4\"/>\n"
        << p.body.str () << "<rect x=\"0.5\" y=\"0.5\" width=\"" << Number (width - 1) << "\" height=\""
        << Number (height - 1) << "\" fill=\"none\" stroke=\"#7d8794\"/>\n"
        << "</svg>\n";
    return out.str ();
}

}  // namespace Runner
