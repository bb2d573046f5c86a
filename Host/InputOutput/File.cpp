/*
 * Wraps one file at a Location in a POSIX descriptor, opened either for reading or for writing.
 * The constructor only probes the path and records a status, creating an empty file on request.
 * Open must succeed before ReadBin, WriteBin, PushBack, GetAvailable, GetPosition or Seek do
 * anything but return NotOpen. Bytes given to PushBack sit in a buffer that ReadBin drains before
 * the descriptor, and GetPosition and GetAvailable count them. Seek, Open and Close discard that
 * buffer, and the destructor closes any open descriptor.
 */
#include "IO/File.hpp"

#include "PathProbe.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace IO {

File::File (const Location& fileLocation, OnNotFound onNotFound) : location (fileLocation)
{
    bool isFolder = false;
    // ProbeLocation reports NoError for a folder as well, so a folder is turned into IsFolder just
    // below.
    status = ProbeLocation (location, &isFolder);
    if (status == NoError && isFolder)
        status = IsFolder;
    // Only a missing file is created, and a bad or empty location never reaches open. The new
    // descriptor is closed at once, so construction never leaves the file open.
    if (status == FileNotFound && onNotFound == Create && location.GetStatus () == NoError) {
        const int created = ::open (location.GetUTF8Path ().c_str (), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (created < 0) {
            status = ErrnoToError (errno);
        } else {
            ::close (created);
            status = NoError;
        }
    }
}

File::~File ()
{
    Close ();
}

GSErrCode File::Open (OpenMode openMode)
{
    if (location.GetStatus () != NoError)
        return location.GetStatus ();
    Close ();
    // Every mode other than ReadMode creates the file if needed and truncates it to zero length.
    const int flags = openMode == ReadMode ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC);
    const int opened = ::open (location.GetUTF8Path ().c_str (), flags | O_CLOEXEC, 0644);
    if (opened < 0)
        return ErrnoToError (errno);
    struct stat info;
    // Opening a directory read-only succeeds on POSIX, so fstat catches it here; in write mode
    // open itself fails with EISDIR.
    if (::fstat (opened, &info) != 0 || S_ISDIR (info.st_mode)) {
        ::close (opened);
        return IsFolder;
    }
    fd = opened;
    mode = openMode;
    pushedBack.clear ();
    status = NoError;
    return NoError;
}

GSErrCode File::Close ()
{
    if (fd < 0)
        return NoError;
    const int result = ::close (fd);
    // The descriptor is forgotten even when close fails, so a second Close returns NoError.
    fd = -1;
    pushedBack.clear ();
    return result == 0 ? NoError : CloseFailed;
}

GSErrCode File::ReadBin (char* buffer, USize n, USize& delivered)
{
    delivered = 0;
    if (fd < 0 || mode != ReadMode)
        return NotOpen;
    if (n == 0)
        return NoError;
    if (buffer == nullptr)
        return ReadFailed;
    const USize fromPushed = static_cast<USize> (std::min<std::size_t> (n, pushedBack.size ()));
    if (fromPushed > 0) {
        std::memcpy (buffer, pushedBack.data (), fromPushed);
        pushedBack.erase (0, fromPushed);
        delivered = fromPushed;
    }
    // read may return fewer bytes than asked, so it loops: EINTR retries and zero means end of
    // file. With n = 10, 3 bytes pushed back and 4 left in the file, delivered is 7 and the result
    // is EndOfFile.
    while (delivered < n) {
        const ssize_t got = ::read (fd, buffer + delivered, n - delivered);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return ReadFailed;
        }
        if (got == 0)
            break;
        delivered += static_cast<USize> (got);
    }
    return delivered == n ? NoError : EndOfFile;
}

GSErrCode File::ReadBin (char* buffer, USize n)
{
    USize delivered = 0;
    return ReadBin (buffer, n, delivered);
}

GSErrCode File::WriteBin (const char* buffer, USize n)
{
    if (fd < 0 || mode == ReadMode)
        return NotOpen;
    if (n == 0)
        return NoError;
    if (buffer == nullptr)
        return WriteFailed;
    USize written = 0;
    // write may store only part of the bytes, so it resumes where it stopped; a zero return counts
    // as failure, so the loop cannot spin.
    while (written < n) {
        const ssize_t put = ::write (fd, buffer + written, n - written);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return WriteFailed;
        }
        if (put == 0)
            return WriteFailed;
        written += static_cast<USize> (put);
    }
    return NoError;
}

GSErrCode File::PushBack (const char* bytes, USize n)
{
    if (fd < 0 || mode != ReadMode)
        return NotOpen;
    if (n == 0)
        return NoError;
    if (bytes == nullptr)
        return ReadFailed;
    // Inserting at the front makes the last pushed bytes the first read: pushing "b" and then "a"
    // yields "ab". The descriptor's position does not move.
    pushedBack.insert (0, bytes, n);
    return NoError;
}

GSErrCode File::GetAvailable (UInt64* bytes) const
{
    if (bytes == nullptr)
        return GeneralFileError;
    if (fd < 0 || mode != ReadMode)
        return NotOpen;
    UInt64 length = 0;
    const GSErrCode err = GetDataLength (&length);
    if (err != NoError)
        return err;
    const off_t position = ::lseek (fd, 0, SEEK_CUR);
    if (position < 0)
        return GeneralFileError;
    // A 100-byte file at position 40 with 2 bytes pushed back reports 62; a position past the end
    // counts as nothing left.
    const UInt64 rest = length > static_cast<UInt64> (position) ? length - static_cast<UInt64> (position) : 0;
    *bytes = rest + pushedBack.size ();
    return NoError;
}

GSErrCode File::GetPosition (UInt64* position) const
{
    if (position == nullptr)
        return GeneralFileError;
    if (fd < 0)
        return NotOpen;
    const off_t current = ::lseek (fd, 0, SEEK_CUR);
    if (current < 0)
        return GeneralFileError;
    const UInt64 pushed = pushedBack.size ();
    *position = static_cast<UInt64> (current) > pushed ? static_cast<UInt64> (current) - pushed : 0;
    return NoError;
}

GSErrCode File::Seek (UInt64 position)
{
    if (fd < 0)
        return NotOpen;
    // off_t is signed, so a position above INT64_MAX is refused before the cast could make it
    // negative.
    if (position > static_cast<UInt64> (INT64_MAX) || ::lseek (fd, static_cast<off_t> (position), SEEK_SET) < 0)
        return GeneralFileError;
    pushedBack.clear ();
    return NoError;
}

GSErrCode File::GetDataLength (UInt64* length) const
{
    if (length == nullptr)
        return GeneralFileError;
    struct stat info;
    // An open file is measured through its descriptor; otherwise the path is stat'ed and a folder
    // is refused.
    if (fd >= 0) {
        if (::fstat (fd, &info) != 0)
            return GeneralFileError;
    } else {
        if (location.GetStatus () != NoError)
            return location.GetStatus ();
        if (::stat (location.GetUTF8Path ().c_str (), &info) != 0)
            return ErrnoToError (errno);
        if (S_ISDIR (info.st_mode))
            return IsFolder;
    }
    *length = static_cast<UInt64> (info.st_size);
    return NoError;
}

}  // namespace IO
