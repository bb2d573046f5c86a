// Plane geometry: areas with arcs and holes, flattening of arcs, points inside polygons, conversions
// between memo polygons and polygon classes, the convex hull and linked point buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GeometryFixture.hpp"

using namespace GeomTest;

namespace {

// Area of a memo polygon in the given mode, with the vertex, contour and arc counts taken from the
// handle sizes.
double Area (ZEVUzid::PolyCalc mode, const MemoPolygon& m)
{
    return ZEVUzid::GetPolygonArea (mode, m.Coords (), m.memo.coords, m.Contours (), m.memo.pends, m.Arcs (),
                                    m.memo.parcs);
}

// ---- areas -------------------------------------------------------------------------------------

TEST (PolygonArea, ModesCombineOutlineAndHoles)
{
    // The hole runs the same way as the outline: contours count by their absolute area.
    MemoPolygon m ({Rect (0, 0, 10, 10), Rect (4, 4, 6, 6)});
    const struct {
        int mode;
        double area;
    } cases[] = {{0, 100.0}, {1, 96.0}, {2, 4.0}, {3, 0.0}, {-1, 0.0}};
    for (const auto& c : cases)
        EXPECT_NEAR (Area (static_cast<ZEVUzid::PolyCalc> (c.mode), m), c.area, 1e-9) << "mode " << c.mode;
}

TEST (PolygonArea, ArcsAddOrRemoveCircularSegments)
{
    // A semicircle on a 2 m edge has radius 1 and area π/2. It is added when the edge bulges out
    // of the contour and subtracted when it bulges in, and the sign of the angle is judged against
    // the contour's direction. In the quarter case the chord triangle adds 2 and the segment adds
    // 4·(π/2 - 1)/2 ≈ 1.142.
    const struct {
        const char* name;
        Contour contour;
        double area;
    } cases[] = {
        // The top edge (2,2) -> (0,2) bulging outward and inward by a semicircle of radius 1.
        {"outward", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 0, Pi, 0}}, 4.0 + Pi / 2},
        {"inward", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 0, -Pi, 0}}, 4.0 - Pi / 2},
        // A clockwise outline with its edge bulging outward (negative angle).
        {"clockwise", {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {0, -Pi, 0, 0}}, 4.0 + Pi / 2},
        // A half disc: its chord polygon has no area at all.
        {"half disc", {{{1, 0}, {-1, 0}}, {Pi, 0}}, Pi / 2},
        // A quarter arc of radius 2: the segment is r²(φ - sin φ)/2.
        {"quarter", {{{0, 0}, {2, 0}, {0, 2}}, {0, Pi / 2, 0}}, 2.0 + 4.0 * (Pi / 2 - 1.0) / 2},
    };
    for (const auto& c : cases) {
        MemoPolygon m ({c.contour});
        EXPECT_NEAR (Area (ZEVUzid::PolyCalc_FirstContour, m), c.area, 1e-9) << c.name;
    }
}

TEST (PolygonArea, CountsThatDoNotFitTheHandlesReadNothingBeyondThem)
{
    MemoPolygon m ({Rect (0, 0, 10, 10)});
    // With zero contours claimed nothing is summed, so the area is 0.
    EXPECT_EQ (ZEVUzid::GetPolygonArea (ZEVUzid::PolyCalc_FirstContour, m.Coords (), m.memo.coords, 0, m.memo.pends, 0,
                                        nullptr),
               0.0);
    // More contours and arcs claimed than the handles hold; arcs claimed without a handle.
    EXPECT_NEAR (
        ZEVUzid::GetPolygonArea (ZEVUzid::PolyCalc_WithoutHoles, 500, m.memo.coords, 7, m.memo.pends, 9, m.memo.parcs),
        100.0, 1e-9);
    // Arcs claimed without an arc handle are ignored.
    EXPECT_NEAR (ZEVUzid::GetPolygonArea (ZEVUzid::PolyCalc_FirstContour, m.Coords (), m.memo.coords, 1, m.memo.pends,
                                          3, nullptr),
                 100.0, 1e-9);
    // A contour end past the coordinates: that contour adds nothing.
    (*m.memo.pends)[1] = 40;
    // The 6 coordinate entries end at index 5, so an end of 40 makes the contour unreadable and it
    // is skipped.
    EXPECT_EQ (Area (ZEVUzid::PolyCalc_FirstContour, m), 0.0);
    // A null coordinate handle also gives 0.
    EXPECT_EQ (ZEVUzid::GetPolygonArea (ZEVUzid::PolyCalc_FirstContour, 5, nullptr, 1, m.memo.pends, 0, nullptr), 0.0);
}

