// IO::File: a file of the file system, read and written as bytes.
#ifndef IO_FILE_HPP
#define IO_FILE_HPP

#include <string>

#include "GSRoot/Types.hpp"
#include "IO/IOErrors.hpp"
#include "IO/Location.hpp"

namespace IO {

class File {
public:
    enum OnNotFound { Fail = 0, Create = 1 };
    // A write mode empties the file's former content (and creates a missing file).
    enum OpenMode { ReadMode = 1, WriteMode = 2, WriteEmptyMode = 2 };
    // How data is interpreted on the way in or out. Bytes pass unchanged on this platform, so the
    // protocol is kept for the caller but changes nothing.
    enum DataProtocol { NoProtocol = 0, TextProtocol = 1, BinaryProtocol = 2 };

    // Makes the file object; with Create a missing file is created (empty). The result is in GetStatus.
    explicit File (const Location& location, OnNotFound onNotFound = Fail);
    ~File ();
    File (const File&) = delete;
    File& operator= (const File&) = delete;

    // NoError, FileNotFound (0x81010100) when there is no such file, IsFolder, BadLocation, AccessDenied...
    GSErrCode GetStatus () const { return status; }
    const Location& GetLocation () const { return location; }

    void SetInputProtocol (DataProtocol protocol) { inputProtocol = protocol; }
    void SetOutputProtocol (DataProtocol protocol) { outputProtocol = protocol; }

    // Opens (an open file is closed first). ReadMode fails on a missing file.
    GSErrCode Open (OpenMode mode);
    bool IsOpen () const { return fd >= 0; }
    // Closes; NoError when the file was not open; CloseFailed when the system refuses the close.
    GSErrCode Close ();

    // Reads up to n bytes; delivered tells how many came. EndOfFile when fewer than n came.
    GSErrCode ReadBin (char* buffer, USize n, USize& delivered);
    // Reads exactly n bytes; EndOfFile when the file holds fewer.
    GSErrCode ReadBin (char* buffer, USize n);
    // Writes n bytes; WriteFailed when the system takes fewer.
    GSErrCode WriteBin (const char* buffer, USize n);

    // Gives bytes back to a file open for reading: the next reads deliver them first, in order.
    GSErrCode PushBack (const char* bytes, USize n);
    // Bytes that reads can still deliver (pushed-back bytes and the rest of the file).
    GSErrCode GetAvailable (UInt64* bytes) const;

    // The position of the next byte read or written.
    GSErrCode GetPosition (UInt64* position) const;
    // Moves to an absolute position; drops pushed-back bytes.
    GSErrCode Seek (UInt64 position);
    GSErrCode GetDataLength (UInt64* length) const;

private:
    Location location;
    GSErrCode status = NoError;
    int fd = -1;
    OpenMode mode = ReadMode;
    DataProtocol inputProtocol = NoProtocol;
    DataProtocol outputProtocol = NoProtocol;
    std::string pushedBack;  // delivered from the front
};

}  // namespace IO

#endif
