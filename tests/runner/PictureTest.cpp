// Pictures of dialogs: the canvas is the dialog, with a title bar only when it has a caption; every
// text stays inside its item; icons are their pictures and sit beside their texts; a user item shows
// its gradient, its placed text and its images.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DG.hpp"
#include "HostTest/Dialogs.hpp"
#include "HostTest/Resources.hpp"
#include "NewDisplay.hpp"
#include "Svg.hpp"
#include "TE.hpp"
#include "UC.hpp"
#include "UD.hpp"

namespace {

constexpr GSResModule OwnModule = 1;
const char* const PaletteGuid = "0C2D5A8E-5B7A-4D0E-9A61-3F1E2B7C9D40";

class PicturePalette : public DG::Palette {
public:
    explicit PicturePalette (short resId) : DG::Palette (OwnModule, resId, OwnModule, GS::Guid (PaletteGuid)) {}
};

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    bool Contains (const Box& o) const
    {
        return o.x >= x - 0.01 && o.y >= y - 0.01 && o.x + o.w <= x + w + 0.01 && o.y + o.h <= y + h + 0.01;
    }
};

// The picture's SVG text read piece by piece: literal text, and the text up to a character.
class SvgScan {
public:
    SvgScan (const std::string& svg, size_t at) : svg (svg), at (at) {}

    bool Literal (const std::string& text)
    {
        if (svg.compare (at, text.size (), text) != 0)
            return false;
        at += text.size ();
        return true;
    }

    // The text before the next `stop` (false when none follows); the scan stays at the stop.
    bool Until (char stop, std::string* text)
    {
        const size_t end = svg.find (stop, at);
        if (end == std::string::npos)
            return false;
        *text = svg.substr (at, end - at);
        at = end;
        return true;
    }

    // The attribute text of an empty element, "ATTRIBUTES/>" (the scan is after the element's name and a space).
    bool EmptyElementRest (std::string* attributes)
    {
        if (!Until ('>', attributes) || attributes->empty () || attributes->back () != '/')
            return false;
        attributes->pop_back ();
        return Literal (">");
    }

    void SkipSpace ()
    {
        while (at < svg.size () && std::isspace (static_cast<unsigned char> (svg[at])))
            ++at;
    }

private:
    const std::string& svg;
    size_t at;
};

// Every position where `text` starts.
std::vector<size_t> Occurrences (const std::string& svg, const std::string& text)
{
    std::vector<size_t> found;
    for (size_t at = svg.find (text); at != std::string::npos; at = svg.find (text, at + 1))
        found.push_back (at);
    return found;
}

std::map<std::string, std::string> Attributes (const std::string& text)
{
    std::map<std::string, std::string> attributes;
    const auto nameChar = [] (char c) { return std::isalnum (static_cast<unsigned char> (c)) || c == ':' || c == '-'; };
    for (size_t at = text.find ("=\""); at != std::string::npos; at = text.find ("=\"", at + 1)) {
        size_t begin = at;
        while (begin > 0 && nameChar (text[begin - 1]))
            --begin;
        while (begin < at && !std::isalpha (static_cast<unsigned char> (text[begin])))
            ++begin;
        const size_t close = text.find ('"', at + 2);
        if (close == std::string::npos)
            break;
        if (begin < at)
            attributes[text.substr (begin, at - begin)] = text.substr (at + 2, close - at - 2);
        at = close;
    }
    return attributes;
}

// The attributes of every element `name`.
std::vector<std::map<std::string, std::string>> Elements (const std::string& svg, const std::string& name)
{
    std::vector<std::map<std::string, std::string>> found;
    for (const size_t at : Occurrences (svg, "<" + name + " ")) {
        std::string attributes;
        SvgScan scan (svg, at + name.size () + 2);
        if (scan.Until ('>', &attributes)) {
            if (!attributes.empty () && attributes.back () == '/')
                attributes.pop_back ();
            found.push_back (Attributes (attributes));
        }
    }
    return found;
}

double Number (const std::map<std::string, std::string>& attributes, const std::string& name)
{
    const auto it = attributes.find (name);
    return it == attributes.end () ? -1e9 : std::stod (it->second);
}

Box BoxOf (const std::map<std::string, std::string>& a)
{
    return {Number (a, "x"), Number (a, "y"), Number (a, "width"), Number (a, "height")};
}

