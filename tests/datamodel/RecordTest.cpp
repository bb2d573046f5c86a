// The project data's stored record and the column-width table: byte layout of every version,
// corrupt records, and storage in the project.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../fixtures/StoredRecords.hpp"
#include "CDataRecorder.hpp"
#include "CDataStorage.hpp"
#include "HostTest/Memory.hpp"
#include "HostTest/Project.hpp"
#include "NamedWidths.hpp"
#include "OlvanterData.hpp"

using Fixtures::BuildRecord;
using Fixtures::RecordBytes;
using Fixtures::RecordFixture;
using Fixtures::SampleRecord;

namespace {

// Serialises the object into a handle, copies exactly the handle's size into a string and frees
// the handle; a failed save is recorded as a test failure and returns an empty string.
std::string SaveBytes (IFileIO& object)
{
    GSHandle handle = nullptr;
    EXPECT_TRUE (CDataStorage::SaveToHandle (&handle, object));
    std::string bytes;
    if (handle != nullptr) {
        bytes.assign (*handle, static_cast<size_t> (BMGetHandleSize (handle)));
        BMKillHandle (&handle);
    }
    return bytes;
}

// Feeds bytes to Load through a memory-block recorder. The string is taken by value because the
// recorder reads from its buffer, and empty input becomes a null stream of length zero rather than
// a pointer into an empty string.
bool LoadBytes (IFileIO& object, std::string bytes)
{
    CDataRecorder recorder (CDataRecorder::EightBitText);
    recorder.SetRecordType (CDataRecorder::MemoryBlock);
    recorder.SetDataStream (bytes.empty () ? nullptr : &bytes[0], static_cast<unsigned int> (bytes.size ()));
    return object.Load (recorder);
}

// Everything about the data that a load could change, stored or not.
std::string Snapshot (const OlvanterData& data)
{
    // Saves a copy so that the const original is never touched. The fields the record does not
    // carry are appended after the bytes, so any change a load makes to them shows up as a
    // different snapshot.
    OlvanterData copy (data);
    std::string s = SaveBytes (copy);
    s += "|" + data.password.ToUTF8 () + "|" + data.spareText.ToUTF8 () + "|" + (data.isLoggedIn ? "in" : "out");
    s += "|" + std::to_string (data.projectValues.GetSize ()) + "|" + std::to_string (data.resourceValues.GetSize ());
    return s;
}

// Data as a user would have it: stored fields, in-memory fields and a grouping level.
OlvanterData FilledData ()
{
    OlvanterData data;
    // The grouping level comes from the version-14 sample record; the password, spare text, login
    // flag and the two value maps are set afterwards because the record does not hold them.
    EXPECT_TRUE (LoadBytes (data, BuildRecord (SampleRecord (14)).Bytes ()));
    data.password = "Secr3t-Pa55";
    data.spareText = "spare";
    data.isLoggedIn = true;
    API_Variant value;
    value.type = API_PropertyRealValueType;
    value.doubleValue = 1.5;
    data.projectValues.Put ("PROP-B", value);
    data.resourceValues.Put (GS::Pair<GS::UniString, GS::UniString> ("ELEM", "PROP-A"), value);
    return data;
}

std::u16string U16 (const GS::UniString& s)
{
    // Returning UTF-16 units lets EXPECT_EQ compare directly with u"" literals, including
    // non-ASCII characters.
    return s.Units ();
}

// The sample record as the add-on writes it back: both copies of the sub-project id alike and the
// retired lists empty.
std::string CanonicalSampleBytes ()
{
    RecordFixture f = SampleRecord (14);
    // A load keeps only the second stored copy of the sub-project id, so the first copy is
    // overwritten with it to match what a save writes back.
    f.selectedSubProjectId = f.selectedSubProjectIdAgain;
    f.retired1.clear ();
    f.retired2.clear ();
    return BuildRecord (f).Bytes ();
}

class RecordTest : public ::testing::Test {
protected:
    // Every test starts in a fresh host project, so add-on objects stored by one test are not seen
    // by the next.
    void SetUp () override { HostTest::NewProject (); }
};

}  // namespace

