// The archive kit: archives are written through libzip; they are read here directly with zlib, one directory
// record at a time, so that what reading an entry costs does not depend on how many records the directory claims.
#include "ZipKit.hpp"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Where a read-only archive's directory lies and what it says of one entry.
struct DirectoryRecord {
    std::string name;  // as stored
    // The general-purpose flags: bit 0 marks an encrypted entry, bit 3 says the sizes follow the
    // data in a descriptor, and bit 11 marks the name as UTF-8.
    unsigned flags = 0;
    unsigned method = 0;
    std::uint32_t crc = 0;
    // Both sizes hold their 64-bit values once the extra field has been applied.
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    // The offset in the file of the entry's local header.
    std::uint64_t localOffset = 0;
};

// These are the signatures and the fixed sizes of the ZIP structures. In each structure the
// variable parts follow directly after the fixed size.
constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t DirectoryRecordSignature = 0x02014b50;
constexpr std::uint32_t EndOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::uint64_t LocalHeaderSize = 30;
constexpr std::uint64_t DirectoryRecordSize = 46;
constexpr std::uint64_t EndOfDirectorySize = 22;
constexpr std::uint64_t Zip64LocatorSize = 20;
constexpr std::uint64_t Zip64EndSize = 56;
// This is the longest comment a 16-bit length allows, so it bounds how far before the end of the
// file the end record can lie.
constexpr std::uint64_t MaxCommentSize = 0xFFFF;

// Fields are little-endian: the bytes 0x34, 0x12 give 0x1234. Get32 and Get64 build their values
// from two halves in the same way.
unsigned Get16 (const unsigned char* p)
{
    return unsigned (p[0]) | (unsigned (p[1]) << 8);
}

std::uint32_t Get32 (const unsigned char* p)
{
    return std::uint32_t (Get16 (p)) | (std::uint32_t (Get16 (p + 2)) << 16);
}

std::uint64_t Get64 (const unsigned char* p)
{
    return std::uint64_t (Get32 (p)) | (std::uint64_t (Get32 (p + 4)) << 32);
}

// Code page 437, the encoding of names not marked as UTF-8: its characters 0x80-0xFF.
const char16_t cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

bool IsUTF8 (const std::string& text)
{
    size_t i = 0;
    while (i < text.size ()) {
        const unsigned char c = static_cast<unsigned char> (text[i]);
        size_t more = 0;
        // The first continuation byte gets a narrower range after some lead bytes. After 0xE0 or
        // 0xF0 this rejects overlong forms, after 0xED it rejects UTF-16 surrogates, and after
        // 0xF4 it rejects code points above U+10FFFF. Lead bytes 0xC0, 0xC1 and those above 0xF4
        // are refused outright.
        unsigned low = 0x80, high = 0xBF;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c == 0xE0)
            more = 2, low = 0xA0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            more = 2;
        else if (c == 0xED)
            more = 2, high = 0x9F;
        else if (c == 0xF0)
            more = 3, low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3)
            more = 3;
        else if (c == 0xF4)
            more = 3, high = 0x8F;
        else
            return false;
        // The sequence needs the bytes at i through i+more, so its last index must lie below the
        // size. A lead byte 0xC3 as the final byte fails here.
        if (i + more >= text.size ())
            return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned b = static_cast<unsigned char> (text[i + k]);
            if (b < (k == 1 ? low : 0x80u) || b > (k == 1 ? high : 0xBFu))
                return false;
        }
        i += more + 1;
    }
    return true;
}

