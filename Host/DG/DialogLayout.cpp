// Dialog layouts: the body of a 'DLG ' resource (format in Resources/README.md) read into the
// store's dialog record.
#include "DG/DialogLayout.hpp"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "Resources/ResourceStore.hpp"

namespace HostDG {

namespace {

// Accepts only a whole base-10 number that fits a short. "12" gives 12, while "", "12x"
// (characters after the digits) and "40000" (above 32767) return false and leave out unchanged.
bool ToInt (const std::string& text, long& out)
{
    if (text.empty ())
        return false;
    char* end = nullptr;
    // errno is cleared first because strtol sets it only on overflow, so a value left from an
    // earlier call would read as a failure.
    errno = 0;
    long v = std::strtol (text.c_str (), &end, 10);
    if (errno != 0 || *end != '\0' || v < -32768 || v > 32767)
        return false;
    out = v;
    return true;
}

// Works like ToInt but for doubles, with no range test beyond strtod's own overflow report through
// errno.
bool ToDouble (const std::string& text, double& out)
{
    if (text.empty ())
        return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod (text.c_str (), &end);
    if (errno != 0 || *end != '\0')
        return false;
    out = v;
    return true;
}

// A comment starts with " #" or at the line start (item texts may hold '#').
std::string StripComment (const std::string& line)
{
    std::string t = HostResources::TrimText (line);
    if (t.empty () || t[0] == '#')
        return std::string ();
    // Once "text=" appears, only a " #" before it starts a comment. One after it is part of the
    // text, so "4 LeftText 0 0 60 20 text=Item #2" keeps "Item #2".
    if (t.find ("text=") != std::string::npos) {
        size_t textPos = t.find ("text=");
        size_t hash = t.find (" #");
        if (hash != std::string::npos && hash < textPos)
            return HostResources::TrimText (t.substr (0, hash));
        return t;
    }
    size_t hash = t.find (" #");
    return hash == std::string::npos ? t : HostResources::TrimText (t.substr (0, hash));
}

}  // namespace

// Each line is a size, title or grow setting or an item definition, written into dialog as soon as
// it parses. The first bad line stops the read, with its number in error.
bool ParseLayout (const std::string& body, DialogState& dialog, std::string& error)
{
    std::istringstream in (body);
    std::string raw;
    int lineNo = 0;
    // lineNo counts every physical line, blank and comment lines included, so the number in a
    // message matches the line in the resource text.
    auto fail = [&] (const std::string& message) {
        error = "line " + std::to_string (lineNo) + ": " + message;
        return false;
    };
    while (std::getline (in, raw)) {
        ++lineNo;
        std::string line = StripComment (raw);
        if (line.empty ())
            continue;
        std::string textPart;
        bool hasText = false;
        size_t textPos = line.find ("text=");
        // text= counts only at the line start or after a space, so a word merely ending in "text="
        // is not split. Everything after it, spaces included, becomes the item's text, and the
        // words are read from what stands before it.
        if (textPos != std::string::npos && (textPos == 0 || line[textPos - 1] == ' ')) {
            textPart = HostResources::UnescapeText (line.substr (textPos + 5));
            hasText = true;
            line = HostResources::TrimText (line.substr (0, textPos));
        }
        std::istringstream words (line);
        std::vector<std::string> w;
        std::string word;
        while (words >> word)
            w.push_back (word);
        if (w.empty ())
            return fail ("text= without an item");
        if (w[0] == "size") {
            long width = 0, height = 0;
            if (w.size () != 3 || !ToInt (w[1], width) || !ToInt (w[2], height) || width < 0 || height < 0)
                return fail ("size needs a width and a height");
            dialog.width = short (width);
            dialog.height = short (height);
            continue;
        }
        if (w[0] == "title") {
            // The title is cut from the unstripped line: after trimming, the five characters of
            // "title" are dropped and the rest is unescaped, so spaces inside the title survive.
            std::string t = HostResources::TrimText (raw);
            dialog.title =
                GS::UniString (HostResources::UnescapeText (HostResources::TrimText (t.substr (5))).c_str (), CC_UTF8);
            continue;
        }
        if (w[0] == "grow") {
            long g = 0;
            // grow picks the axes a child page follows when its parent is resized: 1 horizontal, 2
            // vertical, 3 both, as used in ResizeDialog.
            if (w.size () != 2 || !ToInt (w[1], g) || g < 0 || g > 3)
                return fail ("grow needs 0 to 3");
            dialog.growType = short (g);
            continue;
        }
        // For "3 Button 10 20 80 24 font=1 text=OK", w holds seven words, the item is a Button
        // with id 3 and its text is "OK".
        long id = 0, left = 0, top = 0, width = 0, height = 0;
        if (w.size () < 6 || !ToInt (w[0], id) || id < 1)
            return fail ("an item line is: id Kind left top width height [key=value...] [text=...]");
        bool known = false;
        ItemKind kind = KindFromName (w[1], &known);
        if (!known)
            return fail ("unknown item kind " + w[1]);
        if (!ToInt (w[2], left) || !ToInt (w[3], top) || !ToInt (w[4], width) || !ToInt (w[5], height) || width < 0 ||
            height < 0)
            return fail ("bad item rectangle");
        if (dialog.items.count (short (id)) != 0)
            return fail ("item " + w[0] + " defined twice");
        std::unique_ptr<ItemState> item =
            MakeItem (short (id), kind, short (left), short (top), short (width), short (height));
        for (size_t i = 6; i < w.size (); ++i) {
            size_t eq = w[i].find ('=');
            if (eq == std::string::npos)
                return fail ("expected key=value: " + w[i]);
            std::string key = w[i].substr (0, eq);
            std::string val = w[i].substr (eq + 1);
            long n = 0;
            double d = 0.0;
            // Each option is one key=value word. A known key whose value does not parse fails like
            // an unknown key. icon takes the dialog's resource module, hostIcon the host's.
            if (key == "icon" && ToInt (val, n)) {
                item->icon = DG::Icon (dialog.resModule, short (n));
            } else if (key == "hostIcon" && ToInt (val, n)) {
                item->icon = DG::Icon (DG::HostIconModule, short (n));
            } else if (key == "font" && ToInt (val, n)) {
                item->fontStyle = short (n);
            } else if (key == "value" && ToDouble (val, d)) {
                item->value = d;
            } else if (key == "hidden" && ToInt (val, n)) {
                item->visible = n == 0;
            } else if (key == "disabled" && ToInt (val, n)) {
                item->enabled = n == 0;
            } else {
                return fail ("bad key or value: " + w[i]);
            }
        }
        if (hasText)
            item->text = GS::UniString (textPart.c_str (), CC_UTF8);
        dialog.items[short (id)] = std::move (item);
    }
    return true;
}

// List boxes get a ListState whose multiSelect follows the kind, and tree views get a TreeState;
// other kinds get neither.
std::unique_ptr<ItemState> MakeItem (short id, ItemKind kind, short left, short top, short width, short height)
{
    std::unique_ptr<ItemState> item (new ItemState ());
    item->id = id;
    item->kind = kind;
    item->left = left;
    item->top = top;
    item->width = width;
    item->height = height;
    if (kind == ItemKind::SingleSelListBox || kind == ItemKind::MultiSelListBox) {
        item->list.reset (new ListState ());
        item->list->multiSelect = kind == ItemKind::MultiSelListBox;
    }
    if (kind == ItemKind::SingleSelTreeView)
        item->tree.reset (new TreeState ());
    return item;
}

}  // namespace HostDG
