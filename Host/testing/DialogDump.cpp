// A dialog as plain text: for test failure messages and the runner's transcript.
#include "HostTest/Dialogs.hpp"

#include <cstdio>
#include <sstream>

#include "DG/DialogStore.hpp"

namespace HostTest {

namespace {

// Escapes newlines as \n and double quotes as \" so each item stays on one transcript line. Other
// characters, backslashes included, pass through unchanged.
std::string Quote (const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

// Gives an empty text for an empty icon, and otherwise a text with a leading space, e.g. "
// icon=pixels16x16" for a pixel icon or " hostIcon=7" for a host resource. The state icon line
// relies on that leading space.
std::string IconText (const DG::Icon& icon)
{
    if (icon.IsEmpty ())
        return std::string ();
    if (icon.GetPixels () != nullptr)
        return " icon=pixels" + std::to_string (icon.GetPixelWidth ()) + "x" + std::to_string (icon.GetPixelHeight ());
    return std::string (icon.IsHostIcon () ? " hostIcon=" : " icon=") + std::to_string (icon.GetResourceId ());
}

std::string ColorText (const Gfx::Color& c)
{
    char buf[32];
    // Gives two hex digits per channel in the order red, green, blue, alpha, e.g. 255, 0, 0, 255
    // gives "#FF0000FF".
    std::snprintf (buf, sizeof buf, "#%02X%02X%02X%02X", c.GetRed (), c.GetGreen (), c.GetBlue (), c.GetAlpha ());
    return buf;
}

std::string Number (double v)
{
    char buf[32];
    // %g drops trailing zeros: 1.0 prints as "1" and 0.5 as "0.5", while very large or small
    // values switch to exponent form.
    std::snprintf (buf, sizeof buf, "%g", v);
    return buf;
}

void DumpItem (std::ostringstream& out, short dialogId, short itemId, const std::string& indent)
{
    // Uses both the test view (rect, text, flags) and the store state. The store state gives the
    // kind name, Unknown when it is missing, and the list, tree and drawing details. Attributes
    // print only when they differ from their defaults.
    ItemInfo item = GetItem (dialogId, itemId);
    const HostDG::ItemState* state = HostDG::GetStore ().FindItem (dialogId, itemId);
    out << indent << "item " << itemId << " "
        << HostDG::KindName (state != nullptr ? state->kind : HostDG::ItemKind::Unknown) << " (" << item.rect.GetLeft ()
        << "," << item.rect.GetTop () << " " << item.rect.GetWidth () << "x" << item.rect.GetHeight () << ")";
    // The password prints as one asterisk per UTF-16 unit, so "abc" shows as "***". An empty
    // password prints nothing.
    if (item.kind == ItemKind::PasswordEdit && state != nullptr) {
        // The transcript of a run must not carry a typed password.
        if (!state->text.IsEmpty ())
            out << " " << Quote (std::string (state->text.GetLength (), '*'));
    } else if (!item.text.empty ()) {
        out << " " << Quote (item.text);
    }
    // A value prints only for numeric edits and checkboxes. A popup's choice shows through the "*
    // " marker on its entries instead.
    switch (item.kind) {
        case ItemKind::RealEdit:
        case ItemKind::IntEdit:
        case ItemKind::CheckBox:
            out << " value=" << Number (item.value);
            break;
        default:
            break;
    }
    if (!item.hint.empty ())
        out << " hint=" << Quote (item.hint);
    out << IconText (item.icon);
    if (item.fontStyle != 0)
        out << " font=" << item.fontStyle;
    if (!item.enabled)
        out << " disabled";
    if (!item.visible)
        out << " hidden";
    if (item.focused)
        out << " focused";
    out << "\n";
    if (item.kind == ItemKind::PopUp || item.kind == ItemKind::UCPopup) {
        for (size_t i = 0; i < item.entries.size (); ++i) {
            const EntryInfo& e = item.entries[i];
            // Entries number from 1, matching selectedEntry. A separator prints "----" in place of
            // its text.
            out << indent << "  " << (short (i + 1) == item.selectedEntry ? "* " : "  ") << (i + 1) << " "
                << (e.separator ? std::string ("----") : Quote (e.text)) << " value=" << e.value << IconText (e.icon);
            if (e.style != 0)
                out << " style=" << e.style;
            out << "\n";
        }
    }
    // Lists print only when the store holds list state for the item: first the header cells, then
    // the tab fields as begin-end pairs, then one line per row.
    if (state != nullptr && state->list != nullptr) {
        ListInfo list = GetList (dialogId, itemId);
        if (!list.header.empty ()) {
            out << indent << "  header:";
            for (const HeaderInfo& h : list.header) {
                out << " [" << Quote (h.text) << " " << h.size << IconText (h.icon);
                if (h.style != 0)
                    out << " style=" << h.style;
                out << "]";
            }
            out << "\n";
        }
        if (!list.tabFields.empty ()) {
            out << indent << "  tabs:";
            for (const TabFieldInfo& t : list.tabFields) {
                out << " " << t.begin << "-" << t.end;
                if (t.onTabItem != 0)
                    out << "(item " << t.onTabItem << ")";
            }
            out << "\n";
        }
        for (size_t r = 0; r < list.rows.size (); ++r) {
            const RowInfo& row = list.rows[r];
            // Rows number from 1, and a selected row gets a leading "* ".
            out << indent << "  " << (row.selected ? "* " : "  ") << "row " << (r + 1) << ":";
            if (row.separator)
                out << " ----";
            for (const CellInfo& c : row.cells) {
                out << " | " << Quote (c.text) << IconText (c.icon);
                if (c.hasBackground)
                    out << " bg=" << ColorText (c.background);
                if (c.fontStyle != 0)
                    out << " style=" << c.fontStyle;
            }
            if (row.value != 0)
                out << " value=" << row.value;
            if (row.hasColor)
                out << " color=" << ColorText (row.color);
            if (row.status != 0)
                out << " status=" << row.status;
            if (row.fontStyle != 0)
                out << " style=" << row.fontStyle;
            out << "\n";
        }
    }
    if (state != nullptr && state->tree != nullptr) {
        for (const NodeInfo& n : GetTree (dialogId, itemId).nodes) {
            // Nodes come in GetTree's depth-first order, indented two spaces per depth level.
            out << indent << "  " << (n.selected ? "* " : "  ") << std::string (size_t (n.depth) * 2, ' ') << "node "
                << n.id << " " << Quote (n.text) << IconText (n.normalIcon);
            if (!n.stateIcon.IsEmpty ())
                out << " state" << IconText (n.stateIcon).substr (1);
            if (n.value != 0)
                out << " value=" << n.value;
            if (n.fontStyle != 0)
                out << " style=" << n.fontStyle;
            if (n.status != 0)
                out << " status=" << n.status;
            if (n.expanded)
                out << " expanded";
            out << "\n";
        }
    }
    // Prints only the count of recorded drawing calls, not the calls themselves.
    if (state != nullptr && !state->drawing.empty ())
        out << indent << "  drew " << state->drawing.size () << " calls\n";
}

void DumpOne (std::ostringstream& out, short dialogId, const std::string& indent)
{
    DialogInfo d = GetDialog (dialogId);
    // A default DialogInfo has id 0, which is how an unknown dialog id shows up here.
    if (d.id == 0) {
        out << indent << "no dialog " << dialogId << "\n";
        return;
    }
    out << indent << d.kind << " " << d.id;
    if (d.resId != 0)
        out << " res " << d.resId;
    if (!d.guid.empty ())
        out << " {" << d.guid << "}";
    if (!d.title.empty ())
        out << " " << Quote (d.title);
    if (!d.panelTitle.empty ())
        out << " panel " << Quote (d.panelTitle);
    // Prints "shown" when visible, "hidden" when open but not visible, and "closed" when neither.
    out << " " << d.width << "x" << d.height << (d.visible ? " shown" : d.open ? " hidden" : " closed");
    if (!d.enabled)
        out << " disabled";
    if (!d.exists)
        out << " removed";
    out << "\n";
    for (short itemId : d.itemIds)
        DumpItem (out, dialogId, itemId, indent + "  ");
}

}  // namespace

std::string DumpDialog (short dialogId)
{
    // Pending store work is applied first so the text reflects changes still queued.
    HostDG::GetStore ().ProcessPending ();
    std::ostringstream out;
    DumpOne (out, dialogId, "");
    // Pages of the dialog follow it, indented four spaces.
    for (short page : HostDG::GetStore ().ChildPages (dialogId))
        DumpOne (out, page, "    ");
    return out.str ();
}

std::string DumpDialogs ()
{
    std::string all;
    for (short id : HostDG::GetStore ().DialogIds ()) {
        const HostDG::DialogState* d = HostDG::GetStore ().Find (id);
        // Only dialogs without a parent are dumped here, so each page appears once, under its
        // parent.
        if (d != nullptr && d->parentId == 0)
            all += DumpDialog (id);
    }
    return all;
}

}  // namespace HostTest
