// GDL parameter values, parameter lists, bringing lists up to the library part, and kept tool defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostTest/Memory.hpp"
#include "HostTest/Model.hpp"
#include "ZEVUzid.hpp"

using namespace ZEVUzid;

namespace {

// Allocates a cleared handle of n parameter records, so every type, flag, dimension and handle
// field starts at zero until a helper sets it. The caller owns the handle; List passes it on to
// the fixture for disposal.
API_AddParType** NewList (int n)
{
    return reinterpret_cast<API_AddParType**> (
        BMAllocateHandle (n * static_cast<GSSize> (sizeof (API_AddParType)), ALLOCATE_CLEAR, 0));
}

void Name (API_AddParType& p, const char* name, int index)
{
    // strncpy copies at most API_NameLen - 1 characters. Because the record was cleared, the last
    // byte stays 0, so a long name is cut but still terminated.
    std::strncpy (p.name, name, API_NameLen - 1);
    p.index = index;
}

void Number (API_AddParType& p, const char* name, double value, API_AddParID kind = APIParT_Length, int index = 0)
{
    p.typeID = kind;
    Name (p, name, index);
    p.value.real = value;
}

void Text (API_AddParType& p, const char* name, const char* text, int index = 0)
{
    p.typeID = APIParT_CString;
    Name (p, name, index);
    // The text is copied into the record's string buffer, limited to API_UAddParStrLen.
    GS::UniString (text).CopyToUStr (p.value.uStr, API_UAddParStrLen);
}

void NumberArray (API_AddParType& p, const char* name, int dim1, int dim2, std::vector<double> values, int index = 0)
{
    p.typeID = APIParT_RealNum;
    p.typeMod = API_ParArray;
    Name (p, name, index);
    p.dim1 = dim1;
    p.dim2 = dim2;
    // Values are stored row after row in one handle of doubles. The dimensions are not checked
    // against the number of values, and the tests rely on that to set dim1 beyond the data.
    p.value.array = BMAllocateHandle (static_cast<GSSize> (values.size () * sizeof (double)), ALLOCATE_CLEAR, 0);
    std::memcpy (*p.value.array, values.data (), values.size () * sizeof (double));
    // Two cleared bytes per cell, the same size the tests below expect after writing (12 for six
    // cells) and after FixArrayDescriptions (8 for four).
    p.arrayDescriptions = BMAllocateHandle (static_cast<GSSize> (values.size () * 2), ALLOCATE_CLEAR, 0);
}

void TextArray (API_AddParType& p, const char* name, int dim1, int dim2, std::vector<std::string> texts, int index = 0)
{
    p.typeID = APIParT_CString;
    p.typeMod = API_ParArray;
    Name (p, name, index);
    p.dim1 = dim1;
    p.dim2 = dim2;
    std::u16string units;
    // Each text is widened byte by byte into UTF-16 units, followed by a 0 terminator. For
    // example, {"ab", ""} packs a, b, 0, 0: four units, eight bytes. Only ASCII texts come out as
    // written.
    for (const std::string& t : texts) {
        units += std::u16string (t.begin (), t.end ());
        units.push_back (0);
    }
    p.value.array = BMAllocateHandle (static_cast<GSSize> (units.size () * 2), ALLOCATE_CLEAR, 0);
    std::memcpy (*p.value.array, units.data (), units.size () * 2);
}

std::vector<double> Numbers (API_AddParType* p)
{
    GS::PagedArray<double, 8> out;
    // GetParamArray reads the record's whole array. The copy into a vector lets EXPECT_EQ compare
    // and print it.
    GetParamArray (p, out);
    std::vector<double> v;
    for (unsigned int i = 0; i < out.GetSize (); ++i)
        v.push_back (out[i]);
    return v;
}

std::vector<GS::UniString> Texts (API_AddParType* p)
{
    GS::PagedArray<GS::UniString, 8> out;
    GetParamArray (p, out);
    std::vector<GS::UniString> v;
    for (unsigned int i = 0; i < out.GetSize (); ++i)
        v.push_back (out[i]);
    return v;
}

std::vector<GS::UniString> U (std::initializer_list<const char*> texts)
{
    std::vector<GS::UniString> v;
    for (const char* t : texts)
        v.emplace_back (t);
    return v;
}

// SetUp resets the host model and records the number of live handles. TearDown disposes every list
// registered through List or Keep, then requires the count to be back where it started, so any
// handle left behind by the code under test fails the test.
class ParamValues : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::ResetModel ();
        handles = HostTest::LiveHandleCount ();
    }
    void TearDown () override
    {
        for (API_AddParType** list : lists)
            ACAPI_DisposeAddParHdl (&list);
        EXPECT_EQ (HostTest::LiveHandleCount (), handles) << "host handles left";
    }
    // A list disposed at the end of the test.
    API_AddParType** List (int n)
    {
        lists.push_back (NewList (n));
        return lists.back ();
    }
    // Registers a list made elsewhere (a copy or the host's own list) for disposal at teardown. A
    // list must be registered only once, or teardown would dispose it twice.
    API_AddParType** Keep (API_AddParType** list)
    {
        lists.push_back (list);
        return list;
    }
    std::vector<API_AddParType**> lists;
    Int64 handles = 0;
};

}  // namespace