TEST_F (RecordTest, EmptyDataIsTheVersion14RecordByteForByte)
{
    OlvanterData data;
    const std::string expected = BuildRecord (RecordFixture ()).Bytes ();
    EXPECT_EQ (expected, SaveBytes (data));
    // version 14, ten empty texts, false, 0 rows, two empty retired lists, ...
    EXPECT_EQ (std::string ("\x0E\0\0\0", 4), expected.substr (0, 4));
    // The terms add up to 4 + 40 + 1 + 4 + 8 + 4 + 4 + 76 + 4 + 4 + 4 = 153 bytes.
    EXPECT_EQ (4u + 10 * 4 + 1 + 4 + 2 * 4 + 4 + 4 + (4 + 2 * 36) + 4 + 4 + 4, expected.size ());
}

TEST_F (RecordTest, ReadsEveryVersionFromFour)
{
    // Each version is loaded into data that already holds one grouping level. This shows whether a
    // load replaces the levels (version 13 and later) or leaves them alone.
    for (Int32 version : {4, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
        SCOPED_TRACE (version);
        OlvanterData data;
        API_PropertyDefinition kept;
        kept.name = "kept level";
        data.grouping.levels.Push (kept);
        ASSERT_TRUE (LoadBytes (data, BuildRecord (SampleRecord (version)).Bytes ()));

        EXPECT_EQ (u"anna@example.com", U16 (data.loginName));
        EXPECT_EQ (u"S-1", U16 (data.selectedSubProjectId));  // the second copy wins
        EXPECT_EQ (u"reserved", U16 (data.reservedText));
        EXPECT_EQ (u"Library Building", U16 (data.selectedProjectName));
        EXPECT_EQ (u"SP-7", U16 (data.selectedSubProjectNo));
        EXPECT_EQ (u"P-1", U16 (data.selectedSubProjectParentId));
        EXPECT_TRUE (data.selectedSubProjectHasCadFile);

        ASSERT_EQ (2u, data.mappings.GetSize ());
        const OlvanterMapping& a = data.mappings[0];
        EXPECT_TRUE (a.IsMapped ());
        EXPECT_FALSE (a.exportSelected);
        EXPECT_EQ (120, a.columnWidth);
        EXPECT_EQ (u"PROP-A", U16 (a.PropertyID));
        EXPECT_DOUBLE_EQ (100.0, a.ConversionFactor);
        EXPECT_TRUE (a.changed);
        EXPECT_EQ (2, a.useType);
        EXPECT_EQ (u"Thickness", U16 (a.PropertyName));
        EXPECT_EQ ("1A2B3C4D-0000-4000-8000-00000000000A", APIGuidToString (a.SystemID).ToUTF8 ());
        EXPECT_EQ (2, a.dataType);
        EXPECT_EQ (1, a.objectType);
        EXPECT_EQ (u"Wall thickness \u00e9", U16 (a.DisplayName));
        ASSERT_EQ (2u, data.mappings[1].extraTexts.GetSize ());
        EXPECT_EQ (u"x2", U16 (data.mappings[1].extraTexts[1]));

        // Each field below is paired with the first version that carries it: package name 6, spare
        // flag 7, direction 8, classification table 9, edition 10, preliminary 11, column
        // visibility 12, grouping 13, BIM system 14. Older records read them as empty or false.
        EXPECT_EQ (version >= 6 ? u"Package 1" : u"", U16 (data.packageName));
        EXPECT_EQ (version >= 7, a.spareFlag);
        EXPECT_EQ (version >= 8 ? u"Receive" : u"", U16 (a.PropertyDirection));
        if (version >= 9) {
            EXPECT_EQ (u"Test System", U16 (data.classificationMappings.systemName));
            ASSERT_EQ (1u, data.classificationMappings.rows.GetSize ());
            EXPECT_EQ (u"W1", U16 (data.classificationMappings.rows[0].itemId));
            EXPECT_EQ (1, data.classificationMappings.rows[0].objectType);
        } else {
            // Older records carry no table: the built-in defaults stand in.
            EXPECT_EQ (13u, data.classificationMappings.rows.GetSize ());
            EXPECT_EQ ("632C30E5-2B82-4A75-BFAD-D52FEBCE9A4A",
                       APIGuidToString (data.classificationMappings.systemGuid).ToUTF8 ());
        }
        EXPECT_EQ (version >= 10 ? u"2.0" : u"", U16 (data.classificationMappings.editionVersion));
        EXPECT_EQ (version >= 11, a.Preliminary);
        // Records older than 12 give a visible column by default; the sample itself stores the
        // column as hidden.
        EXPECT_EQ (version < 12, a.columnVisible);
        ASSERT_EQ (1u, data.grouping.levels.GetSize ());
        EXPECT_EQ (version >= 13 ? u"Level name" : u"kept level", U16 (data.grouping.levels[0].name));
        if (version >= 13) {
            EXPECT_EQ ("CCCCCCCC-0000-0000-0000-000000000001",
                       APIGuidToString (data.grouping.levels[0].groupGuid).ToUTF8 ());
        }
        EXPECT_EQ (version >= 14 ? u"Archicad" : u"", U16 (a.BIMSystem));
    }
}

TEST_F (RecordTest, RoundTripKeepsEverythingButThePassword)
{
    OlvanterData data = FilledData ();
    const std::string bytes = SaveBytes (data);
    // The saved bytes equal the canonical form rather than the input, because the first
    // sub-project id copy and the retired lists are not written back as read.
    EXPECT_EQ (CanonicalSampleBytes (), bytes);

    // Searches for the password both as raw two-byte units and as UTF-8, so neither encoding may
    // appear anywhere in the saved record.
    const std::string password16 ((const char*)data.password.ToUStr (), data.password.GetLength () * 2);
    EXPECT_EQ (std::string::npos, bytes.find (password16));
    EXPECT_EQ (std::string::npos, bytes.find ("Secr3t-Pa55"));

    OlvanterData again;
    ASSERT_TRUE (LoadBytes (again, bytes));
    // Resaving reloaded data gives the same bytes, so the canonical form is stable, and the
    // password comes back empty.
    EXPECT_EQ (bytes, SaveBytes (again));
    EXPECT_TRUE (again.password.IsEmpty ());
}

TEST_F (RecordTest, RefusedAndTolerantVersions)
{
    OlvanterData data = FilledData ();
    const std::string before = Snapshot (data);

    RecordFixture v3 = SampleRecord (4);
    // Versions below 4 are refused, and the snapshot check shows that a refused load changes
    // nothing.
    v3.version = 3;
    EXPECT_FALSE (LoadBytes (data, BuildRecord (v3).Bytes ()));
    EXPECT_EQ (before, Snapshot (data));

    // A later version is read as 14; what follows the version-14 items is ignored.
    std::string later = BuildRecord (SampleRecord (14)).Bytes () + "future items";
    // Overwrites the version at offset 0 with 15. Resaving writes the version-14 form and drops
    // the trailing bytes.
    RecordBytes::PatchInt (later, 0, 15);
    OlvanterData fresh;
    ASSERT_TRUE (LoadBytes (fresh, later));
    EXPECT_EQ (CanonicalSampleBytes (), SaveBytes (fresh));

    // A row stored with its mapped flag set but without a name is not mapped.
    RecordFixture f = SampleRecord (14);
    f.rows[0].propertyName.clear ();
    ASSERT_TRUE (LoadBytes (fresh, BuildRecord (f).Bytes ()));
    EXPECT_FALSE (fresh.mappings[0].IsMapped ());
}

TEST_F (RecordTest, TruncatedRecordsAreRefusedAndChangeNothing)
{
    const std::string full = BuildRecord (SampleRecord (14)).Bytes ();
    OlvanterData data = FilledData ();
    data.loginName = "before";
    const std::string before = Snapshot (data);
    // Every proper prefix, from 0 bytes up to one byte short, must be refused with the data left
    // as it was. So no field may be committed before the whole record has been read.
    for (size_t length = 0; length < full.size (); ++length) {
        ASSERT_FALSE (LoadBytes (data, full.substr (0, length))) << length;
        ASSERT_EQ (before, Snapshot (data)) << length;
    }
}

TEST_F (RecordTest, ImplausibleCountsAreRefusedWithoutAllocating)
{
    const RecordBytes record = BuildRecord (SampleRecord (14));
    OlvanterData data = FilledData ();
    const std::string before = Snapshot (data);
    for (const char* mark :
         {"rowCount", "extraCount1", "retired1Count", "retired2Count", "classRowCount", "levelCount", "loginName"}) {
        // Each marked count, and the login name's text length, is patched to -1, the largest Int32
        // and one million. Every case must be refused with the data unchanged.
        for (std::int32_t count : {-1, 0x7FFFFFFF, 1000000}) {
            SCOPED_TRACE (std::string (mark) + " " + std::to_string (count));
            std::string bytes = record.Bytes ();
            RecordBytes::PatchInt (bytes, record.Offset (mark), count);
            EXPECT_FALSE (LoadBytes (data, bytes));
            EXPECT_EQ (before, Snapshot (data));
        }
    }
    // The length of a retired C string.
    std::string bytes = record.Bytes ();
    // The four bytes right after the second retired count hold the first retired C string's
    // length; a negative value must be refused.
    RecordBytes::PatchInt (bytes, record.Offset ("retired2Count") + 4, -5);
    EXPECT_FALSE (LoadBytes (data, bytes));
    EXPECT_EQ (before, Snapshot (data));
}

TEST_F (RecordTest, LongRetiredCStringIsPassedOver)
{
    RecordFixture f = SampleRecord (14);
    // The retired strings of 60, 49 and 0 characters are read past without failing, and the save
    // drops them, giving the canonical bytes.
    f.retired2 = {{std::string (60, 'c'), 1.0}, {std::string (49, 'd'), 2.0}, {std::string (), 3.0}};
    OlvanterData data;
    ASSERT_TRUE (LoadBytes (data, BuildRecord (f).Bytes ()));
    EXPECT_EQ (CanonicalSampleBytes (), SaveBytes (data));
}

TEST_F (RecordTest, RandomlyDamagedRecordsNeverCrash)
{
    // A short fuzz run over damaged records: every outcome is a clean refusal or a load.
    std::mt19937 random (20240501);
    const std::string full = BuildRecord (SampleRecord (14)).Bytes ();
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = full;
        const int edits = 1 + static_cast<int> (random () % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random () % bytes.size ();
            // Three kinds of damage: overwrite one byte, cut the record at that point, or write a
            // random Int32 over four bytes when they fit.
            switch (random () % 3) {
                case 0:
                    bytes[at] = static_cast<char> (random ());
                    break;
                case 1:
                    bytes.resize (at);
                    break;
                default:
                    if (at + 4 <= bytes.size ())
                        RecordBytes::PatchInt (bytes, at, static_cast<std::int32_t> (random ()));
                    break;
            }
            // A cut at position 0 empties the string; stopping here keeps the next random () %
            // bytes.size () from dividing by zero.
            if (bytes.empty ())
                break;
        }
        OlvanterData data = FilledData ();
        const std::string before = Snapshot (data);
        // A load that succeeds may read anything; only a refusal must leave the data exactly as it
        // was.
        if (!LoadBytes (data, bytes)) {
            ASSERT_EQ (before, Snapshot (data)) << round;
        }
    }
}

