// Per-project data and its stored record.
#include "OlvanterData.hpp"

#include <string>

#include "API_Project.h"
#include "CDataStorage.hpp"
#include "HostOwners.hpp"
#include "RecordLayoutCheck.hpp"
#include "StepTrace.hpp"

const char* const OlvanterData::AddOnObjectName = "OLVANTERLCADATA";

namespace {

// Smallest encoded sizes of the repeated entries of the record.
constexpr UInt64 MinMappingEntryBytes = 3 * RecordLayoutCheck::BoolBytes + RecordLayoutCheck::ShortBytes +
                                        RecordLayoutCheck::DoubleBytes + 4 * RecordLayoutCheck::IntBytes +
                                        9 * RecordLayoutCheck::MinTextBytes;
// A retired first-list entry is three texts and a bool, the same as ReadRecord skips for each
// entry.
constexpr UInt64 MinRetired1EntryBytes = 3 * RecordLayoutCheck::MinTextBytes + RecordLayoutCheck::BoolBytes;
// A retired second-list entry is a C string and a double; the C string is weighed here at
// IntBytes, the smallest size it can take.
constexpr UInt64 MinRetired2EntryBytes = RecordLayoutCheck::IntBytes + RecordLayoutCheck::DoubleBytes;
// A classification row is its item id, item name and GUID text (three texts) plus the object type
// as an int.
constexpr UInt64 MinClassRowBytes = 3 * RecordLayoutCheck::MinTextBytes + RecordLayoutCheck::IntBytes;
// A grouping level is its property GUID, group GUID and name.
constexpr UInt64 MinGroupingLevelBytes = 2 * RecordLayoutCheck::GuidBytes + RecordLayoutCheck::MinTextBytes;

// GUIDs go into the record as text and come back through ReadGuidText, so both directions must use
// this pair.
GS::UniString GuidText (const API_Guid& guid)
{
    return APIGuid2GSGuid (guid).ToUniString ();
}

API_Guid ReadGuidText (CDataRecorder& recorder)
{
    GS::UniString text;
    recorder >> text;
    return APIGuidFromString (text);
}

// Counts and enum fields are stored as int; this reads one into an Int32 so the loops and gates
// below can compare it.
Int32 ReadInt (CDataRecorder& recorder)
{
    int value = 0;
    recorder >> value;
    return value;
}

}  // namespace

// The grouping is copied by neither this operator nor LogOut or Reset, so it keeps its own state
// across these calls.
OlvanterData& OlvanterData::operator= (const OlvanterData& other)
{
    if (this == &other)
        return *this;
    loginName = other.loginName;
    password = other.password;
    spareText = other.spareText;
    reservedText = other.reservedText;
    isLoggedIn = other.isLoggedIn;
    selectedProjectId = other.selectedProjectId;
    selectedProjectName = other.selectedProjectName;
    selectedProjectNo = other.selectedProjectNo;
    selectedSubProjectId = other.selectedSubProjectId;
    selectedSubProjectParentId = other.selectedSubProjectParentId;
    selectedSubProjectNo = other.selectedSubProjectNo;
    selectedSubProjectName = other.selectedSubProjectName;
    selectedSubProjectHasCadFile = other.selectedSubProjectHasCadFile;
    mappings = other.mappings;
    classificationMappings = other.classificationMappings;
    packageName = other.packageName;
    projectValues = other.projectValues;
    resourceValues = other.resourceValues;
    return *this;
}

OlvanterData::~OlvanterData () = default;