// A stored name in UTF-8: names marked as UTF-8, or that are well-formed UTF-8, stand as they are; others are read
// in code page 437.
std::string DecodeName (const std::string& name, unsigned flags)
{
    // A name that merely happens to be valid UTF-8 is kept as it is, so a pure ASCII name never
    // goes through the table.
    if ((flags & 0x0800) != 0 || IsUTF8 (name))
        return name;
    std::string out;
    for (char c : name) {
        const unsigned char byte = static_cast<unsigned char> (c);
        // Bytes below 0x80 map to themselves. The other bytes take a table value, which is below
        // 0x10000, so each byte yields at most three UTF-8 bytes.
        const char16_t u = byte < 0x80 ? byte : cp437High[byte - 0x80];
        if (u < 0x80) {
            out += static_cast<char> (u);
        } else if (u < 0x800) {
            out += static_cast<char> (0xC0 | (u >> 6));
            out += static_cast<char> (0x80 | (u & 0x3F));
        } else {
            out += static_cast<char> (0xE0 | (u >> 12));
            out += static_cast<char> (0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char> (0x80 | (u & 0x3F));
        }
    }
    return out;
}

// The name as the archive's reader gives it: decoded, up to its first zero byte.
std::string NameAsUTF8 (const std::string& name, unsigned flags)
{
    // If there is no zero byte, find returns npos and substr keeps the whole name.
    return DecodeName (name.substr (0, name.find ('\0')), flags);
}

// The 64-bit values in the extra field's 64-bit block (id 1) of the fields that did not fit 32 bits (a null target
// is a field that did), in the order size, compressed size, local header offset. False when one is missing.
bool ReadWideFields (const unsigned char* extra, std::uint64_t extraLength, std::uint64_t* size,
                     std::uint64_t* compressedSize, std::uint64_t* localOffset)
{
    // The extra field is walked as blocks, each a 16-bit id, a 16-bit length and that many bytes.
    // The first block with id 1 decides the result, and any later blocks are ignored.
    std::uint64_t pos = 0;
    while (pos + 4 <= extraLength) {
        const unsigned id = Get16 (extra + pos);
        const std::uint64_t length = Get16 (extra + pos + 2);
        // A block that claims more bytes than the field holds ends the walk with false instead of
        // reading past the field.
        if (pos + 4 + length > extraLength)
            return false;
        if (id == 0x0001) {
            const unsigned char* field = extra + pos + 4;
            std::uint64_t used = 0;
            // Only the requested fields take a slot, in a fixed order. If only the compressed size
            // was saturated, its value is in the block's first 8 bytes.
            for (std::uint64_t* value : {size, compressedSize, localOffset}) {
                if (value == nullptr)
                    continue;
                if (used + 8 > length)
                    return false;
                *value = Get64 (field + used);
                used += 8;
            }
            return true;
        }
        pos += 4 + length;
    }
    return false;
}

std::string LibzipError (int code)
{
    // The code is wrapped in a temporary zip_error_t, whose text is copied before the error is
    // finalised.
    zip_error_t error;
    zip_error_init_with_code (&error, code);
    std::string text = zip_error_strerror (&error);
    zip_error_fini (&error);
    return text;
}

// Whether an entry's local header says what its directory record says, as readers that trust either must agree:
// the same name (each decoded by its own flags), the same method, and, unless both say that the sizes follow the
// data in a descriptor (flag bit 3), the same sizes: a reader of the directory takes the sizes of its record when
// only the header announces a descriptor, and a reader of the headers takes the header's when only the record does.
bool LocalHeaderAgrees (const unsigned char* header, const unsigned char* variable, std::uint64_t nameLength,
                        std::uint64_t extraLength, const DirectoryRecord& record)
{
    const unsigned flags = Get16 (header + 6);
    const std::string name (reinterpret_cast<const char*> (variable), static_cast<size_t> (nameLength));
    if (DecodeName (name, flags) != DecodeName (record.name, record.flags) || Get16 (header + 8) != record.method)
        return false;
    // When both announce a descriptor, the header's sizes need not be the real ones, so only the
    // name and method are compared.
    if ((flags & 0x0008) != 0 && (record.flags & 0x0008) != 0)
        return true;
    std::uint64_t compressedSize = Get32 (header + 18);
    std::uint64_t size = Get32 (header + 22);
    // A saturated 32-bit size in the header is replaced from the header's own 64-bit block before
    // comparing. If that block is missing, it counts as disagreement.
    const bool wideSize = size == 0xFFFFFFFF;
    const bool wideCompressed = compressedSize == 0xFFFFFFFF;
    if ((wideSize || wideCompressed) && !ReadWideFields (variable + nameLength, extraLength, wideSize ? &size : nullptr,
                                                         wideCompressed ? &compressedSize : nullptr, nullptr))
        return false;
    return size == record.size && compressedSize == record.compressedSize;
}

}  // namespace