// Each element drawn inside a clip path of one rectangle, as the picture writes them:
// <clipPath id=".."><rect CLIP/></clipPath><g clip-path=".."> <ELEMENT ATTRIBUTES>TEXT</ELEMENT> (or
// <ELEMENT ATTRIBUTES/> when it is empty).
struct Clipped {
    Box clip;
    std::map<std::string, std::string> attributes;
    std::string text;
};

std::vector<Clipped> ClippedElements (const std::string& svg, const std::string& element, bool empty)
{
    std::vector<Clipped> found;
    for (const size_t at : Occurrences (svg, "<clipPath id=\"")) {
        SvgScan scan (svg, at);
        std::string id, clip, groupClip, attributes, text;
        scan.Literal ("<clipPath id=\"");
        if (!scan.Until ('"', &id) || id.empty () || !scan.Literal ("\"><rect ") || !scan.EmptyElementRest (&clip) ||
            !scan.Literal ("</clipPath><g clip-path=\"") || !scan.Until ('"', &groupClip) || groupClip.empty () ||
            !scan.Literal ("\">"))
            continue;
        scan.SkipSpace ();
        if (!scan.Literal ("<" + element + " "))
            continue;
        if (empty ? !scan.EmptyElementRest (&attributes)
                  : !scan.Until ('>', &attributes) || !scan.Literal (">") || !scan.Until ('<', &text) ||
                        !scan.Literal ("</" + element + ">"))
            continue;
        found.push_back ({BoxOf (Attributes (clip)), Attributes (attributes), text});
    }
    return found;
}

// A drawn text with the part of the picture it can show in (its clip path).
using ShownText = Clipped;

std::vector<ShownText> Texts (const std::string& svg)
{
    return ClippedElements (svg, "text", false);
}

std::string FromBase64 (const std::string& text)
{
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const size_t v = digits.find (c);
        if (v == std::string::npos)
            break;
        bits = (bits << 6) | unsigned (v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char ((bits >> count) & 0xFF);
        }
    }
    return out;
}

class PictureTest : public ::testing::Test {
protected:
    void SetUp () override { HostTest::SetResourceFolder (std::string (OLV_SOURCE_DIR) + "/tests/fixtures/pictures"); }
    void TearDown () override { HostTest::SetResourceFolder (""); }

    // The root element's width and height.
    static Box Canvas (const std::string& svg)
    {
        const std::vector<std::map<std::string, std::string>> roots = Elements (svg, "svg");
        EXPECT_FALSE (roots.empty ());
        return roots.empty () ? Box () : Box {0, 0, Number (roots[0], "width"), Number (roots[0], "height")};
    }

    // An item's rectangle on the canvas, the client area starting `top` below the canvas's top.
    static Box ItemBox (short dialog, short item, double top)
    {
        const DG::NativeRect r = HostTest::GetItem (dialog, item).rect;
        return {double (r.GetLeft ()), r.GetTop () + top, double (r.GetWidth ()), double (r.GetHeight ())};
    }

    // Ten columns of 150 pixels in a list 300 wide: most of them lie beyond its edge. Row 1 holds the
    // drag handle alone in an 8-pixel column, then an icon before its text.
    static void FillList (DG::SingleSelListBox& list)
    {
        list.SetHeaderItemCount (10);
        list.SetTabFieldCount (10);
        list.SetTabFieldProperties (1, 0, 8, DG::ListBox::Left, DG::ListBox::NoTruncate);
        for (short k = 2; k <= 10; ++k) {
            list.SetTabFieldProperties (k, short (8 + (k - 2) * 150), short (8 + (k - 1) * 150), DG::ListBox::Left,
                                        DG::ListBox::EndTruncate, true);
            list.SetHeaderItemSize (k, 150);
            list.SetHeaderItemText (k, GS::UniString (("Column heading number " + std::to_string (k)).c_str ()));
        }
        list.SetHeaderItemSize (1, 8);
        for (short row = 1; row <= 3; ++row) {
            list.AppendItem ();
            for (short k = 3; k <= 10; ++k)
                list.SetTabItemText (
                    row, k, GS::UniString (("A cell text far too long for its column " + std::to_string (k)).c_str ()));
        }
        list.SetTabItemIcon (1, 1, DG::Icon (DG::HostIconModule, -2));
        list.SetTabItemIcon (1, 2, DG::Icon (DG::HostIconModule, -3));
        list.SetTabItemText (1, 2, "Wall");
    }
};

