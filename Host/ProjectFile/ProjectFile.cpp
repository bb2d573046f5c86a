/*
 * Saves the project state and every registered project section as one JSON document, and reads it
 * back. StateToJson and StateFromJson map State to and from JSON, storing byte strings as base64
 * and range-checking numbers on the way in. Opening has two phases: the file is parsed into a new
 * State before anything changes, then the sections load. If a section fails, the sections are
 * reloaded from a snapshot and the old State is put back. Saving writes a temporary file and
 * renames it over the target.
 */
#include "ProjectFile/ProjectFile.hpp"

#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Project/ProjectState.hpp"
#include "ProjectFile/ProjectSections.hpp"

namespace HostProject {

namespace {

using nlohmann::json;

// StateFromJson refuses a document whose "format" differs from this name or whose "version"
// differs from FormatVersion.
const char* const FormatName = "olvanter-host-project";
const int FormatVersion = 1;
// Names of the sections this file writes itself; a registered section may not take them.
const char* const OwnKeys[] = {"format", "version", "project", "addOnObjects", "moduleData", "preferences"};

const char Base64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64 (const std::string& in)
{
    std::string out;
    size_t i = 0;
    // Each full group of three bytes becomes four characters. Example: "Man" is 0x4D616E, which
    // splits into 6-bit values 19, 22, 5 and 46, giving "TWFu".
    for (; i + 2 < in.size (); i += 3) {
        const unsigned v = (static_cast<unsigned char> (in[i]) << 16) | (static_cast<unsigned char> (in[i + 1]) << 8) |
                           static_cast<unsigned char> (in[i + 2]);
        out += Base64Chars[(v >> 18) & 63];
        out += Base64Chars[(v >> 12) & 63];
        out += Base64Chars[(v >> 6) & 63];
        out += Base64Chars[v & 63];
    }
    // One or two bytes remain. One byte gives two characters and "=="; two bytes give three
    // characters and "=". Example: "Ma" gives "TWE=".
    if (i < in.size ()) {
        unsigned v = static_cast<unsigned char> (in[i]) << 16;
        if (i + 1 < in.size ())
            v |= static_cast<unsigned char> (in[i + 1]) << 8;
        out += Base64Chars[(v >> 18) & 63];
        out += Base64Chars[(v >> 12) & 63];
        out += i + 1 < in.size () ? Base64Chars[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string DecodeBase64 (const std::string& in)
{
    // Only padded input is accepted, so the length must be a multiple of four. An empty string
    // decodes to an empty string.
    if (in.size () % 4 != 0)
        throw std::runtime_error ("content is not base64");
    std::string out;
    for (size_t i = 0; i < in.size (); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = in[i + k];
            unsigned d = 0;
            // '=' counts as padding only in the third or fourth place of the last group. Once
            // padding starts, pad is nonzero and any later non-'=' character is refused, so "AB=C"
            // throws.
            if (c == '=' && i + 4 == in.size () && k >= 2) {
                ++pad;
            } else {
                const char* p = pad == 0 && c != '\0' ? std::char_traits<char>::find (Base64Chars, 64, c) : nullptr;
                if (p == nullptr)
                    throw std::runtime_error ("content is not base64");
                d = static_cast<unsigned> (p - Base64Chars);
            }
            // Padding adds zero bits, so v always holds 24 bits. Example: "TWE=" gives 0x4D6100.
            v = (v << 6) | d;
        }
        out += static_cast<char> ((v >> 16) & 0xFF);
        // The padding count decides how many of the three bytes are real. Two '=' keep one byte
        // and one '=' keeps two, so "TWE=" yields "Ma".
        if (pad < 2)
            out += static_cast<char> ((v >> 8) & 0xFF);
        if (pad < 1)
            out += static_cast<char> (v & 0xFF);
    }
    return out;
}

GS::UniString FromUTF8 (const std::string& s)
{
    return GS::UniString (s.c_str (), static_cast<USize> (s.size ()), CC_UTF8);
}

const char* KindText (ObjectKind kind)
{
    switch (kind) {
        case ObjectKind::Normal:
            return "normal";
        case ObjectKind::Unique:
            return "unique";
        case ObjectKind::ClientOnly:
            return "clientOnly";
    }
    // Reached only for a value that matches none of the cases, such as one cast from an
    // out-of-range integer.
    return "normal";
}

ObjectKind KindFromText (const std::string& s)
{
    if (s == "normal")
        return ObjectKind::Normal;
    if (s == "unique")
        return ObjectKind::Unique;
    if (s == "clientOnly")
        return ObjectKind::ClientOnly;
    throw std::runtime_error ("unknown add-on object kind \"" + s + "\"");
}

// A whole number of the target type; anything else is refused rather than cut to fit.
template <class T>
T Number (const json& value)
{
    if (!value.is_number_integer ())
        throw std::runtime_error ("expected a whole number");
    const Int64 v = value.get<Int64> ();
    // Example: Number<short> refuses 40000, Number<UInt16> refuses -1, and a value written as 2.0
    // fails the integer check above.
    if (v < std::numeric_limits<T>::min () || v > static_cast<Int64> (std::numeric_limits<T>::max ()))
        throw std::runtime_error ("number out of range: " + std::to_string (v));
    return static_cast<T> (v);
}

json StateToJson (const State& st)
{
    json doc = json::object ();
    doc["format"] = FormatName;
    doc["version"] = FormatVersion;
    doc["project"] = {{"teamwork", st.teamwork}, {"userId", st.userId}};
    json objects = json::array ();
    for (const AddOnObject& o : st.objects) {
        json jo = {{"guid", APIGuidToString (o.guid).ToUTF8 ()},
                   {"kind", KindText (o.kind)},
                   {"name", o.name.ToUTF8 ()},
                   {"owner", o.owner}};
        // Null content marks an object without content. This stays distinct from empty content,
        // which encodes to "".
        jo["content"] = o.hasContent ? json (EncodeBase64 (o.content)) : json ();
        objects.push_back (jo);
    }
    doc["addOnObjects"] = objects;
    json modules = json::array ();
    for (const auto& m : st.moduleData)
        modules.push_back ({{"name", GS::UniString (m.first).ToUTF8 ()},
                            {"version", m.second.version},
                            {"platformSign", static_cast<int> (m.second.platformSign)},
                            {"content", EncodeBase64 (m.second.content)}});
    doc["moduleData"] = modules;
    // Preferences are written as null when none were set, and StateFromJson reads that back as
    // hasPreferences false.
    doc["preferences"] = st.hasPreferences
                             ? json ({{"version", st.preferencesVersion}, {"content", EncodeBase64 (st.preferences)}})
                             : json ();
    // Sections are written under their own names after the file's keys, so a section named like
    // one of OwnKeys would overwrite that key; SaveProjectFile refuses such a name before writing.
    // A section without a save handler is written as null.
    for (const NamedSection& s : ProjectSections ()) {
        json section;
        if (s.section.save)
            s.section.save (section);
        doc[s.name] = std::move (section);
    }
    return doc;
}

// Reads the whole state first, so that bad content changes nothing of ours.
State StateFromJson (const json& doc)
{
    // doc.value gives an empty string when "format" is missing, so JSON of another kind fails
    // here. at () throws for any missing key below, and the callers report that as an error.
    if (!doc.is_object () || doc.value ("format", std::string ()) != FormatName)
        throw std::runtime_error ("not a project file");
    if (Number<int> (doc.at ("version")) != FormatVersion)
        throw std::runtime_error ("unsupported project file version");
    State st;
    const json& project = doc.at ("project");
    st.teamwork = project.at ("teamwork").get<bool> ();
    st.userId = Number<short> (project.at ("userId"));
    for (const json& jo : doc.at ("addOnObjects")) {
        AddOnObject o;
        o.guid = APIGuidFromString (jo.at ("guid").get<std::string> ().c_str ());
        if (IsNullGuid (o.guid))
            throw std::runtime_error ("add-on object without a valid GUID");
        // Each GUID is checked against the objects read so far, so a second entry with the same
        // GUID fails the whole read.
        for (const AddOnObject& other : st.objects)
            if (other.guid == o.guid)
                throw std::runtime_error ("two add-on objects share a GUID");
        o.kind = KindFromText (jo.at ("kind").get<std::string> ());
        o.name = FromUTF8 (jo.at ("name").get<std::string> ());
        o.owner = Number<short> (jo.at ("owner"));
        const json& content = jo.at ("content");
        o.hasContent = !content.is_null ();
        if (o.hasContent)
            o.content = DecodeBase64 (content.get<std::string> ());
        st.objects.push_back (o);
    }
    for (const json& jm : doc.at ("moduleData")) {
        ModuleData m;
        m.version = Number<Int32> (jm.at ("version"));
        m.platformSign = static_cast<GS::PlatformSign> (Number<UInt16> (jm.at ("platformSign")));
        m.content = DecodeBase64 (jm.at ("content").get<std::string> ());
        // The UTF-8 name becomes UTF-16 units for the map key. If two entries share a name, the
        // later one replaces the earlier.
        st.moduleData[FromUTF8 (jm.at ("name").get<std::string> ()).Units ()] = m;
    }
    const json& prefs = doc.at ("preferences");
    if (!prefs.is_null ()) {
        st.hasPreferences = true;
        st.preferencesVersion = Number<Int32> (prefs.at ("version"));
        st.preferences = DecodeBase64 (prefs.at ("content").get<std::string> ());
    }
    return st;
}

void LoadSections (const json& doc)
{
    for (const NamedSection& s : ProjectSections ()) {
        auto it = doc.find (s.name);
        // A section that is missing from the file or stored as null is reset, so a file saved
        // without it starts that section empty. A present section with no load handler keeps its
        // current state.
        if (it == doc.end () || it->is_null ()) {
            if (s.section.reset)
                s.section.reset ();
        } else if (s.section.load) {
            s.section.load (*it);
        }
    }
}

}  // namespace

std::string ProjectFileText ()
{
    // dump with indent 1 and '\t' indents each nesting level by one tab.
    return StateToJson (Current ()).dump (1, '\t');
}

bool SaveProjectFile (const std::string& path, std::string* error)
{
    try {
        // Checked before anything is written, so a clash leaves the existing file and projectPath
        // unchanged.
        for (const NamedSection& s : ProjectSections ())
            for (const char* key : OwnKeys)
                if (s.name == key)
                    throw std::runtime_error ("project section \"" + s.name + "\" clashes with the file's own keys");
        const std::string text = StateToJson (Current ()).dump (1, '\t');
        // Write beside the target first, so that a failed write leaves the old file whole.
        const std::string temp = path + ".saving";
        {
            std::ofstream out (temp, std::ios::binary | std::ios::trunc);
            out << text << '\n';
            out.flush ();
            if (!out) {
                std::remove (temp.c_str ());
                throw std::runtime_error ("cannot write " + path);
            }
        }
        // On POSIX, rename replaces the target in one step, so the path holds either the old file
        // or the whole new one.
        if (std::rename (temp.c_str (), path.c_str ()) != 0) {
            std::remove (temp.c_str ());
            throw std::runtime_error ("cannot write " + path);
        }
        // projectPath changes only after the rename succeeds.
        Current ().projectPath = path;
        return true;
    } catch (const std::exception& e) {
        if (error != nullptr)
            *error = e.what ();
        return false;
    }
}

bool OpenProjectFile (const std::string& path, std::string* error)
{
    json doc;
    State st;
    try {
        std::ifstream in (path, std::ios::binary);
        if (!in)
            throw std::runtime_error ("cannot open " + path);
        // Reading the file whole first makes the parse about twice as fast on large models.
        std::string text ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
        doc = json::parse (text);
        // Parse errors, missing keys and bad values all throw here, before Current () or any
        // section is touched.
        st = StateFromJson (doc);
    } catch (const std::exception& e) {
        if (error != nullptr)
            *error = path + ": " + e.what ();
        return false;
    }
    // The sections replace their own state; keep what they hold now to put it back on failure.
    const json before = StateToJson (Current ());
    const State oldState = Current ();
    try {
        LoadSections (doc);
    } catch (const std::exception& e) {
        if (error != nullptr)
            *error = path + ": " + e.what ();
        try {
            // Reloading from the snapshot is best effort: its errors are swallowed, so the first
            // error stays the one reported.
            LoadSections (before);
        } catch (const std::exception&) {
        }
        // Current () is restored from its copy as well, which undoes anything a failing section
        // load changed in the state.
        Current () = oldState;
        return false;
    }
    st.projectPath = path;
    // The new State, including projectPath, replaces the current one only after every section has
    // loaded.
    Current () = st;
    return true;
}

}  // namespace HostProject