// Always writes the CurrentVersion layout. The field order here is the contract that
// CheckRecordLayout and ReadRecord walk step by step, so a field moved here must move in both of
// them.
bool OlvanterData::Save (CDataRecorder& recorder)
{
    const USize n = mappings.GetSize ();
    recorder << static_cast<int> (CurrentVersion);
    // Ten texts in a fixed order, which is matched by c.Texts (10) and by the reads in ReadRecord.
    // selectedSubProjectId fills two of the slots, and reading keeps the later one.
    for (const GS::UniString* text : {&loginName, &selectedProjectId, &selectedSubProjectId, &reservedText,
                                      &selectedProjectName, &selectedProjectNo, &selectedSubProjectId,
                                      &selectedSubProjectName, &selectedSubProjectParentId, &selectedSubProjectNo})
        recorder << *text;
    recorder << selectedSubProjectHasCadFile;

    recorder << static_cast<int> (n);
    for (const OlvanterMapping& row : mappings) {
        // Written only to keep the layout; ReadRecord reads this flag and drops it.
        recorder << row.IsMapped ();
        recorder << row.exportSelected;
        // columnWidth is narrowed to a short here and widened again when read.
        recorder << static_cast<short> (row.columnWidth);
        recorder << row.PropertyID;
        recorder << row.ConversionFactor;
        recorder << row.changed;
        recorder << static_cast<int> (row.useType);
        recorder << row.PropertySet;
        recorder << row.PropertyName;
        recorder << GuidText (row.SystemID);
        recorder << row.sourceUnit;
        recorder << static_cast<int> (row.dataType);
        recorder << static_cast<int> (row.objectType);
        recorder << row.System;
        recorder << row.Code;
        recorder << row.serviceUnit;
        recorder << row.DisplayName;
        // Each row ends with its own counted run of extra texts, so the rows are not of fixed
        // size.
        recorder << static_cast<int> (row.extraTexts.GetSize ());
        for (const GS::UniString& text : row.extraTexts)
            recorder << text;
    }
    // The two retired lists are always written empty; readers still have to pass over any entries
    // that older records hold.
    recorder << static_cast<int> (0);  // retired lists
    recorder << static_cast<int> (0);
    recorder << packageName;
    // From here on, the per-row fields come as parallel runs after the list, each with exactly n
    // entries in row order. With 3 mappings, for example, there are 3 spareFlag bools and then 3
    // PropertyDirection texts. Readers size each run by the same n.
    for (const OlvanterMapping& row : mappings)
        recorder << row.spareFlag;
    for (const OlvanterMapping& row : mappings)
        recorder << row.PropertyDirection;

    // Classification block, present from version 9: system name, system GUID text, counted rows,
    // then the edition version from version 10.
    recorder << classificationMappings.systemName;
    recorder << GuidText (classificationMappings.systemGuid);
    recorder << static_cast<int> (classificationMappings.rows.GetSize ());
    for (const ClassificationObjectTypeMapping& row : classificationMappings.rows) {
        recorder << row.itemId;
        recorder << row.itemName;
        recorder << GuidText (row.itemGuid);
        recorder << static_cast<int> (row.objectType);
    }
    recorder << classificationMappings.editionVersion;

    for (const OlvanterMapping& row : mappings)
        recorder << row.Preliminary;
    for (const OlvanterMapping& row : mappings)
        recorder << row.columnVisible;

    // Grouping levels, present from version 13; only the guid, groupGuid and name of each
    // definition are kept.
    recorder << static_cast<int> (grouping.levels.GetSize ());
    for (const API_PropertyDefinition& level : grouping.levels) {
        recorder << level.guid;
        recorder << level.groupGuid;
        recorder << level.name;
    }
    for (const OlvanterMapping& row : mappings)
        recorder << row.BIMSystem;
    return true;
}

