// The file layer: names, locations, files, folders and deletion, on a temporary folder per test.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "HostTest/Project.hpp"
#include "InputOutput.hpp"

namespace {

using HostTest::ReadAll;
using HostTest::WriteAll;

// Turns a location into its UTF-8 path text. The ToPath check is non-fatal, so a failure is
// recorded and the calling test goes on to its own comparison.
std::string PathOf (const IO::Location& location)
{
    GS::UniString path;
    EXPECT_EQ (location.ToPath (&path), NoError);
    return path.ToUTF8 ();
}

}  // namespace

TEST (IOName, RefusesSeparatorsAndDotNames)
{
    // Each case pairs a name with whether it is accepted. In this table the refused names are the
    // empty one, ".", "..", and any containing a slash, while "..x" shows that leading dots alone
    // are allowed.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"package.json", true}, {"Olvanter stagingapi.txt", true},
        {"..x", true},          {"", false},
        {".", false},           {"..", false},
        {"a/b", false},         {"/", false},
    };
    for (const auto& c : cases) {
        const IO::Name name (c.text);
        EXPECT_EQ (name.IsValid (), c.valid) << c.text;
        // Status and IsValid agree: a valid name reports NoError, and a refused one reports
        // BadName.
        EXPECT_EQ (name.GetStatus (), c.valid ? NoError : IO::BadName) << c.text;
    }
}

TEST (IOName, ExtensionReplacement)
{
    const struct {
        const char* text;
        const char* replaced;
    } cases[] = {{"y.pln", "y.bin"}, {"y", "y.bin"}, {"a.b.c", "a.b.bin"}, {".hidden", ".hidden.bin"}};
    for (const auto& c : cases) {
        IO::Name name (c.text);
        name.DeleteExtension ();
        EXPECT_EQ (name.AppendExtension ("bin"), NoError);
        EXPECT_EQ (name.ToString ().ToUTF8 (), c.replaced) << c.text;
    }
    // A refused extension leaves the name as it was: appending "a/b" fails and "x" stays "x".
    IO::Name name ("x");
    EXPECT_EQ (name.AppendExtension ("a/b"), IO::BadName);
    EXPECT_EQ (name.ToString ().ToUTF8 (), "x");
}

TEST (IOLocation, EditsNames)
{
    // The constructor folds the doubled separator and drops the trailing one, so "/work//files/"
    // reads back as "/work/files".
    IO::Location location ("/work//files/");
    EXPECT_EQ (PathOf (location), "/work/files");
    EXPECT_EQ (location.AppendToLocal (IO::Name ("OlvanterLCA.bundle")), NoError);
    EXPECT_EQ (PathOf (location), "/work/files/OlvanterLCA.bundle");
    // SetLastLocalName replaces the final component instead of adding one.
    EXPECT_EQ (location.SetLastLocalName (IO::Name ("OlvanterLCA.cfg")), NoError);
    EXPECT_EQ (PathOf (location), "/work/files/OlvanterLCA.cfg");

    IO::Name last;
    EXPECT_EQ (location.GetLastLocalName (&last), NoError);
    EXPECT_EQ (last.ToString ().ToUTF8 (), "OlvanterLCA.cfg");

    IO::Location parent;
    EXPECT_EQ (location.GetParent (&parent), NoError);
    EXPECT_EQ (PathOf (parent), "/work/files");

    // Deleting the only component of "/a" leaves the root "/". The root has no last name, so a
    // second delete and GetLastLocalName both give BadLocation, yet appending to it still works
    // and gives "/b".
    IO::Location root ("/a");
    EXPECT_EQ (root.DeleteLastLocalName (), NoError);
    EXPECT_EQ (PathOf (root), "/");
    EXPECT_EQ (root.DeleteLastLocalName (), IO::BadLocation);
    EXPECT_EQ (root.GetLastLocalName (&last), IO::BadLocation);
    EXPECT_EQ (root.AppendToLocal (IO::Name ("b")), NoError);
    EXPECT_EQ (PathOf (root), "/b");

    // A default-constructed location has BadLocation status, and ToPath on it fails without
    // writing to its output, as the unchanged "keep" shows.
    EXPECT_EQ (IO::Location ().GetStatus (), IO::BadLocation);
    GS::UniString untouched ("keep");
    EXPECT_NE (IO::Location ().ToPath (&untouched), NoError);
    EXPECT_EQ (untouched, "keep");
}

