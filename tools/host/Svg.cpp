#include "Svg.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "HostTest/Dialogs.hpp"

namespace Runner {

namespace {

using HostTest::ItemKind;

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
                out += ' ';
                break;
            default:
                if (static_cast<unsigned char> (c) >= 0x20 || c == '\t')
                    out += c;
        }
    }
    return out;
}

std::string Colour (const Gfx::Color& c)
{
    char text[48];
    std::snprintf (text, sizeof text, "rgba(%u,%u,%u,%.3f)", c.GetRed (), c.GetGreen (), c.GetBlue (),
                   c.GetAlpha () / 255.0);
    return text;
}

std::string IconLabel (const DG::Icon& icon)
{
    if (icon.IsEmpty ())
        return std::string ();
    if (icon.GetPixels () != nullptr)
        return "img";
    return (icon.IsHostIcon () ? "h" : "") + std::to_string (icon.GetResourceId ());
}

class Picture {
public:
    std::ostringstream body;
    int width = 0;
    int height = 0;
    int clips = 0;

    // What is drawn until EndClip shows only inside the rectangle, as a list shows only its visible part.
    void BeginClip (double x, double y, double w, double h)
    {
        ++clips;
        body << "<clipPath id=\"c" << clips << "\"><rect x=\"" << x << "\" y=\"" << y << "\" width=\""
             << std::max (0.0, w) << "\" height=\"" << std::max (0.0, h) << "\"/></clipPath>\n<g clip-path=\"url(#c"
             << clips << ")\">\n";
    }
    void EndClip () { body << "</g>\n"; }

    void Grow (int right, int bottom)
    {
        width = std::max (width, right);
        height = std::max (height, bottom);
    }

    void Rect (double x, double y, double w, double h, const std::string& fill, const std::string& stroke,
               const std::string& extra = std::string ())
    {
        body << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << std::max (0.0, w) << "\" height=\""
             << std::max (0.0, h) << "\" fill=\"" << fill << "\" stroke=\"" << stroke << "\"" << extra << "/>\n";
        Grow (static_cast<int> (x + w) + 1, static_cast<int> (y + h) + 1);
    }

    void Text (double x, double y, const std::string& text, int size = 11, const std::string& colour = "#222",
               bool bold = false, double clipWidth = 0.0)
    {
        if (text.empty ())
            return;
        std::string shown = text;
        // A plain cut at the width a character of this size takes, whole UTF-8 characters only.
        if (clipWidth > 0.0) {
            const size_t fits = static_cast<size_t> (std::max (1.0, clipWidth / (size * 0.6)));
            size_t chars = 0, i = 0;
            for (; i < shown.size (); ++i) {
                if ((static_cast<unsigned char> (shown[i]) & 0xC0) != 0x80 && chars++ == fits)
                    break;
            }
            if (i < shown.size ())
                shown = shown.substr (0, i) + "…";
        }
        body << "<text x=\"" << x << "\" y=\"" << y << "\" font-family=\"Arial, sans-serif\" font-size=\"" << size
             << "\" fill=\"" << colour << "\"" << (bold ? " font-weight=\"bold\"" : "") << ">" << Escape (shown)
             << "</text>\n";
    }

    void IconBox (double x, double y, const DG::Icon& icon)
    {
        const std::string label = IconLabel (icon);
        if (label.empty ())
            return;
        Rect (x, y, 16, 16, "#e8eef8", "#7a8bb0");
        Text (x + 1, y + 11, label, 6, "#334");
    }
};

