// Storing records in the project's stores and getting them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ACAPinc.h"
#include "CDataStorage.hpp"
#include "HostTest/Project.hpp"
#include "StoreFixture.hpp"

namespace {

// A record with a number, a text and a GUID.
struct Record : IFileIO {
    int number = 0;
    GS::UniString text;
    API_Guid guid = APINULLGuid;
    // Counts calls to Load, so the tests can tell whether a load was attempted at all.
    int loads = 0;

    // Load reads the fields back in the same order they are saved: number, text, GUID.
    bool Save (CDataRecorder& r) override { return (r << number) && (r << text) && (r << guid); }
    bool Load (CDataRecorder& r) override
    {
        ++loads;
        return (r >> number) && (r >> text) && (r >> guid);
    }
    bool SaveToUserData (int version, CDataRecorder& r) override { return (r << version) && Save (r); }
    // The load fails unless the version stored first equals the version the caller asks for.
    bool LoadFromUserData (int version, CDataRecorder& r) override
    {
        int stored = 0;
        return (r >> stored) && stored == version && Load (r);
    }
};

Record Sample (int n)
{
    Record r;
    r.number = n;
    // The literal is split so that "e", itself a hex digit, is not swallowed into the preceding
    // "\x9F" escape.
    r.text = GS::UniString ("Gr\xC3\xBC\xC3\x9F"
                            "e",
                            CC_UTF8);
    r.guid = APIGuidFromString ("00112233-4455-6677-8899-AABBCCDDEEFF");
    return r;
}

void ExpectSame (const Record& a, const Record& b)
{
    EXPECT_EQ (a.number, b.number);
    EXPECT_EQ (a.text, b.text);
    EXPECT_EQ (a.guid, b.guid);
}

// Writes one int.
struct OneInt : IFileIO {
    // Four bytes, 14 in little-endian order.
    bool Save (CDataRecorder& r) override { return r << 14; }
};

// Claims more bytes than any block can hold (only a size counter takes it).
struct Huge : IFileIO {
    bool Save (CDataRecorder& r) override
    {
        static char byte = 0;
        // Only the size-counting pass gets the 0xC0000000-byte claim; any other recorder fails.
        // Counting succeeds, and the block of that size can then not be allocated.
        return r.GetRecordType () == CDataRecorder::SizeCounter ? r.SaveData (&byte, 0xC0000000ul) : false;
    }
};

// Writes a different record the second time it is saved (sizes of its values per pass).
struct Unsteady : IFileIO {
    // The value sizes for each save: 2 writes a short and anything else an int. Saves beyond the
    // list reuse its last entry.
    std::vector<std::vector<int>> passes;
    size_t saves = 0;
    bool Save (CDataRecorder& r) override
    {
        for (int size : passes[std::min (saves, passes.size () - 1)])
            size == 2 ? (r << static_cast<short> (1)) : (r << 1);
        ++saves;
        return true;
    }
};

using StorageTest = StoreFixture;

// Object types 1 to 3. Type 4 stores nothing, as the missing-object test shows.
const CDataStorage::AddOnObjectType Kinds[] = {1, 2, 3};

TEST_F (StorageTest, TwoPassStoreIntoEachKindOfAddOnObject)
{
    for (CDataStorage::AddOnObjectType kind : Kinds) {
        SCOPED_TRACE (kind);
        // Starts a new project so objects left by the previous kind are not counted.
        HostTest::NewProject ();
        OneInt one;
        ASSERT_TRUE (CDataStorage::SaveToAddOnObject ("OBJ", one, kind));
        std::vector<HostTest::AddOnObjectInfo> objects = HostTest::AddOnObjects ();
        ASSERT_EQ (objects.size (), 1u);
        EXPECT_EQ (objects[0].kind, kind);
        EXPECT_EQ (objects[0].content, std::string ("\x0E\0\0\0", 4));  // the record alone, no header

        Record saved = Sample (42);
        // Saving under the same name replaces the object's content; the object count stays 1.
        ASSERT_TRUE (CDataStorage::SaveToAddOnObject ("OBJ", saved, kind));  // modifies the same object
        objects = HostTest::AddOnObjects ();
        ASSERT_EQ (objects.size (), 1u);
        // 4 bytes for the number, 16 for the GUID, and 4 + 2 × 5 for the text.
        EXPECT_EQ (objects[0].content.size (), 4u + 4u + 2u * 5u + 16u);

        Record loaded;
        EXPECT_TRUE (CDataStorage::LoadFromAddOnObject ("OBJ", loaded, kind));
        ExpectSame (loaded, saved);
    }
}

TEST_F (StorageTest, LoadingFromAMissingOrShortObject)
{
    Record untouched = Sample (7);
    untouched.loads = 0;
    for (CDataStorage::AddOnObjectType kind : Kinds) {
        // A missing name fails for every kind without calling Load.
        EXPECT_FALSE (CDataStorage::LoadFromAddOnObject ("NONE", untouched, kind));
    }
    EXPECT_EQ (untouched.loads, 0);
    EXPECT_EQ (untouched.number, 7);

    // An object with no content is not loaded either.
    API_Guid guid;
    // The object is created with no content handle.
    ASSERT_EQ (ACAPI_AddOnObject_CreateObject ("EMPTY", nullptr, &guid), NoError);
    EXPECT_FALSE (CDataStorage::LoadFromAddOnObject ("EMPTY", untouched, 1));
    EXPECT_EQ (untouched.loads, 0);

    // A record shorter than the object expects still counts as loaded; what was read stays read.
    OneInt one;
    ASSERT_TRUE (CDataStorage::SaveToAddOnObject ("SHORT", one, 3));
    Record r = Sample (1);
    // The object holds only the 4-byte 14. Load reads the number, its text read then fails, and
    // the load still reports true; the text keeps its old value.
    EXPECT_TRUE (CDataStorage::LoadFromAddOnObject ("SHORT", r, 3));
    EXPECT_EQ (r.loads, 1);
    EXPECT_EQ (r.number, 14);
    EXPECT_EQ (r.text, Sample (1).text);

    // Another object type stores nothing.
    EXPECT_TRUE (CDataStorage::SaveToAddOnObject ("X", r, 4));
    EXPECT_FALSE (CDataStorage::LoadFromAddOnObject ("X", r, 4));
    // The two objects are "EMPTY" and "SHORT", so the type-4 save created nothing.
    EXPECT_EQ (HostTest::AddOnObjects ().size (), 2u);
}

TEST_F (StorageTest, HandleRoundTrip)
{
    Record saved = Sample (-5);
    GSHandle handle = nullptr;
    ASSERT_TRUE (CDataStorage::SaveToHandle (&handle, saved));
    ASSERT_NE (handle, nullptr);
    EXPECT_EQ (BMGetHandleSize (handle), 4 + 4 + 10 + 16);
    Record loaded;
    EXPECT_TRUE (CDataStorage::LoadFromHandle (handle, loaded));
    ExpectSame (loaded, saved);
    BMKillHandle (&handle);

    GSHandle none = nullptr;
    // A null handle reports success without calling Load, so loads stays at the 1 left by the load
    // above.
    EXPECT_TRUE (CDataStorage::LoadFromHandle (none, loaded));
    EXPECT_EQ (loaded.loads, 1);
}

TEST_F (StorageTest, FailedStoresReportFailureAndStoreNothing)
{
    // The record cannot be allocated.
    Huge huge;
    GSHandle previous = BMAllocateHandle (1, 0, 0);
    GSHandle handle = previous;
    EXPECT_FALSE (CDataStorage::SaveToHandle (&handle, huge));
    // A failed save leaves the caller's handle as it was.
    EXPECT_EQ (handle, previous);
    BMKillHandle (&previous);
    for (CDataStorage::AddOnObjectType kind : Kinds)
        EXPECT_FALSE (CDataStorage::SaveToAddOnObject ("HUGE", huge, kind));
    EXPECT_TRUE (HostTest::AddOnObjects ().empty ());

    // The second pass does not fill the counted block exactly: it writes less, or more.
    const std::vector<std::vector<std::vector<int>>> unsteadyCases = {{{4, 4}, {4}}, {{4}, {2, 4}}};
    for (const auto& passes : unsteadyCases) {
        Unsteady unsteady;
        unsteady.passes = passes;
        handle = nullptr;
        EXPECT_FALSE (CDataStorage::SaveToHandle (&handle, unsteady));
        EXPECT_EQ (handle, nullptr);
        // Resets the pass counter so the object save starts again from the first list.
        unsteady.saves = 0;
        EXPECT_FALSE (CDataStorage::SaveToAddOnObject ("UNSTEADY", unsteady, 1));
        EXPECT_TRUE (HostTest::AddOnObjects ().empty ());
    }

    // The host refuses the change: a Teamwork object held by another member.
    HostTest::SetTeamwork (true, 5);
    Record first = Sample (1);
    ASSERT_TRUE (CDataStorage::SaveToAddOnObject ("TW", first, 1));
    API_Guid guid;
    ACAPI_AddOnObject_GetObjectGuidFromName ("TW", &guid);
    // Gives the object an owner other than the one set by SetTeamwork, so the host refuses the
    // change.
    HostTest::SetAddOnObjectOwner (guid, 3);
    Record second = Sample (2);
    EXPECT_FALSE (CDataStorage::SaveToAddOnObject ("TW", second, 1));
    Record loaded;
    // The earlier content survives the refused save.
    EXPECT_TRUE (CDataStorage::LoadFromAddOnObject ("TW", loaded, 1));
    EXPECT_EQ (loaded.number, 1);
}

TEST_F (StorageTest, RecordSurvivesProjectSaveAndReopen)
{
    Record data = Sample (2026);
    GSHandle handle = nullptr;
    ASSERT_TRUE (CDataStorage::SaveToHandle (&handle, data));
    API_Guid guid;
    // This object is created directly from a handle that SaveToHandle filled, rather than through
    // SaveToAddOnObject.
    ASSERT_EQ (ACAPI_AddOnObject_CreateObject ("OLVANTERLCADATA", handle, &guid), NoError);
    BMKillHandle (&handle);
    Record widths = Sample (3);
    ASSERT_TRUE (CDataStorage::SaveToAddOnObject ("EXPORTDIALOG_LISTCOLS", widths, 3));

    const std::string file = folder.File ("project.json");
    std::string error;
    ASSERT_TRUE (HostTest::SaveProject (file, &error)) << error;
    HostTest::NewProject ();
    // Both objects must come back after the project is saved to a file, reset, and opened again.
    ASSERT_TRUE (HostTest::OpenProject (file, &error)) << error;

    API_Guid found;
    ASSERT_EQ (ACAPI_AddOnObject_GetObjectGuidFromName ("OLVANTERLCADATA", &found), NoError);
    GS::UniString name;
    ASSERT_EQ (ACAPI_AddOnObject_GetObjectContent (found, &name, &handle), NoError);
    Record loaded;
    EXPECT_TRUE (CDataStorage::LoadFromHandle (handle, loaded));
    BMKillHandle (&handle);
    ExpectSame (loaded, data);
    Record loadedWidths;
    EXPECT_TRUE (CDataStorage::LoadFromAddOnObject ("EXPORTDIALOG_LISTCOLS", loadedWidths, 3));
    ExpectSame (loadedWidths, widths);
}

TEST_F (StorageTest, ModuleDataStatics)
{
    GS::UniString name ("Settings");
    Record r;
    EXPECT_FALSE (CDataStorage::IsACModulePresent (name));
    EXPECT_FALSE (CDataStorage::LoadFromACModule (name, r));
    // With no module data present, the load fails without calling Load.
    EXPECT_EQ (r.loads, 0);
    Record saved = Sample (11);
    EXPECT_TRUE (CDataStorage::SaveToACModule (name, saved, 4));
    EXPECT_TRUE (CDataStorage::IsACModulePresent (name));
    API_ModulDataInfo info = {};
    ASSERT_EQ (ACAPI_ModulData_GetInfo (&info, name), NoError);
    EXPECT_EQ (info.dataVersion, 4);
    // The stored platform sign is the Mactel one.
    EXPECT_EQ (info.platformSign, GS::Mactel_Platform_Sign);
    EXPECT_TRUE (CDataStorage::LoadFromACModule (name, r));
    ExpectSame (r, saved);
}

TEST_F (StorageTest, UserDataRecordFilledForTheCaller)
{
    Record saved = Sample (8);
    API_UserData userData = {};
    ASSERT_TRUE (CDataStorage::SaveToUserData (&userData, 6, saved));
    EXPECT_EQ (userData.dataVersion, 6);
    EXPECT_EQ (userData.platformSign, 28013);
    EXPECT_EQ (userData.flags, 12u);
    Record loaded;
    EXPECT_TRUE (CDataStorage::LoadFromUserData (&userData, loaded));
    ExpectSame (loaded, saved);
    BMKillHandle (&userData.dataHdl);
    // Once the data handle is freed, loading from the user data reports false.
    EXPECT_FALSE (CDataStorage::LoadFromUserData (&userData, loaded));
}

}  // namespace