// Performs a dry run over the record without touching any member, with one step for each read in
// ReadRecord and the same version gates. Any step that finds the stream short leaves the check
// failed, and the later steps do not clear that.
bool OlvanterData::CheckRecordLayout (CDataRecorder& recorder)
{
    RecordLayoutCheck c (recorder);
    Int32 version = 0;
    // A record that is unreadable or older than MinReadVersion is refused with the position
    // restored, so the caller's stream is unchanged.
    if (!c.Int (&version) || version < MinReadVersion) {
        c.Rewind ();
        return false;
    }
    // A newer record is checked as the current layout, so only the bytes this code reads must be
    // present.
    if (version > CurrentVersion)
        version = CurrentVersion;

    c.Texts (10);
    c.Bool ();

    Int32 n = 0;
    // Count gets the smallest entry size so it can weigh the count against the bytes left. The
    // loop then stops at the first failed step instead of running through a huge count.
    c.Count (n, MinMappingEntryBytes);
    for (Int32 i = 0; i < n && c.IsOk (); ++i) {
        c.Bool ();    // mapped flag
        c.Bool ();    // exportSelected
        c.Short ();   // columnWidth
        c.Text ();    // PropertyID
        c.Double ();  // ConversionFactor
        c.Bool ();    // changed
        c.Int ();     // useType
        c.Texts (3);  // PropertySet, PropertyName, SystemID text
        c.Text ();    // sourceUnit
        c.Int ();     // dataType
        c.Int ();     // objectType
        c.Texts (4);  // System, Code, serviceUnit, DisplayName
        Int32 m = 0;
        // The extra texts are only walked when their count passes; otherwise the check is already
        // failed.
        if (c.Count (m, RecordLayoutCheck::MinTextBytes))
            c.Texts (m);
    }

    Int32 retired = 0;
    if (c.Count (retired, MinRetired1EntryBytes)) {
        for (Int32 i = 0; i < retired && c.IsOk (); ++i) {
            c.Texts (3);
            c.Bool ();
        }
    }
    if (c.Count (retired, MinRetired2EntryBytes)) {
        for (Int32 i = 0; i < retired && c.IsOk (); ++i) {
            c.CString ();
            c.Double ();
        }
    }

    // Same version gates as ReadRecord. A version-8 record, for example, checks the package name,
    // n spareFlag bools and n direction texts, and then stops.
    if (version >= 6)
        c.Text ();
    // The runs reuse the mapping count n from above; they carry no count of their own.
    if (version >= 7)
        c.Bools (n);
    if (version >= 8)
        c.Texts (n);
    if (version >= 9) {
        c.Texts (2);
        Int32 k = 0;
        if (c.Count (k, MinClassRowBytes)) {
            for (Int32 i = 0; i < k && c.IsOk (); ++i) {
                c.Texts (3);
                c.Int ();
            }
        }
    }
    if (version >= 10)
        c.Text ();
    if (version >= 11)
        c.Bools (n);
    if (version >= 12)
        c.Bools (n);
    if (version >= 13) {
        Int32 g = 0;
        if (c.Count (g, MinGroupingLevelBytes)) {
            for (Int32 i = 0; i < g && c.IsOk (); ++i) {
                c.Guid ();
                c.Guid ();
                c.Text ();
            }
        }
    }
    if (version >= 14)
        c.Texts (n);

    // The result is taken before the rewind, so Load's real read starts again at the version int.
    const bool ok = c.IsOk ();
    c.Rewind ();
    return ok;
}

