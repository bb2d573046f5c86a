/*
 * Holds a POSIX path as normalized UTF-8 text in one of three states: Valid, Empty, or Invalid
 * (the text held a NUL, or a bad Name was appended). Each editing or reading member checks the
 * state first and returns GetStatus's code when it is not Valid. GetUTF8Path then gives an empty
 * string, so callers check GetStatus before using the path. Names are appended and removed at the
 * last '/' by plain string edits.
 */
#include "IO/Location.hpp"

#include <cstring>

namespace IO {

namespace {

// A lasting object, so the reference GetUTF8Path returns for a non-Valid location never dangles.
const std::string emptyPath;

// Collapses repeated separators and drops a trailing one (the root stays "/").
std::string NormalizePath (const std::string& text)
{
    std::string result;
    result.reserve (text.size ());
    for (char c : text) {
        // Example: "//a///b/" becomes "/a/b", and "" stays empty.
        if (c == '/' && !result.empty () && result.back () == '/')
            continue;
        result += c;
    }
    if (result.size () > 1 && result.back () == '/')
        result.pop_back ();
    return result;
}

bool IsUnreservedURLByte (unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

Location::Location (const char* utf8PosixPath)
{
    SetPath (utf8PosixPath != nullptr ? std::string (utf8PosixPath) : std::string ());
}

void Location::SetPath (const std::string& utf8Path)
{
    // A NUL would cut the path short at every system call, so such text is refused outright.
    if (utf8Path.find ('\0') != std::string::npos) {
        path.clear ();
        state = State::Invalid;
        return;
    }
    path = NormalizePath (utf8Path);
    state = path.empty () ? State::Empty : State::Valid;
}

GSErrCode Location::GetStatus () const
{
    switch (state) {
        case State::Valid:
            return NoError;
        case State::Empty:
            return BadLocation;
        case State::Invalid:
            return BadName;
    }
    return BadLocation;
}

GSErrCode Location::AppendToLocal (const Name& name)
{
    if (state != State::Valid)
        return GetStatus ();
    // A bad name leaves the whole location Invalid, not unchanged.
    if (!name.IsValid ()) {
        path.clear ();
        state = State::Invalid;
        return BadName;
    }
    // The root already ends in '/', so appending "x" gives "/x", while "/a" gives "/a/x".
    if (path != "/")
        path += '/';
    path += name.ToString ().ToUTF8 ();
    return NoError;
}

GSErrCode Location::DeleteLastLocalName ()
{
    if (state != State::Valid)
        return GetStatus ();
    const std::size_t slash = path.rfind ('/');
    if (path == "/" || slash == std::string::npos)
        return BadLocation;
    // "/a/b" becomes "/a", "/a" becomes the root "/" (a slash at 0 keeps one character), and "a/b"
    // becomes "a". A single relative name such as "a" has no slash and is refused.
    path.erase (slash == 0 ? 1 : slash);
    return NoError;
}

GSErrCode Location::SetLastLocalName (const Name& name)
{
    const GSErrCode err = DeleteLastLocalName ();
    if (err != NoError)
        return err;
    // If the new name is bad, the location ends Invalid with its last name already gone.
    return AppendToLocal (name);
}

GSErrCode Location::GetLastLocalName (Name* name) const
{
    if (state != State::Valid)
        return GetStatus ();
    if (name == nullptr)
        return BadLocation;
    if (path == "/")
        return BadLocation;
    const std::size_t slash = path.rfind ('/');
    // Without a slash, the whole relative path is the name: "a" gives "a", while "/a/b" gives "b".
    const std::string last = slash == std::string::npos ? path : path.substr (slash + 1);
    *name = Name (last.c_str ());
    return name->GetStatus ();
}

GSErrCode Location::GetParent (Location* parent) const
{
    if (parent == nullptr)
        return BadLocation;
    // The edit works on a copy, so this location never changes, and parent is written only on
    // success.
    Location result = *this;
    const GSErrCode err = result.DeleteLastLocalName ();
    if (err == NoError)
        *parent = result;
    return err;
}

GSErrCode Location::ToPath (GS::UniString* text) const
{
    if (state != State::Valid)
        return GetStatus ();
    if (text == nullptr)
        return BadLocation;
    *text = GS::UniString (path.c_str (), CC_UTF8);
    return NoError;
}

GSErrCode Location::ToDisplayText (GS::UniString* text) const
{
    return ToPath (text);
}

GSErrCode Location::ToURL (char* buffer, USize bufferSize) const
{
    if (state != State::Valid)
        return GetStatus ();
    if (buffer == nullptr || bufferSize == 0)
        return BadLocation;
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string url = "file://";
    if (path[0] != '/')
        url += '/';
    for (unsigned char c : path) {
        if (IsUnreservedURLByte (c)) {
            url += static_cast<char> (c);
        } else {
            url += '%';
            url += hexDigits[c >> 4];
            url += hexDigits[c & 0x0F];
        }
    }
    std::size_t length = url.size ();
    if (length > bufferSize - 1) {
        length = bufferSize - 1;
        // Never leave half of an escape at the cut.
        for (std::size_t back = 1; back <= 2 && back <= length; ++back) {
            if (url[length - back] == '%') {
                length -= back;
                break;
            }
        }
    }
    std::memcpy (buffer, url.data (), length);
    buffer[length] = '\0';
    return NoError;
}

const std::string& Location::GetUTF8Path () const
{
    return state == State::Valid ? path : emptyPath;
}

}  // namespace IO