// Two roles share one object: za for an archive being created, or fd and the directory bounds for
// one being read. A default-constructed Impl is the closed state.
struct CZipArchive::Impl {
    int mode = 0;
    // A created archive, written by libzip when it closes.
    zip_t* za = nullptr;
    // A read-only archive: its file, and where its directory lies.
    int fd = -1;
    std::uint64_t fileSize = 0;
    // The entry count the end record claims, checked against what the directory's size can hold.
    std::uint64_t count = 0;
    std::uint64_t directoryOffset = 0;
    // One past the directory's last byte; no record may extend past it.
    std::uint64_t directoryEnd = 0;
    // The record found last and where the one after it starts: reading entries in order reads each record once.
    std::int64_t foundIndex = -1;
    DirectoryRecord found;
    std::uint64_t nextRecord = 0;

    // Either all length bytes are read or false is returned. The bounds test uses two comparisons
    // so that offset + length cannot overflow. Reads go in pieces of at most 1 MiB. A pread
    // returning 0 (the file has shrunk) or an error fails the read instead of looping.
    bool ReadAt (std::uint64_t offset, void* buffer, std::uint64_t length) const
    {
        if (offset > fileSize || length > fileSize - offset)
            return false;
        unsigned char* out = static_cast<unsigned char*> (buffer);
        while (length > 0) {
            const ssize_t got = pread (fd, out, static_cast<size_t> (std::min<std::uint64_t> (length, 1u << 20)),
                                       static_cast<off_t> (offset));
            if (got <= 0)
                return false;
            out += got;
            offset += static_cast<std::uint64_t> (got);
            length -= static_cast<std::uint64_t> (got);
        }
        return true;
    }

    bool ReadDirectoryEnd (std::string& error);
    bool FindRecord (std::int64_t index, std::string& error);
    bool ReadRecordAt (std::uint64_t offset, bool keep, std::uint64_t& next, std::string& error);
    bool Inflate (const DirectoryRecord& entry, std::uint64_t dataOffset, std::string& data, std::string& error);
};

