// IO::Location: a place in the file system, given by its POSIX path.
#ifndef IO_LOCATION_HPP
#define IO_LOCATION_HPP

#include <string>

#include "GSRoot/UniString.hpp"
#include "IO/IOErrors.hpp"
#include "IO/Name.hpp"

namespace IO {

// A location is empty (default), valid (a path) or invalid (an operation on it was refused). Paths are
// kept as UTF-8 text without a trailing separator; the root is "/".
class Location {
public:
    Location () = default;
    explicit Location (const char* utf8PosixPath);

    // NoError for a valid location; BadLocation when empty; BadName after a refused name.
    GSErrCode GetStatus () const;
    bool IsEmpty () const { return state == State::Empty; }

    // Adds a name below this location. A refused name makes the location invalid and gives BadName.
    GSErrCode AppendToLocal (const Name& name);
    // Removes the last name; refused (location unchanged) at the root or when there is no name to remove.
    GSErrCode DeleteLastLocalName ();
    // Replaces the last name (DeleteLastLocalName, then AppendToLocal).
    GSErrCode SetLastLocalName (const Name& name);
    GSErrCode GetLastLocalName (Name* name) const;
    // The folder holding this location.
    GSErrCode GetParent (Location* parent) const;

    // The path as text (UTF-8 decoded); the output stays untouched on failure.
    GSErrCode ToPath (GS::UniString* path) const;
    // The text shown to the user: the path.
    GSErrCode ToDisplayText (GS::UniString* text) const;
    // The "file://" URL, percent-encoded, cut to fit bufferSize bytes with its terminating zero byte
    // (an escape sequence is never cut in two).
    GSErrCode ToURL (char* buffer, USize bufferSize) const;

    // The UTF-8 path for system calls (empty when the location is not valid).
    const std::string& GetUTF8Path () const;

    bool operator== (const Location& other) const { return state == other.state && path == other.path; }
    bool operator!= (const Location& other) const { return !(*this == other); }

private:
    enum class State { Empty, Valid, Invalid };
    void SetPath (const std::string& utf8Path);

    std::string path;
    State state = State::Empty;
};

}  // namespace IO

#endif
