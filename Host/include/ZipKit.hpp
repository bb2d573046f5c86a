// The ZIP archive kit: archives of whole files, written and read through one archive object.
// Paths and entry names are UTF-8. Every operation reports failure by its result; nothing throws.
// Reading an entry reads the directory only up to that entry's record, so an archive that claims many entries costs
// nothing more to open or to read its first entry from.
#ifndef ZIPKIT_HPP
#define ZIPKIT_HPP

#include <cstdint>
#include <string>

class CZipArchive {
public:
    enum OpenMode {
        zipOpenReadOnly = 3,  // an existing archive, read only
        zipCreate = 4         // a new archive; an existing file of that name is replaced when the archive closes
    };

    // Compression levels of AddNewFiles.
    enum { levelStore = 0, levelBest = 9 };

    CZipArchive ();
    ~CZipArchive ();  // closes an open archive (a created one is written then)
    CZipArchive (const CZipArchive&) = delete;
    CZipArchive& operator= (const CZipArchive&) = delete;

    // Opens the archive at the UTF-8 path. False when the file is missing, is no ZIP archive or cannot be created;
    // an open archive is closed first.
    bool Open (const char* pathUtf8, int mode);
    bool IsClosed () const;

    // Adds the files of the folder whose names match the mask ("*" and "?" wildcards) to a created archive,
    // compressed at the level (0-9). With skipInitialPath the entry names are relative to the folder.
    // recursive, smartness and bufferSize are accepted for the kit's call shape; sub-folders are never entered.
    // False when nothing matched or a file could not be added.
    bool AddNewFiles (const char* folderUtf8, const char* mask, bool recursive = false, int level = levelBest,
                      bool skipInitialPath = true, int smartness = 7, unsigned long bufferSize = 65536);

    // Ends the work with the archive. For a created archive this writes it: false when that failed (the former
    // file of that name, if any, is then left as it was). True for a read-only or closed archive.
    bool Close ();

    // Reading (read-only archives)
    std::int64_t GetCount () const;  // number of entries; 0 when not open
    // Name, declared (uncompressed) size and compressed size of the entry at index. False for an index out of range
    // or a damaged directory record.
    bool GetEntryInfo (std::int64_t index, std::string* nameUtf8, std::uint64_t* declaredSize,
                       std::uint64_t* compressedSize = nullptr) const;
    // The uncompressed bytes of the entry at index. The declared size is checked against maxSize and reserved (a
    // reservation costs resident memory only as bytes fill it); the entry is inflated in bounded chunks and refused
    // as soon as it yields more than its declared size; the bytes read must equal the declared size and match the
    // entry's CRC-32. On any failure bytes is left empty, false is returned and GetLastError tells why.
    bool ExtractToMemory (std::int64_t index, std::string* bytes, std::uint64_t maxSize);

    const std::string& GetLastError () const { return lastError; }

private:
    struct Impl;
    Impl* impl;
    std::string lastError;
};

#endif