TEST_F (PictureTest, CanvasIsTheDialogWithATitleBarOnlyForACaption)
{
    {
        PicturePalette palette (200);
        DG::SingleSelListBox list (palette, 5);
        FillList (list);
        const std::string svg = Runner::DialogSvg (palette.GetId ());
        const Box canvas = Canvas (svg);
        // Columns clipped by their list do not widen the picture; the caption adds a title bar.
        EXPECT_EQ (canvas.w, 320);
        EXPECT_GT (canvas.h, 150 + 12);
        EXPECT_LE (canvas.h, 150 + 40);
        ASSERT_FALSE (Texts (svg).empty ());
        EXPECT_EQ (Texts (svg)[0].text, "Form") << svg;
    }
    {
        PicturePalette palette (201);
        const std::string svg = Runner::DialogSvg (palette.GetId ());
        const Box canvas = Canvas (svg);
        EXPECT_EQ (canvas.w, 200);
        EXPECT_EQ (canvas.h, 80);
        EXPECT_TRUE (Texts (svg).empty ()) << svg;
        EXPECT_EQ (svg.find ("0C2D5A8E"), std::string::npos) << svg;
    }
    EXPECT_EQ (Runner::DialogSvg (32000), "");
}

// A roll-down dialog as the settings dialog is made: the host's OK and Cancel, two panels whose pages are taller
// together than the dialog.
class SurfaceDialog : public UD::RollDownModalDialog {
public:
    SurfaceDialog ()
        : UD::RollDownModalDialog ("OK", 80, "Cancel", 80, GS::Guid ("5B0E4C1A-2D3F-4A6B-8C7D-9E0F1A2B3C4D"))
    {
        SetTitle ("Settings");
        for (const char* title : {"First panel", "Second panel"}) {
            UD::IRollPanel* panel = GetRollDownSurface ()->GetPanelSet ()->CreateRollPanel (0);
            panel->SetTitle (title);
            pages.push_back (new DG::TabPage (panel->GetTabControl (), 1, OwnModule, 202));
        }
    }
    std::vector<DG::TabPage*> pages;  // the panels release them
};

// A roll-down palette as the add-on's is made: a header page, two panels, the second collapsed, and a footer.
class SurfacePalette : public UD::RollDownPalette {
public:
    SurfacePalette () : UD::RollDownPalette (GS::Guid (PaletteGuid), nullptr, Close, TopCaption, NormalFrame)
    {
        SetTitle ("Palette");
        UD::RollDownSurface* surface = GetRollDownSurface ();
        pages.push_back (new DG::TabPage (surface->GetHeaderPanel ()->GetTabControl (), 1, OwnModule, 203));
        for (const char* title : {"First panel", "Second panel"}) {
            UD::IRollPanel* panel = surface->GetPanelSet ()->CreateRollPanel (0);
            panel->SetTitle (title);
            pages.push_back (new DG::TabPage (panel->GetTabControl (), 1, OwnModule, 203));
        }
        pages.push_back (new DG::TabPage (surface->GetFooterPanel ()->GetTabControl (), 1, OwnModule, 203));
        surface->GetPanelSet ()->GetPanel (1)->Collapse ();
    }
    std::vector<DG::TabPage*> pages;
};

// A text of the picture: shown inside the box, its text (maybe cut with an ellipsis) the start of `text`.
bool ShowsText (const std::vector<ShownText>& texts, const Box& box, const std::string& text)
{
    return std::any_of (texts.begin (), texts.end (), [&] (const ShownText& t) {
        const std::string shown = t.text.size () >= 3 && t.text.compare (t.text.size () - 3, 3, "\xE2\x80\xA6") == 0
                                      ? t.text.substr (0, t.text.size () - 3)
                                      : t.text;
        return box.Contains (t.clip) && !shown.empty () && text.rfind (shown, 0) == 0;
    });
}

