/*
 * Maps system errors to file-layer codes and probes what exists at a location. Folder checks for a
 * directory at construction, optionally creating it, then looks up or deletes entries by name
 * through the shared fsystem object. Folder's members return the construction status unless it is
 * NoError.
 */
#include "IO/Folder.hpp"

#include "PathProbe.hpp"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace IO {

FileSystem fsystem;

GSErrCode ErrnoToError (int error)
{
    switch (error) {
        // ENOTDIR means a path component is not a directory, so nothing can exist at the path;
        // both errors read as not found.
        case ENOENT:
        case ENOTDIR:
            return FileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return AccessDenied;
        case EISDIR:
            return IsFolder;
        default:
            return GeneralFileError;
    }
}

GSErrCode ProbeLocation (const Location& location, bool* isFolder)
{
    if (location.GetStatus () != NoError)
        return location.GetStatus ();
    struct stat info;
    // stat follows symbolic links, so a link to a directory probes as a folder.
    if (::stat (location.GetUTF8Path ().c_str (), &info) != 0)
        return ErrnoToError (errno);
    *isFolder = S_ISDIR (info.st_mode);
    return NoError;
}

Folder::Folder (const Location& folderLocation, OnNotFound onNotFound) : location (folderLocation)
{
    bool isFolder = false;
    status = ProbeLocation (location, &isFolder);
    if (status == NoError && !isFolder)
        status = NotFolder;
    if (status == FileNotFound && onNotFound == Create && location.GetStatus () == NoError)
        status = ::mkdir (location.GetUTF8Path ().c_str (), 0755) == 0 ? NoError : ErrnoToError (errno);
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
    // lstat does not follow links, so a symbolic link is itself unlinked, even one pointing at a
    // directory. Any lstat failure reads as FileNotFound.
    if (::lstat (path.c_str (), &info) != 0)
        return FileNotFound;
    // unlink does not remove directories, so they are refused first.
    if (S_ISDIR (info.st_mode))
        return IsFolder;
    if (::unlink (path.c_str ()) != 0)
        return ErrnoToError (errno);
    return NoError;
}

bool FileSystem::Contains (const Location& location) const
{
    bool isFolder = false;
    return ProbeLocation (location, &isFolder) == NoError;
}

}  // namespace IO
