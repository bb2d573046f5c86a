// Element helpers: owners, sub-elements, library indexes, text widths, pens and the hotspot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZEVUzid.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

namespace {

// Each test starts from a new project and an emptied model, so elements and library parts added by
// one test are not seen by the next.
class ElementHelperTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ResetModel ();
    }
};

// Places one element of the given type; the defaults, a null owner and library index 0, leave it
// without an owner or part.
API_Guid Add (API_ElemTypeID type, const API_Guid& ownerElem = APINULLGuid, Int32 libInd = 0)
{
    HostTest::ElementDesc desc;
    desc.type = type;
    desc.ownerElem = ownerElem;
    desc.libInd = libInd;
    return HostTest::AddElement (desc);
}

// The helper shortens the text in place, so it is copied into a 512-byte buffer first; text and
// result must fit in 511 characters. At size 1.0 each character is 0.6 wide, as the first test
// below measures.
std::string Cut (const char* text, double width, short style = 0)
{
    char buffer[512];
    std::strcpy (buffer, text);
    ZEVUzid::CutLeftTextInto (1, 1.0, style, width, buffer);
    return buffer;
}

}  // namespace

TEST_F (ElementHelperTest, OwnersSubElementsAndLibraryIndexes)
{
    HostTest::LibPartDesc part;
    part.name = "Casement";
    part.type = APILib_WindowID;
    const Int32 libInd = HostTest::AddLibPart (part);
    const API_Guid wall = Add (API_WallID);
    const API_Guid window = Add (API_WindowID, wall, libInd);

    API_Guid owner = window;
    ZEVUzid::GetElementOwner (API_ZombieElemID, window, owner);  // type learnt from the header
    EXPECT_EQ (owner, wall);
    // A wall has no owner, so the out value is set to null rather than left holding the earlier
    // wall.
    ZEVUzid::GetElementOwner (API_WallID, wall, owner);
    EXPECT_EQ (owner, APINULLGuid);

    API_Element element = {};
    element.header.guid = window;
    ASSERT_EQ (ACAPI_Element_Get (&element, 0), NoError);
    EXPECT_EQ (ZEVUzid::GetLibraryIndex (element), libInd);
    // Only the header type changes, yet the result becomes -1: the index is read only for types
    // that carry a library part.
    element.header.type = API_ElemType (API_WallID);
    EXPECT_EQ (ZEVUzid::GetLibraryIndex (element), -1);
    GS::UniString name ("Casement");
    EXPECT_EQ (ZEVUzid::GetLibraryIndex (&name), libInd);
    GS::UniString missing ("Nothing");
    // An unknown part name gives 0, not the -1 a type without a part gives.
    EXPECT_EQ (ZEVUzid::GetLibraryIndex (&missing), 0);
    EXPECT_EQ (ZEVUzid::ElemType_To_ElemName (API_WindowID).IsEmpty (), false);
    EXPECT_TRUE (ZEVUzid::ElemType_To_ElemName (API_ZombieElemID).IsEmpty ());

    const API_Guid railing = Add (API_RailingID);
    const API_Guid post = HostTest::AddSubElement (railing, API_RailingPostID);
    const API_Guid rail = HostTest::AddSubElement (railing, API_RailingRailID);
    GS::Array<API_Guid> subs;
    EXPECT_TRUE (ZEVUzid::GetSubPartGuids (railing, subs));
    ASSERT_EQ (subs.GetSize (), 2u);
    EXPECT_TRUE (subs.Contains (post));
    EXPECT_TRUE (subs.Contains (rail));
    subs.Clear ();
    // A wall has no sub-elements: the call reports false and adds nothing to the list.
    EXPECT_FALSE (ZEVUzid::GetSubPartGuids (wall, subs));
    EXPECT_TRUE (subs.IsEmpty ());

    HostTest::ElementDesc roof;
    roof.type = API_RoofID;
    // Any trim count above zero counts as trimmed; zero does not.
    roof.roofTrims = 2;
    API_Element trimmed = {};
    trimmed.header.guid = HostTest::AddElement (roof);
    EXPECT_TRUE (ZEVUzid::IsRoofTrimmed (trimmed));
    roof.roofTrims = 0;
    API_Element plain = {};
    plain.header.guid = HostTest::AddElement (roof);
    EXPECT_FALSE (ZEVUzid::IsRoofTrimmed (plain));
}

