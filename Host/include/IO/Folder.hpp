// IO::Folder and IO::FileSystem: folders and the deletion of files.
#ifndef IO_FOLDER_HPP
#define IO_FOLDER_HPP

#include "GSRoot/Types.hpp"
#include "IO/IOErrors.hpp"
#include "IO/Location.hpp"
#include "IO/Name.hpp"

namespace IO {

class Folder {
public:
    enum OnNotFound { Fail = 0, Create = 1 };

    // With Create a missing folder is created (its parent must exist).
    explicit Folder (const Location& location, OnNotFound onNotFound = Fail);

    // NoError, FileNotFound, NotFolder (a file lies there), BadLocation...
    GSErrCode GetStatus () const { return status; }
    const Location& GetLocation () const { return location; }

    // Whether the folder holds an entry of that name.
    bool Contains (const Name& name) const;
    // Deletes the file of that name from the folder (folders are not deleted).
    GSErrCode Delete (const Name& name);

private:
    Location location;
    GSErrCode status = NoError;
};

class FileSystem {
public:
    // Deletes the file at the location from its folder; IsFolder for a folder, FileNotFound when absent.
    GSErrCode Delete (const Location& location) const;
    // Whether something (file or folder) exists at the location.
    bool Contains (const Location& location) const;
};

extern FileSystem fsystem;

}  // namespace IO

#endif