TEST (IOLocation, RefusedNameInvalidatesTheLocation)
{
    // For each refused name the append fails and leaves the whole location in the BadName state
    // with no path text, so creating or deleting a file through it fails as well.
    for (const char* bad : {"..", "a/b", ""}) {
        IO::Location location ("/tmp/folder");
        EXPECT_EQ (location.AppendToLocal (IO::Name (bad)), IO::BadName) << bad;
        EXPECT_EQ (location.GetStatus (), IO::BadName) << bad;
        EXPECT_EQ (location.GetUTF8Path (), "") << bad;
        // Nothing can be opened or deleted through it.
        IO::File file (location, IO::File::Create);
        EXPECT_NE (file.GetStatus (), NoError);
        EXPECT_NE (IO::fsystem.Delete (location), NoError);
    }
}

TEST (IOLocation, TextForms)
{
    // The two escaped bytes are the UTF-8 form of U+00E9, so "/tmp/Café files" has 15 characters
    // with that one at index 8, after "/tmp/Caf".
    IO::Location location ("/tmp/Caf\xC3\xA9 files");
    GS::UniString path;
    ASSERT_EQ (location.ToPath (&path), NoError);
    EXPECT_EQ (path.GetLength (), 15u);
    EXPECT_EQ (path[8], 0x00E9);
    GS::UniString display;
    ASSERT_EQ (location.ToDisplayText (&display), NoError);
    EXPECT_EQ (display, path);

    // ToURL percent-escapes both UTF-8 bytes and the space, giving 29 characters, which fits in 64
    // bytes.
    char url[64];
    ASSERT_EQ (location.ToURL (url, sizeof (url)), NoError);
    EXPECT_STREQ (url, "file:///tmp/Caf%C3%A9%20files");
    // Cut to the buffer, never inside an escape: "file:///tmp/Caf%C3" needs 18 bytes + 1.
    for (USize size : {19u, 18u, 17u, 16u}) {
        ASSERT_EQ (location.ToURL (url, size), NoError);
        EXPECT_LT (std::strlen (url), size);
        const std::string text (url);
        // A '%' within the last two characters would mean an escape was cut to one or two
        // characters. Each size must also leave room for the terminator.
        EXPECT_EQ (text.find ('%', text.size () >= 2 ? text.size () - 2 : 0), std::string::npos) << size;
    }
}

TEST (IOFile, StatusAndCreation)
{
    HostTest::TempFolder temp;
    // A probe on a missing path reports this exact status code rather than NoError, and opening it
    // fails.
    IO::Location missing (temp.File ("missing.txt").c_str ());
    IO::File probe (missing);
    EXPECT_EQ (static_cast<UInt32> (probe.GetStatus ()), 0x81010100u);
    EXPECT_NE (probe.Open (IO::File::ReadMode), NoError);

    // Create mode makes the file on disk, which stat then confirms.
    IO::File created (missing, IO::File::Create);
    EXPECT_EQ (created.GetStatus (), NoError);
    struct stat info;
    EXPECT_EQ (stat (temp.File ("missing.txt").c_str (), &info), 0);

    // A File built over a folder reports IsFolder and cannot be opened.
    IO::File folder (IO::Location (temp.Path ().c_str ()));
    EXPECT_EQ (folder.GetStatus (), IO::IsFolder);
    EXPECT_NE (folder.Open (IO::File::ReadMode), NoError);

    // Create does not make missing parent folders, so this reports FileNotFound.
    IO::File noParent (IO::Location (temp.File ("none/x.txt").c_str ()), IO::File::Create);
    EXPECT_EQ (noParent.GetStatus (), IO::FileNotFound);
}