TEST_F (ElementHelperTest, CutLeftTextIntoAWidth)
{
    // The stand-in prints every character 0.6 of the text size wide.
    EXPECT_NEAR (ZEVUzid::DetermineTextWidth (1, 1.0, 0, "Hello"), 3.0, 1e-9);
    EXPECT_EQ (ZEVUzid::DetermineTextWidth (1, 0.0, 0, "Hello"), 0.0);  // host error

    // At 0.6 per character, "Hello World" is 6.6 wide and fits in 10. "Hello ..." is 9 characters,
    // 5.4 wide, within 6. "H..." is 2.4, within 2.5.
    EXPECT_EQ (Cut ("Hello World", 10.0), "Hello World");
    EXPECT_EQ (Cut ("Hello World", 6.0), "Hello ...");
    EXPECT_EQ (Cut ("Hello World", 2.5), "H...");
    EXPECT_EQ (Cut ("Hello World", 2.0), ".");
    EXPECT_EQ (Cut ("ab", 0.5), ".");
    // Empty text stays empty, even where no dots fit.
    EXPECT_EQ (Cut ("", 0.5), "");
    const std::string longText (300, 'x');
    // 46 characters plus the three dots make 49, which is 29.4 wide.
    EXPECT_EQ (Cut (longText.c_str (), 30.0), std::string (46, 'x') + "...");
}

TEST_F (ElementHelperTest, PensColoursAndHotspot)
{
    HostTest::SetPens ({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.5, 0.0, 0.0}});
    // Pens are numbered from 1. 0.75 lies 0.25 from both pen 2 (1.0) and pen 3 (0.5). 0.6 is
    // nearer 0.5, and a near-black colour matches pen 1.
    EXPECT_EQ (ZEVUzid::SearchPen (0.75, 0.0, 0.0), 2);  // a tie: the first pen
    EXPECT_EQ (ZEVUzid::SearchPen (0.6, 0.0, 0.0), 3);
    EXPECT_EQ (ZEVUzid::SearchPen (0.0, 0.1, 0.0), 1);

    API_BuildingMaterialType material = {};
    // Pen 2 is full red, so the fill is 255, 0, 0 and opaque. Background pen 0 leaves the
    // background alpha at 0.
    material.cutFillPen = 2;
    material.cutFillBackgroundPen = 0;
    unsigned char r1, g1, b1, a1, r2, g2, b2, a2;
    ZEVUzid::SetColorBColorW (material, r1, g1, b1, a1, r2, g2, b2, a2);
    EXPECT_EQ (r1, 255);
    EXPECT_EQ (g1, 0);
    EXPECT_EQ (a1, 255);
    EXPECT_EQ (a2, 0);
    material.cutFillBackgroundPen = 3;
    ZEVUzid::SetColorBColorW (material, r1, g1, b1, a1, r2, g2, b2, a2);
    // Pen 3's 0.5 red comes out as 127.
    EXPECT_EQ (r2, 127);
    EXPECT_EQ (a2, 255);

    HostTest::SetPens ({});
    // With no pens defined there is no match and the search returns 0.
    EXPECT_EQ (ZEVUzid::SearchPen (0.5, 0.5, 0.5), 0);

    const API_Guid hotspot = ZEVUzid::CreateHotspot (1.5, -2.0);
    ASSERT_NE (hotspot, APINULLGuid);
    API_Element element = {};
    element.header.guid = hotspot;
    ASSERT_EQ (ACAPI_Element_Get (&element, 0), NoError);
    EXPECT_EQ (element.header.type.typeID, API_HotspotID);
    EXPECT_DOUBLE_EQ (element.hotspot.pos.x, 1.5);
    EXPECT_DOUBLE_EQ (element.hotspot.pos.y, -2.0);

    API_AttributeIndex index;
    ZEVUzid::SetAttributeIndex (index, 7);
    EXPECT_EQ (index.ToInt32 (), 7);
    // 72 pixels per inch divided by 0.0254 metres per inch gives about 2834.6 pixels per metre.
    EXPECT_DOUBLE_EQ (ZEVUzid::GetMToPixelFactor (), 72.0 / 0.0254);
}
