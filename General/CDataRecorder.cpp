/*
 * Implements a record stream that moves raw bytes and typed values over one of four media chosen
 * by recordType: a stdio file, a host IO::File, a caller's memory block, or a counter that only
 * adds up byte counts. Every typed writer and reader ends in SaveData or LoadData, which dispatch
 * on recordType. Host files go through a private cache that collects writes and prefetches reads,
 * and stdio files get the same cache as their stdio buffer. Positions reported for host files are
 * logical, so they count bytes still waiting in the cache. A file must be opened with FileOpen or
 * created with FileCreate before transfers and ended with FileClose; line readers look for a
 * byte-order mark on first use and convert each line to the requested encoding.
 */
#include "CDataRecorder.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

int CDataRecorder::fileCreator = 0;
int CDataRecorder::fileType = 0;

namespace {

// A status is compared with IO::FileNotFound after its two lowest bits are cleared, so statuses
// differing from it only in those bits also count as not found.
constexpr GSErrCode notFoundMask = ~static_cast<GSErrCode> (3);
constexpr UInt64 maxChunk = 1u << 30;  // largest single transfer handed to the file layer

bool IsLineEnd (UInt32 unit)
{
    // Both CR and LF end a line, so a CRLF pair is one run of line ends for the line readers.
    return unit == 0x0A || unit == 0x0D;
}

// Copies text into the line buffer without passing maxLen bytes; a UTF-8 text is cut before a whole character.
void StoreConverted (char* buffer, const std::string& text, unsigned int maxLen, bool utf8)
{
    std::size_t length = std::min<std::size_t> (text.size (), maxLen);
    // A byte of the form 10xxxxxx is a UTF-8 continuation byte. Stepping back past such bytes
    // leaves length at the lead byte of the cut character, so that character is dropped whole.
    // Example: maxLen 4 with a 3-byte character at bytes 3..5 steps back from 4 to 3 and copies
    // bytes 0..2.
    if (utf8 && length < text.size ()) {
        while (length > 0 && (static_cast<unsigned char> (text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy (buffer, text.data (), length);
    buffer[length] = '\0';
    // A second zero follows only while it still falls inside the maxLen + 1 bytes the buffer
    // holds.
    if (length + 1 <= maxLen)
        buffer[length + 1] = '\0';
}

}  // namespace

CDataRecorder::CDataRecorder (TextEnc textEncoding) : textEnc (textEncoding) {}

CDataRecorder::~CDataRecorder ()
{
    // A C file still open would keep writing into the cache released below.
    CloseCFile ();
    ReleaseHostFile ();
    delete[] fileName;
    delete fileLocation;
    ReleaseCache ();
}

void CDataRecorder::SetFileName (const char* name)
{
    // The name is copied, so the caller may free its string; null clears it, leaving only the
    // location as target.
    delete[] fileName;
    fileName = nullptr;
    if (name != nullptr) {
        const std::size_t length = std::strlen (name);
        fileName = new char[length + 1];
        std::memcpy (fileName, name, length + 1);
    }
}

void CDataRecorder::SetFileLocation (const IO::Location* location)
{
    delete fileLocation;
    // The location is copied as well; GetTargetLocation prefers it over the name when both are
    // set.
    fileLocation = location != nullptr ? new IO::Location (*location) : nullptr;
}

void CDataRecorder::SetDataStream (void* block, unsigned int blockSize)
{
    memoryStart = static_cast<char*> (block);
    memoryPosition = 0;
    size = blockSize;
    // Clearing textForm makes the next ReadLine look for a byte-order mark again at the block's
    // start.
    textForm = 0;
}

IO::Location CDataRecorder::GetTargetLocation () const
{
    if (fileLocation != nullptr)
        return *fileLocation;
    return IO::Location (fileName);
}

bool CDataRecorder::MakeCache ()
{
    ReleaseCache ();
    // Values below 1 are raised to 1 and written back, so cacheSize itself changes here.
    cacheSize = std::max<Int32> (cacheSize, 1);
    cache = new (std::nothrow) char[static_cast<std::size_t> (cacheSize)];
    // With a failed allocation the capacity is 0, so the size checks in the transfer methods see
    // no room.
    cacheCapacity = cache != nullptr ? cacheSize : 0;
    return cache != nullptr;
}

void CDataRecorder::ReleaseCache ()
{
    delete[] cache;
    cache = nullptr;
    cacheCapacity = 0;
    cachePosition = 0;
    cacheFill = 0;
}

void CDataRecorder::InitializeFileCache ()
{
    MakeCache ();
}

void CDataRecorder::CloseCFile ()
{
    if (cFile != nullptr) {
        std::fclose (cFile);
        cFile = nullptr;
    }
}

void CDataRecorder::ReleaseHostFile ()
{
    delete hostFile;  // closes without writing what waits in the cache
    hostFile = nullptr;
    cachePosition = 0;
    cacheFill = 0;
}

// ---- files ----

int CDataRecorder::FileOpen ()
{
    textForm = 0;
    if (IsCFileType () && fileName != nullptr) {
        CloseCFile ();
        if (!MakeCache ())
            return 1;
        cFile = std::fopen (fileName, recordType == CFileBinary ? "rb" : "r");
        if (cFile == nullptr)
            return 1;
        // The cache becomes the stdio buffer, which is why the C file must be closed before the
        // cache is released.
        std::setvbuf (cFile, cache, _IOFBF, static_cast<std::size_t> (cacheSize));
        return 0;
    }
    if (IsHostFileType () && HasFileTarget ()) {
        if (!MakeCache ())
            return 1;
        return OpenArchiCADFile ();
    }
    return 1;
}

int CDataRecorder::OpenArchiCADFile ()
{
    // Dropping the previous file also zeroes the cache counters, so logical positions start at the
    // file's start.
    ReleaseHostFile ();
    openForWriting = false;
    hostWriteFailed = false;
    hostFile = new IO::File (GetTargetLocation (), IO::File::Fail);
    if ((hostFile->GetStatus () & notFoundMask) == IO::FileNotFound)
        return 1;
    // UTF-16 files are read with the binary protocol like binary ones; only HostFileText keeps
    // text protocol.
    if (recordType == HostFileBinary || recordType == HostFileUTF16)
        hostFile->SetInputProtocol (IO::File::BinaryProtocol);
    if (hostFile->Open (IO::File::ReadMode) != NoError)
        return 1;
    if (recordType == HostFileUTF16) {
        // The byte-order mark is read past the cache, one byte at a time.
        char first = 0;
        char second = 0;
        if (hostFile->ReadBin (&first, 1) != NoError || hostFile->ReadBin (&second, 1) != NoError)
            return 1;
        // A UTF-16 file that does not start with FF FE fails with 1.
        if (static_cast<unsigned char> (first) != 0xFF || static_cast<unsigned char> (second) != 0xFE)
            return 1;
    }
    return 0;
}

int CDataRecorder::FileCreate (int creator, int type, IO::File::OpenMode mode)
{
    if (IsCFileType () && fileName != nullptr) {
        CloseCFile ();
        if (!MakeCache ())
            return 1;
        fileCreator = creator;
        fileType = type;
        cFile = std::fopen (fileName, recordType == CFileBinary ? "wb" : "w");
        if (cFile == nullptr)
            return 1;
        std::setvbuf (cFile, cache, _IOFBF, static_cast<std::size_t> (cacheSize));
        // openForWriting lets SaveData proceed and tells FileClose to write the cached bytes.
        openForWriting = true;
        return 0;
    }
    if (IsHostFileType () && HasFileTarget ()) {
        if (!MakeCache ())
            return 1;
        ReleaseHostFile ();
        openForWriting = false;
        hostWriteFailed = false;
        hostFile = new IO::File (GetTargetLocation (), IO::File::Create);
        if (hostFile->GetStatus () != NoError)
            return 1;
        // Only HostFileText writes with the text protocol; HostFileBinary and HostFileUTF16 use
        // the binary one.
        hostFile->SetOutputProtocol (recordType == HostFileText ? IO::File::TextProtocol : IO::File::BinaryProtocol);
        if (hostFile->Open (mode) != NoError)
            return 1;
        openForWriting = true;
        return 0;
    }
    return 1;
}

int CDataRecorder::FileClose ()
{
    int result = 0;
    if (IsHostFileType ()) {
        if (hostFile != nullptr) {
            // The cache is flushed first. A write that failed earlier, even one already reported,
            // still makes the close return 1.
            if (openForWriting && (!FlushCache () || hostWriteFailed))
                result = 1;
            // The close is tried even after a failed flush, and the file object is released either
            // way.
            if (hostFile->Close () != NoError)
                result = 1;
            ReleaseHostFile ();
        }
    } else if (IsCFileType ()) {
        // fclose writes the stdio buffer, which is the cache, so ReleaseCache must come after it.
        if (cFile != nullptr && std::fclose (cFile) != 0)
            result = 1;
        cFile = nullptr;
        ReleaseCache ();
    }
    openForWriting = false;
    hostWriteFailed = false;
    return result;
}

bool CDataRecorder::FileExists ()
{
    if (IsHostFileType ()) {
        if (!HasFileTarget ())
            return false;
        // An open host file is dropped first, without writing its cached bytes, before the probe
        // opens the target.
        ReleaseHostFile ();
        IO::File probe (GetTargetLocation (), IO::File::Fail);
        return (probe.GetStatus () & notFoundMask) != IO::FileNotFound;
    }
    if (IsCFileType ()) {
        if (fileName == nullptr)
            return false;
        // A C file counts as present when it opens for reading.
        FILE* probe = std::fopen (fileName, "r");
        if (probe == nullptr)
            return false;
        std::fclose (probe);
        return true;
    }
    return false;
}

int CDataRecorder::FileDelete ()
{
    // Only host files are deleted; other record types report success without doing anything.
    if (!IsHostFileType ())
        return 0;
    if (!HasFileTarget ())
        return 1;
    return IO::fsystem.Delete (GetTargetLocation ()) == NoError ? 0 : 1;
}

// ---- raw transfer ----

bool CDataRecorder::WriteToHostFile (const char* data, UInt64 n)
{
    while (n > 0) {
        // Transfers are cut into chunks of at most 2^30 bytes for USize: 3·2^30 + 5 bytes go out
        // as three full chunks and one of 5.
        const USize chunk = static_cast<USize> (std::min (n, maxChunk));
        if (hostFile->WriteBin (data, chunk) != NoError) {
            // The failure stays recorded in hostWriteFailed, so FileClose reports it even if later
            // writes succeed.
            hostWriteFailed = true;
            return false;
        }
        data += chunk;
        n -= chunk;
    }
    return true;
}

bool CDataRecorder::FlushCache ()
{
    if (cachePosition <= 0)
        return true;
    const UInt64 pending = static_cast<UInt64> (cachePosition);
    // The cache offset is cleared before the write, so a failed write drops the pending bytes
    // instead of keeping them for another try.
    cachePosition = 0;
    return WriteToHostFile (cache, pending);
}

bool CDataRecorder::SaveToHostFile (const char* data, UInt64 n)
{
    // Writing needs a host file made by FileCreate; a missing cache is made on demand.
    if (hostFile == nullptr || !openForWriting || (cache == nullptr && !MakeCache ()))
        return false;
    if (n <= static_cast<UInt64> (cacheCapacity)) {
        // Small writes go into the cache, which is flushed when the new bytes would reach its end,
        // so it is never left full: with capacity 40000 and 39990 cached, a 10-byte write flushes
        // first and lands at offset 0.
        if (static_cast<UInt64> (cachePosition) + n >= static_cast<UInt64> (cacheCapacity) && !FlushCache ())
            return false;
        std::memcpy (cache + cachePosition, data, n);
        cachePosition += static_cast<Int32> (n);
        return true;
    }
    // Writes larger than the cache flush it first to keep the byte order, then go straight to the
    // file.
    return FlushCache () && WriteToHostFile (data, n);
}

bool CDataRecorder::LoadFromHostFile (char* data, UInt64 n)
{
    // Reading needs an open file that was not created for writing.
    if (hostFile == nullptr || openForWriting || !hostFile->IsOpen () || (cache == nullptr && !MakeCache ()))
        return false;
    const UInt64 unread = static_cast<UInt64> (cacheFill - cachePosition);
    if (n <= unread) {
        std::memcpy (data, cache + cachePosition, n);
        cachePosition += static_cast<Int32> (n);
        return true;
    }
    if (n > static_cast<UInt64> (cacheCapacity)) {
        // Larger than the cache: the cached bytes, then the rest straight from the file.
        const unsigned int start = GetPosition ();
        std::memcpy (data, cache + cachePosition, unread);
        cachePosition = 0;
        cacheFill = 0;
        for (UInt64 done = unread; done < n;) {
            const USize chunk = static_cast<USize> (std::min (n - done, maxChunk));
            USize delivered = 0;
            // The delivered count alone decides whether the chunk arrived.
            hostFile->ReadBin (data + done, chunk, delivered);
            done += delivered;
            if (delivered < chunk) {
                hostFile->Seek (start);
                return false;
            }
        }
        return true;
    }
    // Refill: the unread bytes move to the start, the file fills the rest.
    std::memmove (cache, cache + cachePosition, unread);
    cachePosition = 0;
    cacheFill = static_cast<Int32> (unread);
    USize delivered = 0;
    // Example: capacity 40000, offset 39998, fill 40000 and n 4: the two unread bytes move to
    // offset 0 and up to 39998 more are read after them.
    hostFile->ReadBin (cache + unread, static_cast<USize> (cacheCapacity - cacheFill), delivered);
    cacheFill += static_cast<Int32> (delivered);
    if (static_cast<UInt64> (cacheFill) < n)
        return false;  // a value cut by the end of the file: its bytes stay unread
    std::memcpy (data, cache, n);
    cachePosition = static_cast<Int32> (n);
    return true;
}

char* CDataRecorder::TakeMemory (unsigned long n)
{
    // The sum is taken in 64 bits so it cannot wrap. With position 10 and size 16, n 6 fits while
    // n 7 gives null and leaves the position unchanged.
    if (memoryStart == nullptr || static_cast<UInt64> (memoryPosition) + n > size)
        return nullptr;
    char* at = memoryStart + memoryPosition;
    memoryPosition += static_cast<UInt32> (n);
    return at;
}

bool CDataRecorder::SaveData (const void* data, unsigned long n)
{
    // Zero bytes succeed on every medium, even with null data.
    if (n == 0)
        return true;
    if (data == nullptr)
        return false;
    switch (recordType) {
        case CFileBinary:
        case CFileText:
            // fwrite must take all n bytes for success.
            return cFile != nullptr && std::fwrite (data, 1, n, cFile) == n;
        case MemoryBlock:
        case MemoryBlockText: {
            char* at = TakeMemory (n);
            if (at != nullptr)
                std::memcpy (at, data, n);
            // When the block ends too early, neither the block nor the position changes.
            return at != nullptr;
        }
        case SizeCounter:
        case SizeCounterText:
            // A counter adds the bytes a write would take and stores nothing.
            size += static_cast<UInt32> (n);
            return true;
        case HostFileText:
        case HostFileBinary:
        case HostFileUTF16:
            return SaveToHostFile (static_cast<const char*> (data), n);
    }
    // A record type outside the enumeration reports success without a transfer.
    return true;
}

bool CDataRecorder::LoadData (void* data, unsigned long n)
{
    if (n == 0)
        return true;
    if (data == nullptr)
        return false;
    switch (recordType) {
        case CFileBinary:
        case CFileText:
            return cFile != nullptr && std::fread (data, 1, n, cFile) == n;
        case MemoryBlock:
        case MemoryBlockText: {
            const char* at = TakeMemory (n);
            if (at != nullptr)
                std::memcpy (data, at, n);
            return at != nullptr;
        }
        case SizeCounter:
        case SizeCounterText:
            // Loading from a counter also just adds n and leaves data untouched, so a counter can
            // size a read as well as a write.
            size += static_cast<UInt32> (n);
            return true;
        case HostFileText:
        case HostFileBinary:
        case HostFileUTF16:
            return LoadFromHostFile (static_cast<char*> (data), n);
    }
    return true;
}

// ---- position and size ----

unsigned int CDataRecorder::GetPosition ()
{
    if (IsCFileType ()) {
        if (cFile == nullptr)
            return 0;
        const long position = std::ftell (cFile);
        // A failing ftell reports position 0.
        return position < 0 ? 0 : static_cast<unsigned int> (position);
    }
    if (IsMemoryType ())
        return memoryPosition;
    if (IsCounterType ())
        return size;
    if (IsHostFileType ()) {
        UInt64 filePosition = 0;
        if (hostFile == nullptr || hostFile->GetPosition (&filePosition) != NoError)
            return 0;
        // The file's own position lies past every cached byte, so subtracting the fill and adding
        // the cache offset gives the logical position: file at 50000, fill 40000, offset 100 gives
        // 10100. While writing the fill stays 0, so the result is the file position plus the bytes
        // waiting.
        return static_cast<unsigned int> (filePosition - static_cast<UInt64> (cacheFill) +
                                          static_cast<UInt64> (cachePosition));
    }
    return 0;
}

void CDataRecorder::SetPosition (unsigned int position)
{
    if (IsCFileType ()) {
        if (cFile != nullptr)
            std::fseek (cFile, static_cast<long> (position), SEEK_SET);
    } else if (IsMemoryType ()) {
        memoryPosition = position;
    } else if (IsCounterType ()) {
        // A counter's position is its running size, so setting it rewrites the count.
        size = position;
    } else if (IsHostFileType ()) {
        UInt64 filePosition = 0;
        if (hostFile == nullptr || hostFile->GetPosition (&filePosition) != NoError)
            return;
        if (openForWriting) {
            FlushCache ();
        } else {
            const UInt64 cacheStart = filePosition - static_cast<UInt64> (cacheFill);
            // Example: file at 50000 with fill 40000 caches 10000..49999; position 12000 only sets
            // the offset to 2000, with no file access.
            if (position >= cacheStart && position < filePosition) {
                cachePosition = static_cast<Int32> (position - cacheStart);
                return;
            }
        }
        // Any other target drops the cache and moves the file itself.
        cachePosition = 0;
        cacheFill = 0;
        hostFile->Seek (position);
    }
}

unsigned int CDataRecorder::GetSize ()
{
    if (IsCFileType ()) {
        if (cFile == nullptr)
            return 0;
        const long position = std::ftell (cFile);
        // The current position is saved and restored around the seek to the end, so measuring does
        // not move the stream.
        std::fseek (cFile, 0, SEEK_END);
        const long end = std::ftell (cFile);
        std::fseek (cFile, position, SEEK_SET);
        return end < 0 ? 0 : static_cast<unsigned int> (end);
    }
    if (IsMemoryType () || IsCounterType ())
        return size;
    if (IsHostFileType ()) {
        UInt64 length = 0;
        if (hostFile == nullptr || hostFile->GetDataLength (&length) != NoError)
            return 0;
        return static_cast<unsigned int> (length);
    }
    return 0;
}

bool CDataRecorder::GetBytesLeft (UInt64* left)
{
    if (IsMemoryType ()) {
        *left = size > memoryPosition ? size - memoryPosition : 0;
        return true;
    }
    if (IsCFileType () || IsHostFileType ()) {
        // Files have their size minus the logical position left.
        const UInt64 total = GetSize ();
        const UInt64 position = GetPosition ();
        *left = total > position ? total - position : 0;
        return true;
    }
    // Counters set no limit, so callers treat any count as possible.
    return false;
}

bool CDataRecorder::SkipBytes (UInt64 n)
{
    // Skipping reads through LoadData into a 4096-byte scratch array, so caches and counters
    // advance as for a real read; 10000 bytes take chunks of 4096, 4096 and 1808.
    char scratch[4096];
    while (n > 0) {
        const unsigned long chunk = static_cast<unsigned long> (std::min<UInt64> (n, sizeof (scratch)));
        if (!LoadData (scratch, chunk))
            return false;
        n -= chunk;
    }
    return true;
}

bool CDataRecorder::ReadCount (Int32* count)
{
    Int32 value = 0;
    if (!LoadData (&value, sizeof (value)))
        return false;
    // A count is converted from the stream's platform like any Int32.
    IVLong (platformSign, &value);
    *count = value;
    return true;
}

bool CDataRecorder::IsPlausibleCount (Int32 count, UInt64 unitBytes)
{
    if (count < 0)
        return false;
    UInt64 left = 0;
    // With no limit known the count passes; otherwise count times unit size must fit in the bytes
    // left. Example: 100 bytes left and 60 two-byte units need 120 and fail.
    return !GetBytesLeft (&left) || static_cast<UInt64> (count) * unitBytes <= left;
}

// ---- typed writers ----

bool CDataRecorder::operator<< (int value)
{
    // The value is narrowed to Int32 so exactly 4 bytes are written. Writers store bytes in memory
    // order without platform conversion, while the readers convert from platformSign.
    const Int32 v = value;
    return SaveData (&v, 4);
}

bool CDataRecorder::operator<< (unsigned int value)
{
    const UInt32 v = value;
    return SaveData (&v, 4);
}

bool CDataRecorder::operator<< (short value)
{
    return SaveData (&value, 2);
}

bool CDataRecorder::operator<< (unsigned short value)
{
    return SaveData (&value, 2);
}

bool CDataRecorder::operator<< (unsigned long long value)
{
    const UInt64 v = value;
    return SaveData (&v, 8);
}

bool CDataRecorder::operator<< (double value)
{
    return SaveData (&value, 8);
}

bool CDataRecorder::operator<< (float value)
{
    return SaveData (&value, 4);
}

bool CDataRecorder::operator<< (bool value)
{
    // A bool takes one byte, 1 or 0; the reader takes any nonzero byte as true.
    const unsigned char byte = value ? 1 : 0;
    return SaveData (&byte, 1);
}

bool CDataRecorder::operator<< (char value)
{
    return SaveData (&value, 1);
}

bool CDataRecorder::operator<< (unsigned char value)
{
    return SaveData (&value, 1);
}

bool CDataRecorder::operator<< (const char* text)
{
    // A null string is written like an empty one.
    if (text == nullptr)
        text = "";
    const std::size_t length = std::strlen (text);
    // "abc" on MemoryBlock becomes a 4-byte count of 3 and then the three characters; on
    // MemoryBlockText only the three characters. No terminating zero is written either way.
    const bool withCount = recordType != CFileText && recordType != HostFileText && recordType != SizeCounterText &&
                           recordType != MemoryBlockText;
    if (withCount) {
        const Int32 count = static_cast<Int32> (length);
        if (!SaveData (&count, 4))
            return false;
    }
    // An empty string writes only its count, or nothing in the text types.
    return length == 0 || SaveData (text, length);
}

namespace {

bool UTF16WritesCount (CDataRecorder::RecorderType type)
{
    // HostFileUTF16 is absent here, so UTF-16 strings on it carry no count, while its eight-bit
    // strings still do.
    return type == CDataRecorder::CFileBinary || type == CDataRecorder::MemoryBlock ||
           type == CDataRecorder::SizeCounter || type == CDataRecorder::HostFileBinary;
}

}  // namespace

bool CDataRecorder::operator<< (const unsigned short* text)
{
    std::size_t count = 0;
    if (text != nullptr) {
        // The length stops at the first zero unit; a null pointer writes an empty string.
        while (text[count] != 0)
            ++count;
    }
    if (UTF16WritesCount (recordType)) {
        const Int32 value = static_cast<Int32> (count);
        if (!SaveData (&value, 4))
            return false;
    }
    // Units go out in memory order, two bytes each, without the zero unit.
    return count == 0 || SaveData (text, count * 2);
}

bool CDataRecorder::operator<< (const GS::UniString& text)
{
    const std::size_t count = text.GetLength ();
    if (UTF16WritesCount (recordType)) {
        const Int32 value = static_cast<Int32> (count);
        if (!SaveData (&value, 4))
            return false;
    }
    // A UniString is written like a UTF-16 array, using ToUStr for its units.
    return count == 0 || SaveData (text.ToUStr (), count * 2);
}

bool CDataRecorder::operator<< (const API_Guid& guid)
{
    // Each SaveData runs before "&& ok", so every field is attempted after a failure. The 16 bytes
    // go in this fixed field order, multi-byte fields in memory order.
    bool ok = SaveData (&guid.clock_seq_hi_and_reserved, 1);
    ok = SaveData (&guid.clock_seq_low, 1) && ok;
    for (int i = 0; i < 6; ++i)
        ok = SaveData (&guid.node[i], 1) && ok;
    ok = SaveData (&guid.time_hi_and_version, 2) && ok;
    ok = SaveData (&guid.time_low, 4) && ok;
    ok = SaveData (&guid.time_mid, 2) && ok;
    return ok;
}

// ---- typed readers ----

template <class Stored, class Target>
bool CDataRecorder::ReadValue (Target& value, void (*convert) (GS::PlatformSign, Stored*))
{
    Stored read = static_cast<Stored> (value);
    if (!LoadData (&read, sizeof (Stored)))
        return false;
    // A null converter, used for float, keeps the stored bytes as they are.
    if (convert != nullptr)
        convert (platformSign, &read);
    value = static_cast<Target> (read);
    return true;
}

bool CDataRecorder::operator>> (int& value)
{
    return ReadValue<Int32> (value, IVLong);
}

bool CDataRecorder::operator>> (unsigned int& value)
{
    return ReadValue<UInt32> (value, IVULong);
}

bool CDataRecorder::operator>> (short& value)
{
    return ReadValue<short> (value, IVShort);
}

bool CDataRecorder::operator>> (unsigned short& value)
{
    return ReadValue<unsigned short> (value, IVShort);
}

bool CDataRecorder::operator>> (unsigned long long& value)
{
    return ReadValue<UInt64> (value, IVUInt64);
}

bool CDataRecorder::operator>> (double& value)
{
    return ReadValue<double> (value, IVDouble);
}

bool CDataRecorder::operator>> (float& value)
{
    // A float is read as its four stored bytes without platform conversion, unlike double.
    return ReadValue<float, float> (value, nullptr);
}

bool CDataRecorder::operator>> (bool& value)
{
    unsigned char byte = value ? 1 : 0;
    if (!LoadData (&byte, 1))
        return false;
    value = byte != 0;
    return true;
}

bool CDataRecorder::operator>> (char& value)
{
    return LoadData (&value, 1);
}

bool CDataRecorder::operator>> (unsigned char& value)
{
    return LoadData (&value, 1);
}

bool CDataRecorder::ReadString (char* buffer, USize capacity)
{
    Int32 length = 0;
    // The count is checked against the bytes left before the buffer is touched.
    if (!ReadCount (&length) || !IsPlausibleCount (length, 1))
        return false;
    // length + 1 bytes are needed for the terminator: capacity 8 takes strings of up to 7 bytes,
    // and a longer one is skipped so the next read starts after it.
    if (buffer == nullptr || static_cast<UInt64> (length) + 1 > capacity) {
        SkipBytes (static_cast<UInt64> (length));
        return false;
    }
    if (!LoadData (buffer, static_cast<unsigned long> (length))) {
        buffer[0] = '\0';
        return false;
    }
    buffer[length] = '\0';
    // The conversion runs after the terminator is set, on the zero-terminated string.
    IVChars (platformSign, GS::Mactel_Platform_Sign, buffer, CC_Default);
    return true;
}

bool CDataRecorder::operator>> (char** text)
{
    if (text == nullptr)
        return false;
    Int32 length = 0;
    if (!ReadCount (&length) || !IsPlausibleCount (length, 1))
        return false;
    // On failed allocation the string's bytes are skipped, so the stream stays aligned on the next
    // record.
    char* result = new (std::nothrow) char[static_cast<std::size_t> (length) + 1];
    if (result == nullptr) {
        SkipBytes (static_cast<UInt64> (length));
        return false;
    }
    // On a failed read the array is freed and *text keeps its value.
    if (!LoadData (result, static_cast<unsigned long> (length))) {
        delete[] result;
        return false;
    }
    result[length] = '\0';
    IVChars (platformSign, GS::Mactel_Platform_Sign, result, CC_Default);
    *text = result;
    return true;
}

bool CDataRecorder::ReadString (unsigned short* buffer, USize capacityUnits)
{
    Int32 count = 0;
    if (!ReadCount (&count) || !IsPlausibleCount (count, 2))
        return false;
    if (buffer == nullptr || static_cast<UInt64> (count) + 1 > capacityUnits) {
        // The count is in two-byte units, so twice as many bytes are skipped.
        SkipBytes (static_cast<UInt64> (count) * 2);
        return false;
    }
    if (!LoadData (buffer, static_cast<unsigned long> (count) * 2)) {
        buffer[0] = 0;
        return false;
    }
    // Units are kept as stored, with no platform conversion.
    buffer[count] = 0;
    return true;
}

bool CDataRecorder::operator>> (GS::UniString& text)
{
    Int32 count = 0;
    if (!ReadCount (&count))
        return false;
    // A zero count clears the text before the plausibility check; a negative count still fails
    // there.
    if (count == 0) {
        text.Clear ();
        return true;
    }
    if (!IsPlausibleCount (count, 2))
        return false;
    // count + 1 zero units, so the loaded units are followed by a zero unit.
    std::u16string units (static_cast<std::size_t> (count) + 1, u'\0');
    if (!LoadData (&units[0], static_cast<unsigned long> (count) * 2)) {
        text.Clear ();
        return false;
    }
    text = GS::UniString (units.c_str ());
    return true;
}

bool CDataRecorder::operator>> (API_Guid& guid)
{
    // Fields are read into a copy, so guid changes only when all 16 bytes arrive.
    API_Guid read = guid;
    bool ok = LoadData (&read.clock_seq_hi_and_reserved, 1) && LoadData (&read.clock_seq_low, 1);
    for (int i = 0; ok && i < 6; ++i)
        ok = LoadData (&read.node[i], 1);
    ok = ok && LoadData (&read.time_hi_and_version, 2) && LoadData (&read.time_low, 4) && LoadData (&read.time_mid, 2);
    if (!ok)
        return false;
    // Only the multi-byte fields need converting from the stream's platform.
    IVShort (platformSign, &read.time_hi_and_version);
    IVULong (platformSign, &read.time_low);
    IVShort (platformSign, &read.time_mid);
    guid = read;
    return true;
}

// ---- text lines ----

bool CDataRecorder::WriteLine (const char* text)
{
    if (text == nullptr)
        text = "";
    // The text goes through operator<<, so binary record types write a count before it.
    const bool written = (*this << text);
    const std::size_t length = std::strlen (text);
    // Text already ending in CR or LF gets no CR: "abc\n" is written as it stands, while "abc"
    // gets "\r" after it.
    if (length > 0 && IsLineEnd (static_cast<unsigned char> (text[length - 1])))
        return written;
    const bool ended = (*this << NEWLINE_STRING);
    return written && ended;
}

void CDataRecorder::DetectTextForm ()
{
    const unsigned int start = GetPosition ();
    unsigned char bom[3] = {0, 0, 0};
    // textForm is set to 1 first, so data shorter than 3 bytes counts as eight-bit text.
    textForm = 1;
    if (!LoadData (bom, 3)) {
        SetPosition (start);
        return;
    }
    if (bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) {
        // With the UTF-8 mark the position stays just after its 3 bytes.
        textForm = 2;
    } else if (bom[0] == 0xFF && bom[1] == 0xFE) {
        textForm = 3;
        // The UTF-16 mark is 2 bytes, so the third byte read is given back.
        SetPosition (start + 2);
    } else {
        SetPosition (start);
    }
}

void CDataRecorder::ConvertLine (char* buffer, USize length, unsigned int maxLen) const
{
    const bool toUTF8 = textEnc == UTF8Text;
    // Eight-bit text becomes UTF-8 and UTF-8 text becomes eight-bit; form 1 with eight-bit output
    // and form 2 with UTF-8 output stay as read.
    if (textForm == 1 && toUTF8) {
        StoreConverted (buffer, GS::UniString (buffer, length, CC_WestEuropean).ToUTF8 (), maxLen, true);
    } else if (textForm == 2 && !toUTF8) {
        StoreConverted (buffer, GS::UniString (buffer, length, CC_UTF8).ToCStr (CC_WestEuropean).Get (), maxLen, false);
    } else if (textForm == 3) {
        std::u16string units;
        // Units are built little-endian from byte pairs, and an odd last byte is dropped: bytes 41
        // 00 42 00 give units 0x0041 and 0x0042.
        for (USize i = 0; i + 1 < length; i += 2)
            units += static_cast<char16_t> (static_cast<unsigned char> (buffer[i]) |
                                            (static_cast<unsigned char> (buffer[i + 1]) << 8));
        const GS::UniString text (units);
        if (toUTF8)
            StoreConverted (buffer, text.ToUTF8 (), maxLen, true);
        else
            StoreConverted (buffer, text.ToCStr (CC_WestEuropean).Get (), maxLen, false);
    }
}

int CDataRecorder::ReadLine (char* buffer, unsigned int maxLen)
{
    // Size counters and HostFileUTF16 are not served by the eight-bit reader.
    const bool served = recordType == CFileBinary || recordType == MemoryBlock || recordType == CFileText ||
                        recordType == HostFileText || recordType == HostFileBinary || recordType == MemoryBlockText;
    if (!served || buffer == nullptr)
        return DataEnd;
    // The first call looks for a mark; a later rewind to position 0 skips the mark by its known
    // length, 3 for UTF-8 and 2 for UTF-16.
    if (textForm == 0) {
        DetectTextForm ();
    } else if (GetPosition () == 0) {
        if (textForm == 2)
            SetPosition (3);
        else if (textForm == 3)
            SetPosition (2);
    }
    // Form 3 reads two-byte units, so the buffer holds raw byte pairs until ConvertLine turns them
    // into text.
    const unsigned int unitSize = textForm == 3 ? 2 : 1;
    USize copied = 0;
    unsigned char unit[2] = {0, 0};
    int result = LineRead;
    bool lineEnd = false;
    while (true) {
        if (!LoadData (unit, unitSize)) {
            result = DataEnd;
            break;
        }
        const UInt32 value = unitSize == 1 ? unit[0] : (unit[0] | (unit[1] << 8));
        if (IsLineEnd (value)) {
            lineEnd = true;
            break;
        }
        // Units past maxLen are read and dropped, so an over-long line is cut and the rest of it
        // consumed.
        if (copied + unitSize <= maxLen) {
            std::memcpy (buffer + copied, unit, unitSize);
            copied += unitSize;
        }
    }
    // Skip the run of line ends; the next line starts at the first other unit.
    while (lineEnd) {
        const unsigned int before = GetPosition ();
        // Data ending among line ends gives DataEnd, as does data ending inside a line: "a\r\nb"
        // gives "a" with LineRead, then "b" with DataEnd.
        if (!LoadData (unit, unitSize)) {
            result = DataEnd;
            break;
        }
        const UInt32 value = unitSize == 1 ? unit[0] : (unit[0] | (unit[1] << 8));
        if (!IsLineEnd (value)) {
            // The unit that starts the next line is given back by moving to the position before
            // it.
            SetPosition (before);
            break;
        }
    }
    buffer[copied] = '\0';
    if (copied + 1 <= maxLen)
        buffer[copied + 1] = '\0';
    // ConvertLine gets the byte count copied, which excludes the terminators.
    ConvertLine (buffer, copied, maxLen);
    return result;
}

bool CDataRecorder::ReadUnit16 (UInt16* unit)
{
    unsigned char bytes[2] = {0, 0};
    // A memory block reads through LoadData; a host file reads straight from the file, not through
    // the cache LoadData uses, and needs two bytes available.
    if (recordType == MemoryBlockText) {
        if (!LoadData (bytes, 2))
            return false;
    } else {
        UInt64 available = 0;
        USize delivered = 0;
        if (hostFile == nullptr || hostFile->GetAvailable (&available) != NoError || available < 2 ||
            hostFile->ReadBin (reinterpret_cast<char*> (bytes), 2, delivered) != NoError)
            return false;
    }
    *unit = static_cast<UInt16> (bytes[0] | (bytes[1] << 8));
    return true;
}

void CDataRecorder::UnreadUnit16 (UInt16 unit)
{
    if (recordType == MemoryBlockText) {
        // A memory block steps back over the unit; a host file gets the two bytes pushed back in
        // the order they were read.
        memoryPosition -= 2;
    } else if (hostFile != nullptr) {
        const char bytes[2] = {static_cast<char> (unit & 0xFF), static_cast<char> (unit >> 8)};
        hostFile->PushBack (bytes, 2);
    }
}

// Skips the line ends at the position; DataEnd when the data ends among them.
int CDataRecorder::SkipLineEnds16 ()
{
    UInt16 unit = 0;
    while (ReadUnit16 (&unit)) {
        if (!IsLineEnd (unit)) {
            UnreadUnit16 (unit);
            return LineRead;
        }
    }
    return DataEnd;
}

int CDataRecorder::ReadLine (unsigned short* buffer, unsigned int maxLen)
{
    // maxLen 0 returns DataEnd without touching the buffer.
    if ((recordType != MemoryBlockText && recordType != HostFileUTF16) || buffer == nullptr || maxLen == 0)
        return DataEnd;
    // maxLen 1 leaves room only for the zero, so the line is empty.
    if (maxLen < 2) {
        buffer[0] = 0;
        return DataEnd;
    }
    USize stored = 0;
    int result = LineRead;
    UInt16 unit = 0;
    while (true) {
        if (!ReadUnit16 (&unit)) {
            result = DataEnd;
            break;
        }
        if (IsLineEnd (unit)) {
            result = SkipLineEnds16 ();
            break;
        }
        // An FF FE mark reads as 0xFEFF; memory text drops every such unit, wherever it occurs in
        // the line.
        if (recordType == MemoryBlockText && unit == 0xFEFF)
            continue;
        buffer[stored++] = unit;
        // Example: maxLen 4 stores three units and then peeks at the next. A line end is consumed
        // with its run; anything else is given back, so the next call starts with it.
        if (stored == maxLen - 1) {
            // The buffer is full: a line end right after it still belongs to this line.
            if (!ReadUnit16 (&unit))
                result = DataEnd;
            else if (IsLineEnd (unit))
                result = SkipLineEnds16 ();
            else
                UnreadUnit16 (unit);
            break;
        }
    }
    buffer[stored] = 0;
    return result;
}

// ---- search ----

bool CDataRecorder::SeekByteStream (const char* pattern, unsigned long n)
{
    if (!IsMemoryType ())
        return false;
    if (n == 0)
        return true;
    // The pattern must fit in the bytes after the position.
    if (pattern == nullptr || memoryStart == nullptr || memoryPosition > size || size - memoryPosition < n)
        return false;
    const char* begin = memoryStart + memoryPosition;
    const char* end = memoryStart + size;
    const char* found = std::search (begin, end, pattern, pattern + n);
    if (found == end)
        return false;
    // The position moves past the match: block "xxABy" at position 0 with pattern "AB" finds it at
    // 2 and moves to 4.
    memoryPosition = static_cast<UInt32> (found - memoryStart + n);
    return true;
}