// Finds the end-of-directory record (and its 64-bit form when one is used) and checks that the directory it
// describes lies before it. Reads no directory record.
bool CZipArchive::Impl::ReadDirectoryEnd (std::string& error)
{
    // This error covers every early return until an end record is found; success clears it.
    error = "not a ZIP archive";
    if (fileSize < EndOfDirectorySize)
        return false;
    // The end record is 22 bytes plus a comment of at most 65535 bytes, so its signature can only
    // lie in the last 65557 bytes. A smaller file is read whole.
    const std::uint64_t tailSize = std::min (fileSize, EndOfDirectorySize + MaxCommentSize);
    const std::uint64_t tailStart = fileSize - tailSize;
    std::vector<unsigned char> tail (static_cast<size_t> (tailSize));
    if (!ReadAt (tailStart, tail.data (), tailSize))
        return false;
    // The last signature whose record fits, with a comment that does not reach beyond the file.
    std::uint64_t at = tailSize - EndOfDirectorySize + 1;
    const unsigned char* end = nullptr;
    // The scan runs backwards from the last offset where a 22-byte record fits; with a tailSize of
    // 100 it tests 78 first. The last matching signature wins. A signature inside a comment is
    // taken only if its own comment length fits the file.
    while (at-- > 0) {
        const unsigned char* p = tail.data () + at;
        if (Get32 (p) == EndOfDirectorySignature && at + EndOfDirectorySize + Get16 (p + 20) <= tailSize) {
            end = p;
            break;
        }
    }
    if (end == nullptr)
        return false;
    const std::uint64_t endOffset = tailStart + at;
    std::uint64_t disk = Get16 (end + 4);
    std::uint64_t directoryDisk = Get16 (end + 6);
    std::uint64_t onDisk = Get16 (end + 8);
    count = Get16 (end + 10);
    std::uint64_t directorySize = Get32 (end + 12);
    directoryOffset = Get32 (end + 16);
    std::uint64_t limit = endOffset;

    // Any saturated field means the real values are in the 64-bit end record. That record is
    // reached through the 20-byte locator, which must sit directly before the end record.
    if (count == 0xFFFF || onDisk == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        unsigned char locator[Zip64LocatorSize];
        unsigned char record[Zip64EndSize];
        if (endOffset < Zip64LocatorSize || !ReadAt (endOffset - Zip64LocatorSize, locator, Zip64LocatorSize) ||
            Get32 (locator) != Zip64LocatorSignature) {
            error = "inconsistent archive: 64-bit directory end missing";
            return false;
        }
        const std::uint64_t zip64End = Get64 (locator + 8);
        // The 64-bit record must lie wholly before the locator. Its values replace the narrow
        // ones, and the directory must then end before it.
        if (zip64End > endOffset - Zip64LocatorSize || endOffset - Zip64LocatorSize - zip64End < Zip64EndSize ||
            !ReadAt (zip64End, record, Zip64EndSize) || Get32 (record) != Zip64EndSignature) {
            error = "inconsistent archive: 64-bit directory end damaged";
            return false;
        }
        disk = Get32 (record + 16);
        directoryDisk = Get32 (record + 20);
        onDisk = Get64 (record + 24);
        count = Get64 (record + 32);
        directorySize = Get64 (record + 40);
        directoryOffset = Get64 (record + 48);
        limit = zip64End;
    }
    // Only single-part archives pass: both disk numbers are 0 and this disk holds every entry.
    if (disk != 0 || directoryDisk != 0 || onDisk != count) {
        error = "archives of several parts are not read";
        return false;
    }
    // Each record has at least 46 bytes, so a 460-byte directory admits at most 10 entries. This
    // caps count by the bytes that are actually present.
    if (directoryOffset > limit || directorySize > limit - directoryOffset ||
        count > directorySize / DirectoryRecordSize) {
        error = "inconsistent archive: the directory does not fit";
        return false;
    }
    directoryEnd = directoryOffset + directorySize;
    // A new directory drops any cached record, and scans start at its first record.
    foundIndex = -1;
    nextRecord = directoryOffset;
    error.clear ();
    return true;
}

// Reads the directory record at offset; next receives where the record after it starts. Only a kept record's name
// and extra field are read.
bool CZipArchive::Impl::ReadRecordAt (std::uint64_t offset, bool keep, std::uint64_t& next, std::string& error)
{
    // The lengths of the name, extra field and comment, at 28, 30 and 32, fix where the next
    // record starts. That position is checked against directoryEnd even when the record is only
    // skipped.
    error = "inconsistent archive: damaged directory record";
    unsigned char head[DirectoryRecordSize];
    if (offset > directoryEnd || directoryEnd - offset < DirectoryRecordSize ||
        !ReadAt (offset, head, DirectoryRecordSize) || Get32 (head) != DirectoryRecordSignature)
        return false;
    const std::uint64_t nameLength = Get16 (head + 28);
    const std::uint64_t extraLength = Get16 (head + 30);
    const std::uint64_t commentLength = Get16 (head + 32);
    // For example, a record at 1000 with a 10-byte name, a 20-byte extra field and no comment puts
    // the next record at 1076.
    next = offset + DirectoryRecordSize + nameLength + extraLength + commentLength;
    if (next > directoryEnd)
        return false;
    // A skipped record costs only its 46-byte head; the name and extra field are read only for the
    // wanted record.
    if (!keep) {
        error.clear ();
        return true;
    }
    DirectoryRecord record;
    record.flags = Get16 (head + 8);
    record.method = Get16 (head + 10);
    record.crc = Get32 (head + 16);
    record.compressedSize = Get32 (head + 20);
    record.size = Get32 (head + 24);
    record.localOffset = Get32 (head + 42);
    const unsigned startDisk = Get16 (head + 34);
    // The extra byte keeps the buffer non-empty when the name and the extra field are both empty.
    std::vector<unsigned char> variable (static_cast<size_t> (nameLength + extraLength) + 1);
    if (!ReadAt (offset + DirectoryRecordSize, variable.data (), nameLength + extraLength))
        return false;
    record.name.assign (reinterpret_cast<const char*> (variable.data ()), static_cast<size_t> (nameLength));

    // Sizes and the offset that do not fit 32 bits are in the 64-bit extra field.
    const bool wideSize = record.size == 0xFFFFFFFF;
    const bool wideCompressed = record.compressedSize == 0xFFFFFFFF;
    const bool wideOffset = record.localOffset == 0xFFFFFFFF;
    if ((wideSize || wideCompressed || wideOffset) &&
        !ReadWideFields (variable.data () + nameLength, extraLength, wideSize ? &record.size : nullptr,
                         wideCompressed ? &record.compressedSize : nullptr, wideOffset ? &record.localOffset : nullptr))
        return false;
    // The saturated value 0xFFFF is let through; any other first disk is refused, matching the
    // single-part rule applied to the end record.
    if (startDisk != 0 && startDisk != 0xFFFF)
        return false;
    // found changes only when the wanted record has been read in full.
    found = std::move (record);
    error.clear ();
    return true;
}