TEST_F (RecordTest, ResetLogOutAndAssignment)
{
    OlvanterData data = FilledData ();
    // Reset keeps the selected sub-project number and the grouping level. It clears the mappings,
    // the classification rows and GUID (to null, not to the built-in defaults), the login fields,
    // the value maps and both flags.
    data.Reset ();
    EXPECT_EQ (u"SP-7", U16 (data.selectedSubProjectNo));
    EXPECT_EQ (1u, data.grouping.levels.GetSize ());
    EXPECT_TRUE (data.mappings.IsEmpty ());
    EXPECT_TRUE (data.classificationMappings.rows.IsEmpty ());
    EXPECT_TRUE (data.classificationMappings.systemGuid == APINULLGuid);
    EXPECT_TRUE (data.loginName.IsEmpty () && data.password.IsEmpty () && data.reservedText.IsEmpty ());
    EXPECT_TRUE (data.projectValues.IsEmpty () && data.resourceValues.IsEmpty ());
    EXPECT_FALSE (data.isLoggedIn || data.selectedSubProjectHasCadFile);

    OlvanterData other = FilledData ();
    // LogOut clears only the credentials, the spare text and the login flag; the project selection
    // stays.
    other.LogOut ();
    EXPECT_TRUE (other.loginName.IsEmpty () && other.password.IsEmpty () && other.spareText.IsEmpty ());
    EXPECT_FALSE (other.isLoggedIn);
    EXPECT_EQ (u"P-1", U16 (other.selectedProjectId));

    OlvanterData target;
    target = FilledData ();
    // Assignment copies the mappings and the password but not the grouping levels, so the target
    // keeps its own empty list.
    EXPECT_TRUE (target.grouping.levels.IsEmpty ());  // assignment leaves the grouping alone
    EXPECT_EQ (2u, target.mappings.GetSize ());
    EXPECT_EQ (u"Secr3t-Pa55", U16 (target.password));
}

