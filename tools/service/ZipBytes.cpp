// In-memory ZIP archives for the service double: writing one stored entry, reading the first entry.
#include "ServiceDouble.hpp"

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <ctime>

namespace OlvService {

namespace {

// Writes the value's low 16 bits as two bytes, least significant first, which is the byte order of
// every ZIP field.
void Put16 (std::string& out, uint32_t v)
{
    out.push_back (static_cast<char> (v & 0xFF));
    out.push_back (static_cast<char> ((v >> 8) & 0xFF));
}

// Writes a 32-bit field as its low half, then its high half, so 0x12345678 becomes the bytes 78 56
// 34 12.
void Put32 (std::string& out, uint32_t v)
{
    Put16 (out, v & 0xFFFF);
    Put16 (out, v >> 16);
}

}  // namespace

// Builds a complete archive with one uncompressed entry: the local header with name and content,
// then a central directory naming the same entry, then the end record pointing at that directory.
std::string MakeZip (const std::string& entryName, const std::string& content)
{
    const uint32_t crc = static_cast<uint32_t> (
        crc32 (0L, reinterpret_cast<const Bytef*> (content.data ()), static_cast<uInt> (content.size ())));
    const uint32_t size = static_cast<uint32_t> (content.size ());
    const uint32_t nameLen = static_cast<uint32_t> (entryName.size ());

    std::time_t now = std::time (nullptr);
    std::tm tm {};
    gmtime_r (&now, &tm);
    // DOS time keeps seconds in two-second steps, so 13:45:31 gives (13 << 11) | (45 << 5) | 15 =
    // 28079.
    const uint32_t dosTime = static_cast<uint32_t> ((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    // tm_year counts from 1900 and the DOS year field from 1980, hence the 80; tm_mon starts at 0
    // while the DOS month starts at 1.
    const uint32_t dosDate = static_cast<uint32_t> (((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);

    std::string zip;
    // local file header
    Put32 (zip, 0x04034b50);
    Put16 (zip, 20);
    Put16 (zip, 0x0800);  // UTF-8 names
    Put16 (zip, 0);       // stored
    Put16 (zip, dosTime);
    Put16 (zip, dosDate);
    Put32 (zip, crc);
    // Because the entry is stored, its compressed and uncompressed sizes are both the content's
    // length.
    Put32 (zip, size);
    Put32 (zip, size);
    Put16 (zip, nameLen);
    Put16 (zip, 0);
    zip += entryName;
    zip += content;

    // The central directory starts right after the content; the end record needs this offset and
    // the directory's size.
    const uint32_t centralOffset = static_cast<uint32_t> (zip.size ());
    Put32 (zip, 0x02014b50);
    Put16 (zip, 20);
    Put16 (zip, 20);
    Put16 (zip, 0x0800);
    Put16 (zip, 0);
    Put16 (zip, dosTime);
    Put16 (zip, dosDate);
    Put32 (zip, crc);
    Put32 (zip, size);
    Put32 (zip, size);
    Put16 (zip, nameLen);
    Put16 (zip, 0);  // extra
    Put16 (zip, 0);  // comment
    Put16 (zip, 0);  // disk
    Put16 (zip, 0);  // internal attributes
    Put32 (zip, 0);  // external attributes
    // The only entry's local header opens the archive, at byte 0.
    Put32 (zip, 0);  // local header offset
    zip += entryName;
    const uint32_t centralSize = static_cast<uint32_t> (zip.size ()) - centralOffset;

    Put32 (zip, 0x06054b50);
    Put16 (zip, 0);
    Put16 (zip, 0);
    // One entry on this disk and one in total.
    Put16 (zip, 1);
    Put16 (zip, 1);
    Put32 (zip, centralSize);
    Put32 (zip, centralOffset);
    Put16 (zip, 0);
    return zip;
}

bool ReadFirstZipEntry (const std::string& zipBytes, std::string* name, std::string* content)
{
    // Bytes that do not open with the local header signature MakeZip writes first are refused
    // before libzip sees them, including empty or shorter input.
    if (zipBytes.size () < 4 || zipBytes.compare (0, 4, "PK\x03\x04") != 0)
        return false;
    zip_error_t error;
    zip_error_init (&error);
    // The source reads zipBytes in place and does not free it, so the string must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create (zipBytes.data (), zipBytes.size (), 0, &error);
    if (source == nullptr) {
        zip_error_fini (&error);
        return false;
    }
    zip_t* archive = zip_open_from_source (source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        // Only a failed open leaves the source with the caller; once opened, the archive owns it
        // and zip_discard frees both.
        zip_source_free (source);
        zip_error_fini (&error);
        return false;
    }
    bool ok = false;
    zip_stat_t st;
    zip_stat_init (&st);
    // An implausible size is refused before anything is allocated.
    if (zip_get_num_entries (archive, 0) > 0 && zip_stat_index (archive, 0, 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) != 0 && st.size <= 512ull * 1024 * 1024) {
        zip_file_t* file = zip_fopen_index (archive, 0, 0);
        if (file != nullptr) {
            std::string data (static_cast<size_t> (st.size), '\0');
            // An empty entry skips the read and yields empty content.
            zip_int64_t got = data.empty () ? 0 : zip_fread (file, &data[0], data.size ());
            zip_fclose (file);
            // A short or failed read leaves name and content untouched and returns false.
            if (got == static_cast<zip_int64_t> (data.size ())) {
                if (name != nullptr)
                    *name = st.name != nullptr ? st.name : "";
                if (content != nullptr)
                    *content = std::move (data);
                ok = true;
            }
        }
    }
    zip_discard (archive);
    zip_error_fini (&error);
    return ok;
}

}  // namespace OlvService

namespace OlvService {

long ZipEntryCount (const std::string& zipBytes)
{
    // Same signature check as ReadFirstZipEntry: empty, short or other bytes give -1.
    if (zipBytes.size () < 4 || zipBytes.compare (0, 4, "PK\x03\x04") != 0)
        return -1;
    zip_error_t error;
    zip_error_init (&error);
    zip_source_t* source = zip_source_buffer_create (zipBytes.data (), zipBytes.size (), 0, &error);
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source (source, ZIP_RDONLY, &error);
    long count = -1;
    if (archive != nullptr) {
        count = static_cast<long> (zip_get_num_entries (archive, 0));
        zip_discard (archive);
    } else if (source != nullptr) {
        zip_source_free (source);
    }
    zip_error_fini (&error);
    return count;
}

}  // namespace OlvService
