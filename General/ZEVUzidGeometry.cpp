// ZEVUzid geometry helpers and the free functions beside them.
#include "ZEVUzid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "HostOwners.hpp"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Byte-clears a plain host record so that the fields the caller does not set are zero.
template <class T>
void Zero (T& record)
{
    std::memset (static_cast<void*> (&record), 0, sizeof (T));
}

// Counts the whole elements from the handle's byte size; a null handle gives 0. Memo-form handles
// leave entry 0 unused, so callers often subtract one.
template <class T>
GSSize HandleCount (T** handle)
{
    if (handle == nullptr)
        return 0;
    return BMGetHandleSize (reinterpret_cast<GSConstHandle> (handle)) / static_cast<GSSize> (sizeof (T));
}

// Frees the handle and nulls the caller's own pointer variable, so the same field is not freed
// again.
template <class T>
void Kill (T**& handle)
{
    GSHandle h = reinterpret_cast<GSHandle> (handle);
    BMKillHandle (&h);
    handle = nullptr;
}

// A zero-filled handle of count elements; a negative count gives a handle of 0 bytes.
template <class T>
T** NewHandle (GSSize count)
{
    return reinterpret_cast<T**> (
        BMAllocateHandle (std::max<GSSize> (count, 0) * static_cast<GSSize> (sizeof (T)), ALLOCATE_CLEAR, 0));
}

// Builds an irregular polygon from memo handles; the coordinate count is the points after entry 0.
GSErrCode MemoHandlesToPolygon (API_Coord** coords, Int32** ends, API_PolyArc** arcs,
                                Geometry::CustomIrregularPolygon2D& polygon)
{
    // Both handles need at least entry 0. The counts passed on leave out that unused entry, while
    // arcs start at index 0 and count whole.
    GSSize nCoords = HandleCount (coords);
    GSSize nEnds = HandleCount (ends);
    if (nCoords < 1 || nEnds < 1)
        return APIERR_BADPARS;
    return Geometry::CustomIrregularPolygon2D::Create (Geometry::PolyFlags_MemoForm, static_cast<Int32> (nCoords - 1),
                                                       *coords, static_cast<Int32> (HandleCount (arcs)),
                                                       arcs != nullptr ? *arcs : nullptr,
                                                       static_cast<Int32> (nEnds - 1), *ends, polygon);
}