TEST (IOFile, WriteTruncatesAndReadDelivers)
{
    HostTest::TempFolder temp;
    const std::string path = temp.File ("data.bin");
    // The longer prior content shows that write mode truncates: after five bytes are written, the
    // file holds only "hello".
    WriteAll (path, "a much longer former content");
    IO::Location location (path.c_str ());
    {
        IO::File file (location, IO::File::Create);
        ASSERT_EQ (file.Open (IO::File::WriteMode), NoError);
        EXPECT_EQ (file.WriteBin ("hello", 5), NoError);
        char buffer[4];
        // An open file works in one direction only, so reading in write mode gives NotOpen.
        // Closing twice succeeds both times.
        EXPECT_EQ (file.ReadBin (buffer, 4), IO::NotOpen);
        EXPECT_EQ (file.Close (), NoError);
        EXPECT_EQ (file.Close (), NoError);
    }
    EXPECT_EQ (ReadAll (path), "hello");

    IO::File file (location);
    ASSERT_EQ (file.Open (IO::File::ReadMode), NoError);
    EXPECT_EQ (file.WriteBin ("x", 1), IO::NotOpen);
    UInt64 length = 0;
    EXPECT_EQ (file.GetDataLength (&length), NoError);
    EXPECT_EQ (length, 5u);

    char buffer[8] = {};
    USize delivered = 0;
    EXPECT_EQ (file.ReadBin (buffer, 2, delivered), NoError);
    EXPECT_EQ (delivered, 2u);
    EXPECT_EQ (std::string (buffer, 2), "he");

    // Pushed-back bytes come first and count in the position and the available data.
    EXPECT_EQ (file.PushBack ("XY", 2), NoError);
    UInt64 position = 0;
    UInt64 available = 0;
    EXPECT_EQ (file.GetPosition (&position), NoError);
    EXPECT_EQ (position, 0u);
    EXPECT_EQ (file.GetAvailable (&available), NoError);
    EXPECT_EQ (available, 5u);

    // The 3 unread bytes "llo" plus the 2 pushed ones make 5 delivered. Asking for 8 returns
    // EndOfFile together with that partial count.
    EXPECT_EQ (file.ReadBin (buffer, 8, delivered), IO::EndOfFile);
    EXPECT_EQ (delivered, 5u);
    EXPECT_EQ (std::string (buffer, 5), "XYllo");
    EXPECT_EQ (file.GetAvailable (&available), NoError);
    EXPECT_EQ (available, 0u);

    EXPECT_EQ (file.Seek (1), NoError);
    // Four bytes from offset 1 reach the end exactly and still return NoError. EndOfFile comes
    // only when a read falls short, as the next one-byte read does.
    EXPECT_EQ (file.ReadBin (buffer, 4), NoError);
    EXPECT_EQ (std::string (buffer, 4), "ello");
    EXPECT_EQ (file.ReadBin (buffer, 1), IO::EndOfFile);
}

TEST (IOFile, WriteErrorIsReported)
{
    struct stat info;
    // /dev/full opens normally but fails every write. The test is skipped on hosts without it.
    if (stat ("/dev/full", &info) != 0)
        GTEST_SKIP () << "no /dev/full";
    IO::File full (IO::Location ("/dev/full"));
    ASSERT_EQ (full.Open (IO::File::WriteMode), NoError);
    EXPECT_EQ (full.WriteBin ("abc", 3), IO::WriteFailed);
}

TEST (IOFolder, DeletesFilesOnly)
{
    HostTest::TempFolder temp;
    WriteAll (temp.File ("a.zip"), "z");
    WriteAll (temp.File ("b.zip"), "z");
    temp.MakeFolder ("sub");
    IO::Location folderLocation (temp.Path ().c_str ());

    IO::Location a = folderLocation;
    a.AppendToLocal (IO::Name ("a.zip"));
    EXPECT_TRUE (IO::fsystem.Contains (a));
    EXPECT_EQ (IO::fsystem.Delete (a), NoError);
    EXPECT_FALSE (IO::fsystem.Contains (a));
    // Deleting the same file a second time reports FileNotFound.
    EXPECT_EQ (IO::fsystem.Delete (a), IO::FileNotFound);

    IO::Folder folder (folderLocation);
    ASSERT_EQ (folder.GetStatus (), NoError);
    EXPECT_TRUE (folder.Contains (IO::Name ("b.zip")));
    EXPECT_EQ (folder.Delete (IO::Name ("b.zip")), NoError);
    EXPECT_FALSE (folder.Contains (IO::Name ("b.zip")));
    // Folder.Delete refuses a subfolder with IsFolder and ".." with BadName, and "sub" stays in
    // place.
    EXPECT_EQ (folder.Delete (IO::Name ("sub")), IO::IsFolder);
    EXPECT_EQ (folder.Delete (IO::Name ("..")), IO::BadName);
    EXPECT_TRUE (folder.Contains (IO::Name ("sub")));

    IO::Location newFolder = folderLocation;
    newFolder.AppendToLocal (IO::Name ("new"));
    // Without Create a missing folder reports FileNotFound. With Create it is made, after which a
    // plain Folder on it succeeds.
    EXPECT_EQ (IO::Folder (newFolder).GetStatus (), IO::FileNotFound);
    EXPECT_EQ (IO::Folder (newFolder, IO::Folder::Create).GetStatus (), NoError);
    EXPECT_EQ (IO::Folder (newFolder).GetStatus (), NoError);
    WriteAll (temp.File ("c.txt"), "c");
    // A Folder over a regular file reports NotFolder.
    EXPECT_EQ (IO::Folder (IO::Location (temp.File ("c.txt").c_str ())).GetStatus (), IO::NotFolder);
}
