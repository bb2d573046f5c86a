// A storage object keeps several modules together in one stream.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ACAPinc.h"
#include "CDataStorage.hpp"
#include "HostTest/Project.hpp"
#include "StoreFixture.hpp"

namespace {

// A module that saves and loads one int. loaded becomes true only when Load runs and the read
// succeeds, so a module the stream never reaches keeps false.
struct Module : IFileIO {
    explicit Module (int v = 0) : value (v) {}
    int value;
    bool loaded = false;
    bool Save (CDataRecorder& r) override { return r << value; }
    bool Load (CDataRecorder& r) override { return loaded = (r >> value); }
};

using ModuleStorageTest = StoreFixture;

bool FileExists (const std::string& path)
{
    struct stat st;
    return stat (path.c_str (), &st) == 0;
}

TEST_F (ModuleStorageTest, StreamLayout)
{
    CDataStorage storage ("ABC", 1000);
    // 19 bytes for the 3-character name "ABC": 2 leading bytes, the name, the 12 bytes of "Modul
    // Header", and 2 trailing bytes.
    ASSERT_EQ (storage.GetHeaderLengthForTesting (), 19);
    EXPECT_EQ (std::string (storage.GetModuleHeaderForTesting (), 19), std::string ("\x11\x30"
                                                                                    "ABC"
                                                                                    "Modul Header\x0C\x07"));
    CDataStorage longName ("0123456789012345678901234567890123456789", 1000);
    // A 40-character name gives a 46-byte header.
    EXPECT_EQ (longName.GetHeaderLengthForTesting (), 46);

    Module a (0x01020304);
    EXPECT_TRUE (storage.AddModule (&a, 7, true));
    // A second module with the same id 7 is refused.
    EXPECT_FALSE (storage.AddModule (&a, 7, false));
    GSHandle h = nullptr;
    ASSERT_TRUE (storage.SaveToHandle (&h));
    // The 19-byte header, one byte, the 4-byte id and the 4-byte int: 28 bytes.
    ASSERT_EQ (BMGetHandleSize (h), 19 + 1 + 4 + 4);
    // After the header come the byte 0x03, then id 7 and 0x01020304 as little-endian bytes.
    EXPECT_EQ (std::string (*h + 19, 9), std::string ("\x03\x07\0\0\0\x04\x03\x02\x01", 9));
    BMKillHandle (&h);
}

TEST_F (ModuleStorageTest, EveryRequiredModuleIsFound)
{
    Module a (1), b (2), c (3);
    CDataStorage writer ("Test", 1000);
    writer.AddModule (&a, 1, true);
    writer.AddModule (&b, 2, true);
    writer.AddModule (&c, 3, false);
    GSHandle h = nullptr;
    ASSERT_TRUE (writer.SaveToHandle (&h));

    Module ra, rb, rc;
    CDataStorage reader ("Test", 1000);
    // The reader registers its ids in the opposite order to the writer. Modules are matched by id,
    // not by their position in the stream.
    reader.AddModule (&rc, 3, false);
    reader.AddModule (&rb, 2, true);
    reader.AddModule (&ra, 1, true);
    EXPECT_TRUE (reader.LoadFromHandle (h));
    EXPECT_TRUE (reader.IsCompleteForTesting ());
    EXPECT_EQ (ra.value, 1);
    EXPECT_EQ (rb.value, 2);
    EXPECT_EQ (rc.value, 3);

    // A required module the stream lacks makes the load incomplete; the others are still read.
    Module rd;
    Module rb2;
    CDataStorage wants ("Test", 1000);
    wants.AddModule (&rb2, 2, true);
    wants.AddModule (&rd, 4, true);
    // Required id 4 is absent from the stream, so the load reports false. Id 2 is still read.
    EXPECT_FALSE (wants.LoadFromHandle (h));
    EXPECT_FALSE (wants.IsCompleteForTesting ());
    EXPECT_EQ (rb2.value, 2);
    EXPECT_FALSE (rd.loaded);

    // Another storage's stream holds none of our headers.
    CDataStorage other ("Other", 1000);
    Module ro;
    other.AddModule (&ro, 1, false);
    // The stream's headers carry "Test", not "Other", so nothing is read. The load still succeeds
    // because the module is not required.
    EXPECT_TRUE (other.LoadFromHandle (h));
    EXPECT_FALSE (ro.loaded);
    BMKillHandle (&h);
}

TEST_F (ModuleStorageTest, ProjectStoreUsesModuleDataOrTheFileBesideTheProject)
{
    Module a (41);
    CDataStorage storage ("P", 1000);
    storage.AddModule (&a, 1, true);

    // Untitled project: module data.
    EXPECT_TRUE (storage.SaveProject (nullptr, "Mods"));
    API_ModulDataInfo info = {};
    EXPECT_EQ (ACAPI_ModulData_GetInfo (&info, "Mods"), NoError);
    a.value = 0;
    EXPECT_TRUE (storage.LoadProject (nullptr, "Mods"));
    EXPECT_EQ (a.value, 41);

    // With the use-file flag: the file beside the project, named after it.
    const std::string folderWithDot = folder.MakeFolder ("x.old");
    // The folder name contains a dot and the project name has no extension. The file appears as
    // "y.bin" inside that folder, so the name is built from the project name.
    ASSERT_TRUE (HostTest::SaveProject (folderWithDot + "/y"));
    storage.SetUseFileForTesting (true);
    a.value = 42;
    EXPECT_TRUE (storage.SaveProject (nullptr, "Mods"));
    EXPECT_TRUE (FileExists (folderWithDot + "/y.bin"));
    a.value = 0;
    EXPECT_TRUE (storage.LoadProject (nullptr, "Mods"));
    EXPECT_EQ (a.value, 42);

    // Without the flag an existing file is still used, for saving and loading alike.
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("y.pln")));
    storage.SetUseFileForTesting (false);
    // The flag is off and no y.bin exists beside y.pln, so this save goes to module data.
    EXPECT_TRUE (storage.SaveProject (nullptr, "Mods"));  // no y.bin yet: module data
    EXPECT_FALSE (FileExists (folder.File ("y.bin")));
    storage.SetUseFileForTesting (true);
    a.value = 43;
    EXPECT_TRUE (storage.SaveProject (nullptr, "Mods"));
    EXPECT_TRUE (FileExists (folder.File ("y.bin")));
    storage.SetUseFileForTesting (false);
    a.value = 0;
    // The flag is off again, but y.bin now exists, so the load reads 43 from it.
    EXPECT_TRUE (storage.LoadProject (nullptr, "Mods"));
    EXPECT_EQ (a.value, 43);

    // An explicit file name.
    storage.SetUseFileForTesting (true);
    a.value = 44;
    EXPECT_TRUE (storage.SaveProject (folder.File ("explicit.dat").c_str (), "Mods"));
    a.value = 0;
    EXPECT_TRUE (storage.LoadProject (folder.File ("explicit.dat").c_str (), "Mods"));
    EXPECT_EQ (a.value, 44);
    // Loading from an explicit file that does not exist reports false.
    EXPECT_FALSE (storage.LoadProject (folder.File ("missing.dat").c_str (), "Mods"));
}

