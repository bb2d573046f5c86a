/*
 * Writes the fuzz input to a temporary .zip file, opens it read-only and, when the first entry's
 * info reads, extracts that entry to memory, aborting unless the result is whole or empty; the
 * file is always removed afterwards.
 */
#include "FuzzTargets.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZipKit.hpp"

int FuzzTarget::ArchiveEntry (const std::uint8_t* bytes, std::size_t size)
{
    const std::string path = WriteInputFile (".zip", bytes, size);
    CZipArchive archive;
    if (archive.Open (path.c_str (), CZipArchive::zipOpenReadOnly) && archive.GetCount () > 0) {
        std::string name;
        std::uint64_t declared = 0;
        if (archive.GetEntryInfo (0, &name, &declared)) {
            std::string entry = "stale";
            const bool read = archive.ExtractToMemory (0, &entry, 1u << 20);
            // The string starts as "stale", so a failed extraction that leaves it untouched also
            // aborts.
            if (read ? entry.size () != declared : !entry.empty ())
                std::abort ();  // whole or nothing
        }
        archive.Close ();
    }
    std::remove (path.c_str ());
    return 0;
}