API_Coord3D Minus (const API_Coord3D& a, const API_Coord3D& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
API_Coord3D CrossProduct (const API_Coord3D& a, const API_Coord3D& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot (const API_Coord3D& a, const API_Coord3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
API_Coord3D Normalised (const API_Coord3D& v)
{
    double len = std::sqrt (Dot (v, v));
    // A zero vector comes back unchanged, which avoids a division by zero.
    return len > 0.0 ? API_Coord3D {v.x / len, v.y / len, v.z / len} : v;
}

// Signed volume of the tetrahedron of the origin and the triangle.
double TetraVolume (const API_Coord3D& a, const API_Coord3D& b, const API_Coord3D& c)
{
    // Summed over a closed surface of consistently wound triangles, these volumes give the
    // enclosed volume. For example, (1,0,0), (0,1,0), (0,0,1) gives 1/6.
    return Dot (a, CrossProduct (b, c)) / 6.0;
}

bool GetVertex (Int32 body, Int32 index, API_Coord3D& out)
{
    API_Component3D comp;
    Zero (comp);
    comp.header.typeID = API_VertID;
    comp.header.index = index;
    comp.header.bodyIndex = body;
    if (ACAPI_ModelAccess_GetComponent (&comp) != NoError)
        return false;
    out = {comp.vert.x, comp.vert.y, comp.vert.z};
    return true;
}

// Volume contribution of one convex-decomposed polygon; false when the host gives no decomposition.
bool DecomposedVolume (Int32 body, Int32 pgon, const API_Coord3D& normal, double& sum)
{
    Int32** h = nullptr;
    const GSErrCode err = ACAPI_ModelAccess_DecomposePgon (pgon, &h);
    // The owner is made before the error check, so the handle is freed on every return path.
    const HostOwners::MemHandle owned (reinterpret_cast<GSHandle> (h));
    if (err != NoError || h == nullptr)
        return false;
    const GSSize size = HandleCount (h);
    const Int32* d = *h;
    // The handle holds −pieces in entry 0. Each piece follows as −vertexCount, then that many
    // vertex indices.
    const Int32 pieces = size > 0 ? -d[0] : 0;
    GSSize pos = 1;
    for (Int32 piece = 0; piece < pieces && pos < size; ++piece) {
        const Int32 nVerts = -d[pos++];
        // Stops when a piece would run past the end of the handle.
        if (nVerts < 0 || pos + nVerts > size)
            break;
        std::vector<API_Coord3D> v;
        for (Int32 i = 0; i < nVerts; ++i) {
            API_Coord3D c;
            if (GetVertex (body, d[pos + i], c))
                v.push_back (c);
        }
        pos += nVerts;
        // Pieces with an unreadable vertex or fewer than three vertices add nothing.
        if (static_cast<Int32> (v.size ()) != nVerts || nVerts < 3)
            continue;
        // Fans the piece into triangles from its first vertex.
        for (size_t i = 1; i + 1 < v.size (); ++i) {
            API_Coord3D a = v[0], b = v[i], c = v[i + 1];
            API_Coord3D n = Normalised (CrossProduct (Minus (b, a), Minus (c, a)));
            // When a triangle's normal differs from the polygon's normal by 1e-5 or more in any
            // component, its winding is reversed, so its volume carries the sign of the polygon's
            // facing.
            if (std::fabs (n.x - normal.x) >= 1e-5 || std::fabs (n.y - normal.y) >= 1e-5 ||
                std::fabs (n.z - normal.z) >= 1e-5)
                std::swap (b, c);
            sum += TetraVolume (a, b, c);
        }
    }
    // True even when no piece added to the sum; only a missing decomposition sends the caller to
    // EdgeWalkVolume.
    return true;
}

// Volume contribution of a polygon walked along its edges (no orientation test).
void EdgeWalkVolume (Int32 body, const API_PgonType& pgon, double& sum)
{
    TypVektor<API_Coord3D> points;
    for (Int32 pe = pgon.fpedg; pe <= pgon.lpedg; ++pe) {
        API_Component3D comp;
        Zero (comp);
        comp.header.typeID = API_PedgID;
        comp.header.index = pe;
        comp.header.bodyIndex = body;
        if (ACAPI_ModelAccess_GetComponent (&comp) != NoError)
            return;
        // A negative polygon-edge reference means the edge is walked from vert2 to vert1.
        const Int32 signedEdge = comp.pedg.pedg;
        Zero (comp);
        comp.header.typeID = API_EdgeID;
        comp.header.index = std::abs (signedEdge);
        comp.header.bodyIndex = body;
        if (ACAPI_ModelAccess_GetComponent (&comp) != NoError)
            return;
        Int32 v1 = comp.edge.vert1, v2 = comp.edge.vert2;
        if (signedEdge < 0)
            std::swap (v1, v2);
        API_Coord3D c;
        // The first edge gives its start and every edge but the last gives its end, so each vertex
        // is listed once. For example, a square's four edges give four points and two triangles.
        if (pe == pgon.fpedg) {
            if (!GetVertex (body, v1, c))
                return;
            points.Append (c);
        }
        if (pe != pgon.lpedg) {
            if (!GetVertex (body, v2, c))
                return;
            points.Append (c);
        }
    }
    // Any failed read returns before this, so a polygon adds to the sum either fully or not at
    // all.
    if (points.GetSize () < 3)
        return;
    for (UInt32 i = 1; i + 1 < points.GetSize (); ++i)
        sum += TetraVolume (points[0], points[i], points[i + 1]);
}

// Marks the node before the last one stored as a spike when the outline turns back there.
void MarkSpike (double** xs, double** ys, short** flags, int last, int contourStart)
{
    const int j = last - 1;
    // Both edges must lie in the current contour, so three nodes of it are needed.
    if (j - 1 < contourStart)
        return;
    const double e1x = (*xs)[j] - (*xs)[j - 1], e1y = (*ys)[j] - (*ys)[j - 1];
    const double e2x = (*xs)[last] - (*xs)[j], e2y = (*ys)[last] - (*ys)[j];
    const double l1 = std::hypot (e1x, e1y), l2 = std::hypot (e2x, e2y);
    if (l1 <= 0.001 || l2 <= 0.001)
        return;
    // A cosine below −0.98 means the two edges meet at more than about 168.5 degrees, a near
    // reversal. Edges of 1 mm or less are ignored.
    if ((e1x * e2x + e1y * e2y) / (l1 * l2) < -0.98)
        (*flags)[j] = static_cast<short> ((*flags)[j] | ZEVUzid::PolyNode_Spike);
}

}  // namespace

// ---- Linked point buffers ----------------------------------------------------------------------

chainPoly* CreateNextPoly (chainPoly* previous, int count)
{
    // Returns a zero-filled node with count zeroed points, linked after previous when one is
    // given; a negative count gives null.
    if (count < 0)
        return nullptr;
    chainPoly* node = reinterpret_cast<chainPoly*> (BMAllocatePtr (sizeof (chainPoly), ALLOCATE_CLEAR, 0));
    if (node == nullptr)
        return nullptr;
    node->points = reinterpret_cast<API_Coord*> (
        BMAllocatePtr (static_cast<GSSize> (count) * sizeof (API_Coord), ALLOCATE_CLEAR, 0));
    // A zero count may leave points null and is accepted. On a failure the node is freed and
    // previous stays unlinked.
    if (node->points == nullptr && count > 0) {
        GSPtr p = reinterpret_cast<GSPtr> (node);
        BMKillPtr (&p);
        return nullptr;
    }
    node->count = count;
    node->next = nullptr;
    if (previous != nullptr)
        previous->next = node;
    return node;
}

void FreeChainPolys (chainPoly* first)
{
    // Frees each node's points and the node along the next chain; the caller's pointers to these
    // nodes are dangling afterwards.
    while (first != nullptr) {
        chainPoly* next = first->next;
        GSPtr points = reinterpret_cast<GSPtr> (first->points);
        BMKillPtr (&points);
        GSPtr node = reinterpret_cast<GSPtr> (first);
        BMKillPtr (&node);
        first = next;
    }
}

void SetBoundBox (chainPoly* poly, double& x, double& y)
{
    if (poly == nullptr)
        return;
    // Must come before AddToBoundBox: the zeroed box of CreateNextPoly would otherwise keep the
    // origin inside it.
    poly->xMin = poly->xMax = x;
    poly->yMin = poly->yMax = y;
}

void AddToBoundBox (chainPoly* poly, double& x, double& y)
{
    if (poly == nullptr)
        return;
    // The else branch relies on min ≤ max, which SetBoundBox sets up, since a point cannot then be
    // both above the maximum and below the minimum.
    if (x > poly->xMax)
        poly->xMax = x;
    else if (x < poly->xMin)
        poly->xMin = x;
    if (y > poly->yMax)
        poly->yMax = y;
    else if (y < poly->yMin)
        poly->yMin = y;
}

// ---- Convex hull pieces ------------------------------------------------------------------------

API_Coord3D convHull_p0 = {0.0, 0.0, 0.0};

int orientation (API_Coord3D p, API_Coord3D q, API_Coord3D r)
{
    // Twice the signed area of the triangle in the x-y plane; z is ignored. For example, (0,0),
    // (1,0), (0,1) gives 1, a counterclockwise turn.
    const double v = p.x * (q.y - r.y) + q.x * (r.y - p.y) + r.x * (p.y - q.y);
    return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

double distSq (API_Coord3D p, API_Coord3D q)
{
    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
}

API_Coord3D nextToTop (GS::Array<API_Coord3D>& stack)
{
    // The stack must hold at least two points; the top is popped and pushed back.
    API_Coord3D top = stack.Pop ();
    API_Coord3D below = stack.GetLast ();
    stack.Push (top);
    return below;
}

int convexHullCompare (void const* a, void const* b)
{
    const API_Coord3D& p = *static_cast<const API_Coord3D*> (a);
    const API_Coord3D& q = *static_cast<const API_Coord3D*> (b);
    // Orders by angle counterclockwise around convHull_p0, which must be set before the sort runs.
    // Points collinear with it come nearer first.
    switch (orientation (convHull_p0, p, q)) {
        case 1:
            return -1;
        case -1:
            return 1;
        default:
            break;
    }
    const double dp = distSq (convHull_p0, p), dq = distSq (convHull_p0, q);
    // Equal points compare equal, so that the order stays consistent for the sort.
    return dp < dq ? -1 : (dp > dq ? 1 : 0);
}

namespace ZEVUzid {

// The list that GetPolygonsShapePrims fills; set only while GetElemPolgons reads a drawing.
Geometry::CustomMultiIrregularPolygon2D* actPolygons = nullptr;
bool pLineAsPolygon = false;

// ---- Polygon conversions -----------------------------------------------------------------------

void ConvertMemoToPolygon2D (API_ElementMemo const& memo, Geometry::Polygon2DData& data)
{
    Geometry::CustomIrregularPolygon2D polygon;
    if (MemoHandlesToPolygon (memo.coords, memo.pends, memo.parcs, polygon) != NoError)
        return;
    // data is initialised only once the polygon was built, so a failed build leaves data
    // untouched. A later failure returns data partly filled.
    Geometry::InitPolygon2DData (&data);
    if (Geometry::ConvertPolygon2DToPolygon2DData (data, polygon) != NoError)
        return;
    if ((data.status & Geometry::Polygon2DData_BoxKnown) == 0) {
        if (Geometry::GetPolygon2DDataBoundBox (data, &data.boundBox) != NoError)
            return;
        data.status |= Geometry::Polygon2DData_BoxKnown;
    }
    // A failed orientation simply leaves the Oriented flag unset.
    if ((data.status & Geometry::Polygon2DData_Oriented) == 0 && Geometry::OrientPolygon2DData (&data) == NoError)
        data.status |= Geometry::Polygon2DData_Oriented;
}

void ConvertMemoToPolygon2D (API_ElementMemo const& memo, Geometry::CustomIrregularPolygon2D& polygon)
{
    // An empty coordinate handle leaves the polygon as it was.
    if (HandleCount (memo.coords) < 1)
        return;
    MemoHandlesToPolygon (memo.coords, memo.pends, memo.parcs, polygon);
}

void ConvertMemoAdditionalToPolygon2D (API_ElementMemo const& memo, Geometry::CustomIrregularPolygon2D& polygon)
{
    if (HandleCount (memo.additionalPolyCoords) < 1)
        return;
    MemoHandlesToPolygon (memo.additionalPolyCoords, memo.additionalPolyPends, memo.additionalPolyParcs, polygon);
}

namespace {

bool PolygonToMemo (const Geometry::CustomIrregularPolygon2D& polygon, API_ElementMemo* memo, API_Polygon* poly)
{
    if (memo == nullptr)
        return false;
    GS::Array<API_Coord> coords;
    GS::Array<API_PolyArc> arcs;
    GS::Array<Int32> ends;
    // Memo form: coords and ends carry an unused entry 0.
    polygon.CopyPolygonData (Geometry::PolyFlags_MemoForm, coords, arcs, ends);
    API_Coord** newCoords = NewHandle<API_Coord> (coords.GetSize ());
    API_PolyArc** newArcs = NewHandle<API_PolyArc> (arcs.GetSize ());
    Int32** newEnds = NewHandle<Int32> (ends.GetSize ());
    // Owned here until the memo takes them.
    HostOwners::MemHandle ownedCoords (reinterpret_cast<GSHandle> (newCoords));
    HostOwners::MemHandle ownedArcs (reinterpret_cast<GSHandle> (newArcs));
    HostOwners::MemHandle ownedEnds (reinterpret_cast<GSHandle> (newEnds));
    // On an allocation failure the memo is untouched, and the owners free whatever was allocated.
    if (newCoords == nullptr || newArcs == nullptr || newEnds == nullptr)
        return false;
    // Entry 0 of the new coordinates stays zero from the cleared allocation.
    for (UInt32 i = 1; i < coords.GetSize (); ++i)
        (*newCoords)[i] = coords[i];
    for (UInt32 i = 0; i < arcs.GetSize (); ++i)
        (*newArcs)[i] = arcs[i];
    for (UInt32 i = 0; i < ends.GetSize (); ++i)
        (*newEnds)[i] = ends[i];
    if (poly != nullptr) {
        // The coordinate and contour counts leave out entry 0; the arc count does not.
        poly->nCoords = static_cast<Int32> (coords.GetSize ()) - 1;
        poly->nSubPolys = static_cast<Int32> (ends.GetSize ()) - 1;
        poly->nArcs = static_cast<Int32> (arcs.GetSize ());
    }
    Kill (memo->parcs);
    Kill (memo->pends);
    Kill (memo->coords);
    // Releasing hands the new handles to the memo, so the owners do not free them on return. The
    // old handles are freed first by Kill.
    ownedCoords.Release ();
    ownedArcs.Release ();
    ownedEnds.Release ();
    memo->coords = newCoords;
    memo->pends = newEnds;
    memo->parcs = newArcs;
    return true;
}

}  // namespace

bool ConvertPolygon2DToMemoPolygon (Geometry::CustomPolygon2D const& polygon, API_ElementMemo* memo, API_Polygon* poly)
{
    return PolygonToMemo (polygon, memo, poly);
}

bool ConvertPolygon2DToMemoPolygon (Geometry::CustomIrregularPolygon2D const& polygon, API_ElementMemo* memo,
                                    API_Polygon* poly)
{
    return PolygonToMemo (polygon, memo, poly);
}

// ---- Points, areas, polygons -------------------------------------------------------------------

void StorePolyPoint (double x, double y, short flag, double*** xs, double*** ys, short*** flags, int* capacity,
                     int index)
{
    if (xs == nullptr || ys == nullptr || flags == nullptr || capacity == nullptr)
        return;
    auto releaseAll = [&] () {
        Kill (*xs);
        Kill (*ys);
        Kill (*flags);
        *capacity = 0;
    };
    // A negative index changes nothing unless a handle is null; then all three are freed and
    // capacity becomes 0. That zero capacity is the failure signal that GetPolyNodes checks.
    if (index < 0 || *xs == nullptr || *ys == nullptr || *flags == nullptr) {
        if (*xs == nullptr || *ys == nullptr || *flags == nullptr)
            releaseAll ();
        return;
    }
    if (index + 2 > *capacity) {
        // Keeps one spare slot past index and grows by at least 20. For example, capacity 10 and
        // index 9 give 30.
        const int grown = std::max (*capacity + 20, index + 2);
        GSHandle nx =
            BMReallocHandle (reinterpret_cast<GSHandle> (*xs), grown * static_cast<GSSize> (sizeof (double)), 0, 0);
        // Each pointer is replaced only when its reallocation gave a handle, and after a failure
        // the remaining handles are not reallocated.
        if (nx != nullptr)
            *xs = reinterpret_cast<double**> (nx);
        GSHandle ny = nx != nullptr ? BMReallocHandle (reinterpret_cast<GSHandle> (*ys),
                                                       grown * static_cast<GSSize> (sizeof (double)), 0, 0)
                                    : nullptr;
        if (ny != nullptr)
            *ys = reinterpret_cast<double**> (ny);
        GSHandle nf = ny != nullptr ? BMReallocHandle (reinterpret_cast<GSHandle> (*flags),
                                                       grown * static_cast<GSSize> (sizeof (short)), 0, 0)
                                    : nullptr;
        if (nf != nullptr)
            *flags = reinterpret_cast<short**> (nf);
        if (nx == nullptr || ny == nullptr || nf == nullptr) {
            releaseAll ();
            return;
        }
        *capacity = grown;
    }
    (**xs)[index] = x;
    (**ys)[index] = y;
    (**flags)[index] = flag;
}

namespace {

// Steps per full circle so that no chord strays more than 5 mm from an arc of radius r.
int ArcStepsPerCircle (double r)
{
    // For example, r = 1 gives a ≈ 0.0998 rad and floor(2π / a) = 62 steps. A radius of 0 gives 4,
    // raised to 36. A radius large enough for a to round to 0 gives 1440.
    const double a = std::acos (r / (r + 0.005));
    double n = a > 0.0 ? std::floor (2.0 * Pi / a) : 1440.0;
    n = std::min (n, 1440.0);
    return static_cast<int> (std::max (n, 36.0));
}

}  // namespace

// Expands the polygon into parallel x, y and flag handles. Each contour gets its vertices, points
// on each arc, a closing node and spike marks. On entry *count is the starting capacity; on exit
// it is the number of nodes. vertexNodes maps each vertex index to its node.
bool GetPolyNodes (Geometry::Polygon2DData const* data, double*** x, double*** y, short*** flags, int* count,
                   int*** vertexNodes, int* lastEnd)
{
    if (data == nullptr || x == nullptr || y == nullptr || flags == nullptr || count == nullptr)
        return false;
    *x = nullptr;
    *y = nullptr;
    *flags = nullptr;
    if (vertexNodes != nullptr)
        *vertexNodes = nullptr;
    if (data->vertices == nullptr || data->contourEnds == nullptr)
        return false;

    // Read only what the handles hold.
    const Int32 nVertices =
        static_cast<Int32> (std::min<GSSize> (std::max (data->nVertices, 0), HandleCount (data->vertices) - 1));
    const Int32 nContours =
        static_cast<Int32> (std::min<GSSize> (std::max (data->nContours, 0), HandleCount (data->contourEnds) - 1));
    const Int32 nArcs =
        data->arcs != nullptr
            ? static_cast<Int32> (std::min<GSSize> (std::max (data->nArcs, 0), HandleCount (data->arcs)))
            : 0;
    const API_Coord* v = *data->vertices;
    const UInt32* ends = *data->contourEnds;
    const API_PolyArc* arcs = nArcs > 0 ? *data->arcs : nullptr;
    // Contour ends must rise strictly and stay within the vertices, or nothing is allocated and
    // false is returned.
    for (Int32 k = 1; k <= nContours; ++k)
        if (ends[k] <= ends[k - 1] || ends[k] > static_cast<UInt32> (nVertices))
            return false;

    int capacity = std::max (*count, 0);
    *x = NewHandle<double> (capacity);
    *y = NewHandle<double> (capacity);
    *flags = NewHandle<short> (capacity);
    // One entry per vertex of the data, whatever the starting capacity.
    if (vertexNodes != nullptr)
        *vertexNodes = NewHandle<int> (std::max (capacity, static_cast<int> (nVertices)) + 1);
    auto releaseAll = [&] () {
        Kill (*x);
        Kill (*y);
        Kill (*flags);
        if (vertexNodes != nullptr)
            Kill (*vertexNodes);
    };
    if (*x == nullptr || *y == nullptr || *flags == nullptr || (vertexNodes != nullptr && *vertexNodes == nullptr)) {
        releaseAll ();
        return false;
    }

    int node = 0;
    auto store = [&] (double px, double py, short flag, int contourStart) {
        StorePolyPoint (px, py, flag, x, y, flags, &capacity, node);
        // Zero capacity means StorePolyPoint has released the handles.
        if (capacity == 0)
            return false;
        MarkSpike (*x, *y, *flags, node, contourStart);
        ++node;
        return true;
    };

    for (Int32 k = 1; k <= nContours; ++k) {
        // The edges of contour k run from vertex i to i + 1 for i in first..closing − 1. The
        // closing vertex is stored separately below.
        const Int32 first = static_cast<Int32> (ends[k - 1]) + 1;
        const Int32 closing = static_cast<Int32> (ends[k]);
        const int contourStart = node;
        for (Int32 i = first; i < closing; ++i) {
            const API_Coord& p = v[i];
            const API_Coord& q = v[i + 1];
            short flag = PolyNode_Vertex;
            API_Coord o = {0.0, 0.0};
            double r = 0.0, phi = 0.0;
            const Int32 arc = Geometry::FindArc (arcs, nArcs, i);
            // Arcs with a radius under 1e-5 are drawn as straight edges.
            if (arc >= 0 && Geometry::ArcGetOrigo (&p, &q, arcs[arc].arcAngle, &o)) {
                r = std::hypot (p.x - o.x, p.y - o.y);
                phi = r >= 1e-5 ? arcs[arc].arcAngle : 0.0;
            }
            if (phi != 0.0) {
                // Tangent start: the chord into the vertex runs nearly perpendicular to the arc's radius.
                const API_Coord& prev = v[i == first ? closing - 1 : i - 1];
                const double cx = p.x - prev.x, cy = p.y - prev.y, rx = p.x - o.x, ry = p.y - o.y;
                const double lc = std::hypot (cx, cy);
                // |cos| < 0.199 means the chord meets the radius at about 78.5 to 101.5 degrees.
                if (lc > 0.0 && std::fabs ((cx * rx + cy * ry) / (lc * r)) < 0.199)
                    flag = PolyNode_OnArc;
            }
            if (vertexNodes != nullptr)
                (**vertexNodes)[i] = node;
            if (!store (p.x, p.y, flag, contourStart)) {
                releaseAll ();
                return false;
            }
            if (phi == 0.0)
                continue;
            const int n = ArcStepsPerCircle (r);
            const double step = 2.0 * Pi / n;
            const double a0 = std::atan2 (p.y - o.y, p.x - o.x);
            const double sign = phi > 0.0 ? 1.0 : -1.0;
            const double span = std::min (std::fabs (phi), 2.0 * Pi);
            // Arc points fall on whole multiples of step, not on steps from a0, and k0 is the
            // first multiple beyond a0 in the arc's direction. For example, step 10°, a0 = 25° and
            // phi = +30° give points at 30°, 40° and 50°; 55° reaches the span and q follows.
            double k0 = phi > 0.0 ? std::floor (a0 / step) + 1.0 : std::ceil (a0 / step) - 1.0;
            for (int s = 0; s <= n; ++s) {
                const double a = (k0 + sign * s) * step;
                const double along = (a - a0) * sign;
                if (along >= span - 1e-12)
                    break;
                if (along <= 1e-12)
                    continue;
                const double px = o.x + r * std::cos (a), py = o.y + r * std::sin (a);
                const double dPrev = std::hypot (px - (**x)[node - 1], py - (**y)[node - 1]);
                // Skips a point that coincides with the previous node or with the arc's end q.
                if (dPrev < 1e-12 || std::hypot (px - q.x, py - q.y) < 1e-12)
                    continue;
                if (!store (px, py, PolyNode_OnArc, contourStart)) {
                    releaseAll ();
                    return false;
                }
            }
        }
        if (vertexNodes != nullptr)
            (**vertexNodes)[closing] = node;
        if (!store (v[closing].x, v[closing].y, PolyNode_Closing, contourStart)) {
            releaseAll ();
            return false;
        }
    }
    *count = node;
    if (lastEnd != nullptr)
        *lastEnd = nContours > 0 ? static_cast<int> (ends[nContours]) : 0;
    return true;
}

double GetPolygonArea (PolyCalc mode, int nCoords, API_Coord** coords, int nSubPolys, int** ends, int nArcs,
                       API_PolyArc** arcs)
{
    if (nSubPolys < 1 || coords == nullptr || ends == nullptr)
        return 0.0;
    // Never read past the handles, whatever the counts say.
    const GSSize lastCoord = std::min<GSSize> (nCoords, HandleCount (coords) - 1);
    // Counts never read past the handles, whatever the counts passed in say.
    const int contours = static_cast<int> (std::min<GSSize> (nSubPolys, HandleCount (ends) - 1));
    const int arcCount =
        arcs != nullptr ? static_cast<int> (std::min<GSSize> (std::max (nArcs, 0), HandleCount (arcs))) : 0;
    const API_Coord* c = *coords;
    const int* e = *ends;
    std::vector<double> areas;
    for (int k = 1; k <= contours; ++k) {
        const int from = e[k - 1] + 1, to = e[k];
        double sum = 0.0;
        // A contour with inconsistent ends still adds an area of 0, so later contours keep their
        // place.
        if (from >= 1 && to > from && to <= lastCoord) {
            for (int i = from; i < to; ++i) {
                const API_Coord& p = c[i];
                const API_Coord& q = c[i + 1];
                // Trapezoid form of the shoelace sum. For example, the square (0,0), (1,0), (1,1),
                // (0,1) gives 0 + 1 + 0 + 0 = 1.
                sum += (q.y - p.y) * (q.x + p.x) / 2.0;
                for (int a = 0; a < arcCount; ++a) {
                    if ((*arcs)[a].begIndex != i)
                        continue;
                    const double phi = (*arcs)[a].arcAngle;
                    API_Coord o;
                    if (Geometry::ArcGetOrigo (&p, &q, phi, &o)) {
                        const double r = std::hypot (q.x - o.x, q.y - o.y);
                        // Adds the circular segment between the chord and the arc, with the sign
                        // of phi.
                        sum += r * r * (phi - std::sin (phi)) / 2.0;
                    }
                    break;
                }
            }
        }
        areas.push_back (std::fabs (sum));
    }
    if (areas.empty ())
        return 0.0;
    double others = 0.0;
    for (size_t k = 1; k < areas.size (); ++k)
        others += areas[k];
    switch (mode) {
        case PolyCalc_FirstContour:
            return areas[0];
        case PolyCalc_WithoutHoles:
            // For example, an outer contour of 10 with holes of 2 and 3 gives 5. An unknown mode
            // gives 0.
            return areas[0] - others;
        case PolyCalc_HolesOnly:
            return others;
        default:
            return 0.0;
    }
}

int GetLargestPolygonIndex (Geometry::CustomMultiIrregularPolygon2D const& polygons)
{
    // −1 only when the list is empty. When no polygon has a positive signed area, index 0 is
    // returned.
    if (polygons.IsEmpty ())
        return -1;
    double largest = 0.0;
    int index = 0;
    for (UInt32 i = 0; i < polygons.GetSize (); ++i) {
        const double area = polygons[i].CalcSignedArea ();
        if (area > largest) {
            largest = area;
            index = static_cast<int> (i);
        }
    }
    return index;
}

void GetIrregularPolygonInsidePoint (Geometry::CustomIrregularPolygon2D const& polygon, double& x, double& y)
{
    if (polygon.IsEmpty ())
        return;
    const API_Box box = polygon.GetBoundBox ();
    API_Coord c = {(box.xMin + box.xMax) / 2.0, (box.yMin + box.yMax) / 2.0};
    const API_Coord directions[2] = {{1.0, 0.0}, {0.0, 1.0}};
    // Starts at the box centre. When that is not inside, it moves to the midpoint of the first
    // piece a horizontal line cuts, and then likewise with a vertical line. The candidate after
    // the vertical cut is returned without a further test.
    for (const API_Coord& dir : directions) {
        if (polygon.GetPosition (c) == Geometry::PolyPosition::Inside)
            break;
        GS::Array<Geometry::Sector> pieces;
        polygon.CutWithLine (c, dir, pieces);
        if (!pieces.IsEmpty ())
            c = {(pieces[0].c1.x + pieces[0].c2.x) / 2.0, (pieces[0].c1.y + pieces[0].c2.y) / 2.0};
    }
    x = c.x;
    y = c.y;
}

GSErrCode GetPolygonsShapePrims (API_PrimElement const* prim, void const* par1, void const* par2, void const* par3)
{
    // Returns NoError in every case, so the drawing walk never stops. Outside GetElemPolgons there
    // is no target and primitives are ignored.
    if (actPolygons == nullptr || prim == nullptr)
        return NoError;
    const API_Coord* coords = static_cast<const API_Coord*> (par1);
    const API_PolyArc* arcs = static_cast<const API_PolyArc*> (par3);
    Geometry::CustomIrregularPolygon2D polygon;
    switch (prim->header.typeID) {
        case API_PrimPolyID:
            if (coords == nullptr || par2 == nullptr)
                break;
            if (Geometry::CustomIrregularPolygon2D::Create (
                    Geometry::PolyFlags_MemoForm, prim->poly.nCoords, coords, arcs != nullptr ? prim->poly.nArcs : 0,
                    arcs, prim->poly.nSubPolys, static_cast<const Int32*> (par2), polygon) == NoError)
                actPolygons->Push (polygon);
            break;
        case API_PrimCtrl_ClearID:
            // A clear primitive empties the polygons gathered so far.
            actPolygons->Clear ();
            break;
        case API_PrimPLineID: {
            const Int32 n = prim->pline.nCoords;
            if (!pLineAsPolygon || coords == nullptr || n < 2)
                break;
            // Only a polyline whose last point matches its first within 1e-5 becomes a polygon.
            if (std::fabs (coords[n].x - coords[1].x) > 1e-5 || std::fabs (coords[n].y - coords[1].y) > 1e-5)
                break;
            // One contour over coordinates 1..n, in memo form.
            const Int32 ends[2] = {0, n};
            if (Geometry::CustomIrregularPolygon2D::Create (Geometry::PolyFlags_MemoForm, n, coords,
                                                            arcs != nullptr ? prim->pline.nArcs : 0, arcs, 1, ends,
                                                            polygon) == NoError)
                actPolygons->Push (polygon);
            break;
        }
        default:
            break;
    }
    return NoError;
}

void GetElemPolgons (API_Guid const& elem, Geometry::CustomMultiIrregularPolygon2D& polygons, bool lineAsPolygon)
{
    // The callback reaches the list only through these shared values, so they must be set before
    // the walk.
    actPolygons = &polygons;
    pLineAsPolygon = lineAsPolygon;
    API_Elem_Head head;
    Zero (head);
    head.guid = elem;
    ACAPI_DrawingPrimitive_ShapePrims (head, GetPolygonsShapePrims);
    // The list belongs to the caller: no pointer to it is kept once the drawing has been read.
    actPolygons = nullptr;
}

void DecreaseCoordinates (API_ElementMemo* memo, double dz)
{
    if (memo == nullptr)
        return;
    const GSSize heights = HandleCount (memo->meshPolyZ);
    // meshPolyZ starts at entry 1, and the level coordinates start at 0.
    for (GSSize i = 1; i < heights; ++i)
        (*memo->meshPolyZ)[i] -= dz;
    const GSSize levels = HandleCount (memo->meshLevelCoords);
    for (GSSize i = 0; i < levels; ++i)
        (*memo->meshLevelCoords)[i].c.z -= dz;
}

void CreateConvexHullFromPoints (GS::Array<API_Coord3D>& points)
{
    const UInt32 n = points.GetSize ();
    if (n == 0)
        return;
    // The pivot is the lowest point, and the leftmost of those on a tie.
    UInt32 pivot = 0;
    for (UInt32 i = 1; i < n; ++i)
        if (points[i].y < points[pivot].y || (points[i].y == points[pivot].y && points[i].x < points[pivot].x))
            pivot = i;
    std::swap (points[0], points[pivot]);
    convHull_p0 = points[0];
    if (n > 1)
        std::qsort (points.Vector ().data () + 1, n - 1, sizeof (API_Coord3D), convexHullCompare);
    // The sort and the pivot move also apply to a two-point input, which returns here.
    if (n < 2)
        return;

    // Of each run of points collinear with the pivot keep only the farthest.
    UInt32 m = 1;
    for (UInt32 i = 1; i < n; ++i) {
        while (i < n - 1 && orientation (convHull_p0, points[i], points[i + 1]) == 0)
            ++i;
        points[m++] = points[i];
    }
    points.SetSize (m);
    if (m < 3)
        return;

    GS::Array<API_Coord3D> stack;
    stack.Push (points[0]);
    stack.Push (points[1]);
    stack.Push (points[2]);
    for (UInt32 i = 3; i < m; ++i) {
        // Pops until the turn to the new point is counterclockwise; collinear middle points are
        // dropped as well. The hull ends up counterclockwise from the pivot, replacing the input.
        while (stack.GetSize () > 1 && orientation (nextToTop (stack), stack.GetLast (), points[i]) != 1)
            stack.Pop ();
        stack.Push (points[i]);
    }
    points = stack;
}

double Get3DVolume (API_Elem_Head const& head)
{
    API_ElemInfo3D info;
    Zero (info);
    // Bodies run from fbody to lbody; no 3D data gives 0.
    if (ACAPI_ModelAccess_Get3DInfo (head, &info) != NoError || info.fbody < 1 || info.lbody < info.fbody)
        return 0.0;
    double sum = 0.0;
    for (Int32 body = info.fbody; body <= info.lbody; ++body) {
        API_Component3D comp;
        Zero (comp);
        comp.header.typeID = API_BodyID;
        comp.header.index = body;
        if (ACAPI_ModelAccess_GetComponent (&comp) != NoError)
            continue;
        const Int32 nPgon = comp.body.nPgon;
        for (Int32 ip = 1; ip <= nPgon; ++ip) {
            Zero (comp);
            comp.header.typeID = API_PgonID;
            comp.header.index = ip;
            comp.header.bodyIndex = body;
            if (ACAPI_ModelAccess_GetComponent (&comp) != NoError)
                continue;
            const API_PgonType pgon = comp.pgon;
            API_Coord3D normal = {0.0, 0.0, 0.0};
            Zero (comp);
            comp.header.typeID = API_VectID;
            comp.header.index = std::abs (pgon.ivect);
            comp.header.bodyIndex = body;
            if (ACAPI_ModelAccess_GetComponent (&comp) == NoError) {
                normal = Normalised ({comp.vect.x, comp.vect.y, comp.vect.z});
                // A negative vector index means the polygon faces the other way.
                if (pgon.ivect < 0)
                    normal = {-normal.x, -normal.y, -normal.z};
            }
            // The normal stays zero when the vector could not be read. The edge walk runs only
            // when no decomposition exists.
            if (!DecomposedVolume (body, ip, normal, sum))
                EdgeWalkVolume (body, pgon, sum);
        }
    }
    // The signed contributions may sum negative depending on the winding, hence the absolute
    // value.
    return std::fabs (sum);
}

// ---- Section views -----------------------------------------------------------------------------

namespace {

// First point index of the segment the window shows on the section line.
UInt32 SectionPointIndex (API_Element const* element, API_ElementMemo const* memo, API_WindowInfo const* window)
{
    // Other windows use the first segment. For an interior elevation window, the main coordinates
    // of the segments before window->index are counted, with the index clamped to 0..nSegments.
    if (window == nullptr || window->typeID != APIWind_InteriorElevationID || memo->sectionSegments == nullptr)
        return 0;
    const UInt32 nSegments = element->header.type.typeID == API_InteriorElevationID
                                 ? element->interiorElevation.nSegments
                                 : element->cutPlane.nSegments;
    const UInt32 shown = std::min (static_cast<UInt32> (std::max (window->index, 0)), nSegments);
    UInt32 k = 0;
    for (UInt32 s = 0; s < shown; ++s)
        k += memo->sectionSegments[s].nMainCoord;
    return k;
}

}  // namespace

bool IsSectionLeftDir (API_Element const* element, API_ElementMemo const* memo, API_WindowInfo const* window)
{
    if (element == nullptr || memo == nullptr || memo->sectionMainCoords == nullptr ||
        memo->sectionRefCoords == nullptr || memo->nSectionRefCoords < 2)
        return false;
    const UInt32 k = SectionPointIndex (element, memo, window);
    if (static_cast<UInt64> (k) + 1 >= memo->nSectionMainCoords)
        return false;
    const API_Coord& a = memo->sectionMainCoords[k];
    const API_Coord& b = memo->sectionMainCoords[k + 1];
    const API_Coord& m = memo->sectionRefCoords[1];
    // Positive cross product: the reference point lies to the left of the direction from a to b.
    return (b.x - a.x) * (m.y - a.y) - (m.x - a.x) * (b.y - a.y) > 0.0;
}

void TransformCoordinateToProjectedView (double x, double y, double z, double* viewX, double* viewY)
{
    API_DatabaseInfo current;
    Zero (current);
    if (ACAPI_Database_GetCurrentDatabase (&current) != NoError)
        return;
    if (current.typeID != APIDb_SectionID && current.typeID != APIDb_ElevationID &&
        current.typeID != APIDb_InteriorElevationID)
        return;
    // Outside a section, elevation or interior elevation with a linked element, the outputs are
    // left untouched.
    if (current.linkedElement == APINULLGuid)
        return;

    API_WindowInfo window;
    Zero (window);
    ACAPI_Window_GetCurrentWindow (&window);
    // The section's element and its memo are read in the floor plan; the memo goes before the view
    // comes back.
    const HostOwners::FloorPlanDatabase floorPlan;

    API_Element element;
    Zero (element);
    element.header.guid = current.linkedElement;
    HostOwners::ElemMemo owned;
    // owned is declared after floorPlan, so its memo is disposed before floorPlan is destroyed.
    API_ElementMemo& memo = *owned;
    if (ACAPI_Element_Get (&element) == NoError &&
        ACAPI_Element_GetMemo (element.header.guid, &memo, APIMemoMask_All) == NoError &&
        memo.sectionMainCoords != nullptr) {
        const UInt32 k = SectionPointIndex (&element, &memo, &window);
        if (static_cast<UInt64> (k) + 1 < memo.nSectionMainCoords) {
            const bool left = IsSectionLeftDir (&element, &memo, &window);
            const Geometry::Sector sector = {memo.sectionMainCoords[k], memo.sectionMainCoords[k + 1]};
            const API_Coord p0 = Geometry::CoordProjSector ({0.0, 0.0}, sector);
            const API_Coord p = Geometry::CoordProjSector ({x, y}, sector);
            const double dx = sector.c2.x - sector.c1.x, dy = sector.c2.y - sector.c1.y;
            const double len = std::hypot (dx, dy);
            // Signed distance of p from the projected origin along a → b. For example, the sector
            // (0,0)–(10,0) and the point (3,5) give 3.
            const double along = len > 0.0 ? (dx * (p.x - p0.x) + dy * (p.y - p0.y)) / len : 0.0;
            double vx = std::hypot (p.x - p0.x, p.y - p0.y);
            const bool behind = along < -1e-5;
            // The horizontal view coordinate is mirrored between the two section directions. In
            // the example, 3 stays 3 for a left section and becomes −3 otherwise.
            if (left ? behind : !behind)
                vx = -vx;
            if (viewX != nullptr)
                *viewX = vx;
            if (viewY != nullptr)
                *viewY = z;
        }
    }
}

}  // namespace ZEVUzid
