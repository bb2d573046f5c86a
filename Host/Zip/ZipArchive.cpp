// The archive kit over libzip; CRC-32 from zlib.
#include "ZipKit.hpp"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <vector>

struct CZipArchive::Impl {
    zip_t* za = nullptr;
    int mode = 0;
};

namespace {

std::string LibzipError (int code)
{
    zip_error_t error;
    zip_error_init_with_code (&error, code);
    std::string text = zip_error_strerror (&error);
    zip_error_fini (&error);
    return text;
}

}  // namespace

CZipArchive::CZipArchive () : impl (new Impl) {}

CZipArchive::~CZipArchive ()
{
    Close ();
    delete impl;
}

bool CZipArchive::Open (const char* pathUtf8, int mode)
{
    Close ();
    lastError.clear ();
    if (pathUtf8 == nullptr || (mode != zipOpenReadOnly && mode != zipCreate)) {
        lastError = "bad arguments";
        return false;
    }
    int flags = (mode == zipCreate) ? (ZIP_CREATE | ZIP_TRUNCATE) : ZIP_RDONLY;
    int code = 0;
    zip_t* za = zip_open (pathUtf8, flags, &code);
    if (za == nullptr) {
        lastError = LibzipError (code);
        return false;
    }
    impl->za = za;
    impl->mode = mode;
    return true;
}

bool CZipArchive::IsClosed () const
{
    return impl->za == nullptr;
}

bool CZipArchive::AddNewFiles (const char* folderUtf8, const char* mask, bool /*recursive*/, int level,
                               bool skipInitialPath, int /*smartness*/, unsigned long /*bufferSize*/)
{
    if (impl->za == nullptr || impl->mode != zipCreate || folderUtf8 == nullptr || mask == nullptr) {
        lastError = "no archive open for writing";
        return false;
    }
    std::string folder = folderUtf8;
    while (folder.size () > 1 && folder.back () == '/')
        folder.pop_back ();

    std::vector<std::string> names;
    if (DIR* dir = opendir (folder.c_str ())) {
        while (const dirent* entry = readdir (dir)) {
            std::string name = entry->d_name;
            if (fnmatch (mask, name.c_str (), FNM_PERIOD) != 0)
                continue;
            struct stat st;
            if (stat ((folder + "/" + name).c_str (), &st) == 0 && S_ISREG (st.st_mode))
                names.push_back (name);
        }
        closedir (dir);
    }
    if (names.empty ()) {
        lastError = "no file matches";
        return false;
    }
    std::sort (names.begin (), names.end ());

    const int clampedLevel = std::clamp (level, 0, 9);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        zip_source_t* source = zip_source_file (impl->za, path.c_str (), 0, -1);
        if (source == nullptr) {
            lastError = zip_strerror (impl->za);
            return false;
        }
        const std::string entryName = skipInitialPath ? name : (path.front () == '/' ? path.substr (1) : path);
        zip_int64_t index = zip_file_add (impl->za, entryName.c_str (), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            lastError = zip_strerror (impl->za);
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
    if (impl->za == nullptr)
        return true;
    bool ok = true;
    if (impl->mode == zipCreate) {
        if (zip_close (impl->za) != 0) {
            lastError = zip_strerror (impl->za);
            zip_discard (impl->za);
            ok = false;
        }
    } else {
        zip_discard (impl->za);
    }
    impl->za = nullptr;
    impl->mode = 0;
    return ok;
}

std::int64_t CZipArchive::GetCount () const
{
    if (impl->za == nullptr)
        return 0;
    zip_int64_t count = zip_get_num_entries (impl->za, 0);
    return count < 0 ? 0 : count;
}

bool CZipArchive::GetEntryInfo (std::int64_t index, std::string* nameUtf8, std::uint64_t* declaredSize) const
{
    if (impl->za == nullptr || index < 0 || index >= GetCount ())
        return false;
    zip_stat_t st;
    zip_stat_init (&st);
    if (zip_stat_index (impl->za, static_cast<zip_uint64_t> (index), 0, &st) != 0)
        return false;
    if (nameUtf8 != nullptr) {
        const char* name = zip_get_name (impl->za, static_cast<zip_uint64_t> (index), ZIP_FL_ENC_GUESS);
        *nameUtf8 = name != nullptr ? name : "";
    }
    if (declaredSize != nullptr)
        *declaredSize = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    return true;
}

bool CZipArchive::ExtractToMemory (std::int64_t index, std::string* bytes, std::uint64_t maxSize)
{
    lastError.clear ();
    if (bytes == nullptr)
        return false;
    bytes->clear ();
    if (impl->za == nullptr || index < 0 || index >= GetCount ()) {
        lastError = "no such entry";
        return false;
    }
    zip_stat_t st;
    zip_stat_init (&st);
    if (zip_stat_index (impl->za, static_cast<zip_uint64_t> (index), 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0 ||
        (st.valid & ZIP_STAT_CRC) == 0) {
        lastError = "entry without size or CRC";
        return false;
    }
    if (st.size > maxSize) {
        lastError = "entry larger than allowed";
        return false;
    }
    zip_file_t* file = zip_fopen_index (impl->za, static_cast<zip_uint64_t> (index), 0);
    if (file == nullptr) {
        lastError = zip_strerror (impl->za);
        return false;
    }
    // The buffer grows with the bytes actually read: a declared size costs nothing until data backs it.
    std::string data;
    std::uint64_t done = 0;
    bool ok = true;
    constexpr std::uint64_t Chunk = 65536;
    char chunk[Chunk];
    while (done < st.size) {
        const std::uint64_t want = std::min<std::uint64_t> (Chunk, st.size - done);
        zip_int64_t got = zip_fread (file, chunk, want);
        if (got < 0) {
            lastError = zip_file_strerror (file);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        data.append (chunk, static_cast<size_t> (got));
        done += static_cast<std::uint64_t> (got);
    }
    if (ok && done != st.size) {
        lastError = "entry shorter than declared";
        ok = false;
    }
    if (ok) {
        char extra;
        zip_int64_t got = zip_fread (file, &extra, 1);
        if (got != 0) {
            lastError = got > 0 ? "entry longer than declared" : zip_file_strerror (file);
            ok = false;
        }
    }
    zip_fclose (file);
    if (ok) {
        uLong crc = crc32 (0L, Z_NULL, 0);
        std::uint64_t pos = 0;
        while (pos < done) {
            const uInt part = static_cast<uInt> (std::min<std::uint64_t> (done - pos, 1u << 30));
            crc = crc32 (crc, reinterpret_cast<const Bytef*> (data.data () + pos), part);
            pos += part;
        }
        if (static_cast<zip_uint32_t> (crc) != st.crc) {
            lastError = "CRC mismatch";
            ok = false;
        }
    }
    if (!ok)
        return false;
    bytes->swap (data);
    return true;
}