// ---- flattening --------------------------------------------------------------------------------

struct Nodes {
    double** x = nullptr;
    double** y = nullptr;
    short** flags = nullptr;
    int** vertexNodes = nullptr;
    int count = 0;
    int lastEnd = -1;
    bool ok = false;

    // Converts the contours to polygon data and flattens them with GetPolyNodes into handles that
    // the destructor frees. count carries the starting capacity in and the node count out. lastEnd
    // receives the last contour end in vertex numbering, for example 3 for two points plus the
    // closing repeat.
    Nodes (const std::vector<Contour>& contours, int capacity, bool withVertexNodes = true)
    {
        MemoPolygon m (contours);
        Geometry::Polygon2DData data;
        Geometry::InitPolygon2DData (&data);
        ZEVUzid::ConvertMemoToPolygon2D (m.memo, data);
        count = capacity;
        ok = ZEVUzid::GetPolyNodes (&data, &x, &y, &flags, &count, withVertexNodes ? &vertexNodes : nullptr, &lastEnd);
        Geometry::FreePolygon2DData (&data);
    }
    ~Nodes ()
    {
        for (GSHandle h : {reinterpret_cast<GSHandle> (x), reinterpret_cast<GSHandle> (y),
                           reinterpret_cast<GSHandle> (flags), reinterpret_cast<GSHandle> (vertexNodes)})
            BMKillHandle (&h);
    }
    // Number of nodes flagged as lying on an arc.
    int ArcNodes () const
    {
        int n = 0;
        for (int i = 0; i < count; ++i)
            n += (*flags)[i] == ZEVUzid::PolyNode_OnArc ? 1 : 0;
        return n;
    }
};

TEST (PolyNodes, ArcStepsFollowTheRadius)
{
    // Half circles: a full circle has 62 steps at 1 m, at least 36 at 1 mm and at most 1440 at 10 km,
    // so the half circle gets one node fewer than half of them.
    // Below 1440 steps no chord strays more than 5 mm from the arc.
    const struct {
        double r;
        int steps;
        double sagitta;
    } cases[] = {{1.0, 62, 0.005}, {0.001, 36, 1e-5}, {10000.0, 1440, 0.024}};
    for (const auto& c : cases) {
        Nodes n ({{{{c.r, 0}, {-c.r, 0}}, {Pi, 0}}}, 4);
        ASSERT_TRUE (n.ok) << c.r;
        // At 1 m there are 62 steps, so the half circle has 62/2 - 1 = 30 arc nodes. Adding its
        // two vertices and the closing node gives 33.
        EXPECT_EQ (n.ArcNodes (), c.steps / 2 - 1) << c.r;
        EXPECT_EQ (n.count, c.steps / 2 - 1 + 3) << c.r;
        EXPECT_EQ (n.lastEnd, 3);
        for (int i = 1; i < n.count; ++i) {
            // Every node lies on the arc or the chord.
            const double px = (*n.x)[i - 1], py = (*n.y)[i - 1], qx = (*n.x)[i], qy = (*n.y)[i];
            if (py < 1e-12 && qy < 1e-12)
                continue;  // the straight diameter
            EXPECT_NEAR (std::hypot (qx, qy), c.r, 1e-9 * c.r);
            // The gap between the chord midpoint and the circle is the sagitta r(1 -
            // cos(π/steps)). At 10 km this is 10000·(1 - cos(π/1440)) ≈ 0.024.
            EXPECT_LE (c.r - std::hypot ((px + qx) / 2, (py + qy) / 2), c.sagitta + 1e-9);
        }
    }
}

