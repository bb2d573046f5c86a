/*
 * Parses the add-on's resource files from one folder into two tables: string lists keyed by list
 * id and then item number, and other resources keyed by type code and id. Load lists the folder's
 * .res files, sorts them and passes each file's text to LoadText. LoadText walks header lines,
 * END-terminated bodies and @file references, and records every problem as a "file:line: message"
 * entry instead of stopping. One process-wide Store is created lazily by Current from the folder
 * chosen with SetFolder; SetFolder drops it, so the next Current call reloads.
 */
#include "Resources/ResourceStore.hpp"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace HostResources {

namespace {

const GSType StringListType = 0x53545223;  // 'STR#'

// Binary mode keeps the bytes, carriage returns included, unchanged; this fails only when the file
// cannot be opened or the stream breaks while reading.
bool ReadWholeFile (const std::string& path, std::string& out)
{
    std::ifstream in (path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf ();
    if (in.bad ())
        return false;
    out = ss.str ();
    return true;
}

bool ParseInt (const std::string& text, Int32& value)
{
    if (text.empty ())
        return false;
    char* end = nullptr;
    // errno is cleared first because strtol only sets it on a range error. The checks then refuse
    // trailing characters, as in "12x", and values outside Int32, which matters where long is 64
    // bits.
    errno = 0;
    long v = std::strtol (text.c_str (), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<Int32> (v);
    return true;
}

std::string Trim (const std::string& s)
{
    // Only blanks and tabs count as space; a line holding nothing else becomes empty.
    size_t b = s.find_first_not_of (" \t");
    if (b == std::string::npos)
        return std::string ();
    size_t e = s.find_last_not_of (" \t");
    return s.substr (b, e - b + 1);
}

// \n, \r, \t and \\ inside a string-list text; any other backslash stays as written.
std::string Unescape (const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size (); ++i) {
        // A backslash at the very end has no following character and is kept as written.
        if (s[i] == '\\' && i + 1 < s.size ()) {
            char c = s[i + 1];
            if (c == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (c == 'r') {
                out += '\r';
                ++i;
                continue;
            }
            if (c == 't') {
                out += '\t';
                ++i;
                continue;
            }
            if (c == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::vector<std::string> SplitLines (const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets text that ends in a newline produce a last empty line, which is dropped below.
    // For example, "a\r\nb\n" gives "a" and "b", and an empty text gives no lines.
    while (start <= text.size ()) {
        size_t nl = text.find ('\n', start);
        std::string line = text.substr (start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty () && line.back () == '\r')
            line.pop_back ();
        lines.push_back (line);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    if (!lines.empty () && lines.back ().empty ())
        lines.pop_back ();
    return lines;
}

}  // namespace

std::string TrimText (const std::string& s)
{
    return Trim (s);
}

std::string UnescapeText (const std::string& s)
{
    return Unescape (s);
}

GSType TypeCode (const char* fourChars)
{
    // A null pointer counts as an empty code, so all four bytes become spaces.
    const size_t n = fourChars == nullptr ? 0 : std::char_traits<char>::length (fourChars);
    GSType code = 0;
    for (size_t i = 0; i < 4; ++i)  // shorter codes are padded with spaces ("DLG" is 'DLG ')
        code = (code << 8) | (i < n ? static_cast<unsigned char> (fourChars[i]) : static_cast<unsigned char> (' '));
    return code;
}

std::string TypeText (GSType type)
{
    std::string s;
    // Reads the bytes back most significant first, reversing TypeCode; padding spaces stay in the
    // result.
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char> ((type >> shift) & 0xFF);
    return s;
}

void Store::Clear ()
{
    strings.clear ();
    resources.clear ();
    errors.clear ();
    folderProblem.clear ();
}

void Store::AddError (const std::string& file, int line, const std::string& message)
{
    errors.push_back (file + ":" + std::to_string (line) + ": " + message);
}

void Store::Load (const std::string& dir)
{
    // Each call starts from empty, so reloading drops the strings, resources and errors read
    // before.
    Clear ();
    folder = dir;
    std::vector<std::string> names;
    if (DIR* d = opendir (dir.c_str ())) {
        while (dirent* e = readdir (d)) {
            std::string n = e->d_name;
            // Only names longer than four characters that end in ".res" are kept, so a file named
            // just ".res" is skipped; readdir's order is unspecified, hence the sort below.
            if (n.size () > 4 && n.compare (n.size () - 4, 4, ".res") == 0)
                names.push_back (n);
        }
        closedir (d);
    } else {
        folderProblem = "the resource folder \"" + dir + "\" cannot be read";
        errors.push_back (dir + ": the resource folder cannot be read");
        return;
    }
    if (names.empty ()) {
        folderProblem = "the resource folder \"" + dir + "\" holds no resource file (*.res)";
        errors.push_back (dir + ": the resource folder holds no resource file (*.res)");
        return;
    }
    // Name order decides which definition is kept when two files define the same resource or
    // string: the first file loaded wins and the later one is reported.
    std::sort (names.begin (), names.end ());
    for (const std::string& n : names) {
        std::string text;
        if (!ReadWholeFile (dir + "/" + n, text)) {
            AddError (n, 0, "cannot be read");
            continue;
        }
        LoadText (text, n, dir);
    }
}

void Store::LoadText (const std::string& text, const std::string& fileName, const std::string& baseFolder)
{
    std::vector<std::string> lines = SplitLines (text);
    size_t i = 0;
    while (i < lines.size ()) {
        // Line numbers are 1-based and taken before i advances, so messages point at the header
        // line.
        const int lineNo = static_cast<int> (i) + 1;
        std::string line = Trim (lines[i]);
        ++i;
        // Outside a body, blank lines and lines starting with # are comments.
        if (line.empty () || line[0] == '#')
            continue;

        std::istringstream header (line);
        std::string typeToken, idToken;
        header >> typeToken >> idToken;
        std::string rest;
        std::getline (header, rest);
        rest = Trim (rest);
        Int32 id = 0;
        // Codes longer than four characters cannot be packed into a GSType. After a bad header,
        // scanning resumes at the next line, so any body that follows is read line by line as
        // headers.
        if (typeToken.size () > 4 || !ParseInt (idToken, id)) {
            AddError (fileName, lineNo, "expected a resource header '<TYPE> <id> [name] [@file]'");
            continue;
        }
        const GSType type = TypeCode (typeToken.c_str ());

        std::string ref;
        // Only the last @ counts, and only when it starts a word. For "ICON 5 logo @img/logo.png"
        // the name is "logo" and the reference "img/logo.png"; in "a@b" the @ stays part of the
        // name.
        size_t at = rest.rfind ('@');
        if (at != std::string::npos && (at == 0 || rest[at - 1] == ' ' || rest[at - 1] == '\t')) {
            ref = Trim (rest.substr (at + 1));
            rest = Trim (rest.substr (0, at));
        }

        // The body runs to a line holding only END; a header with an @file reference has none.
        std::vector<std::string> body;
        if (ref.empty ()) {
            bool ended = false;
            while (i < lines.size ()) {
                // END is matched after trimming, so it may be indented; body lines themselves are
                // kept untrimmed.
                if (Trim (lines[i]) == "END") {
                    ++i;
                    ended = true;
                    break;
                }
                body.push_back (lines[i]);
                ++i;
            }
            // A missing END has consumed the rest of the file, so nothing after this header is
            // loaded from it.
            if (!ended) {
                AddError (fileName, lineNo, "resource has no END line");
                continue;
            }
        }

        if (type == StringListType) {
            if (!ref.empty ()) {
                AddError (fileName, lineNo, "a string list cannot refer to a file");
                continue;
            }
            // operator[] creates the list even when no item in the body is valid, so an empty list
            // still counts for HasStringList and Ids.
            std::map<Int32, GS::UniString>& list = strings[id];
            for (size_t k = 0; k < body.size (); ++k) {
                // Body line k sits k+1 lines below the header, which gives its line number in
                // messages.
                const int itemLine = lineNo + 1 + static_cast<int> (k);
                std::string itemText = body[k];
                size_t b = itemText.find_first_not_of (" \t");
                if (b == std::string::npos || itemText[b] == '#')
                    continue;
                itemText = itemText.substr (b);
                size_t sp = itemText.find_first_of (" \t");
                Int32 item = 0;
                // Item numbers start at 1. The text starts right after the one separator that
                // follows the number, so further leading blanks stay in it, and a line holding
                // only a number defines an empty string.
                if (!ParseInt (itemText.substr (0, sp), item) || item < 1) {
                    AddError (fileName, itemLine, "expected '<item number> <text>'");
                    continue;
                }
                std::string value = sp == std::string::npos ? std::string () : itemText.substr (sp + 1);
                // A repeated item number in one list is reported and the first text is kept.
                if (list.count (item) != 0) {
                    AddError (fileName, itemLine,
                              "string " + std::to_string (id) + "/" + std::to_string (item) + " is defined twice");
                    continue;
                }
                std::string utf8 = Unescape (value);
                // Escapes are resolved before the bytes are decoded as UTF-8.
                list[item] = GS::UniString::FromUTF8Buffer (utf8.data (), static_cast<USize> (utf8.size ()));
            }
            continue;
        }

        Resource r;
        r.type = type;
        r.id = id;
        r.name = rest;
        r.sourceFile = fileName;
        if (!ref.empty ()) {
            // An absolute reference is used as written; a relative one is joined to the folder the
            // files were read from.
            r.path = ref[0] == '/' ? ref : baseFolder + "/" + ref;
            if (!ReadWholeFile (r.path, r.bytes)) {
                AddError (fileName, lineNo, "referenced file '" + ref + "' cannot be read");
                continue;
            }
        } else {
            // Each inline line is kept as written plus a line feed, so a non-empty body always
            // ends with "\n".
            for (const std::string& b : body)
                r.bytes += b + "\n";
        }
        auto key = std::make_pair (type, id);
        // The duplicate check runs after the content is read, so a duplicate whose referenced file
        // is unreadable is reported as unreadable instead.
        if (resources.count (key) != 0) {
            AddError (fileName, lineNo,
                      "resource " + TypeText (type) + " " + std::to_string (id) + " is defined twice");
            continue;
        }
        resources.emplace (key, std::move (r));
    }
}

const GS::UniString* Store::FindString (Int32 listId, Int32 item) const
{
    auto l = strings.find (listId);
    if (l == strings.end ())
        return nullptr;
    auto it = l->second.find (item);
    return it == l->second.end () ? nullptr : &it->second;
}

const Resource* Store::Find (GSType type, Int32 id) const
{
    auto it = resources.find (std::make_pair (type, id));
    return it == resources.end () ? nullptr : &it->second;
}

std::vector<Int32> Store::Ids (GSType type) const
{
    std::vector<Int32> ids;
    // String lists live in their own table, so the string-list type returns list ids. Both tables
    // are ordered maps, so ids come back ascending.
    if (type == StringListType) {
        for (const auto& l : strings)
            ids.push_back (l.first);
        return ids;
    }
    for (const auto& r : resources)
        if (r.first.first == type)
            ids.push_back (r.first.second);
    return ids;
}

namespace {

struct Holder {
    std::unique_ptr<Store> store;
    std::string folder;
};

Holder& TheHolder ()
{
    static Holder holder;
    return holder;
}

}  // namespace

std::string DefaultFolder ()
{
    // A non-empty OLV_RESOURCES_DIR wins over the build-time source folder; without either, the
    // relative folder "Resources" is resolved against the working directory.
    const char* env = std::getenv ("OLV_RESOURCES_DIR");
    if (env != nullptr && *env != '\0')
        return env;
#ifdef OLV_SOURCE_DIR
    return std::string (OLV_SOURCE_DIR) + "/Resources";
#else
    return "Resources";
#endif
}

Store& Current ()
{
    Holder& h = TheHolder ();
    // The store is built on the first call and reused until SetFolder drops it; an empty chosen
    // folder means DefaultFolder is consulted at that moment.
    if (!h.store) {
        h.store.reset (new Store);
        h.store->Load (h.folder.empty () ? DefaultFolder () : h.folder);
        // Without its resources an add-on starts with no name, menu texts or dialogs and says nothing itself:
        // the host tells on its error output where it looked.
        if (!h.store->FolderProblem ().empty ()) {
            const char* env = std::getenv ("OLV_RESOURCES_DIR");
            // The folder came from the environment only when no folder was set and the variable is
            // non-empty, and only then does the message say so.
            const bool fromEnvironment = h.folder.empty () && env != nullptr && *env != '\0';
            std::fprintf (stderr, "host: %s, so the add-on's texts, menus and dialogs are missing%s\n",
                          h.store->FolderProblem ().c_str (), fromEnvironment ? " (OLV_RESOURCES_DIR names it)" : "");
        }
    }
    return *h.store;
}

void SetFolder (const std::string& folder)
{
    Holder& h = TheHolder ();
    h.folder = folder;
    // The old store is destroyed here, so references taken from Current before this call must not
    // be used afterwards; the reload happens on the next Current call.
    h.store.reset ();
}

}  // namespace HostResources