TEST_F (PictureTest, EveryPictureIsOnItsDialogWithItsOwnItems)
{
    // Each item of the dialog's own with a text shows it inside the item; a button shows its frame.
    const auto expectOwnItems = [] (const std::string& svg, short dialog, double top) {
        const std::vector<ShownText> texts = Texts (svg);
        const std::vector<std::map<std::string, std::string>> rects = Elements (svg, "rect");
        for (const short id : HostTest::GetDialog (dialog).itemIds) {
            const HostTest::ItemInfo item = HostTest::GetItem (dialog, id);
            const Box box = ItemBox (dialog, id, top);
            if (!item.text.empty ()) {
                EXPECT_TRUE (ShowsText (texts, box, item.text.substr (0, item.text.find ('\n'))))
                    << "item " << id << " \"" << item.text << "\"\n"
                    << svg;
            }
            if (item.kind == HostTest::ItemKind::Button) {
                EXPECT_TRUE (std::any_of (rects.begin (), rects.end (),
                                          [&box] (const auto& r) {
                                              return box.Contains (BoxOf (r)) && BoxOf (r).w >= box.w - 1 &&
                                                     BoxOf (r).h >= box.h - 1;
                                          }))
                    << "item " << id << "\n"
                    << svg;
            }
        }
    };

    // A dialog of its own items: its size under the title bar.
    double caption = 0;
    {
        PicturePalette palette (200);
        const std::string svg = Runner::DialogSvg (palette.GetId ());
        const Box canvas = Canvas (svg);
        EXPECT_EQ (canvas.w, 320);
        caption = canvas.h - 150;
        expectOwnItems (svg, palette.GetId (), caption);
    }
    // A roll-down dialog: its size, its own buttons at their places; its panels where the host placed them,
    // down to the strip of its buttons, the page that runs past the dialog's foot cut there.
    {
        SurfaceDialog dialog;
        const short id = dialog.GetId ();
        for (DG::TabPage* page : dialog.pages) {
            DG::SingleSelListBox list (*page, 2);
            list.SetTabFieldCount (1);
            list.SetTabFieldProperties (1, 0, 500, DG::ListBox::Left, DG::ListBox::NoTruncate);
            for (short row = 1; row <= 20; ++row) {
                list.AppendItem ();
                list.SetTabItemText (row, 1, GS::UniString (("Row " + std::to_string (row)).c_str ()));
            }
        }
        const std::string svg = Runner::DialogSvg (id);
        const Box canvas = Canvas (svg);
        EXPECT_EQ (canvas.w, 600);
        EXPECT_EQ (canvas.h, 480 + caption) << svg;
        expectOwnItems (svg, id, caption);
        const std::vector<ShownText> texts = Texts (svg);
        const HostTest::DialogInfo second = HostTest::GetDialog (dialog.pages[1]->GetId ());
        EXPECT_TRUE (ShowsText (texts, {0, caption + second.y - 20, 600, 20}, "Second panel")) << svg;
        EXPECT_TRUE (ShowsText (texts, ItemBox (second.id, 1, caption + second.y), "The first line of a tall page"))
            << svg;
        const double buttonsTop = ItemBox (id, 1, caption).y;
        for (const ShownText& t : texts) {
            if (!ItemBox (id, 1, caption).Contains (t.clip) && !ItemBox (id, 2, caption).Contains (t.clip)) {
                EXPECT_LE (t.clip.y + t.clip.h, buttonsTop) << "\"" << t.text << "\" runs into the buttons";
            }
        }
    }
    // A roll-down palette has no items of its own, and the stand-in keeps it at the size it was made with: it is as
    // large as its panels, a collapsed one its title alone. A page alone is its panel.
    {
        SurfacePalette palette;
        const std::string svg = Runner::DialogSvg (palette.GetId ());
        const Box canvas = Canvas (svg);
        EXPECT_EQ (canvas.w, 300);
        EXPECT_EQ (canvas.h, caption + 40 + (20 + 40) + 20 + 40) << svg;
        const std::vector<ShownText> texts = Texts (svg);
        EXPECT_TRUE (ShowsText (texts, {0, caption + 100, 300, 20}, "Second panel")) << svg;
        EXPECT_TRUE (ShowsText (texts, ItemBox (palette.pages[3]->GetId (), 1, caption + 120), "A short page")) << svg;

        const std::string page = Runner::DialogSvg (palette.pages[1]->GetId ());
        EXPECT_EQ (Canvas (page).w, 300);
        EXPECT_EQ (Canvas (page).h, 20 + 40);
    }
}