TEST (PolyNodes, FlagsVerticesArcStartsSpikesAndClosingPoints)
{
    // A straight edge running into an arc tangentially: the arc start is a tangent point.
    Nodes tangent ({{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, Pi, 0, 0}}}, 4);
    ASSERT_TRUE (tangent.ok);
    EXPECT_EQ ((*tangent.flags)[0], ZEVUzid::PolyNode_Vertex);
    // Vertex 2 at (2,0), where the arc begins, is flagged as an arc node, while vertex 3 at (2,2),
    // where it ends, stays a vertex.
    EXPECT_EQ ((*tangent.flags)[(*tangent.vertexNodes)[2]], ZEVUzid::PolyNode_OnArc);
    EXPECT_EQ ((*tangent.flags)[(*tangent.vertexNodes)[3]], ZEVUzid::PolyNode_Vertex);
    EXPECT_EQ ((*tangent.flags)[tangent.count - 1], ZEVUzid::PolyNode_Closing);

    // An outline that turns back on itself at (4, 0); a hole contour closes separately.
    Nodes spike ({{{{0, 0}, {4, 0}, {2, 0}, {2, 2}}, {}}, Rect (10, 10, 11, 11)}, 2);
    ASSERT_TRUE (spike.ok);
    ASSERT_EQ (spike.count, 10);
    // Entries 4 and 9 are the closing nodes of the two contours, so 4 + 1 + 4 + 1 = 10 nodes.
    // Entry 1, at (4,0) where the outline turns back, has 64 added to the 15 of the other
    // vertices.
    const short expected[] = {15, 15 | 64, 15, 15, -1, 15, 15, 15, 15, -1};
    for (int i = 0; i < spike.count; ++i)
        EXPECT_EQ ((*spike.flags)[i], expected[i]) << i;
    // The vertex entries are 1 unused, then 5 and 5 for the two closed contours, so the last end
    // is at index 10.
    EXPECT_EQ (spike.lastEnd, 10);
    // Vertex-to-node entries for every vertex, although the starting capacity was 2.
    for (int v = 1; v <= 10; ++v)
        EXPECT_EQ ((*spike.vertexNodes)[v], v - 1) << v;
}

TEST (PolyNodes, PolygonsWithoutContoursOrData)
{
    // An empty contour list succeeds with zero nodes and a last end of 0.
    Nodes empty ({}, 0);
    EXPECT_TRUE (empty.ok);
    EXPECT_EQ (empty.count, 0);
    EXPECT_EQ (empty.lastEnd, 0);

    Geometry::Polygon2DData none;
    Geometry::InitPolygon2DData (&none);
    double** x = nullptr;
    double** y = nullptr;
    short** f = nullptr;
    int count = 8;
    // Data without vertices fails, and no output handle is allocated.
    EXPECT_FALSE (ZEVUzid::GetPolyNodes (&none, &x, &y, &f, &count, nullptr, nullptr));
    EXPECT_EQ (x, nullptr);
}