// The scan starts at the first record, or just after the cached record when index lies ahead of
// it. Reading entries 0, 1, 2 in turn therefore reads each record head once. Going back to an
// earlier index walks again from the start.
bool CZipArchive::Impl::FindRecord (std::int64_t index, std::string& error)
{
    if (index == foundIndex)
        return true;
    std::int64_t at = 0;
    std::uint64_t offset = directoryOffset;
    if (foundIndex >= 0 && index > foundIndex) {
        at = foundIndex + 1;
        offset = nextRecord;
    }
    // The cache is cleared first, so a failure partway leaves no index claiming a cached record.
    foundIndex = -1;
    // Each step advances by at least 46 bytes. The loop ends at index, or when ReadRecordAt fails
    // because a record would cross directoryEnd.
    for (;; ++at) {
        std::uint64_t next = 0;
        if (!ReadRecordAt (offset, at == index, next, error))
            return false;
        if (at == index) {
            foundIndex = index;
            nextRecord = next;
            return true;
        }
        offset = next;
    }
}

// The entry's bytes, checked against its declared size as they come: never more than the declared size plus
// one chunk is inflated.
bool CZipArchive::Impl::Inflate (const DirectoryRecord& entry, std::uint64_t dataOffset, std::string& data,
                                 std::string& error)
{
    constexpr std::uint64_t Chunk = 65536;
    std::vector<unsigned char> in (Chunk), out (Chunk);
    std::uint64_t consumed = 0;
    // crc starts at zlib's initial value and is updated over exactly the bytes appended to data.
    uLong crc = crc32 (0L, Z_NULL, 0);
    // Output that would push data beyond the declared size is refused. This keeps data.size() at
    // or below entry.size, so the subtraction cannot wrap. A 10-byte entry that inflates to 11
    // bytes fails on the chunk carrying the eleventh byte.
    auto take = [&] (const unsigned char* bytes, std::uint64_t length) {
        if (length > entry.size - data.size ()) {
            error = "entry longer than declared";
            return false;
        }
        data.append (reinterpret_cast<const char*> (bytes), static_cast<size_t> (length));
        crc = crc32 (crc, bytes, static_cast<uInt> (length));
        return true;
    };

    if (entry.method == 0) {
        while (consumed < entry.compressedSize) {
            const std::uint64_t want = std::min (Chunk, entry.compressedSize - consumed);
            if (!ReadAt (dataOffset + consumed, in.data (), want)) {
                error = "read error";
                return false;
            }
            if (!take (in.data (), want))
                return false;
            consumed += want;
        }
    } else {
        z_stream stream {};
        // Negative window bits select raw deflate, without the zlib header and trailer; method 8
        // entries hold data in that form.
        if (inflateInit2 (&stream, -MAX_WBITS) != Z_OK) {
            error = "cannot inflate";
            return false;
        }
        bool ended = false;
        bool ok = true;
        while (ok && !ended) {
            if (stream.avail_in == 0) {
                // Input is refilled only after zlib has used all it was given, and never beyond
                // compressedSize.
                if (consumed == entry.compressedSize) {
                    break;  // the data ends before the stream does
                }
                const std::uint64_t want = std::min (Chunk, entry.compressedSize - consumed);
                if (!ReadAt (dataOffset + consumed, in.data (), want)) {
                    error = "read error";
                    ok = false;
                    break;
                }
                consumed += want;
                stream.next_in = in.data ();
                stream.avail_in = static_cast<uInt> (want);
            }
            stream.next_out = out.data ();
            stream.avail_out = static_cast<uInt> (Chunk);
            const int result = inflate (&stream, Z_NO_FLUSH);
            const std::uint64_t produced = Chunk - stream.avail_out;
            // Z_BUF_ERROR means no progress was possible with the current buffers and is tolerated
            // on its own. With input left and nothing produced, the stream is stuck and counts as
            // damaged.
            if ((result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) ||
                (result == Z_BUF_ERROR && stream.avail_in > 0 && produced == 0)) {
                error = "damaged compressed data";
                ok = false;
                break;
            }
            ok = take (out.data (), produced);
            ended = result == Z_STREAM_END;
        }
        // inflateEnd runs on every path after a successful inflateInit2, error paths included.
        inflateEnd (&stream);
        if (!ok)
            return false;
        // Having exactly the declared bytes without the end-of-stream marker means the data was
        // cut off. Shorter output falls through to the size check.
        if (data.size () == entry.size && !ended) {
            error = "damaged compressed data: the stream does not end";
            return false;
        }
    }
    // This check covers both methods; a stored entry with 5 compressed bytes but a declared size
    // of 8 ends here.
    if (data.size () != entry.size) {
        error = "entry shorter than declared";
        return false;
    }
    // The CRC covers the uncompressed bytes. zlib's value is compared in its low 32 bits.
    if (static_cast<std::uint32_t> (crc) != entry.crc) {
        error = "CRC mismatch";
        return false;
    }
    return true;
}

