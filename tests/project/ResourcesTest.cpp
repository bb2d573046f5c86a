// The resource store: string lists, typed resources, the C-string readers and load errors.
#include <gtest/gtest.h>

#include <fstream>

#include "ACAPinc.h"
#include "HostTest/Project.hpp"
#include "HostTest/Resources.hpp"
#include "RS.hpp"

namespace {

// Checks the resource store against a temporary folder. SetUp writes two .res files, a README and
// two data files, then points the store at the folder; TearDown sets it back to the empty path.
// The tests read back string lists, file-backed resources and C strings, and one adds a faulty
// file and reloads to compare the reported errors.
const auto WriteFile = HostTest::WriteAll;

const GSType FILEType = 0x46494C45;  // 'FILE'
const GSType ICONType = 0x49434F4E;  // 'ICON'

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        WriteFile (folder.File ("a.res"), "# texts of one area\n"
                                          "STR# 32550 alerts\n"
                                          "1 OK\n"
                                          "2 Cancel\n"
                                          "5 Line\\nbreak, tab\\t, backslash \\\\ and \\q\n"
                                          "END\n"
                                          "FILE 32500 @data/seed.json\n"
                                          "ICON 32550 @data/icon.bin\n"
                                          "DLG 32520 login page\n"
                                          "  first line\n"
                                          "END\n");
        // b.res uses CRLF line ends and UTF-8 text. Item 4 has a number but no text, and the
        // 300-character item is for the truncation check.
        WriteFile (folder.File ("b.res"), "STR# 32550\r\n"
                                          "3 Déjà vu\r\n"
                                          "4\r\n"
                                          "END\r\n"
                                          "STR# 32540\n"
                                          "1 " +
                                              std::string (300, 'x') +
                                              "\n"
                                              "END\n");
        // Only .res files are loaded, as the list 1 case checks.
        WriteFile (folder.File ("README.md"), "STR# 1\n1 not a resource file\nEND\n");
        folder.MakeFolder ("data");
        WriteFile (folder.File ("data/seed.json"), "[{\"a\":1}]");
        // The explicit length keeps the bytes after the embedded NUL.
        WriteFile (folder.File ("data/icon.bin"), std::string ("\x89PNG\0\x01", 6));
        HostTest::SetResourceFolder (folder.Path ());
    }
    void TearDown () override { HostTest::SetResourceFolder (""); }

    HostTest::TempFolder folder;
};

TEST_F (ResourcesTest, StringListsAcrossFiles)
{
    EXPECT_TRUE (HostTest::ResourceLoadErrors ().empty ());
    struct Case {
        short list;
        short item;
        const char* expected;
    } cases[] = {
        {32550, 1, "OK"},
        {32550, 2, "Cancel"},
        {32550, 3, "D\xC3\xA9j\xC3\xA0 vu"},  // UTF-8 file, CRLF line ends
        {32550, 4, ""},                       // defined without text
        {32550, 5, "Line\nbreak, tab\t, backslash \\ and \\q"},
        {32550, 6, ""},  // past the last item
        {32550, 0, ""},
        {32550, -1, ""},
        {32599, 1, ""},  // no such list
        {1, 1, ""},      // README.md is not read
    };
    // RSGetIndString gives an empty string on any miss. The adapter returns whether the item is
    // defined, and on a miss it empties out rather than keeping its old text.
    for (const Case& c : cases) {
        SCOPED_TRACE (std::to_string (c.list) + "/" + std::to_string (c.item));
        EXPECT_EQ (RSGetIndString (c.list, c.item, ACAPI_GetOwnResModule ()).ToUTF8 (), c.expected);
        GS::UniString out ("previous");
        // True for any text and for item 4, which is defined but empty; item 6, for example, gives
        // false.
        EXPECT_EQ (RSGetIndString_ParamAdapter (&out, c.list, c.item, ACAPI_GetOwnResModule ()),
                   *c.expected != '\0' || c.item == 4);
        EXPECT_EQ (out.ToUTF8 (), c.expected);
    }
}

