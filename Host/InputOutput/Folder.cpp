#include "IO/Folder.hpp"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace IO {

FileSystem fsystem;

Folder::Folder (const Location& folderLocation, OnNotFound onNotFound) : location (folderLocation)
{
    status = location.GetStatus ();
    if (status != NoError)
        return;
    const std::string& path = location.GetUTF8Path ();
    struct stat info;
    if (::stat (path.c_str (), &info) == 0) {
        status = S_ISDIR (info.st_mode) ? NoError : NotFolder;
        return;
    }
    if (errno != ENOENT) {
        status = errno == ENOTDIR ? FileNotFound : GeneralFileError;
        return;
    }
    status = FileNotFound;
    if (onNotFound == Create)
        status = ::mkdir (path.c_str (), 0755) == 0 ? NoError : (errno == EACCES ? AccessDenied : FileNotFound);
}

bool Folder::Contains (const Name& name) const
{
    if (status != NoError || !name.IsValid ())
        return false;
    Location entry = location;
    return entry.AppendToLocal (name) == NoError && fsystem.Contains (entry);
}

GSErrCode Folder::Delete (const Name& name)
{
    if (status != NoError)
        return status;
    Location entry = location;
    const GSErrCode err = entry.AppendToLocal (name);
    if (err != NoError)
        return err;
    return fsystem.Delete (entry);
}

GSErrCode FileSystem::Delete (const Location& location) const
{
    if (location.GetStatus () != NoError)
        return location.GetStatus ();
    const std::string& path = location.GetUTF8Path ();
    struct stat info;
    if (::lstat (path.c_str (), &info) != 0)
        return FileNotFound;
    if (S_ISDIR (info.st_mode))
        return IsFolder;
    if (::unlink (path.c_str ()) != 0)
        return errno == EACCES || errno == EPERM ? AccessDenied : GeneralFileError;
    return NoError;
}

bool FileSystem::Contains (const Location& location) const
{
    if (location.GetStatus () != NoError)
        return false;
    struct stat info;
    return ::stat (location.GetUTF8Path ().c_str (), &info) == 0;
}

}  // namespace IO
