// The bodies of the fuzz targets: each takes arbitrary bytes, runs one reader of outside input over them and
// aborts when a rule of that reader is broken (crashes, hangs and unbounded allocations the sanitizers and
// the fuzzer report). The libFuzzer programs (*Fuzz.cc) and the randomised-damage test of the suite call them.
#ifndef TESTS_FUZZ_FUZZTARGETS_HPP
#define TESTS_FUZZ_FUZZTARGETS_HPP

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzTarget {

// The project record reader: a record is either refused with the data unchanged, or loaded.
int RecordLoad (const std::uint8_t* bytes, std::size_t size);
// The package reader and the merge of the received mappings into the project's: a package that is not read
// leaves the tables it was given unchanged.
int PackageReader (const std::uint8_t* bytes, std::size_t size);
// The settings file reader as the core reads the configuration file.
int SettingsReader (const std::uint8_t* bytes, std::size_t size);
// The archive's first entry as the download reads it: an entry is delivered whole (its declared size) or not at all.
int ArchiveEntry (const std::uint8_t* bytes, std::size_t size);

// The count before a parse: what the host's parser builds of any text (as bytes and as the text they decode to) is
// never more than the count weighs it, the host's key store full.
int JSONWeight (const std::uint8_t* bytes, std::size_t size);

// Writes the input to a file of this process for the readers that take a file; returns its path.
std::string WriteInputFile (const char* suffix, const std::uint8_t* bytes, std::size_t size);
// Removes what WriteInputFile left of a process that ended while a reader had it open.
void RemoveInputFiles (long process);

}  // namespace FuzzTarget

#endif