// Does no checks of its own: it relies on CheckRecordLayout having passed on the same stream, so
// every count used for sizing here was already walked.
void OlvanterData::ReadRecord (CDataRecorder& recorder)
{
    Int32 version = ReadInt (recorder);
    // Clamped the same way as in the check, so both take the same version gates.
    if (version > CurrentVersion)
        version = CurrentVersion;

    recorder >> loginName;
    recorder >> selectedProjectId;
    recorder >> selectedSubProjectId;
    recorder >> reservedText;
    recorder >> selectedProjectName;
    recorder >> selectedProjectNo;
    // This second read of selectedSubProjectId overwrites the first, in line with the duplicate
    // slot in Save.
    recorder >> selectedSubProjectId;
    recorder >> selectedSubProjectName;
    recorder >> selectedSubProjectParentId;
    recorder >> selectedSubProjectNo;
    recorder >> selectedSubProjectHasCadFile;

    const Int32 n = ReadInt (recorder);
    mappings.Clear ();
    // The list is rebuilt from the stored count; rows already in memory are dropped, not merged.
    mappings.SetSize (static_cast<USize> (n));
    for (Int32 i = 0; i < n; ++i) {
        OlvanterMapping& row = mappings[static_cast<UIndex> (i)];
        bool mapped = false;
        recorder >> mapped;  // derived from the fields, not taken over
        recorder >> row.exportSelected;
        short width = 0;
        recorder >> width;
        row.columnWidth = width;
        recorder >> row.PropertyID;
        recorder >> row.ConversionFactor;
        recorder >> row.changed;
        row.useType = ReadInt (recorder);
        recorder >> row.PropertySet;
        recorder >> row.PropertyName;
        row.SystemID = ReadGuidText (recorder);
        recorder >> row.sourceUnit;
        row.dataType = ReadInt (recorder);
        row.objectType = ReadInt (recorder);
        recorder >> row.System;
        recorder >> row.Code;
        recorder >> row.serviceUnit;
        recorder >> row.DisplayName;
        const Int32 m = ReadInt (recorder);
        row.extraTexts.Clear ();
        row.extraTexts.SetSize (static_cast<USize> (m));
        for (Int32 j = 0; j < m; ++j)
            recorder >> row.extraTexts[static_cast<UIndex> (j)];
    }

    // Retired lists: passed over.
    const Int32 retired1 = ReadInt (recorder);
    // The retired entries are read into locals and thrown away, only to move the stream past them.
    for (Int32 i = 0; i < retired1; ++i) {
        GS::UniString skipped;
        bool flag = false;
        recorder >> skipped;
        recorder >> skipped;
        recorder >> skipped;
        recorder >> flag;
    }
    const Int32 retired2 = ReadInt (recorder);
    for (Int32 i = 0; i < retired2; ++i) {
        double value = 0.0;
        // Moves past the C string whose size the check measured with c.CString.
        SkipCStringEntry (recorder);
        recorder >> value;
    }

    if (version >= 6)
        recorder >> packageName;
    if (version >= 7)
        for (OlvanterMapping& row : mappings)
            recorder >> row.spareFlag;
    if (version >= 8)
        for (OlvanterMapping& row : mappings)
            recorder >> row.PropertyDirection;
    // Classification rows are resized to the stored count and then filled in place.
    if (version >= 9) {
        recorder >> classificationMappings.systemName;
        classificationMappings.systemGuid = ReadGuidText (recorder);
        const Int32 k = ReadInt (recorder);
        classificationMappings.rows.SetSize (static_cast<USize> (k));
        for (ClassificationObjectTypeMapping& row : classificationMappings.rows) {
            recorder >> row.itemId;
            recorder >> row.itemName;
            row.itemGuid = ReadGuidText (recorder);
            row.objectType = ReadInt (recorder);
        }
    }
    if (version >= 10)
        recorder >> classificationMappings.editionVersion;
    if (version >= 11)
        for (OlvanterMapping& row : mappings)
            recorder >> row.Preliminary;
    if (version >= 12)
        for (OlvanterMapping& row : mappings)
            recorder >> row.columnVisible;
    if (version >= 13) {
        // The grouping levels are replaced only for version 13 or later; an older record leaves
        // the levels in memory as they were.
        const Int32 g = ReadInt (recorder);
        grouping.levels.Clear ();
        grouping.levels.SetSize (static_cast<USize> (g));
        for (API_PropertyDefinition& level : grouping.levels) {
            recorder >> level.guid;
            recorder >> level.groupGuid;
            recorder >> level.name;
        }
    }
    if (version >= 14)
        for (OlvanterMapping& row : mappings)
            recorder >> row.BIMSystem;

    // Records older than 9 carry no classification block, so it is initialized here instead of
    // keeping whatever was in memory.
    if (version < 9)
        classificationMappings.Initialize ();
}

// Runs as check, then read, then derive. UpdateClassificationsInMappings runs last so it sees the
// mappings and classification rows just loaded.
bool OlvanterData::Load (CDataRecorder& recorder)
{
    // A project file can come from anyone: nothing changes unless the whole record is there.
    if (!CheckRecordLayout (recorder))
        return false;
    ReadRecord (recorder);
    classificationMappings.UpdateClassificationsInMappings ();
    return true;
}