TEST (PolyNodes, StorePolyPointGrowsBeforeWriting)
{
    double** x = reinterpret_cast<double**> (BMAllocateHandle (sizeof (double), ALLOCATE_CLEAR, 0));
    double** y = reinterpret_cast<double**> (BMAllocateHandle (sizeof (double), ALLOCATE_CLEAR, 0));
    short** f = reinterpret_cast<short**> (BMAllocateHandle (sizeof (short), ALLOCATE_CLEAR, 0));
    int capacity = 1;
    // Storing at index 0 with capacity 1 grows the handles to 21 entries.
    ZEVUzid::StorePolyPoint (1.5, 2.5, 15, &x, &y, &f, &capacity, 0);
    EXPECT_EQ (capacity, 21);
    // Storing at index 30 with capacity 21 grows them to 41 entries, before the write. The flags
    // handle is then checked for at least 32 shorts.
    ZEVUzid::StorePolyPoint (3.0, 4.0, 79, &x, &y, &f, &capacity, 30);
    EXPECT_EQ (capacity, 41);
    EXPECT_GE (BMGetHandleSize (reinterpret_cast<GSConstHandle> (f)), 32 * static_cast<GSSize> (sizeof (short)));
    EXPECT_EQ ((*x)[0], 1.5);
    EXPECT_EQ ((*y)[30], 4.0);
    EXPECT_EQ ((*f)[30], 79);
    for (GSHandle h : {reinterpret_cast<GSHandle> (x), reinterpret_cast<GSHandle> (y), reinterpret_cast<GSHandle> (f)})
        BMKillHandle (&h);
}

// ---- points inside polygons ----------------------------------------------------------------------

TEST (PolygonPoints, PositionOnEdgesInHolesAndOnArcs)
{
    // The right edge bulges outward in a semicircle of radius 5 centred at (10,5), reaching x =
    // 15. The 2 x 2 hole at the centre is outside the polygon, and its edge counts as an edge.
    const Geometry::CustomIrregularPolygon2D p =
        Polygon ({{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, Pi, 0, 0}}, Rect (4, 4, 6, 6)});
    using Geometry::PolyPosition;
    const struct {
        API_Coord c;
        PolyPosition where;
    } cases[] = {{{2, 2}, PolyPosition::Inside},   {{5, 5}, PolyPosition::Outside},  {{0, 5}, PolyPosition::OnEdge},
                 {{4, 5}, PolyPosition::OnEdge},   {{12, 5}, PolyPosition::Inside},  {{15, 5}, PolyPosition::OnEdge},
                 {{16, 5}, PolyPosition::Outside}, {{-1, 5}, PolyPosition::Outside}, {{10, 0}, PolyPosition::OnEdge}};
    for (const auto& c : cases)
        EXPECT_EQ (p.GetPosition (c.c), c.where) << c.c.x << "," << c.c.y;
}