CZipArchive::CZipArchive () : impl (new Impl) {}

CZipArchive::~CZipArchive ()
{
    // Close writes out a created archive, so destruction also commits any pending additions.
    Close ();
    delete impl;
}

bool CZipArchive::Open (const char* pathUtf8, int mode)
{
    // An archive that is already open is finished first, and a created one is written out.
    Close ();
    lastError.clear ();
    if (pathUtf8 == nullptr || (mode != zipOpenReadOnly && mode != zipCreate)) {
        lastError = "bad arguments";
        return false;
    }
    if (mode == zipCreate) {
        int code = 0;
        // ZIP_TRUNCATE empties an existing file; libzip writes nothing until Close.
        zip_t* za = zip_open (pathUtf8, ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (za == nullptr) {
            lastError = LibzipError (code);
            return false;
        }
        impl->za = za;
        impl->mode = mode;
        return true;
    }

    const int fd = open (pathUtf8, O_RDONLY | O_CLOEXEC);
    struct stat info;
    // Only regular files are read, so the size from fstat bounds every later read.
    if (fd < 0 || fstat (fd, &info) != 0 || !S_ISREG (info.st_mode)) {
        lastError = fd < 0 ? "cannot open the file" : "not a file";
        if (fd >= 0)
            close (fd);
        return false;
    }
    impl->fd = fd;
    impl->fileSize = static_cast<std::uint64_t> (info.st_size);
    if (!impl->ReadDirectoryEnd (lastError)) {
        // On failure the descriptor is closed and Impl is reset, which leaves the object closed
        // with the error from ReadDirectoryEnd.
        close (fd);
        *impl = Impl ();
        return false;
    }
    impl->mode = mode;
    return true;
}

bool CZipArchive::IsClosed () const
{
    return impl->za == nullptr && impl->fd < 0;
}

bool CZipArchive::AddNewFiles (const char* folderUtf8, const char* mask, bool /*recursive*/, int level,
                               bool skipInitialPath, int /*smartness*/, unsigned long /*bufferSize*/)
{
    if (impl->za == nullptr || impl->mode != zipCreate || folderUtf8 == nullptr || mask == nullptr) {
        lastError = "no archive open for writing";
        return false;
    }
    std::string folder = folderUtf8;
    // Trailing slashes are dropped except for a lone "/", since paths are built as folder + "/" +
    // name.
    while (folder.size () > 1 && folder.back () == '/')
        folder.pop_back ();

    std::vector<std::string> names;
    // Only the folder's own entries are listed. A folder that cannot be opened yields no names, so
    // the call fails with "no file matches".
    if (DIR* dir = opendir (folder.c_str ())) {
        while (const dirent* entry = readdir (dir)) {
            std::string name = entry->d_name;
            // FNM_PERIOD lets a leading dot match only a literal dot, so "*" skips hidden files as
            // well as "." and "..".
            if (fnmatch (mask, name.c_str (), FNM_PERIOD) != 0)
                continue;
            struct stat st;
            // stat follows symbolic links, so a link to a regular file is added. Directories and
            // other kinds of file are skipped.
            if (stat ((folder + "/" + name).c_str (), &st) == 0 && S_ISREG (st.st_mode))
                names.push_back (name);
        }
        closedir (dir);
    }
    if (names.empty ()) {
        lastError = "no file matches";
        return false;
    }
    // Sorting makes the entry order independent of the order readdir returns.
    std::sort (names.begin (), names.end ());

    // Levels out of range are clamped: 12 becomes 9 and -1 becomes 0. Level 0 stores; levels 1 to
    // 9 deflate at that level.
    const int clampedLevel = std::clamp (level, 0, 9);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        zip_source_t* source = zip_source_file (impl->za, path.c_str (), 0, -1);
        if (source == nullptr) {
            lastError = zip_strerror (impl->za);
            return false;
        }
        // Without skipInitialPath the entry takes the full path minus one leading slash, so
        // "/tmp/a.txt" is stored as "tmp/a.txt".
        const std::string entryName = skipInitialPath ? name : (path.front () == '/' ? path.substr (1) : path);
        // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing.
        zip_int64_t index = zip_file_add (impl->za, entryName.c_str (), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            lastError = zip_strerror (impl->za);
            // libzip takes ownership of the source only when adding succeeds, so after a failure
            // it must be freed here.
            zip_source_free (source);
            return false;
        }
        const zip_int32_t method = clampedLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression (impl->za, static_cast<zip_uint64_t> (index), method,
                                      static_cast<zip_uint32_t> (clampedLevel)) != 0) {
            lastError = zip_strerror (impl->za);
            return false;
        }
    }
    return true;
}