TEST_F (RecordTest, StoredInTheProjectSurvivesSaveAndReopen)
{
    HostTest::TempFolder folder;
    // The live handle count is taken before any save or load so that the final check shows none
    // were leaked.
    const Int64 handles = HostTest::LiveHandleCount ();
    OlvanterData data = FilledData ();
    EXPECT_FALSE (OlvanterData ().LoadFromAddOnObject ());  // nothing stored yet
    ASSERT_TRUE (data.SaveToAddOnObject ());
    data.packageName = "second save";
    // The second save updates the existing object rather than adding one, so exactly one object
    // carries the name.
    ASSERT_TRUE (data.SaveToAddOnObject ());  // modifies the object
    int objects = 0;
    for (const auto& info : HostTest::AddOnObjects ())
        objects += info.name == "OLVANTERLCADATA" ? 1 : 0;
    EXPECT_EQ (1, objects);

    const std::string path = folder.File ("project.json");
    ASSERT_TRUE (HostTest::SaveProject (path));
    // The project is reopened in a fresh host project, so the load below can only find what the
    // saved file holds.
    HostTest::NewProject ();
    ASSERT_TRUE (HostTest::OpenProject (path));

    OlvanterData loaded;
    // A password typed before the load survives it, because the stored record carries no password.
    loaded.password = "typed";
    ASSERT_TRUE (loaded.LoadFromAddOnObject ());
    EXPECT_EQ (SaveBytes (data), SaveBytes (loaded));
    EXPECT_EQ (u"typed", U16 (loaded.password));
    EXPECT_EQ (handles, HostTest::LiveHandleCount ());
}