TEST_F (ModuleStorageTest, PreferencesAndSettingName)
{
    Module a (9);
    CDataStorage storage ("Prefs", 1000);
    storage.AddModule (&a, 1, true);
    // Nothing has been saved to preferences yet, so the load reports false.
    EXPECT_FALSE (storage.LoadFromACPreferences ());
    EXPECT_TRUE (storage.SaveToACPreferences (3, 0));
    Int32 version = 0, size = 0;
    ACAPI_GetPreferences (&version, &size, nullptr);
    EXPECT_EQ (version, 3);
    // 30 bytes: 5 for the name and 16 more header bytes, then the byte, id and record that the
    // handle layout also shows.
    EXPECT_EQ (size, 5 + 16 + 1 + 4 + 4);  // header with the name, platform code, id, record
    a.value = 0;
    EXPECT_TRUE (storage.LoadFromACPreferences ());
    EXPECT_EQ (a.value, 9);

    HostTest::SetOwnLocation (folder.File ("Addon.apx"));
    // The setting name follows the add-on's location: "Addon.apx" leads to "Addon.cfg" in the same
    // folder, where FileCreate then makes the file.
    EXPECT_TRUE (storage.RefreshSettingName ());
    storage.GetRecorderForTesting ().SetRecordType (CDataRecorder::HostFileBinary);
    ASSERT_EQ (storage.GetRecorderForTesting ().FileCreate (0, 0, IO::File::WriteMode), 0);
    storage.GetRecorderForTesting ().FileClose ();
    EXPECT_TRUE (FileExists (folder.File ("Addon.cfg")));
}

}  // namespace