bool CZipArchive::Close ()
{
    bool ok = true;
    if (impl->za != nullptr) {
        // zip_close is the step where libzip writes the archive. The error text is taken before
        // zip_discard releases the handle without writing.
        if (zip_close (impl->za) != 0) {
            lastError = zip_strerror (impl->za);
            zip_discard (impl->za);
            ok = false;
        }
    }
    if (impl->fd >= 0)
        close (impl->fd);
    *impl = Impl ();
    return ok;
}

std::int64_t CZipArchive::GetCount () const
{
    if (impl->za != nullptr) {
        // For a created archive the count comes from libzip and includes the entries added so far;
        // an error gives 0.
        const zip_int64_t count = zip_get_num_entries (impl->za, 0);
        return count < 0 ? 0 : count;
    }
    return impl->fd < 0 ? 0 : static_cast<std::int64_t> (impl->count);
}

bool CZipArchive::GetEntryInfo (std::int64_t index, std::string* nameUtf8, std::uint64_t* declaredSize,
                                std::uint64_t* compressedSize) const
{
    std::string error;
    // The lookup's error is dropped and lastError stays untouched. Only an archive opened for
    // reading answers.
    if (impl->fd < 0 || index < 0 || index >= GetCount () || !impl->FindRecord (index, error))
        return false;
    if (nameUtf8 != nullptr)
        *nameUtf8 = NameAsUTF8 (impl->found.name, impl->found.flags);
    if (declaredSize != nullptr)
        *declaredSize = impl->found.size;
    if (compressedSize != nullptr)
        *compressedSize = impl->found.compressedSize;
    return true;
}

