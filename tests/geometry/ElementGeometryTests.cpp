// Geometry of model elements: body volume, drawing polygons, memo heights, section views.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GeometryFixture.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

using namespace GeomTest;

namespace {

// Each test starts on a fresh host project and an empty model, so elements added by one test are
// not seen by another.
class ElementGeometryTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ResetModel ();
    }

    // Adds an element of the given type, bounding box and optional drawing polygon to the test
    // model, and returns the guid the model gives it.
    static API_Guid Add (API_ElemTypeID type, const API_Box3D& bounds, std::vector<API_Coord> polygon = {})
    {
        HostTest::ElementDesc e;
        e.type = type;
        e.bounds = bounds;
        e.polygon = polygon;
        return HostTest::AddElement (e);
    }

    // The header is zeroed except for the guid, which is all the geometry calls get to find the
    // element.
    static API_Elem_Head Head (const API_Guid& guid)
    {
        API_Elem_Head head;
        std::memset (&head, 0, sizeof head);
        head.guid = guid;
        return head;
    }
};

TEST_F (ElementGeometryTest, VolumeOfTheElementBody)
{
    const struct {
        const char* name;
        API_Box3D box;
        double volume;
    } cases[] = {
        {"1 x 2 x 3 at the origin", {0, 0, 0, 1, 2, 3}, 6.0},
        {"1 x 2 x 3 far away", {105.5, -40, 12, 106.5, -38, 15}, 6.0},
        {"flat", {0, 0, 0, 5, 5, 0}, 0.0},
    };
    // The volume is the product of the box's extents, wherever the box stands. For the far box
    // this is (106.5-105.5)·(-38+40)·(15-12) = 1·2·3 = 6, and the flat box has zero height, giving
    // 0.
    for (const auto& c : cases)
        EXPECT_NEAR (ZEVUzid::Get3DVolume (Head (Add (API_ColumnID, c.box))), c.volume, 1e-9) << c.name;

    // An element kept out of the 3D model has no body.
    HostTest::ElementDesc hidden;
    hidden.type = API_WallID;
    hidden.in3D = false;
    EXPECT_EQ (ZEVUzid::Get3DVolume (Head (HostTest::AddElement (hidden))), 0.0);
    // A guid that was never added to the model also gives 0 rather than an error.
    EXPECT_EQ (ZEVUzid::Get3DVolume (Head (HostTest::FixedGuid (0x7777, 1))), 0.0);
}