TEST_F (RecordTest, TeamworkSavesOnlyForTheHolder)
{
    // The value 5 passed here is the owner under which saves take effect below; with owner 3 they
    // do not.
    HostTest::SetTeamwork (true, 5);
    OlvanterData data = FilledData ();
    ASSERT_TRUE (data.SaveToAddOnObject ());
    API_Guid guid = APINULLGuid;
    std::string stored;
    for (const auto& info : HostTest::AddOnObjects ())
        if (info.name == "OLVANTERLCADATA") {
            guid = info.guid;
            stored = info.content;
        }
    ASSERT_FALSE (guid == APINULLGuid);

    ASSERT_TRUE (HostTest::SetAddOnObjectOwner (guid, 3));
    data.packageName = "not mine to store";
    // When the object's owner is 3, the save still reports success but leaves the stored content
    // unchanged.
    EXPECT_TRUE (data.SaveToAddOnObject ());
    for (const auto& info : HostTest::AddOnObjects ())
        if (info.name == "OLVANTERLCADATA") {
            EXPECT_EQ (stored, info.content);
        }

    ASSERT_TRUE (HostTest::SetAddOnObjectOwner (guid, 5));
    EXPECT_TRUE (data.SaveToAddOnObject ());
    for (const auto& info : HostTest::AddOnObjects ())
        if (info.name == "OLVANTERLCADATA") {
            EXPECT_NE (stored, info.content);
        }
}