bool CZipArchive::ExtractToMemory (std::int64_t index, std::string* bytes, std::uint64_t maxSize)
{
    lastError.clear ();
    // Without an output string the call fails and lastError stays empty. Otherwise the output is
    // cleared first, so any later failure leaves it empty.
    if (bytes == nullptr)
        return false;
    bytes->clear ();
    if (impl->fd < 0 || index < 0 || index >= GetCount ()) {
        lastError = "no such entry";
        return false;
    }
    if (!impl->FindRecord (index, lastError))
        return false;
    const DirectoryRecord entry = impl->found;
    // The declared size is checked before anything is read, and Inflate then holds the output to
    // that size.
    if (entry.size > maxSize) {
        lastError = "entry larger than allowed";
        return false;
    }
    if ((entry.flags & 0x0001) != 0) {
        lastError = "encrypted entry";
        return false;
    }
    // Besides stored data (method 0), only method 8, deflate, is read.
    if (entry.method != 0 && entry.method != 8) {
        lastError = "unsupported compression method";
        return false;
    }
    // The local header, its name and its extra field.
    unsigned char local[LocalHeaderSize];
    std::vector<unsigned char> variable;
    // The local header is read at the offset the directory gives, not found by scanning; a wrong
    // signature counts as damage.
    bool readable = impl->ReadAt (entry.localOffset, local, LocalHeaderSize) && Get32 (local) == LocalHeaderSignature;
    const std::uint64_t localNameLength = readable ? Get16 (local + 26) : 0;
    const std::uint64_t localExtraLength = readable ? Get16 (local + 28) : 0;
    if (readable) {
        variable.resize (static_cast<size_t> (localNameLength + localExtraLength) + 1);
        readable =
            impl->ReadAt (entry.localOffset + LocalHeaderSize, variable.data (), localNameLength + localExtraLength);
    }
    if (!readable) {
        lastError = "inconsistent archive: damaged entry header";
        return false;
    }
    // Refusing any disagreement keeps the name, method and sizes seen here the same as those a
    // reader of the local headers would see.
    if (!LocalHeaderAgrees (local, variable.data (), localNameLength, localExtraLength, entry)) {
        lastError = "inconsistent archive: the entry's header disagrees with its directory record";
        return false;
    }
    // The entry's data lies between its header and the directory.
    const std::uint64_t dataOffset = entry.localOffset + LocalHeaderSize + localNameLength + localExtraLength;
    // The bound is directoryOffset rather than the file size, so the entry's data cannot overlap
    // the directory. The check is written so that no sum can overflow.
    if (dataOffset > impl->directoryOffset || entry.compressedSize > impl->directoryOffset - dataOffset) {
        lastError = "inconsistent archive: the entry's data does not fit";
        return false;
    }
    // The declared size is reserved, not touched: it costs resident memory only as the bytes come. Deflate makes
    // at most 1032 bytes of each compressed byte (a 258-byte match in two bits), so a declared size beyond that
    // cannot be met and only what the data can yield is reserved.
    const std::uint64_t yield = entry.method == 0                                  ? entry.compressedSize
                                : entry.compressedSize > (std::uint64_t (1) << 50) ? entry.size
                                                                                   : entry.compressedSize * 1032 + 1024;
    std::string data;
    // For example, 1000 compressed deflate bytes give a yield of 1,033,024, so a declared size of
    // 10 GB reserves only about 1 MB. Up to 2^50 compressed bytes the product stays within 64
    // bits; beyond that the declared size is used.
    data.reserve (static_cast<size_t> (std::min (entry.size, yield)));
    if (!impl->Inflate (entry, dataOffset, data, lastError))
        return false;
    // The bytes are handed over only after every check has passed.
    bytes->swap (data);
    return true;
}