void DrawUserItem (Picture& p, short dialogId, short itemId, double ox, double oy)
{
    std::vector<HostTest::DrawCall> calls = HostTest::GetDrawing (dialogId, itemId);
    std::string fill = "#000";
    std::string path;
    for (const HostTest::DrawCall& c : calls) {
        switch (c.kind) {
            case HostTest::DrawCall::SetForeColor:
            case HostTest::DrawCall::SetFillColor:
                fill = Colour (c.color);
                break;
            case HostTest::DrawCall::SetFillEffect:
                fill = Colour (c.color);  // the gradient's start colour stands for the effect
                break;
            case HostTest::DrawCall::BeginPolygon:
                path.clear ();
                break;
            case HostTest::DrawCall::MoveTo:
            case HostTest::DrawCall::LineTo:
                path += (path.empty () ? "M" : " L") + std::to_string (ox + c.x) + "," + std::to_string (oy + c.y);
                break;
            case HostTest::DrawCall::EndPolygon:
                if (!path.empty ())
                    p.body << "<path d=\"" << path << " Z\" fill=\"" << fill << "\"/>\n";
                path.clear ();
                break;
            case HostTest::DrawCall::FillRect:
                p.Rect (ox + c.x, oy + c.y, c.x2 - c.x, c.y2 - c.y, fill, "none");
                break;
            case HostTest::DrawCall::FrameRect:
                p.Rect (ox + c.x, oy + c.y, c.x2 - c.x, c.y2 - c.y, "none", fill);
                break;
            case HostTest::DrawCall::Text:
                p.Text (ox + c.x, oy + c.y + std::max (10.0, c.fontSize), c.text,
                        static_cast<int> (std::max (8.0, c.fontSize)), fill,
                        (c.fontStyle & 1) != 0 || c.fontStyle == 16, c.width);
                break;
            case HostTest::DrawCall::Image: {
                const double w = c.imageWidth * c.scaleX;
                const double h = c.imageHeight * c.scaleY;
                p.Rect (ox + c.x, oy + c.y, w, h, "#dde", "#889");
                p.Text (ox + c.x + 2, oy + c.y + std::min (h, 12.0), "image " + std::to_string (c.imageIconId), 8,
                        "#334");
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
    p.Rect (x, y, w, h, "#fff", "#888");
    p.BeginClip (x, y, w, h);
    double top = y;
    const double rowHeight = list.rowHeight > 0 ? list.rowHeight : 18;
    if (!list.header.empty ()) {
        double hx = x;
        for (const HostTest::HeaderInfo& header : list.header) {
            p.Rect (hx, top, header.size, rowHeight, "#eee", "#aaa");
            p.IconBox (hx + 1, top + 1, header.icon);
            p.Text (hx + (header.icon.IsEmpty () ? 3 : 19), top + 13, header.text, 10, "#222", header.style == 16,
                    header.size - 6);
            hx += header.size;
        }
        top += rowHeight;
    }
    for (size_t r = 0; r < list.rows.size () && top + rowHeight <= y + h + 0.5; ++r) {
        const HostTest::RowInfo& row = list.rows[r];
        if (row.selected)
            p.Rect (x, top, w, rowHeight, "#cfe0ff", "none");
        else if (row.hasColor)
            p.Rect (x, top, w, rowHeight, Colour (row.color), "none");
        for (size_t k = 0; k < row.cells.size () && k < list.tabFields.size (); ++k) {
            const HostTest::CellInfo& cell = row.cells[k];
            const HostTest::TabFieldInfo& field = list.tabFields[k];
            const double cx = x + field.begin;
            const double cw = field.end - field.begin;
            if (cell.hasBackground)
                p.Rect (cx, top, cw, rowHeight, Colour (cell.background), "none");
            p.IconBox (cx + 1, top + 1, cell.icon);
            p.Text (cx + (cell.icon.IsEmpty () ? 3 : 19), top + 13, cell.text, 10, row.status == 2 ? "#999" : "#222",
                    cell.fontStyle == 16 || row.fontStyle == 16, cw - 6);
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
    p.Rect (x, y, w, h, "#fff", "#888");
    p.BeginClip (x, y, w, h);
    double top = y;
    // Only nodes whose ancestors are all expanded are on the screen.
    std::vector<bool> shownAtDepth;
    for (const HostTest::NodeInfo& node : tree.nodes) {
        shownAtDepth.resize (node.depth + 1);
        const bool shown = node.depth == 0 || (shownAtDepth[node.depth - 1]);
        if (shownAtDepth.size () < static_cast<size_t> (node.depth + 2))
            shownAtDepth.resize (node.depth + 2);
        shownAtDepth[node.depth] = shown && node.expanded;
        if (!shown || top + 18 > y + h + 0.5)
            continue;
        const double nx = x + 4 + node.depth * 14;
        if (node.selected)
            p.Rect (x, top, w, 18, "#cfe0ff", "none");
        double tx = nx;
        if (!node.stateIcon.IsEmpty ()) {
            p.IconBox (tx, top + 1, node.stateIcon);
            tx += 18;
        }
        if (!node.normalIcon.IsEmpty ()) {
            p.IconBox (tx, top + 1, node.normalIcon);
            tx += 18;
        }
        p.Text (tx + 2, top + 13, node.text, 10, node.status == 2 ? "#999" : "#222", node.fontStyle == 16,
                x + w - tx - 4);
        top += 18;
    }
    p.EndClip ();
}

void DrawItem (Picture& p, short dialogId, const HostTest::ItemInfo& item, double ox, double oy)
{
    if (!item.exists || !item.visible)
        return;
    const double x = ox + item.rect.GetLeft ();
    const double y = oy + item.rect.GetTop ();
    const double w = item.rect.GetWidth ();
    const double h = item.rect.GetHeight ();
    const std::string ink = item.enabled ? "#222" : "#999";
    const bool bold = item.fontStyle == 16;
    switch (item.kind) {
        case ItemKind::Button:
        case ItemKind::IconButton:
            p.Rect (x, y, w, h, "#f4f4f4", "#777", " rx=\"4\"");
            p.IconBox (x + 2, y + (h - 16) / 2, item.icon);
            p.Text (x + (item.icon.IsEmpty () ? 6 : 20), y + h / 2 + 4, item.text, 11, ink, bold, w - 8);
            break;
        case ItemKind::TextEdit:
        case ItemKind::RealEdit:
        case ItemKind::IntEdit:
        case ItemKind::SearchEdit:
            p.Rect (x, y, w, h, "#fff", "#999");
            if (item.text.empty () && item.hintState)
                p.Text (x + 4, y + h / 2 + 4, item.hint, 11, "#aaa", false, w - 8);
            else
                p.Text (x + 4, y + h / 2 + 4, item.text, 11, ink, bold, w - 8);
            break;
        case ItemKind::PasswordEdit:
            p.Rect (x, y, w, h, "#fff", "#999");
            p.Text (x + 4, y + h / 2 + 4, std::string (std::min<size_t> (item.text.size (), 20), '*'), 11, ink);
            break;
        case ItemKind::LeftText:
        case ItemKind::RightText:
        case ItemKind::CenterText:
        case ItemKind::GroupBox:
            p.Text (x, y + std::min (h, 14.0) - 2, item.text, 11, ink, bold, w);
            break;
        case ItemKind::CheckBox:
            p.Rect (x, y + (h - 12) / 2, 12, 12, item.value != 0.0 ? "#4a7" : "#fff", "#777");
            p.Text (x + 16, y + h / 2 + 4, item.text, 11, ink, bold, w - 16);
            break;
        case ItemKind::PopUp:
        case ItemKind::UCPopup: {
            p.Rect (x, y, w, h, "#fafafa", "#888", " rx=\"3\"");
            std::string shown;
            DG::Icon icon;
            if (item.selectedEntry >= 1 && static_cast<size_t> (item.selectedEntry) <= item.entries.size ()) {
                shown = item.entries[item.selectedEntry - 1].text;
                icon = item.entries[item.selectedEntry - 1].icon;
            }
            p.IconBox (x + 2, y + (h - 16) / 2, icon);
            p.Text (x + (icon.IsEmpty () ? 5 : 20), y + h / 2 + 4, shown, 11, ink, bold, w - 24);
            p.Text (x + w - 12, y + h / 2 + 4, "▾", 11, ink);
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
            p.Rect (x, y, w, h, "#ccc", "none");
            break;
        case ItemKind::Separator:
            p.Rect (x, y, w, h, "#bbb", "none");
            break;
        case ItemKind::IconItem:
            p.IconBox (x, y, item.icon);
            break;
        case ItemKind::UserItem:
            p.Rect (x, y, w, h, "none", "#ddd");
            DrawUserItem (p, dialogId, item.id, x, y);
            break;
        case ItemKind::Unknown:
            p.Rect (x, y, w, h, "none", "#f0f");
            break;
    }
    if (!item.enabled && item.kind != ItemKind::LeftText && item.kind != ItemKind::RightText &&
        item.kind != ItemKind::CenterText)
        p.Rect (x, y, w, h, "rgba(255,255,255,0.45)", "none");
}

void DrawPanel (Picture& p, short dialogId, double ox, double oy, const std::string& caption)
{
    const HostTest::DialogInfo info = HostTest::GetDialog (dialogId);
    if (!caption.empty ()) {
        p.Rect (ox, oy - 18, info.width, 18, info.enabled ? "#dfe6ee" : "#eceff2", "#9aa");
        p.Text (ox + 6, oy - 5, caption, 11, info.enabled ? "#123" : "#889", true, info.width - 12);
    }
    p.Rect (ox, oy, info.width, info.height, "#f7f7f7", "#bbb");
    for (const short id : info.itemIds)
        DrawItem (p, dialogId, HostTest::GetItem (dialogId, id), ox, oy);
    if (!info.enabled)
        p.Rect (ox, oy, info.width, info.height, "rgba(230,230,230,0.55)", "none");
}

}  // namespace

std::string DialogSvg (short dialogId)
{
    Picture p;
    const HostTest::DialogInfo dialog = HostTest::GetDialog (dialogId);
    if (!dialog.exists)
        return std::string ();
    const double margin = 10;
    const std::string title = !dialog.title.empty () ? dialog.title
                              : dialog.resId != 0    ? "dialog " + std::to_string (dialog.resId)
                                                     : "dialog " + dialog.guid;
    p.Rect (0, 0, std::max<int> (dialog.width, 200) + 2 * margin, 26, "#3b4a5a", "none");
    p.Text (margin, 17, title, 13, "#fff", true);
    double y = 26 + margin;
    const std::vector<short> pages = HostTest::SurfacePages (dialogId);
    if (pages.empty ()) {
        DrawPanel (p, dialogId, margin, y, std::string ());
    } else {
        for (const short page : pages) {
            const HostTest::DialogInfo info = HostTest::GetDialog (page);
            const bool captioned = !info.panelTitle.empty ();
            if (captioned)
                y += 18;
            DrawPanel (p, page, margin, y, info.panelTitle);
            y += info.height + 6;
        }
    }
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << p.width + margin << "\" height=\""
        << p.height + margin << "\" viewBox=\"0 0 " << p.width + margin << " " << p.height + margin << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n"
        << p.body.str () << "</svg>\n";
    return out.str ();
}

}  // namespace Runner