// Writes through the host's add-on object API: it finds the object by name and then modifies it,
// or creates it when none exists yet.
bool OlvanterData::SaveToAddOnObject ()
{
    HostOwners::ProjectInfo project;
    GSErrCode err = ACAPI_ProjectOperation_Project (project.Get ());
    const API_ProjectInfo info = project.WithoutLocations ();
    // The error is tested only after the info has been copied; on failure the step is traced and
    // nothing is stored.
    if (err != NoError) {
        TraceFailedStep ("Storing the project record",
                         ("project information not available (error " + std::to_string (err) + ")").c_str ());
        return false;
    }

    const GS::UniString name (AddOnObjectName);
    API_Guid objectGuid = APINULLGuid;
    // objectGuid stays APINULLGuid when no object has this name, and that later selects
    // CreateObject.
    ACAPI_AddOnObject_GetObjectGuidFromName (name, &objectGuid);

    // In Teamwork only the object's owner writes. For example, owner 3 against userId 5 returns
    // true at once without storing.
    if (info.teamwork && objectGuid != APINULLGuid) {
        short owner = 0;
        ACAPI_AddOnObject_GetTeamworkOwnerId (objectGuid, &owner);
        if (owner != info.userId)
            return true;  // another member holds the object: nothing to store, no message
    }

    HostOwners::MemHandle content;
    // The whole record is built in memory first; a build failure or an empty handle stops before
    // the project is touched.
    if (!CDataStorage::SaveToHandle (content.Out (), *this) || content.IsEmpty ()) {
        TraceFailedStep ("Storing the project record", "the record could not be built");
        return false;
    }
    GSHandle bytes = content.Get ();
    // With an existing object only the content is replaced (nullptr for the name); otherwise the
    // object is created under AddOnObjectName.
    if (objectGuid != APINULLGuid)
        err = ACAPI_AddOnObject_ModifyObject (objectGuid, nullptr, &bytes);
    else
        err = ACAPI_AddOnObject_CreateObject (name, bytes, &objectGuid);
    if (err != NoError) {
        TraceFailedStep ("Storing the project record", ("error " + std::to_string (err)).c_str ());
        return false;
    }
    return true;
}

// A missing object, a host error or empty content returns false before Load, so the members keep
// their values.
bool OlvanterData::LoadFromAddOnObject ()
{
    API_Guid objectGuid = APINULLGuid;
    ACAPI_AddOnObject_GetObjectGuidFromName (GS::UniString (AddOnObjectName), &objectGuid);
    if (objectGuid == APINULLGuid)
        return false;
    HostOwners::MemHandle content;
    GS::UniString name;
    if (ACAPI_AddOnObject_GetObjectContent (objectGuid, &name, content.Out ()) != NoError || content.IsEmpty ())
        return false;
    // The recorder reads the handle's bytes as a memory block, with text set to EightBitText.
    CDataRecorder recorder (CDataRecorder::EightBitText);
    recorder.SetRecordType (CDataRecorder::MemoryBlock);
    recorder.SetDataStream (*content.Get (), static_cast<unsigned int> (content.Size ()));
    // Going through Load means a refused record leaves the data as it was.
    return Load (recorder);
}

// Clears the per-project state, including the credentials and the in-memory value tables; the
// grouping is left as it is.
void OlvanterData::Reset ()
{
    packageName.Clear ();
    mappings.Clear ();
    isLoggedIn = false;
    loginName.Clear ();
    password.Clear ();
    spareText.Clear ();
    reservedText.Clear ();
    selectedProjectId.Clear ();
    selectedProjectName.Clear ();
    selectedProjectNo.Clear ();
    selectedSubProjectId.Clear ();
    selectedSubProjectParentId.Clear ();
    selectedSubProjectName.Clear ();
    selectedSubProjectHasCadFile = false;
    resourceValues.Clear ();
    projectValues.Clear ();
    classificationMappings.Clear ();
}

// Clears only the credentials and the login flag; the chosen project and the mappings stay.
void OlvanterData::LogOut ()
{
    loginName.Clear ();
    password.Clear ();
    spareText.Clear ();
    isLoggedIn = false;
}