// What a picture draws of an item: its rectangles and its texts (with their places and colours), in drawing order.
std::vector<std::string> DrawnInside (const std::string& svg, const Box& item)
{
    std::vector<std::string> drawn;
    const auto text = [] (const std::map<std::string, std::string>& attributes) {
        std::string all;
        for (const auto& a : attributes)
            all += a.first + "=" + a.second + " ";
        return all;
    };
    for (const auto& rect : Elements (svg, "rect"))
        if (item.Contains (BoxOf (rect)))
            drawn.push_back ("rect " + text (rect));
    for (const ShownText& t : Texts (svg))
        if (item.Contains (t.clip))
            drawn.push_back ("text " + text (t.attributes) + t.text);
    return drawn;
}

// A roll-down palette of three panels, each with a page of the same items: the user meets the items of the first
// panel disabled because their panel is, those of the second because each is, and those of the third enabled.
class ItemsPalette : public UD::RollDownPalette {
public:
    ItemsPalette () : UD::RollDownPalette (GS::Guid (PaletteGuid), nullptr, Close, TopCaption, NormalFrame)
    {
        SetTitle ("Palette");
        for (const char* title : {"Disabled panel", "Disabled items", "Enabled"}) {
            UD::IRollPanel* panel = GetRollDownSurface ()->GetPanelSet ()->CreateRollPanel (0);
            panel->SetTitle (title);
            panels.push_back (panel);
            pages.push_back (new DG::TabPage (panel->GetTabControl (), 1, OwnModule, 204));
        }
    }
    std::vector<UD::IRollPanel*> panels;
    std::vector<DG::TabPage*> pages;  // the panels release them
};

// A disabled panel's items cannot be used whatever their own state: they are drawn as disabled items are, beside
// any item the page disabled itself.
TEST_F (PictureTest, TheItemsOfADisabledPanelAreDrawnDisabled)
{
    ItemsPalette palette;
    struct PageItems {
        DG::Button button;
        DG::TextEdit edit;
        DG::CheckBox check;
        DG::PopUp popup;
        DG::LeftText label;
        explicit PageItems (const DG::TabPage& page)
            : button (page, 1), edit (page, 2), check (page, 3), popup (page, 4), label (page, 5)
        {
            edit.SetText ("Harbour School");
            check.SetState (true);
            popup.AppendItem ();
            popup.SetItemText (1, "All elements");
            popup.SelectItem (1);
        }
        std::vector<DG::Item*> All () { return {&button, &edit, &check, &popup, &label}; }
    };
    PageItems disabledPanel (*palette.pages[0]), disabledItems (*palette.pages[1]), enabled (*palette.pages[2]);
    palette.panels[0]->Disable ();
    for (DG::Item* item : disabledItems.All ())
        item->Disable ();
    palette.Show ();

    // Each page alone is drawn at the same place: what lies on each item compares between the pages.
    std::vector<std::string> svg;
    for (const DG::TabPage* page : palette.pages)
        svg.push_back (Runner::DialogSvg (page->GetId ()));
    const short page = palette.pages[0]->GetId ();
    for (const short id : HostTest::GetDialog (page).itemIds) {
        SCOPED_TRACE ("item " + std::to_string (id));
        const Box item = ItemBox (page, id, 20);
        const std::vector<std::string> drawn = DrawnInside (svg[0], item);
        ASSERT_FALSE (drawn.empty ()) << svg[0];
        EXPECT_EQ (drawn, DrawnInside (svg[1], item)) << svg[0] << svg[1];
        EXPECT_NE (drawn, DrawnInside (svg[2], item)) << svg[2];
    }
}