TEST_F (ParamValues, ArraysAreReadRowByRow)
{
    API_AddParType** list = List (3);
    // Three rows of two: {1,2}, {3,4}, {5,6}.
    NumberArray ((*list)[0], "M", 3, 2, {1, 2, 3, 4, 5, 6});
    Number ((*list)[1], "S", 7);
    TextArray ((*list)[2], "T", 1, 2, {"ab", ""});
    EXPECT_EQ (Numbers (&(*list)[0]), (std::vector<double> {1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE (Numbers (&(*list)[1]).empty ());
    // Row 2, column 1 is index 2*2+1 = 5, which holds 6.
    EXPECT_EQ (GetDimReal (&(*list)[0], 2, 1), 6);

    GS::PagedArray<GS::UniString, 8> texts;
    texts.Push ("kept");
    // The lookup by name appends to what is already there: "kept" stays first, followed by "ab"
    // and "".
    ASSERT_TRUE (GetParamArray ("T", list, texts));
    ASSERT_EQ (texts.GetSize (), 3u);
    EXPECT_EQ (texts[0], "kept");
    EXPECT_EQ (texts[1], "ab");
    EXPECT_EQ (texts[2], "");
    // An unknown name returns false and appends nothing.
    EXPECT_FALSE (GetParamArray ("missing", list, texts));
    EXPECT_EQ (texts.GetSize (), 3u);

    // Dimensions larger than the value never read past it.
    (*list)[0].dim1 = 1000;
    // A dim1 of 1000 claims 2000 cells, but only the six stored values are read. Row 500 lies
    // outside the value and gives 0.
    EXPECT_EQ (Numbers (&(*list)[0]).size (), 6u);
    EXPECT_EQ (GetDimReal (&(*list)[0], 500, 0), 0.0);
}

TEST_F (ParamValues, CellTextsAreFoundAndCutToTheBuffer)
{
    API_AddParType** list = List (2);
    // A 2x2 array holding a, bb, "" and dddd, row by row. The second record is an array type with
    // a cleared, empty value handle.
    TextArray ((*list)[0], "T", 2, 2, {"a", "bb", "", "dddd"});
    (*list)[1].typeID = APIParT_CString;
    (*list)[1].typeMod = API_ParArray;
    (*list)[1].dim1 = 1;
    unsigned short buffer[8];
    const struct {
        int row;
        int column;
        std::size_t size;
        const char* expected;
    } cases[] = {
        {0, 1, 8, "bb"}, {1, 1, 8, "dddd"}, {1, 0, 8, ""},  {1, 1, 3, "dd"},
        {2, 0, 8, ""},   {0, 2, 8, ""},     {-1, 0, 8, ""},
    };
    for (const auto& c : cases) {
        // The buffer starts with 'x' each time, so an empty result shows a terminator was written,
        // not that the buffer was left as it was.
        buffer[0] = 'x';
        GetDimText (&(*list)[0], c.row, c.column, buffer, c.size);
        EXPECT_EQ (GS::UniString (reinterpret_cast<GS::uchar_t*> (buffer)), c.expected) << c.row << "," << c.column;
    }
    buffer[0] = 'x';
    GetDimText (&(*list)[1], 0, 0, buffer, 8);
    EXPECT_EQ (buffer[0], 0);

    // A cell that starts beyond the first 32,767 characters is found too.
    API_AddParType** wide = List (1);
    // 40,000 units in the first cell put the second cell beyond the point named above.
    TextArray ((*wide)[0], "W", 1, 2, {std::string (40000, 'a'), "z"});
    GetDimText (&(*wide)[0], 0, 1, buffer, 8);
    EXPECT_EQ (GS::UniString (reinterpret_cast<GS::uchar_t*> (buffer)), "z");
}

TEST_F (ParamValues, WritingArrays)
{
    API_AddParType** list = List (3);
    NumberArray ((*list)[0], "M", 1, 1, {9});
    GS::PagedArray<double, 8> values;
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        values.Push (v);
    // Six values with 3 columns make 2 rows. Cell (1,2) is index 1*3+2 = 5, which holds 6. The
    // descriptions become two bytes for each of the six cells, 12 bytes.
    SetParamArray (&(*list)[0], values, 3, 0);
    EXPECT_EQ ((*list)[0].dim1, 2);
    EXPECT_EQ ((*list)[0].dim2, 3);
    EXPECT_EQ (GetDimReal (&(*list)[0], 1, 2), 6);
    EXPECT_EQ (BMGetHandleSize ((*list)[0].arrayDescriptions), 12);

    // Columns beyond the width get room of their own.
    GS::PagedArray<double, 8> four;
    for (double v : {1.0, 2.0, 3.0, 4.0})
        four.Push (v);
    SetParamArray (&(*list)[0], four, 3, 2);
    EXPECT_EQ (BMGetHandleSize ((*list)[0].value.array), 6 * 8);
    EXPECT_EQ ((*list)[0].dim1, 1);

    // No columns at all: nothing is written (no division by zero).
    (*list)[1].typeID = APIParT_RealNum;
    (*list)[1].typeMod = API_ParArray;
    // A record with no value handle and 0 columns stays without a value handle.
    SetParamArray (&(*list)[1], four, 0, 0);
    EXPECT_EQ ((*list)[1].value.array, nullptr);
    GS::PagedArray<double, 8> none;
    // An empty value list leaves the one row written just before.
    SetParamArray (&(*list)[0], none, 3, 0);
    EXPECT_EQ ((*list)[0].dim1, 1);

    TextArray ((*list)[2], "T", 1, 2, {"x", "y"});
    GS::PagedArray<GS::UniString, 8> texts;
    for (const char* t : {"a", "bc", "", "d"})
        texts.Push (t);
    SetParamArray (&(*list)[2], texts, 0, 0);
    EXPECT_EQ ((*list)[2].dim1, 2);
    EXPECT_EQ (Texts (&(*list)[2]), U ({"a", "bc", "", "d"}));
    // The packed size is "a"+0, "bc"+0, 0 and "d"+0: 2+3+1+2 units of 2 bytes each.
    EXPECT_EQ (BMGetHandleSize ((*list)[2].value.array), (2 + 3 + 1 + 2) * 2);
}

TEST_F (ParamValues, AutoTextIndex)
{
    GS::Array<GS::ArrayFB<GS::UniString, 3>> table;
    for (const auto& row : {std::pair<const char*, const char*> {"A", "alpha"}, {"B", "beta"}, {"A", "again"}}) {
        GS::ArrayFB<GS::UniString, 3> r;
        r.Push (row.first);
        r.Push (row.second);
        table.Push (r);
    }
    // true matches the first column and false the second. The first matching row wins ("A" gives
    // 0, not 2), the comparison is case-sensitive, and no match or an empty table gives -1.
    EXPECT_EQ (GetAutoTextIndex (table, "A", true), 0);
    EXPECT_EQ (GetAutoTextIndex (table, "beta", false), 1);
    EXPECT_EQ (GetAutoTextIndex (table, "Beta", false), -1);
    EXPECT_EQ (GetAutoTextIndex (table, "beta", true), -1);
    EXPECT_EQ (GetAutoTextIndex (GS::Array<GS::ArrayFB<GS::UniString, 3>> (), "A", true), -1);
}

TEST_F (ParamValues, ComparingValues)
{
    API_AddParType** list = List (6);
    NumberArray ((*list)[0], "A", 2, 3, {1, 2, 3, 4, 5, 6});
    NumberArray ((*list)[1], "B", 2, 2, {1, 2, 4, 5});
    NumberArray ((*list)[2], "C", 2, 2, {1, 2.5, 4, 5});
    Number ((*list)[3], "x", 1.0);
    Number ((*list)[4], "y", 1.0 + 9e-6);
    Number ((*list)[5], "z", 1.0 + 2e-5);
    // A is 2x3 and B is 2x2, with B's cells equal to A's first two columns. Compared as a whole
    // they differ; with true, only the cells both arrays hold are compared, and C's 2.5 still
    // differs. For scalars, a gap of 9e-6 counts as equal and 2e-5 does not.
    EXPECT_FALSE (IsSameParamValue (&(*list)[0], &(*list)[1], false));
    EXPECT_TRUE (IsSameParamValue (&(*list)[0], &(*list)[1], true));
    EXPECT_FALSE (IsSameParamValue (&(*list)[0], &(*list)[2], true));
    EXPECT_TRUE (IsSameParamValue (&(*list)[3], &(*list)[4], false));
    EXPECT_FALSE (IsSameParamValue (&(*list)[3], &(*list)[5], false));

    // Title arrays hold texts and compare as texts.
    API_AddParType** titles = List (2);
    TextArray ((*titles)[0], "t", 1, 2, {"ab", "cd"});
    TextArray ((*titles)[1], "t", 1, 2, {"ab", "ce"});
    (*titles)[0].typeID = (*titles)[1].typeID = APIParT_Title;
    EXPECT_FALSE (IsSameParamValue (&(*titles)[0], &(*titles)[1], false));
    EXPECT_TRUE (IsSameParamValue (&(*titles)[0], &(*titles)[0], false));
}

TEST_F (ParamValues, CopyingOneValue)
{
    API_AddParType** list = List (5);
    Number ((*list)[0], "a", 1.0);
    Number ((*list)[1], "b", 2.0);
    (*list)[1].flags = API_ParFlg_Hidden;
    GS::UniString ("two").CopyToUStr ((*list)[1].valueDescription, API_UAddParStrLen);
    Number ((*list)[2], "c", 3.0, APIParT_Angle);
    NumberArray ((*list)[3], "m", 1, 2, {1, 2});
    NumberArray ((*list)[4], "n", 2, 2, {5, 6, 7, 8});

    // An angle is not copied onto a length, so the value stays 1.0. Copying b brings its value,
    // its hidden flag and its value description.
    SetParamValue (&(*list)[0], &(*list)[2], true);
    EXPECT_EQ ((*list)[0].value.real, 1.0);
    SetParamValue (&(*list)[0], &(*list)[1], true);
    EXPECT_EQ ((*list)[0].value.real, 2.0);
    EXPECT_EQ ((*list)[0].flags, API_ParFlg_Hidden);
    EXPECT_EQ (GS::UniString ((*list)[0].valueDescription), "two");

    // A single value is not stored over an array of the same kind (its handles stay).
    API_AddParType single = (*list)[0];
    single.typeID = APIParT_RealNum;
    const GSHandle held = (*list)[3].value.array;
    SetParamValue (&(*list)[3], &single, false);
    EXPECT_EQ ((*list)[3].value.array, held);

    // Copying one array onto another takes the dimensions and makes a handle of its own, so each
    // list disposes its own data at teardown.
    SetParamValue (&(*list)[3], &(*list)[4], false);
    EXPECT_EQ ((*list)[3].dim1, 2);
    EXPECT_NE ((*list)[3].value.array, (*list)[4].value.array);
    EXPECT_EQ (Numbers (&(*list)[3]), (std::vector<double> {5, 6, 7, 8}));
}

TEST_F (ParamValues, ListsAreCopiedComparedAndIndexed)
{
    API_AddParType** list = List (3);
    Number ((*list)[0], "A", 1.0, APIParT_Length, 0);
    Number ((*list)[1], "B", 2.0, APIParT_Length, 1);
    NumberArray ((*list)[2], "M", 1, 2, {1, 2}, 2);
    API_AddParType** copy = nullptr;
    BMAddParHandleToAddParHandle (list, &copy);
    // Registered at once, so teardown frees the copy even if a later assertion stops the test.
    Keep (copy);
    ASSERT_NE (copy, nullptr);
    // The copy holds its own array handle, yet compares equal value by value.
    EXPECT_NE ((*copy)[2].value.array, (*list)[2].value.array);
    EXPECT_TRUE (IsSameAddParams (list, copy));
    EXPECT_TRUE (IsSameParamValue (&(*list)[2], &(*copy)[2], false));
    std::strcpy ((*copy)[1].name, "b");
    // A name that differs only in case still leaves the lists equal. A changed dimension makes
    // them differ, and two null lists are equal.
    EXPECT_TRUE (IsSameAddParams (list, copy));
    (*copy)[2].dim2 = 1;
    EXPECT_FALSE (IsSameAddParams (list, copy));
    EXPECT_TRUE (IsSameAddParams (nullptr, nullptr));

    GS::Array<GS::UniString> names {"A", "B", "A", ""};
    GS::Array<int> indexes;
    GetParamIndexes (names, indexes, list);
    // Each name gets its position in the list. The repeated "A" and the empty name get -1.
    EXPECT_EQ (indexes, (GS::Array<int> {0, 1, -1, -1}));
    const char cNames[3][32] = {"A", "B", "A"};
    // Prefilled with 7, so each slot is shown to be written by the call.
    int cIndexes[3] = {7, 7, 7};
    GetParamIndexes (cNames, 3, cIndexes, list);
    EXPECT_EQ (cIndexes[0], 0);
    EXPECT_EQ (cIndexes[1], 1);
    EXPECT_EQ (cIndexes[2], -1);
}

TEST_F (ParamValues, TransferringValues)
{
    const struct {
        const char* what;
        double delta;
        bool hidden;
        bool includeHidden;
        bool expectChange;
    } cases[] = {
        {"within tolerance", 2e-6, false, false, false},
        {"beyond tolerance", 2e-5, false, false, true},
        {"hidden left out", 1.0, true, false, false},
        {"hidden included", 1.0, true, true, true},
    };
    for (const auto& c : cases) {
        API_AddParType** from = List (2);
        API_AddParType** to = List (2);
        // The source also holds a title named "len", yet the target's "len" must take the number.
        // The call returns true only when a value changed: a delta of 2e-6 is ignored, 2e-5 is
        // not, and a hidden value moves only when hidden values are included. Each pass allocates
        // fresh lists, which all go at teardown.
        Number ((*from)[0], "len", 1.0 + c.delta);
        (*from)[0].flags = c.hidden ? API_ParFlg_Hidden : 0;
        (*from)[1].typeID = APIParT_Title;
        std::strcpy ((*from)[1].name, "len");
        Number ((*to)[0], "other", 0.0);
        Number ((*to)[1], "len", 1.0);
        EXPECT_EQ (TransferParameters (from, to, c.includeHidden, false), c.expectChange) << c.what;
        EXPECT_EQ ((*to)[1].value.real, c.expectChange ? (*from)[0].value.real : 1.0) << c.what;
    }

    API_AddParType** from = List (1);
    API_AddParType** to = List (1);
    NumberArray ((*from)[0], "m", 2, 2, {1, 2, 3, 4});
    NumberArray ((*to)[0], "m", 1, 1, {0});
    // With differing sizes, the array is left alone unless the last argument is true, in which
    // case it is resized to 2x2 and filled. The call returns false both times.
    EXPECT_FALSE (TransferParameters (from, to, true, false));
    EXPECT_EQ ((*to)[0].dim1, 1);
    EXPECT_FALSE (TransferParameters (from, to, true, true));
    EXPECT_EQ ((*to)[0].dim1, 2);
    EXPECT_EQ (Numbers (&(*to)[0]), (std::vector<double> {1, 2, 3, 4}));
}

TEST_F (ParamValues, PuttingValuesIntoAList)
{
    API_AddParType** target = List (4);
    Number ((*target)[0], "A", 0.0);
    TextArray ((*target)[1], "T2", 2, 2, {"", "", "", ""});
    TextArray ((*target)[2], "T4", 2, 4, {"", "", "", "", "", "", "", ""});
    NumberArray ((*target)[3], "N", 1, 1, {0});
    API_AddParType** source = List (4);
    Number ((*source)[0], "a", 5.0);
    TextArray ((*source)[1], "T2", 2, 3, {"a", "b", "c", "d", "e", "f"});
    TextArray ((*source)[2], "T4", 2, 3, {"a", "b", "c", "d", "e", "f"});
    NumberArray ((*source)[3], "N", 2, 3, {1, 2, 3, 4, 5, 6});

    // The search starts at the given index: from 1 the "A" is passed over, and 4 lies beyond the
    // list, so both give -1. From 0, "a" matches "A" despite the case, and the returned index is
    // where the value went.
    EXPECT_EQ (SetParamValToParams (target, &(*source)[0], 1), -1);
    EXPECT_EQ (SetParamValToParams (target, &(*source)[0], 4), -1);
    EXPECT_EQ (SetParamValToParams (target, &(*source)[0], 0), 0);
    EXPECT_EQ ((*target)[0].value.real, 5.0);

    EXPECT_EQ (SetParamValToParams (target, &(*source)[1], 0), 1);
    // The 2x2 text target keeps its shape and takes the overlapping cells of the 2x3 source: a, b,
    // d, e.
    EXPECT_EQ (Texts (&(*target)[1]), U ({"a", "b", "d", "e"}));
    EXPECT_EQ (SetParamValToParams (target, &(*source)[2], 0), 2);
    // The 2x4 target takes the three source columns of each row and leaves the fourth cell empty.
    EXPECT_EQ (Texts (&(*target)[2]), U ({"a", "b", "c", "", "d", "e", "f", ""}));

    EXPECT_EQ (SetParamValToParams (target, &(*source)[3], 0), 3);
    EXPECT_EQ ((*target)[3].dim1, 2);
    EXPECT_EQ ((*target)[3].dim2, 1);
    // The number target gains the source's two rows but keeps one column, taking 1 and 4.
    EXPECT_EQ (Numbers (&(*target)[3]), (std::vector<double> {1, 4}));

    (*source)[0].typeID = APIParT_Angle;
    // A kind that differs from the target's gives -1.
    EXPECT_EQ (SetParamValToParams (target, &(*source)[0], 0), -1);
}

TEST_F (ParamValues, DescriptionsFromTheLibraryAndFixedArrays)
{
    HostTest::LibPartDesc part;
    part.name = "Shelf";
    HostTest::ParamDesc a;
    a.name = "A";
    a.description = "Width";
    part.params.push_back (a);
    const Int32 libInd = HostTest::AddLibPart (part);
    API_AddParType** list = List (2);
    Number ((*list)[0], "A", 1.0);
    NumberArray ((*list)[1], "M", 2, 2, {1, 2, 3, 4});
    // The description is filled in from the library part's parameter "Width".
    FillDescription (libInd, list);
    EXPECT_EQ (GS::UniString ((*list)[0].uDescname), "Width");

    BMKillHandle (&(*list)[1].arrayDescriptions);
    (*list)[1].arrayDescriptions = BMAllocateHandle (2, ALLOCATE_CLEAR, 0);
    // A 2-byte description handle is grown to two bytes per cell: 2x2 gives 8.
    FixArrayDescriptions (&list);
    EXPECT_EQ (BMGetHandleSize ((*list)[1].arrayDescriptions), 8);
}

TEST_F (ParamValues, ListsAreBroughtUpToTheLibraryPart)
{
    HostTest::LibPartDesc libPart;
    libPart.name = "Table";
    HostTest::ParamDesc a;
    a.name = "A";
    a.type = APIParT_Length;
    a.real = 1.0;
    a.description = "Width";
    HostTest::ParamDesc b;
    b.name = "B";
    b.type = APIParT_Length;
    b.real = 2.0;
    HostTest::ParamDesc t;
    t.name = "label";
    t.type = APIParT_CString;
    t.text = "default";
    libPart.params = {a, b, t};
    const Int32 libInd = HostTest::AddLibPart (libPart);

    // The same list: only the descriptions are refreshed.
    double x = 0, y = 0;
    Int32 n = 0;
    API_AddParType** stored = nullptr;
    ASSERT_EQ (ACAPI_LibraryPart_GetParams (libInd, &x, &y, &n, &stored), NoError);
    (*stored)[0].value.real = 1.5;
    (*stored)[0].uDescname[0] = 0;
    // The list comes from the library part itself, so only its cleared description is filled in
    // again and the changed 1.5 stays. It is registered after the call, so the handle registered
    // is the one the call leaves in stored.
    UpdateParamsToActualLibrary (libInd, &stored, false);
    Keep (stored);
    EXPECT_EQ ((*stored)[0].value.real, 1.5);
    EXPECT_EQ (GS::UniString ((*stored)[0].uDescname), "Width");

    // An older list (B missing, label in another place) keeps its values in the current layout.
    API_AddParType** old = NewList (2);
    Text ((*old)[0], "label", "mine", 0);
    Number ((*old)[1], "A", 3.0, APIParT_Length, 1);
    // The old list is reordered to the library part's layout: A keeps 3.0, the missing B takes the
    // default 2.0, and "mine" moves from the first place to the third.
    UpdateParamsToActualLibrary (libInd, &old, false);
    ASSERT_EQ (BMGetHandleSize (reinterpret_cast<GSConstHandle> (old)), 3 * 1600);
    EXPECT_EQ ((*old)[0].value.real, 3.0);
    EXPECT_EQ ((*old)[1].value.real, 2.0);
    EXPECT_EQ (GS::UniString ((*old)[2].value.uStr), "mine");

    // Through the object tool: a parameter set by name, the tool's defaults left as they were.
    API_Element before;
    // Zeroed first, so only the element type is set when the defaults are requested.
    std::memset (static_cast<void*> (&before), 0, sizeof (before));
    before.header.type = API_ElemType (API_ObjectID);
    ASSERT_EQ (ACAPI_Element_GetDefaults (&before, nullptr), NoError);
    double width = 4.0;
    // B is set to 4.0 by name and the other values stay. Afterwards the object tool's default
    // library part and ratio equal those read before, and no kept defaults are left behind.
    EXPECT_TRUE (UpdateParameters2 (libInd, API_ObjectID, &old, "B", &width, nullptr));
    EXPECT_EQ ((*old)[0].value.real, 3.0);
    EXPECT_EQ ((*old)[1].value.real, 4.0);
    EXPECT_EQ (GS::UniString ((*old)[2].value.uStr), "mine");
    API_Element after;
    std::memset (static_cast<void*> (&after), 0, sizeof (after));
    after.header.type = API_ElemType (API_ObjectID);
    ASSERT_EQ (ACAPI_Element_GetDefaults (&after, nullptr), NoError);
    EXPECT_EQ (after.object.libInd, before.object.libInd);
    EXPECT_EQ (after.object.xRatio, before.object.xRatio);
    EXPECT_FALSE (defElemStored);

    // A library part that cannot be read leaves the list alone.
    API_AddParType** kept = old;
    // An index with no library part leaves the same handle in old, which is only now registered,
    // since the calls before could have replaced it.
    UpdateParamsToActualLibrary (999, &old, false);
    EXPECT_EQ (old, kept);
    Keep (old);
}

TEST_F (ParamValues, ToolDefaultsAreKeptAndRestored)
{
    HostTest::LibPartDesc libPart;
    libPart.name = "Chair";
    const Int32 chair = HostTest::AddLibPart (libPart);
    libPart.name = "Lamp";
    const Int32 other = HostTest::AddLibPart (libPart);

    API_Element def;
    API_ElementMemo memo;
    std::memset (static_cast<void*> (&def), 0, sizeof (def));
    def.header.type = API_ElemType (API_ObjectID);
    // The memo handles are disposed at once so the live handle count matches at teardown. Object
    // defaults start with both ratios at 1.0.
    ASSERT_EQ (GetDefaultElement (&def, &memo), NoError);
    ACAPI_DisposeElemMemoHdls (&memo);
    EXPECT_EQ (def.object.xRatio, 1.0);
    EXPECT_EQ (def.object.yRatio, 1.0);
    def.object.libInd = chair;
    ASSERT_EQ (ACAPI_Element_ChangeDefaults (&def, nullptr, nullptr), NoError);

    // Keeps the defaults showing the chair. Changing them to the lamp and restoring brings the
    // chair back and clears the stored flag.
    EXPECT_EQ (StoreDefaultElem (API_ObjectID), NoError);
    EXPECT_TRUE (defElemStored);
    def.object.libInd = other;
    ASSERT_EQ (ACAPI_Element_ChangeDefaults (&def, nullptr, nullptr), NoError);
    RestoreDefaultElem ();
    EXPECT_FALSE (defElemStored);
    API_Element now;
    std::memset (static_cast<void*> (&now), 0, sizeof (now));
    now.header.type = API_ElemType (API_ObjectID);
    ASSERT_EQ (ACAPI_Element_GetDefaults (&now, nullptr), NoError);
    EXPECT_EQ (now.object.libInd, chair);

    // A second restore does nothing; a failed store holds nothing to restore.
    RestoreDefaultElem ();
    // A restore with nothing kept does nothing. Storing for the zombie element type fails and
    // keeps nothing, so the last restore has nothing to put back either.
    EXPECT_NE (StoreDefaultElem (API_ZombieElemID), NoError);
    EXPECT_FALSE (defElemStored);
    RestoreDefaultElem ();
}