TEST_F (RecordTest, ColumnWidths)
{
    NamedWidths widths;
    widths.AddNamedWidth ("A", 120);
    widths.AddNamedWidth ("B", 80);
    // A repeated name replaces the width in place: "A" keeps its first position but takes 90, so
    // the saved table is A=90 then B=80.
    widths.AddNamedWidth ("A", 90);
    RecordBytes expected;
    // The layout is an Int32 count followed by each entry's name text and short width.
    expected.Int (2).Text ("A").Short (90).Text ("B").Short (80);
    EXPECT_EQ (expected.Bytes (), SaveBytes (widths));

    NamedWidths read;
    RecordBytes twice;
    // Three entries with a repeated "A" and an empty name: the later "A" wins with 2, and the
    // empty name is an ordinary key.
    twice.Int (3).Text ("A").Short (1).Text ("").Short (7).Text ("A").Short (2);
    ASSERT_TRUE (LoadBytes (read, twice.Bytes ()));
    short w = -1;
    EXPECT_TRUE (read.GetNamedWidth ("A", w));
    EXPECT_EQ (2, w);
    EXPECT_TRUE (read.GetNamedWidth ("", w));
    EXPECT_EQ (7, w);
    w = -1;
    EXPECT_FALSE (read.GetNamedWidth ("C", w));
    EXPECT_EQ (-1, w);

    // Damaged records leave the table as it was.
    const std::string good = twice.Bytes ();
    for (size_t length = 1; length < good.size (); ++length)
        ASSERT_FALSE (LoadBytes (read, good.substr (0, length))) << length;
    std::string huge = good;
    RecordBytes::PatchInt (huge, 0, 0x7FFFFFFF);
    EXPECT_FALSE (LoadBytes (read, huge));
    // After the refused loads the table still holds the two entries, "A" and "", from the last
    // good load.
    EXPECT_EQ (2u, read.widths.GetSize ());
    RecordBytes negative;
    negative.Int (-1);
    // A count below 1 loads successfully without clearing the table, so the earlier entries
    // remain.
    EXPECT_TRUE (LoadBytes (read, negative.Bytes ()));  // a count below 1 reads nothing more
    EXPECT_EQ (2u, read.widths.GetSize ());

    // Client-only add-on object.
    NamedWidths absent;
    absent.AddNamedWidth ("X", 1);
    // No object of this name is stored yet in this project, yet after the load "X" is no longer
    // found.
    absent.LoadFromAddOnObject ("EXPORTDIALOG_LISTCOLS");
    EXPECT_FALSE (absent.GetNamedWidth ("X", w));
    ASSERT_TRUE (widths.SaveToAddOnObject ("EXPORTDIALOG_LISTCOLS"));
    NamedWidths loaded;
    ASSERT_TRUE (loaded.LoadFromAddOnObject ("EXPORTDIALOG_LISTCOLS"));
    EXPECT_EQ (expected.Bytes (), SaveBytes (loaded));
    bool clientOnly = false;
    for (const auto& info : HostTest::AddOnObjects ())
        clientOnly |= info.name == "EXPORTDIALOG_LISTCOLS" && info.kind == 3;
    EXPECT_TRUE (clientOnly);
}