TEST_F (PictureTest, EveryTextStaysInsideItsItem)
{
    PicturePalette palette (200);
    const short id = palette.GetId ();
    const std::string longName = "Harbour School extension with a name longer than any popup";
    UC::Popup narrowPopup (palette, 2);
    narrowPopup.AppendItem ();
    narrowPopup.SetItemText (1, GS::UniString (longName.c_str ()));
    narrowPopup.SelectItem (1);
    DG::PopUp popup (palette, 3);
    popup.AppendItem ();
    popup.SetItemText (1, GS::UniString (longName.c_str ()));
    popup.SelectItem (1);
    DG::SingleSelListBox list (palette, 5);
    FillList (list);

    const std::string svg = Runner::DialogSvg (id);
    const double top = Canvas (svg).h - 150;
    const HostTest::DialogInfo info = HostTest::GetDialog (id);
    std::vector<Box> items;
    for (const short item : info.itemIds)
        items.push_back (ItemBox (id, item, top));
    const Box caption {0, 0, 320, top};
    const std::vector<ShownText> texts = Texts (svg);
    ASSERT_GT (texts.size (), 5u) << svg;
    for (const ShownText& t : texts) {
        const bool inside =
            caption.Contains (t.clip) ||
            std::any_of (items.begin (), items.end (), [&t] (const Box& b) { return b.Contains (t.clip); });
        EXPECT_TRUE (inside) << "\"" << t.text << "\" shows at " << t.clip.x << "," << t.clip.y << " " << t.clip.w
                             << "x" << t.clip.h;
    }

    // The popup too narrow for any text shows only its arrow; the wider one cuts the name before it.
    const Box narrow = ItemBox (id, 2, top);
    const Box wide = ItemBox (id, 3, top);
    bool cut = false;
    for (const ShownText& t : texts) {
        EXPECT_FALSE (narrow.Contains (t.clip)) << t.text;
        if (wide.Contains (t.clip)) {
            EXPECT_LE (t.clip.x + t.clip.w, wide.x + wide.w - 10) << "the text runs into the arrow";
            EXPECT_EQ (t.text.rfind ("Harbour", 0), 0u);
            EXPECT_NE (t.text, longName);
            cut = true;
        }
    }
    EXPECT_TRUE (cut) << svg;
}

TEST_F (PictureTest, IconsAreTheirPicturesBesideTheirTexts)
{
    PicturePalette palette (200);
    DG::SingleSelListBox list (palette, 5);
    FillList (list);
    const std::string svg = Runner::DialogSvg (palette.GetId ());
    const double top = Canvas (svg).h - 150;

    // The icon item shows the icon resource's own picture at its size.
    const std::vector<std::map<std::string, std::string>> images = Elements (svg, "image");
    const std::string prefix = "data:image/svg+xml;base64,";
    bool found = false;
    for (const auto& image : images) {
        const std::string href = image.at ("href");
        ASSERT_EQ (href.rfind ("data:image/", 0), 0u) << href;
        if (href.rfind (prefix, 0) == 0 &&
            FromBase64 (href.substr (prefix.size ())).find ("#123456") != std::string::npos) {
            found = true;
            EXPECT_EQ (BoxOf (image).w, 24);
            EXPECT_EQ (BoxOf (image).h, 12);
            EXPECT_TRUE (ItemBox (palette.GetId (), 4, top).Contains (BoxOf (image)));
        }
    }
    EXPECT_TRUE (found) << svg;
    EXPECT_EQ (svg.find (">300<"), std::string::npos);
    EXPECT_EQ (svg.find (">h-2<"), std::string::npos);

    // Row 1: the handle shows inside its 8-pixel column; the text starts after the icon before it.
    const Box listBox = ItemBox (palette.GetId (), 5, top);
    const HostTest::ListInfo info = HostTest::GetList (palette.GetId (), 5);
    const double rowTop = listBox.y + 1 + info.headerHeight;
    std::vector<Box> rowImages;
    for (const auto& image : images) {
        const Box b = BoxOf (image);
        if (b.y >= rowTop - 0.01 && b.y + b.h <= rowTop + info.rowHeight + 0.01)
            rowImages.push_back (b);
    }
    ASSERT_EQ (rowImages.size (), 2u) << svg;
    EXPECT_NEAR (rowImages[0].x + rowImages[0].w / 2, listBox.x + 1 + 4, 0.5);
    // The clip of each image, found as the clip path that wraps it.
    bool handleClipped = false;
    for (const Clipped& clipped : ClippedElements (svg, "image", true)) {
        const Box image = BoxOf (clipped.attributes);
        if (image.x == rowImages[0].x && image.y == rowImages[0].y) {
            EXPECT_TRUE ((Box {listBox.x + 1, rowTop, 8, double (info.rowHeight)}.Contains (clipped.clip)));
            handleClipped = true;
        }
    }
    EXPECT_TRUE (handleClipped) << svg;
    bool wall = false;
    for (const ShownText& t : Texts (svg)) {
        if (t.text == "Wall") {
            wall = true;
            EXPECT_GE (Number (t.attributes, "x"), rowImages[1].x + rowImages[1].w);
        }
    }
    EXPECT_TRUE (wall) << svg;
}

