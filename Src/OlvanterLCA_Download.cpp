// Download of the service's package for a sub-project, and the exchange of package documents with JSON
// files that the user chooses.
#include "OlvanterLCA.hpp"

#include <cctype>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "BoundedJSON.hpp"
#include "DG.hpp"
#include "ExchangePackage.hpp"
#include "InputOutput.hpp"
#include "JSONReadHelpers.hpp"
#include "OlvanterLCA_Request.hpp"
#include "OlvanterResources.hpp"
#include "StepTrace.hpp"
#include "UcURL.hpp"
#include "ZipKit.hpp"

namespace {

constexpr GSType JSONFileType = 0x4A534F4E;  // 'JSON'

namespace EP = ExchangePackage;

// A refusal is a short JSON object: no more of a body that is not an archive is read to find its message.
constexpr std::uint64_t MaxRefusalSize = std::uint64_t (1) << 20;

const char* const DownloadFileName = EP::IncomingArchiveName;
const char* const DefaultCopyName = EP::DocumentFileName;

bool WorkFile (const GS::UniString& name, IO::Location& location)
{
    API_SpecFolderID folderId = API_WorkFilesFolderID;
    if (ACAPI_ProjectSettings_GetSpecFolder (&folderId, &location) != NoError)
        return false;
    return location.AppendToLocal (IO::Name (name)) == NoError;
}

bool EqualsIgnoringCase (const std::string& a, const char* b)
{
    const std::string other = b;
    if (a.size () != other.size ())
        return false;
    for (size_t i = 0; i < a.size (); ++i)
        if (std::tolower (static_cast<unsigned char> (a[i])) != std::tolower (static_cast<unsigned char> (other[i])))
            return false;
    return true;
}

// Whether the text holds a control character: C0, DEL or C1 (U+0080-U+009F, which an eight-bit code cannot keep
// and a terminal may read as a control sequence).
bool HoldsControlCharacter (const GS::UniString& text)
{
    for (UIndex i = 0; i < text.GetLength (); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return true;
    }
    return false;
}

// The copy of the received document lies in the work folder under the last component of the entry's name
// ("/" and "\\" both separate); a name that would leave the folder, one holding a control character, or none at
// all gives "package.json", and so does the downloaded archive's own name, which is deleted after reading.
GS::UniString CopyName (const std::string& entryName)
{
    const size_t separator = entryName.find_last_of ("/\\");
    const std::string last = separator == std::string::npos ? entryName : entryName.substr (separator + 1);
    const GS::UniString name = GS::UniString::FromUTF8Buffer (last.data (), static_cast<USize> (last.size ()));
    if (last.empty () || last == "." || last == ".." || !IO::Name (name).IsValid () || HoldsControlCharacter (name) ||
        EqualsIgnoringCase (last, DownloadFileName))
        return DefaultCopyName;
    return name;
}

// The whole content of an existing file, when it is not larger than the cap.
enum class ReadResult { Read, CannotRead, TooLarge };
ReadResult ReadWholeFile (const IO::Location& location, std::string& bytes, std::uint64_t maxSize = EP::MaxPackageBytes)
{
    IO::File file (location, IO::File::Fail);
    if (file.GetStatus () != NoError || file.Open (IO::File::ReadMode) != NoError)
        return ReadResult::CannotRead;
    UInt64 length = 0;
    if (file.GetDataLength (&length) != NoError)
        return ReadResult::CannotRead;
    if (length > maxSize)
        return ReadResult::TooLarge;
    bytes.assign (static_cast<size_t> (length), '\0');
    USize delivered = 0;
    if (length > 0 &&
        (file.ReadBin (bytes.data (), static_cast<USize> (length), delivered) != NoError || delivered != length))
        return ReadResult::CannotRead;
    file.Close ();
    return ReadResult::Read;
}

GS::UniString DecodeUTF8 (const std::string& bytes)
{
    return GS::UniString::FromUTF8Buffer (bytes.data (), static_cast<USize> (bytes.size ()));
}

// The body that is not a ZIP archive: the service's refusal. Always false.
bool ReadRefusal (const IO::Location& location, GS::UniString& errorText)
{
    std::string bytes;
    switch (ReadWholeFile (location, bytes, MaxRefusalSize)) {
        case ReadResult::CannotRead:
            return false;
        case ReadResult::TooLarge:
            errorText = Res::Text (Res::Alert::PackageUnreadable);
            return false;
        case ReadResult::Read:
            break;
    }
    if (bytes.empty ()) {
        errorText = Res::Text (Res::Alert::NoReply);
        return false;
    }
    JSON::ValueRef document;
    if (BoundedJSON::ParseText (DecodeUTF8 (bytes), BoundedJSON::Refusal, document) == BoundedJSON::Outcome::OverLimits)
        TraceFailedStep ("Reading the service's refusal", "beyond a refusal's limits, not parsed");
    JSON::ObjectValueRef root = GS::DynamicCast<JSON::ObjectValue> (document);
    if (root.IsNull ()) {
        // An error page, any other text that is no JSON object, or one beyond a refusal's limits.
        errorText = Res::Text (Res::Alert::PackageUnreadable);
        return false;
    }
    JSONRead::String (root, "Message", errorText);
    return false;
}

// The bytes of the archive's first entry, and what they came in. False (with the reason in errorText) when the
// archive has no entry, the entry would expand more than MaxExpansionRatio times (refused before any of it is
// inflated) or it cannot be read whole.
bool ReadPackageBytes (CZipArchive& archive, std::string& bytes, std::string& entryName, std::uint64_t& compressedSize,
                       GS::UniString& errorText)
{
    std::uint64_t declaredSize = 0;
    compressedSize = 0;
    const bool listed =
        archive.GetCount () >= 1 && archive.GetEntryInfo (0, &entryName, &declaredSize, &compressedSize);
    // declaredSize > compressedSize * MaxExpansionRatio, without the product; an entry over the size cap is left to
    // the read, which refuses it as such.
    const std::uint64_t most = declaredSize / EP::MaxExpansionRatio;
    const bool expandsTooFar =
        compressedSize < most || (compressedSize == most && declaredSize % EP::MaxExpansionRatio != 0);
    if (listed && declaredSize <= EP::MaxPackageBytes && expandsTooFar) {
        TraceFailedStep ("Reading the downloaded package", ("its " + std::to_string (compressedSize) +
                                                            " bytes would expand to " + std::to_string (declaredSize))
                                                               .c_str ());
        errorText = Res::Text (Res::Alert::PackageUnreadable);
        return false;
    }
    if (!listed || !archive.ExtractToMemory (0, &bytes, EP::MaxPackageBytes)) {
        TraceFailedStep ("Reading the downloaded package", archive.GetLastError ().c_str ());
        errorText = Res::Text (Res::Alert::PackageUnreadable);
        return false;
    }
    return true;
}

// Whether the bytes are well-formed UTF-8 (no overlong form, surrogate or code point beyond U+10FFFF).
bool IsWellFormedUTF8 (const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size ();) {
        const size_t length = BoundedJSON::UTF8SequenceAt (bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The trace of a package not parsed: which of its limits it passes, and for its weight what earlier packages' values
// weighed beside it.
void TraceBeyondLimits (const BoundedJSON::Size& size, std::uint64_t sourceBytes,
                        const BoundedJSON::Held& held = BoundedJSON::Held ())
{
    const char* const passed = BoundedJSON::Passed (size, BoundedJSON::Package, sourceBytes, held);
    const size_t earlier = held.throughout + held.replaced;
    const bool beside = earlier != 0 && passed != nullptr && std::string_view (passed) == "weight";
    TraceFailedStep ("Reading the package",
                     (std::to_string (size.length) + " bytes from " + std::to_string (sourceBytes) +
                      " beyond the package's limits (" + (passed != nullptr ? passed : "") + "), not parsed" +
                      (beside ? " (beside " + std::to_string (earlier) + " bytes of earlier packages' values)" : ""))
                         .c_str ());
}

// Reads a package document's bytes into the project's tables; its text ends at the first zero byte. sourceBytes is
// what the document came in: the downloaded entry's compressed bytes, or the file's own. Well-formed UTF-8 is read
// as it is, without a UTF-16 copy; other bytes are read as the text they decode to (each malformed sequence a
// replacement character), and the bytes become that text's UTF-8. A document beyond the package's limits is not
// parsed.
bool ReadPackageText (OlvanterLCA& core, std::string& bytes, std::uint64_t sourceBytes, OlvanterMappingList& received)
{
    bytes.resize (BoundedJSON::TextBytes (bytes).size ());
    OlvanterData& data = core.projectData;
    JSON::ValueRef document;
    BoundedJSON::Size size;
    const BoundedJSON::Held held = core.ValuesHeldBeside (data.projectValues, data.resourceValues);
    switch (BoundedJSON::ParseWellFormedUTF8 (bytes, BoundedJSON::Package, document, sourceBytes, &size, held)) {
        case BoundedJSON::Outcome::Parsed:
            return core.GetDataFromJSONDocument (document, received, data.projectValues, data.resourceValues);
        case BoundedJSON::Outcome::OverLimits:
            TraceBeyondLimits (size, sourceBytes, held);
            return false;
        case BoundedJSON::Outcome::Malformed:
            break;
    }
    // Well-formed UTF-8 that does not parse would not parse as the text it decodes to either.
    if (IsWellFormedUTF8 (bytes)) {
        TraceFailedStep ("Reading the package", "not a JSON object");
        return false;
    }
    // The text the bytes decode to (a unit a byte) is held through its read, as its read weighs it; the bytes are
    // given up before it, and become the text's UTF-8 once it is read.
    const BoundedJSON::Held withText = BoundedJSON::WithDecodedText (bytes, held);
    if (!BoundedJSON::Fits (size, BoundedJSON::Package, sourceBytes, withText)) {
        TraceBeyondLimits (size, sourceBytes, withText);
        return false;
    }
    const GS::UniString text = DecodeUTF8 (bytes);
    std::string ().swap (bytes);
    if (!core.GetDataFromJSONString (text, received, data.projectValues, data.resourceValues))
        return false;
    bytes = text.ToUTF8 ();
    return true;
}

bool WriteBytes (const IO::Location& location, const char* bytes, size_t count)
{
    IO::File file (location, IO::File::Create);
    if (file.GetStatus () != NoError || file.Open (IO::File::WriteEmptyMode) != NoError)
        return false;
    const GSErrCode err = file.WriteBin (bytes, static_cast<USize> (count));
    return file.Close () == NoError && err == NoError;
}

GS::Array<DGFileType> JSONFileTypes ()
{
    DGFileType type;
    type.description = Res::Text (Res::FileExchange::FileTypeDescription);
    type.extension = Res::Text (Res::FileExchange::FileTypeExtension);
    type.macType = JSONFileType;
    GS::Array<DGFileType> types;
    types.Push (type);
    return types;
}

void ShowFileLoadAlert (bool success)
{
    DGAlert (success ? DG_INFORMATION : DG_ERROR, Res::Text (Res::FileExchange::AlertTitle),
             Res::Text (success ? Res::FileExchange::LoadSucceeded : Res::FileExchange::LoadFailed), GS::UniString (),
             Res::Text (Res::FileExchange::Ok));
}

}  // namespace

bool OlvanterLCA::DownloadProject (const GS::UniString& id, GS::UniString& errorText, bool applyValues, bool rawOnly,
                                   GS::UniString* rawText)
{
    try {
        RefreshLogin ();

        IO::Location downloadLocation;
        if (!WorkFile (DownloadFileName, downloadLocation)) {
            errorText = Res::Text (Res::Alert::FileNotWritten);
            return false;
        }

        OlvanterServiceRequest request (serverAddressRefused);
        const GS::UniString url = webAddresses[WebAddress::DownloadCadFile] + "/" + UcURL::Escape (id);
        // A package may be served from elsewhere over https, but the token stays with the service.
        request.PrepareAuthorised ("GET", url, OlvanterServiceRequest::Redirects::SameOriginOrHttps, accessToken);
        request.LimitStalls ();
        if (!request.IsValid ()) {
            errorText = Res::Text (Res::Alert::ServiceUnreachable);
            return false;
        }
        {
            IO::File file (downloadLocation, IO::File::Create);
            if (file.GetStatus () != NoError || file.Open (IO::File::WriteEmptyMode) != NoError) {
                errorText = Res::Text (Res::Alert::FileNotWritten);
                return false;
            }
        }
        const CURLcode code = request.PerformIntoFile (downloadLocation, EP::MaxPackageBytes);
        if (code != CURLE_OK)
            TraceFailedStep ("Downloading the package", request.FailureReason ().c_str ());

        GS::UniString message;
        if (!ReadDownloadedPackage (downloadLocation, applyValues, rawOnly, rawText, message, errorText))
            return false;

        IO::fsystem.Delete (downloadLocation);
        if (code == CURLE_OK)
            errorText = message;
        return true;
    } catch (const std::exception& e) {
        TraceFailedStep ("Downloading the package", e.what ());
    }
    errorText = Res::Text (Res::Alert::PackageUnreadable);
    return false;
}

bool OlvanterLCA::ReadDownloadedPackage (const IO::Location& archiveLocation, bool applyValues, bool rawOnly,
                                         GS::UniString* rawText, GS::UniString& message, GS::UniString& errorText)
{
    const std::string archivePath = archiveLocation.GetUTF8Path ();
    CZipArchive archive;
    if (!archive.Open (archivePath.c_str (), CZipArchive::zipOpenReadOnly))
        return ReadRefusal (archiveLocation, errorText);

    std::string bytes;
    std::string entryName;
    std::uint64_t compressedSize = 0;
    const bool read = ReadPackageBytes (archive, bytes, entryName, compressedSize, errorText);
    archive.Close ();
    if (!read)
        return false;
    if (rawOnly) {
        // The caller reads the text as a package, where what it came in is no longer known: held to the package's
        // limits here, that too never builds more than its download justifies.
        const std::string_view text = BoundedJSON::TextBytes (bytes);
        const BoundedJSON::Size size = BoundedJSON::Count (text.data (), text.size (), BoundedJSON::Package);
        if (!BoundedJSON::Fits (size, BoundedJSON::Package, compressedSize)) {
            TraceBeyondLimits (size, compressedSize);
            errorText = Res::Text (Res::Alert::PackageUnreadable);
            return false;
        }
        if (rawText != nullptr)
            *rawText = DecodeUTF8 (bytes);
        return true;
    }
    OlvanterMappingList received;
    if (!ReadPackageText (*this, bytes, compressedSize, received)) {
        errorText = Res::Text (Res::Alert::PackageUnreadable);
        return false;
    }
    projectData.mappings.ResetChanged ();
    UpdateWithMappings (received);
    projectData.mappings.ResetChanged ();
    if (applyValues)
        UpdateValuesInPlan ();

    IO::Location copy;
    if (WorkFile (CopyName (entryName), copy)) {
        copy.ToDisplayText (&message);
        WriteBytes (copy, bytes.data (), bytes.size ());
    }
    return true;
}

void OlvanterLCA::LoadFromJSON ()
{
    try {
        IO::Location location;
        if (!DGGetOpenFile (&location, JSONFileTypes (), nullptr, Res::Text (Res::FileExchange::LoadTitle)))
            return;
        std::string bytes;
        if (ReadWholeFile (location, bytes) != ReadResult::Read) {
            ShowFileLoadAlert (false);
            return;
        }
        OlvanterMappingList received;
        // A file has no download: its own bytes are what it came in.
        if (!ReadPackageText (*this, bytes, bytes.size (), received)) {
            ShowFileLoadAlert (false);
            return;
        }
        UpdateWithMappings (received);
        UpdateValuesInPlan ();
        ShowFileLoadAlert (true);
    } catch (const std::exception& e) {
        TraceFailedStep ("Loading the JSON file", e.what ());
    }
}

void OlvanterLCA::SaveToJSON ()
{
    try {
        IO::Location location;
        if (!DGGetSaveFile (&location, JSONFileTypes (), nullptr, Res::Text (Res::FileExchange::SaveTitle)))
            return;
        CreateProjectJSON (location, UploadType::CadFile);
    } catch (const std::exception& e) {
        TraceFailedStep ("Saving the JSON file", e.what ());
    }
}