TEST (PolygonPoints, InsidePointAvoidsHolesAndConcaveParts)
{
    const struct {
        const char* name;
        std::vector<Contour> contours;
        API_Coord expected;
    } cases[] = {
        {"convex", {Rect (0, 0, 4, 2)}, {2, 1}},
        {"hole at the centre", {Rect (0, 0, 10, 10), Rect (4, 4, 6, 6)}, {2, 5}},
        // A U open to the top: the centre lies in the notch; the horizontal cut gives the left arm.
        {"U", {{{{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}}, {}}}, {1, 3}},
        {"ring", {Rect (0, 0, 10, 2), Rect (1, 0.5, 9, 1.5)}, {0.5, 1}},
        // An L whose centre is its inner corner: the cut runs partly along an edge, which is not inside.
        {"L", {{{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, {}}}, {1, 2}},
    };
    for (const auto& c : cases) {
        const Geometry::CustomIrregularPolygon2D p = Polygon (c.contours);
        double x = -99, y = -99;
        // The result is the midpoint of the first inside stretch, from the left, of the horizontal
        // line through the bounding box centre. In the ring that line is y = 1, which is inside
        // from 0 to 1 before the hole, giving x = 0.5.
        ZEVUzid::GetIrregularPolygonInsidePoint (p, x, y);
        EXPECT_NEAR (x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR (y, c.expected.y, 1e-9) << c.name;
        EXPECT_EQ (p.GetPosition ({x, y}), Geometry::PolyPosition::Inside) << c.name;
    }
    double x = 7, y = 8;
    // An empty polygon leaves x and y untouched.
    ZEVUzid::GetIrregularPolygonInsidePoint (Geometry::CustomIrregularPolygon2D (), x, y);
    EXPECT_EQ (x, 7);
    EXPECT_EQ (y, 8);
}

TEST (PolygonPoints, LargestPolygonIndex)
{
    Geometry::CustomMultiIrregularPolygon2D list;
    EXPECT_EQ (ZEVUzid::GetLargestPolygonIndex (list), -1);
    list.Push (Polygon ({{{{0, 0}, {0, 9}, {9, 9}, {9, 0}}, {}}}));  // clockwise: negative area
    EXPECT_EQ (ZEVUzid::GetLargestPolygonIndex (list), 0);
    list.Push (Polygon ({Rect (0, 0, 1, 1)}));
    list.Push (Polygon ({Rect (0, 0, 3, 3)}));
    list.Push (Polygon ({Rect (5, 5, 8, 8)}));
    // The comparison uses signed area, so the clockwise 9 x 9 with -81 loses to the later squares
    // of area 9. Indices 2 and 3 tie at 9, and the earlier one wins.
    EXPECT_EQ (ZEVUzid::GetLargestPolygonIndex (list), 2);
}

// ---- conversions -------------------------------------------------------------------------------

TEST (PolygonConversion, MemoRoundTripKeepsContoursAndArcs)
{
    MemoPolygon source ({{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, Pi, 0, 0}}, Rect (0.5, 0.5, 1, 1)});
    Geometry::CustomIrregularPolygon2D p;
    ZEVUzid::ConvertMemoToPolygon2D (source.memo, p);
    ASSERT_EQ (p.GetContourNum (), 2u);

    // The target starts with three contours of different sizes, and the conversion resizes its
    // handles to the source's.
    MemoPolygon target ({Rect (7, 7, 8, 8), Rect (0, 0, 1, 1), Rect (2, 2, 3, 3)});
    // The counts start at -1 so that each one is seen to be written. The source has 1 + 5 + 5 = 11
    // coordinate entries, giving 10 coordinates.
    API_Polygon counts = {-1, -1, -1};
    ASSERT_TRUE (ZEVUzid::ConvertPolygon2DToMemoPolygon (p, &target.memo, &counts));
    EXPECT_EQ (counts.nCoords, 10);
    EXPECT_EQ (counts.nSubPolys, 2);
    EXPECT_EQ (counts.nArcs, 1);
    ASSERT_EQ (target.Coords (), source.Coords ());
    ASSERT_EQ (target.Contours (), source.Contours ());
    ASSERT_EQ (target.Arcs (), 1);
    // Entry 0 of the coordinates is the zeroed unused slot.
    EXPECT_EQ ((*target.memo.coords)[0].x, 0.0);
    for (int i = 1; i <= target.Coords (); ++i) {
        EXPECT_EQ ((*target.memo.coords)[i].x, (*source.memo.coords)[i].x) << i;
        EXPECT_EQ ((*target.memo.coords)[i].y, (*source.memo.coords)[i].y) << i;
    }
    for (int k = 0; k <= target.Contours (); ++k)
        EXPECT_EQ ((*target.memo.pends)[k], (*source.memo.pends)[k]);
    // The arc belongs to the edge from coordinate 2, (2,0), to coordinate 3, (2,2).
    EXPECT_EQ ((*target.memo.parcs)[0].begIndex, 2);
    EXPECT_EQ ((*target.memo.parcs)[0].endIndex, 3);
    EXPECT_EQ ((*target.memo.parcs)[0].arcAngle, Pi);

    // The additional polygon handles are read the same way.
    API_ElementMemo extra;
    std::memset (&extra, 0, sizeof extra);
    extra.additionalPolyCoords = source.memo.coords;
    extra.additionalPolyPends = source.memo.pends;
    extra.additionalPolyParcs = source.memo.parcs;
    Geometry::CustomPolygon2D q;
    ZEVUzid::ConvertMemoAdditionalToPolygon2D (extra, q);
    EXPECT_NEAR (q.CalcSignedArea (), p.CalcSignedArea (), 1e-12);
}

TEST (PolygonConversion, BadMemoPolygonsLeaveTheTargetAsItWas)
{
    // Each bad memo must leave this 3 x 3 polygon, area 9, as it was. The memos are: coordinates
    // without even the unused entry, a contour end of 99, and an arc at indices 77 and 78.
    const Geometry::CustomIrregularPolygon2D before = Polygon ({Rect (0, 0, 3, 3)});
    MemoPolygon tiny ({});
    GSHandle coords = reinterpret_cast<GSHandle> (tiny.memo.coords);
    BMKillHandle (&coords);
    tiny.memo.coords = MemoPolygon::Make (std::vector<API_Coord> {});
    MemoPolygon overrun ({Rect (0, 0, 1, 1)});
    (*overrun.memo.pends)[1] = 99;  // a contour end past the coordinates
    MemoPolygon badArc ({Rect (0, 0, 1, 1)});
    GSHandle arcs = reinterpret_cast<GSHandle> (badArc.memo.parcs);
    BMKillHandle (&arcs);
    const API_PolyArc wild = {77, 78, 1.0};
    badArc.memo.parcs = MemoPolygon::Make (std::vector<API_PolyArc> {wild});
    for (const MemoPolygon* m : {&tiny, &overrun, &badArc}) {
        Geometry::CustomIrregularPolygon2D p = before;
        ZEVUzid::ConvertMemoToPolygon2D (m->memo, p);
        EXPECT_NEAR (p.CalcSignedArea (), 9.0, 1e-12);
        Geometry::Polygon2DData data;
        Geometry::InitPolygon2DData (&data);
        // A sentinel vertex count shows the data target is not written either.
        data.nVertices = 12345;
        ZEVUzid::ConvertMemoToPolygon2D (m->memo, data);
        EXPECT_EQ (data.nVertices, 12345);
    }
}

TEST (PolygonConversion, PolygonDataIsBoxedAndOriented)
{
    // A clockwise outline with a counter-clockwise hole comes out the other way round.
    MemoPolygon m ({{{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {}}, Rect (1, 1, 2, 2)});
    Geometry::Polygon2DData data;
    Geometry::InitPolygon2DData (&data);
    ZEVUzid::ConvertMemoToPolygon2D (m.memo, data);
    // The outline is -16 clockwise and the hole +1. After reorientation the signed areas are +16
    // and -1, and the bounding box runs from 0 to 4.
    EXPECT_EQ (data.status, Geometry::Polygon2DData_BoxKnown | Geometry::Polygon2DData_Oriented);
    EXPECT_EQ (data.boundBox.xMax, 4.0);
    EXPECT_EQ (data.boundBox.yMin, 0.0);
    ASSERT_EQ (data.nContours, 2);
    // Without holes the area is 16 - 1 = 15.
    EXPECT_NEAR (ZEVUzid::GetPolygonArea (ZEVUzid::PolyCalc_WithoutHoles, data.nVertices, data.vertices, data.nContours,
                                          reinterpret_cast<int**> (data.contourEnds), data.nArcs, data.arcs),
                 15.0, 1e-12);
    Geometry::CustomIrregularPolygon2D p;
    API_ElementMemo view;
    std::memset (&view, 0, sizeof view);
    view.coords = data.vertices;
    view.pends = reinterpret_cast<Int32**> (data.contourEnds);
    view.parcs = data.arcs;
    ZEVUzid::ConvertMemoToPolygon2D (view, p);
    EXPECT_NEAR (p.CalcSignedArea (), 15.0, 1e-12);  // outline +16, hole -1
    Geometry::FreePolygon2DData (&data);
}

// ---- convex hull -------------------------------------------------------------------------------

std::vector<API_Coord3D> Hull (std::vector<API_Coord3D> pts)
{
    // The hull is built in place in the array, and its points are returned in hull order.
    GS::Array<API_Coord3D> a;
    for (const API_Coord3D& c : pts)
        a.Push (c);
    ZEVUzid::CreateConvexHullFromPoints (a);
    return std::vector<API_Coord3D> (a.begin (), a.end ());
}

TEST (ConvexHull, GrahamScanCases)
{
    const struct {
        const char* name;
        std::vector<API_Coord3D> in;
        std::vector<API_Coord3D> out;
    } cases[] = {
        {"square and centre",
         {{1, 1, 0}, {0.5, 0.5, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        // Three collinear points: the pivot and the farthest one, nothing left behind.
        {"collinear", {{1, 1, 0}, {2, 2, 0}, {0, 0, 0}}, {{0, 0, 0}, {2, 2, 0}}},
        {"duplicates and edge points",
         {{0, 0, 1}, {2, 0, 2}, {0, 0, 1}, {1, 0, 5}, {2, 2, 3}, {2, 2, 3}, {2, 1, 6}, {0, 2, 4}, {1, 1, 7}, {0, 2, 4}},
         {{0, 0, 1}, {2, 0, 2}, {2, 2, 3}, {0, 2, 4}}},
        // The pivot is the lowest point by its real y value; z travels with the points.
        {"pivot", {{1, 0.7, 9}, {3, 0.2, 8}, {2, 1.5, 7}}, {{3, 0.2, 8}, {2, 1.5, 7}, {1, 0.7, 9}}},
        {"one point", {{4, 5, 6}}, {{4, 5, 6}}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        // The hull starts at the pivot and runs counter-clockwise, dropping interior, duplicate
        // and edge points. In the pivot case, from (3,0.2) the direction to (2,1.5) has the
        // smaller angle, so that point comes before (1,0.7).
        const std::vector<API_Coord3D> got = Hull (c.in);
        ASSERT_EQ (got.size (), c.out.size ()) << c.name;
        for (size_t i = 0; i < got.size (); ++i) {
            EXPECT_EQ (got[i].x, c.out[i].x) << c.name << " " << i;
            EXPECT_EQ (got[i].y, c.out[i].y) << c.name << " " << i;
            EXPECT_EQ (got[i].z, c.out[i].z) << c.name << " " << i;
        }
    }
}

// ---- linked point buffers ----------------------------------------------------------------------

TEST (ChainPoly, NodesLinkAndBoxesGrow)
{
    // CreateNextPoly links the new node after the given one. The first node here gets three points
    // and the second none.
    chainPoly* first = CreateNextPoly (nullptr, 3);
    ASSERT_NE (first, nullptr);
    chainPoly* second = CreateNextPoly (first, 0);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (first->next, second);
    EXPECT_EQ (first->count, 3);
    EXPECT_EQ (second->next, nullptr);
    // A negative count returns null and leaves the previous node's link unchanged.
    EXPECT_EQ (CreateNextPoly (second, -1), nullptr);
    EXPECT_EQ (second->next, nullptr);
    first->points[2] = {1, 2};

    double x = 1, y = 1;
    // The box starts at (1,1). Adding (3,0), (-2,5) and (0,0) stretches x from -2 to 3 and y from
    // 0 to 5.
    SetBoundBox (first, x, y);
    const API_Coord pts[] = {{3, 0}, {-2, 5}, {0, 0}};
    for (API_Coord c : pts)
        AddToBoundBox (first, c.x, c.y);
    EXPECT_EQ (first->xMin, -2);
    EXPECT_EQ (first->yMin, 0);
    EXPECT_EQ (first->xMax, 3);
    EXPECT_EQ (first->yMax, 5);
    // This frees the whole chain starting at the first node.
    FreeChainPolys (first);
}

}  // namespace