TEST_F (ResourcesTest, RawResourcesAndCStrings)
{
    // Compared at the end to show that the loaded handle was freed and that the failed load for
    // 32501 made no handle.
    const Int64 handles = HostTest::LiveHandleCount ();
    GSHandle seed = RSLoadResource_ParamAdapter (FILEType, ACAPI_GetOwnResModule (), 32500);
    ASSERT_NE (seed, nullptr);
    // No terminator is stored, so the length comes from the handle size.
    EXPECT_EQ (std::string (*seed, static_cast<size_t> (BMGetHandleSize (seed))), "[{\"a\":1}]");
    BMKillHandle (&seed);
    EXPECT_EQ (RSLoadResource_ParamAdapter (FILEType, ACAPI_GetOwnResModule (), 32501), nullptr);
    EXPECT_EQ (HostTest::LiveHandleCount (), handles);

    EXPECT_TRUE (HostTest::HasResource (ICONType, 32550));
    EXPECT_FALSE (HostTest::HasResource (ICONType, 32551));
    EXPECT_TRUE (HostTest::HasResource (0x444C4720 /* 'DLG ' */, 32520));
    // 32550 comes from two files but is listed once, and the ids ascend.
    EXPECT_EQ (HostTest::ResourceIds (0x53545223 /* 'STR#' */), (std::vector<Int32> {32540, 32550}));

    // Unlike the adapter, a failed C-string read leaves the buffer untouched.
    char text[256] = "untouched";
    EXPECT_FALSE (ACAPI_Resource_GetLocStr (text, 32550, 9));
    EXPECT_STREQ (text, "untouched");
    EXPECT_TRUE (ACAPI_Resource_GetFixStr (text, 32550, 2));
    EXPECT_STREQ (text, "Cancel");
    // A longer text is cut to fit the 256-byte buffer.
    EXPECT_TRUE (ACAPI_Resource_GetLocStr (text, 32540, 1));
    // The 300 characters become 255 plus the terminating NUL.
    EXPECT_EQ (std::string (text), std::string (255, 'x'));
}

TEST_F (ResourcesTest, ErrorsAreReportedAndTheFirstDefinitionKept)
{
    // Each problem gives one error: a duplicate item, an item line without a number, FILE 32500
    // already defined in a.res, an unreadable @ file, a rejected header, and a resource still open
    // at the end of the file.
    WriteFile (folder.File ("c.res"), "STR# 32550\n"
                                      "1 Again\n"
                                      "x no number\n"
                                      "END\n"
                                      "FILE 32500\n"
                                      "inline\n"
                                      "END\n"
                                      "FILE 32501 @missing.json\n"
                                      "TOOLONG 5\n"
                                      "ICON 7\n"
                                      "no end line\n");
    HostTest::SetResourceFolder (folder.Path ());
    const std::vector<std::string> errors = HostTest::ResourceLoadErrors ();
    ASSERT_EQ (errors.size (), 6u);
    EXPECT_EQ (errors[0], "c.res:2: string 32550/1 is defined twice");
    EXPECT_EQ (errors[1], "c.res:3: expected '<item number> <text>'");
    EXPECT_EQ (errors[2], "c.res:5: resource FILE 32500 is defined twice");
    EXPECT_EQ (errors[3], "c.res:8: referenced file 'missing.json' cannot be read");
    EXPECT_EQ (errors[4], "c.res:9: expected a resource header '<TYPE> <id> [name] [@file]'");
    EXPECT_EQ (errors[5], "c.res:10: resource has no END line");
    // The first definition stays: "OK" from a.res, not "Again" from c.res.
    EXPECT_EQ (RSGetIndString (32550, 1, 1).ToUTF8 (), "OK");
}

TEST (ProjectResources, TheSourceTreeResourcesLoadCleanly)
{
    HostTest::SetResourceFolder ("");
    EXPECT_EQ (HostTest::ResourceLoadErrors (), std::vector<std::string> ());
}

}  // namespace