TEST_F (PictureTest, UserItemShowsItsGradientPlacedTextAndImages)
{
    struct Banner : DG::UserItemObserver {
        void UserItemUpdate (const DG::UserItemUpdateEvent& ev) override
        {
            NewDisplay::UserItemUpdateNativeContext context (ev);
            context.SetFillEffect (
                NewDisplay::LinearGradientFillEffect (NewDisplay::Point (0, 0), Gfx::Color (205, 112, 0, 255),
                                                      NewDisplay::Point (150, 0), Gfx::Color::White));
            context.BeginPolygon ();
            context.MoveTo (0, 80);
            context.LineTo (200, 80);
            context.LineTo (200, 0);
            context.LineTo (0, 0);
            context.EndPolygon ();
            GSCharCode cc = CC_Default;
            const GS::UniString family = TE::TextEngine::GetSimpleFontName ("Arial", &cc);
            context.SetForeColor (255, 255, 255, 140);
            context.DrawPlainMLText ("https://staging.example/api", TE::Font (family, cc, 16, 14), 2, 10, 10, 160, 20,
                                     0);
            const NewDisplay::NativeImage logo = DG::NativeImage (DG::Icon (OwnModule, 300), 1.0).GetNativeImage ();
            context.DrawImage (logo, 0.5, 0.5, 0, 4, 30, true, 1.0, 2, 0);
        }
    } banner;
    PicturePalette palette (201);
    DG::UserItem item (palette, 1);
    item.Attach (banner);
    palette.Show ();
    const std::string svg = Runner::DialogSvg (palette.GetId ());

    // <linearGradient id="ID" LINE><stop offset="0" FROM/><stop offset="1" TO/></linearGradient>
    std::string id, line, from, to;
    const size_t at = svg.find ("<linearGradient id=\"");
    ASSERT_NE (at, std::string::npos) << svg;
    SvgScan scan (svg, at);
    scan.Literal ("<linearGradient id=\"");
    ASSERT_TRUE (scan.Until ('"', &id) && !id.empty () && scan.Literal ("\" ") && scan.Until ('>', &line) &&
                 scan.Literal ("><stop offset=\"0\" ") && scan.EmptyElementRest (&from) &&
                 scan.Literal ("<stop offset=\"1\" ") && scan.EmptyElementRest (&to) &&
                 scan.Literal ("</linearGradient>"))
        << svg;
    EXPECT_EQ (Number (Attributes (line), "x1"), 0);
    EXPECT_EQ (Number (Attributes (line), "x2"), 150);
    EXPECT_EQ (Attributes (from).at ("stop-color"), "#cd7000");
    EXPECT_EQ (Attributes (to).at ("stop-color"), "#ffffff");
    EXPECT_NE (svg.find ("fill=\"url(#" + id + ")\""), std::string::npos) << svg;

    const std::vector<ShownText> texts = Texts (svg);
    ASSERT_EQ (texts.size (), 1u) << svg;
    EXPECT_EQ (texts[0].text, "https://staging.example/api");
    EXPECT_EQ (texts[0].attributes.at ("text-anchor"), "middle");
    EXPECT_EQ (Number (texts[0].attributes, "x"), 10 + 160 / 2);
    EXPECT_NEAR (Number (texts[0].attributes, "fill-opacity"), 140 / 255.0, 0.001);

    const std::vector<std::map<std::string, std::string>> images = Elements (svg, "image");
    ASSERT_EQ (images.size (), 1u) << svg;
    const Box logo = BoxOf (images[0]);
    EXPECT_EQ (logo.x, 4);
    EXPECT_EQ (logo.y, 30);
    EXPECT_EQ (logo.w, 12);
    EXPECT_EQ (logo.h, 6);
}

}  // namespace
