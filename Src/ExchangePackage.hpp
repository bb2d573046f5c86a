// Names and limits of the exchange package that the add-on sends to and receives from the service.
#ifndef EXCHANGEPACKAGE_HPP
#define EXCHANGEPACKAGE_HPP

#include <cstddef>
#include <cstdint>

#include "BoundedJSON.hpp"
#include "ExchangePackageKeys.hpp"
#include "GSRoot.hpp"
#include "InputOutput.hpp"

namespace ExchangePackage {

// Work files in the host's work-files folder.
constexpr const char* DocumentFileName = "package.json";
constexpr const char* OutgoingArchiveName = "OlvanterPackage.zip";
constexpr const char* IncomingArchiveName = "OlvanterPackageIn.zip";

// Service replies
constexpr const char* IsSuccess = "isSuccess";
constexpr const char* ErrorMessage = "errorMessage";

// Writer options of the document text: formatted, 10 significant digits for reals.
constexpr bool WriterFormatted = true;
constexpr int WriterRealDigits = 10;
// Compression level of the outgoing archive.
constexpr int ArchiveLevel = 9;

// Largest package the add-on accepts from the service (download cap and cap of the archive's entry) or reads from a
// file: the length a package document may have.
constexpr std::uint64_t MaxPackageBytes = BoundedJSON::Package.length;
// Most bytes a received archive's entry may expand to per compressed byte. The sound packages that compress most,
// formatted exports of generated models of 100k and 500k elements at level 9, compress 135.5 times (written
// compactly 121 times; the service double stores its entry): 300 leaves 2.2 times that, and a more compressed entry
// is a bomb.
constexpr std::uint64_t MaxExpansionRatio = 300;

// Most mappings a package may hold ("PropertyMappings"): sound packages hold the project's mapped properties, 8 in
// the service double's package and 20 in the benchmarks' models; each becomes a row of the project's mapping list.
constexpr size_t MaxMappings = 10000;

// Writes the document text as UTF-8 (no byte-order mark), replacing the file's content and creating a missing
// file. False when the file could not be opened or any of the text could not be written.
bool WriteDocument (const IO::Location& file, const GS::UniString& text);

}  // namespace ExchangePackage

#endif