TEST_F (ElementGeometryTest, DrawingPolygonsAndClosedPolylines)
{
    // The slab's outline is 4 x 3, giving an area of 12. The wall has only its box, 5 x 0.3 in
    // plan.
    const API_Guid slab = Add (API_SlabID, {0, 0, 0, 4, 3, 0.2}, {{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    const API_Guid wall = Add (API_WallID, {0, 0, 0, 5, 0.3, 3});

    Geometry::CustomMultiIrregularPolygon2D polygons;
    ZEVUzid::GetElemPolgons (slab, polygons, false);
    ASSERT_EQ (polygons.GetSize (), 1u);
    EXPECT_NEAR (polygons[0].CalcSignedArea (), 12.0, 1e-12);

    // The wall's drawing is a closed polyline: a polygon only when asked for; the list is appended to.
    ZEVUzid::GetElemPolgons (wall, polygons, false);
    EXPECT_EQ (polygons.GetSize (), 1u);
    // Asked for polygons, the wall's 5 x 0.3 outline is appended after the slab's polygon, with
    // area 1.5.
    ZEVUzid::GetElemPolgons (wall, polygons, true);
    ASSERT_EQ (polygons.GetSize (), 2u);
    EXPECT_NEAR (polygons[1].CalcSignedArea (), 1.5, 1e-12);
    // No pointer to the caller's list is kept afterwards.
    EXPECT_EQ (ZEVUzid::actPolygons, nullptr);
}

TEST_F (ElementGeometryTest, ShapePrimitivesOfEachKind)
{
    Geometry::CustomMultiIrregularPolygon2D polygons;
    // The shape callback writes into whatever list actPolygons points at, and pLineAsPolygon lets
    // closed polylines become polygons.
    ZEVUzid::actPolygons = &polygons;
    ZEVUzid::pLineAsPolygon = true;
    API_PrimElement prim;
    std::memset (&prim, 0, sizeof prim);

    // An open polyline is never a polygon; a closed one within 1e-5 is.
    const API_Coord open[] = {{0, 0}, {0, 0}, {2, 0}, {2, 2}, {0.0001, 0}};
    // With nCoords 4, entries 1 to 4 are the points and entry 0 is unused, as in the memo handles.
    // The open end misses the start by 1e-4, while the nearly closed end is off by 5e-6 in x and
    // in y.
    const API_Coord nearlyClosed[] = {{0, 0}, {0, 0}, {2, 0}, {2, 2}, {0.000005, -0.000005}};
    prim.header.typeID = API_PrimPLineID;
    prim.pline.nCoords = 4;
    EXPECT_EQ (ZEVUzid::GetPolygonsShapePrims (&prim, open, nullptr, nullptr), NoError);
    EXPECT_EQ (polygons.GetSize (), 0u);
    ZEVUzid::GetPolygonsShapePrims (&prim, nearlyClosed, nullptr, nullptr);
    EXPECT_EQ (polygons.GetSize (), 1u);

    // A filled polygon with an arc; arcs claimed without an arc list are taken as straight edges.
    MemoPolygon m ({{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 0, Pi, 0}}});
    prim.header.typeID = API_PrimPolyID;
    // The counts are read from the handles: 5 coordinates (four points plus the closing repeat), 1
    // contour and 1 arc.
    prim.poly.nCoords = m.Coords ();
    prim.poly.nSubPolys = m.Contours ();
    prim.poly.nArcs = m.Arcs ();
    ZEVUzid::GetPolygonsShapePrims (&prim, *m.memo.coords, *m.memo.pends, *m.memo.parcs);
    ASSERT_EQ (polygons.GetSize (), 2u);
    // This is the 2 x 2 square plus the outward semicircle on its top edge, of radius 1 and area
    // π/2.
    EXPECT_NEAR (polygons[1].CalcSignedArea (), 4.0 + Pi / 2, 1e-12);
    // The counts are the same but there is no arc list, so only the square's 4 is added.
    ZEVUzid::GetPolygonsShapePrims (&prim, *m.memo.coords, *m.memo.pends, nullptr);
    ASSERT_EQ (polygons.GetSize (), 3u);
    EXPECT_NEAR (polygons[2].CalcSignedArea (), 4.0, 1e-12);

    // Clear empties the list; with no list set nothing happens.
    prim.header.typeID = API_PrimCtrl_ClearID;
    // Clear reads no coordinates, so null arrays are accepted here.
    ZEVUzid::GetPolygonsShapePrims (&prim, nullptr, nullptr, nullptr);
    EXPECT_EQ (polygons.GetSize (), 0u);
    // With actPolygons null the callback still returns NoError, and the local list stays empty.
    ZEVUzid::actPolygons = nullptr;
    prim.header.typeID = API_PrimPolyID;
    EXPECT_EQ (ZEVUzid::GetPolygonsShapePrims (&prim, *m.memo.coords, *m.memo.pends, *m.memo.parcs), NoError);
    EXPECT_EQ (polygons.GetSize (), 0u);
}

TEST (MemoHeights, DecreaseCoordinatesLowersHeightsAndLevelPoints)
{
    API_ElementMemo memo;
    std::memset (&memo, 0, sizeof memo);
    memo.meshPolyZ = MemoPolygon::Make (std::vector<double> {9.0, 5.0, 6.5});
    const API_MeshLevelCoord level = {{1, 2, 3}, 7, 0};
    memo.meshLevelCoords = MemoPolygon::Make (std::vector<API_MeshLevelCoord> {level, level});
    // The heights are lowered by 1.5 except entry 0, which is unused: 9 stays, 5 becomes 3.5 and
    // 6.5 becomes 5. The level points are lowered in both entries, 3 becomes 1.5, and x keeps its
    // value.
    ZEVUzid::DecreaseCoordinates (&memo, 1.5);
    EXPECT_EQ ((*memo.meshPolyZ)[0], 9.0);
    EXPECT_EQ ((*memo.meshPolyZ)[1], 3.5);
    EXPECT_EQ ((*memo.meshPolyZ)[2], 5.0);
    EXPECT_EQ ((*memo.meshLevelCoords)[0].c.z, 1.5);
    EXPECT_EQ ((*memo.meshLevelCoords)[1].c.z, 1.5);
    EXPECT_EQ ((*memo.meshLevelCoords)[1].c.x, 1.0);
    // After disposal the memo holds no handles, and both that memo and a null memo must pass
    // through without effect.
    ACAPI_DisposeElemMemoHdls (&memo);
    ZEVUzid::DecreaseCoordinates (&memo, 1.0);  // no handles: nothing to do
    ZEVUzid::DecreaseCoordinates (nullptr, 1.0);
}

TEST (SectionViews, ReferencePointSideOfTheShownSegment)
{
    API_Element element;
    std::memset (&element, 0, sizeof element);
    element.header.type.typeID = API_InteriorElevationID;
    element.interiorElevation.nSegments = 2;
    // The main line has three points, giving two segments: (0,0)-(10,0) and (10,0)-(10,10).
    std::vector<API_SectionSegment> segments = {{1}, {2}};
    std::vector<API_Coord> line = {{0, 0}, {10, 0}, {10, 10}};
    std::vector<API_Coord> refs = {{0, 0}, {5, 3}};
    API_ElementMemo memo;
    std::memset (&memo, 0, sizeof memo);
    memo.sectionSegments = segments.data ();
    memo.sectionMainCoords = line.data ();
    memo.nSectionMainCoords = 3;
    memo.sectionRefCoords = refs.data ();
    memo.nSectionRefCoords = 2;
    API_WindowInfo window;
    std::memset (&window, 0, sizeof window);

    const struct {
        API_WindowTypeID type;
        Int32 index;
        API_Coord ref;
        bool left;
    } cases[] = {
        {APIWind_SectionID, 1, {5, 3}, true},  // first segment (0,0)-(10,0): above is left
        {APIWind_SectionID, 1, {5, -3}, false},
        {APIWind_InteriorElevationID, 1, {5, 3}, true},  // second segment (10,0)-(10,10)
        {APIWind_InteriorElevationID, 1, {12, 3}, false},
        {APIWind_InteriorElevationID, 0, {5, -3}, false},
        {APIWind_InteriorElevationID, 1, {10, 3}, false},  // on the line
        // Past the element's segments: at most its segment count, and no point past the line is read.
        {APIWind_InteriorElevationID, 9, {5, 3}, false},
    };
    for (const auto& c : cases) {
        window.typeID = c.type;
        window.index = c.index;
        // Only the second reference point changes between cases, and it is the one tested against
        // the segment. For (5,3) against (0,0)-(10,0), the cross product is 10·3 - 0·5 = 30 > 0,
        // so the point is on the left. On the line the product is 0, which does not count as left.
        refs[1] = c.ref;
        EXPECT_EQ (ZEVUzid::IsSectionLeftDir (&element, &memo, &window), c.left) << c.type << " " << c.index;
    }
    // With a single reference point the call returns false.
    memo.nSectionRefCoords = 1;
    EXPECT_FALSE (ZEVUzid::IsSectionLeftDir (&element, &memo, &window));
}

TEST_F (ElementGeometryTest, ProjectionOutsideSectionViewsLeavesOutputsAlone)
{
    // Sentinel values show whether the call wrote its outputs.
    double vx = 11, vy = 22;
    ZEVUzid::TransformCoordinateToProjectedView (1, 2, 3, &vx, &vy);
    EXPECT_EQ (vx, 11);
    EXPECT_EQ (vy, 22);
    EXPECT_EQ (HostTest::DatabaseSwitchCount (), 0);

    // A section view whose element has no section line: nothing projected, the view restored.
    const API_Guid marker = Add (API_CutPlaneID, {0, 0, 0, 1, 1, 1});
    // Entering the section view itself counts switches, so the expected count is taken after it.
    HostTest::SetCurrentDatabase (APIDb_SectionID, marker);
    const int switches = HostTest::DatabaseSwitchCount ();
    ZEVUzid::TransformCoordinateToProjectedView (1, 2, 3, &vx, &vy);
    EXPECT_EQ (vx, 11);
    EXPECT_EQ (vy, 22);
    EXPECT_EQ (HostTest::CurrentDatabase (), APIDb_SectionID);
    // The call switches to the element's database and back, two switches, and ends in the section
    // database it started from.
    EXPECT_EQ (HostTest::DatabaseSwitchCount (), switches + 2);
}

}  // namespace
