// ZEVUzid geometry: element polygons between the memo form and the polygon classes, polygons with
// arcs flattened into point lists, areas, a convex hull, the volume of an element's 3D body, the
// polygons of an element's drawing, points inside polygons and projections into section views.
// All coordinates are in metres in the plan's coordinate system.
#ifndef ZEVUZIDGEOMETRY_HPP
#define ZEVUZIDGEOMETRY_HPP

#include "ACAPinc.h"
#include "Geometry/Polygon2D.hpp"
#include "TypVektor.hpp"

// ---- Linked point buffers ----------------------------------------------------------------------

struct chainPoly {
    chainPoly* next;
    Int32 count;
    API_Coord* points;  // count points, host memory
    double xMin;
    double yMin;
    double xMax;
    double yMax;
};

// A node with a buffer of count points; it follows previous when that is given. Null when count is
// negative or memory runs out (previous is then left as it was).
chainPoly* CreateNextPoly (chainPoly* previous, int count);
void FreeChainPolys (chainPoly* first);
void SetBoundBox (chainPoly* poly, double& x, double& y);
void AddToBoundBox (chainPoly* poly, double& x, double& y);

// ---- Convex hull pieces ------------------------------------------------------------------------

// Pivot of the hull's sort (the lowest point, then the leftmost).
extern API_Coord3D convHull_p0;

// 1 counter-clockwise, -1 clockwise, 0 collinear (in the plane).
int orientation (API_Coord3D p, API_Coord3D q, API_Coord3D r);
double distSq (API_Coord3D p, API_Coord3D q);
// The element below the top of a stack kept in an array of at least two elements.
API_Coord3D nextToTop (GS::Array<API_Coord3D>& stack);
// qsort order around convHull_p0: by turning direction, collinear points nearer first.
int convexHullCompare (void const* a, void const* b);

namespace ZEVUzid {

// How GetPolygonArea combines the contours' areas.
enum PolyCalc {
    PolyCalc_FirstContour = 0,  // the outline only
    PolyCalc_WithoutHoles = 1,  // the outline minus every other contour
    PolyCalc_HolesOnly = 2      // the sum of every contour but the first
};

// Node flags of GetPolyNodes.
constexpr short PolyNode_Vertex = 15;
constexpr short PolyNode_OnArc = 79;    // a point placed on an arc, or an arc start where the outline is tangent
constexpr short PolyNode_Spike = 64;    // added: the outline turns back on itself here
constexpr short PolyNode_Closing = -1;  // 0xFFFF: the closing point of a contour

// Used while collecting drawing polygons.
extern Geometry::CustomMultiIrregularPolygon2D* actPolygons;
extern bool pLineAsPolygon;

// ---- Polygon conversions -----------------------------------------------------------------------

// On failure (no polygon in the memo, inconsistent handles) the target is left as it was.
void ConvertMemoToPolygon2D (API_ElementMemo const& memo, Geometry::Polygon2DData& data);
void ConvertMemoToPolygon2D (API_ElementMemo const& memo, Geometry::CustomIrregularPolygon2D& polygon);
void ConvertMemoAdditionalToPolygon2D (API_ElementMemo const& memo, Geometry::CustomIrregularPolygon2D& polygon);
// Replaces the memo's coordinate, contour-end and arc handles by the polygon's; counts go to *poly when given.
// Returns false (memo untouched) when memory runs out.
bool ConvertPolygon2DToMemoPolygon (Geometry::CustomPolygon2D const& polygon, API_ElementMemo* memo, API_Polygon* poly);
bool ConvertPolygon2DToMemoPolygon (Geometry::CustomIrregularPolygon2D const& polygon, API_ElementMemo* memo,
                                    API_Polygon* poly);

// ---- Points, areas, polygons -------------------------------------------------------------------

// Flattens the polygon (arcs become points no more than 5 mm from the arc) into node handles that the
// function allocates and the caller releases: x, y and flags (node i at index i, from 0), and, when
// vertexNodes is given, the node index of every vertex of the data (indexed like the data's vertices).
// *count is the starting capacity on entry and the node count on return; *lastEnd the last contour end.
bool GetPolyNodes (Geometry::Polygon2DData const* data, double*** x, double*** y, short*** flags, int* count,
                   int*** vertexNodes, int* lastEnd);
// Stores a node at index, growing the handles first when needed; when growing fails all three
// handles are released (set to null) and *capacity becomes 0.
void StorePolyPoint (double x, double y, short flag, double*** xs, double*** ys, short*** flags, int* capacity,
                     int index);
// Area of a memo polygon with arcs (contours as absolute areas, combined by mode; other modes give 0).
double GetPolygonArea (PolyCalc mode, int nCoords, API_Coord** coords, int nSubPolys, int** ends, int nArcs,
                       API_PolyArc** arcs);
// The first polygon with the largest positive signed area; 0 when none is positive, -1 for an empty list.
int GetLargestPolygonIndex (Geometry::CustomMultiIrregularPolygon2D const& polygons);
// A point inside the polygon (x, y untouched for an empty polygon).
void GetIrregularPolygonInsidePoint (Geometry::CustomIrregularPolygon2D const& polygon, double& x, double& y);
// Appends the filled polygons of the element's drawing (and closed polylines when lineAsPolygon is set).
void GetElemPolgons (API_Guid const& elem, Geometry::CustomMultiIrregularPolygon2D& polygons, bool lineAsPolygon);
GSErrCode GetPolygonsShapePrims (API_PrimElement const* prim, void const* par1, void const* par2, void const* par3);
// Lowers the memo's per-point heights and level points by dz.
void DecreaseCoordinates (API_ElementMemo* memo, double dz);

// Replaces the points by their convex hull in the plane, counter-clockwise from the lowest point.
void CreateConvexHullFromPoints (GS::Array<API_Coord3D>& points);
// Volume of the element's 3D body in cubic metres; 0 when it has none.
double Get3DVolume (API_Elem_Head const& head);

// ---- Section views -----------------------------------------------------------------------------

// Whether the section's reference point lies left of the segment the window shows.
bool IsSectionLeftDir (API_Element const* element, API_ElementMemo const* memo, API_WindowInfo const* window);
// Plan point (x, y) at height z in the coordinates of the current section, elevation or interior
// elevation view; the outputs stay untouched in any other view.
void TransformCoordinateToProjectedView (double x, double y, double z, double* viewX, double* viewY);

}  // namespace ZEVUzid

#endif
