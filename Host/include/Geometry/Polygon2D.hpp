// Plane polygons of the host's geometry library: irregular polygons with holes and arcs, lists of them,
// the C-style polygon data, and the arc and sector helpers around them.
#ifndef GEOMETRY_POLYGON2D_HPP
#define GEOMETRY_POLYGON2D_HPP

#include <vector>

#include "API_Geometry.h"
#include "GSRoot/Array.hpp"
#include "GSRoot/Types.hpp"

namespace Geometry {

// Creation and copy flags. 61 is the memo form: entry 0 of the coordinates and contour ends is unused,
// each contour repeats its first point at its end, arcs name the indexes of their edge's end points.
constexpr Int32 PolyFlags_DummyFirstEntry = 1;
constexpr Int32 PolyFlags_ClosedContours = 4;
constexpr Int32 PolyFlags_ArcsByIndex = 8;
constexpr Int32 PolyFlags_KeepOrientation = 16;
constexpr Int32 PolyFlags_KeepVertices = 32;
constexpr Int32 PolyFlags_MemoForm = 61;

// A straight piece between two points.
struct Sector {
    API_Coord c1;
    API_Coord c2;
};

// Where a point lies relative to a polygon.
enum class PolyPosition { Outside, OnEdge, Inside };

// Polygon of any number of contours (the first the outline, the others holes); every edge may be an arc.
class CustomIrregularPolygon2D {
public:
    struct Vertex {
        API_Coord c;
        double arcToNext;  // signed angle of the edge to the next vertex; 0 for a straight edge
    };

    CustomIrregularPolygon2D () = default;

    // Builds a polygon from memo-form arrays: coords[1..nCoords], ends[0..nContours] (ends[0] = 0),
    // arcs[0..nArcs-1]. Fails (and leaves result unchanged) on counts that do not fit together.
    static GSErrCode Create (Int32 flags, Int32 nCoords, const API_Coord* coords, Int32 nArcs, const API_PolyArc* arcs,
                             Int32 nContours, const Int32* ends, CustomIrregularPolygon2D& result);

    // The polygon in memo form: coords with an unused entry 0, ends with entry 0 = 0, arcs.
    void CopyPolygonData (Int32 flags, GS::Array<API_Coord>& coords, GS::Array<API_PolyArc>& arcs,
                          GS::Array<Int32>& ends) const;

    bool IsEmpty () const { return contours.empty (); }
    UInt32 GetContourNum () const { return static_cast<UInt32> (contours.size ()); }

    // Area with arcs; positive for counter-clockwise outlines, holes count with their own sign.
    double CalcSignedArea () const;
    API_Box GetBoundBox () const;
    // eps: the distance within which a point counts as lying on an edge.
    PolyPosition GetPosition (const API_Coord& c, double eps = 1e-9) const;
    // The pieces of the infinite line through origin along dir that run through the polygon's inside (not
    // along its edges), in order along dir.
    void CutWithLine (const API_Coord& origin, const API_Coord& dir, GS::Array<Sector>& pieces) const;

protected:
    std::vector<std::vector<Vertex>> contours;

private:
    std::vector<std::vector<API_Coord>> Flattened () const;
};

// A polygon whose outline and holes do not cross (the host checks this; the stand-in trusts its input).
class CustomPolygon2D : public CustomIrregularPolygon2D {
public:
    CustomPolygon2D () = default;
    explicit CustomPolygon2D (const CustomIrregularPolygon2D& p) : CustomIrregularPolygon2D (p) {}
};

// A list of irregular polygons.
class CustomMultiIrregularPolygon2D {
public:
    void Push (const CustomIrregularPolygon2D& p) { items.push_back (p); }
    void Clear () { items.clear (); }
    UInt32 GetSize () const { return static_cast<UInt32> (items.size ()); }
    bool IsEmpty () const { return items.empty (); }
    const CustomIrregularPolygon2D& operator[] (UInt32 i) const { return items[i]; }
    CustomIrregularPolygon2D& operator[] (UInt32 i) { return items[i]; }

private:
    std::vector<CustomIrregularPolygon2D> items;
};

// C-style polygon data: handles in memo form, counts, a status word and the bounding box.
constexpr UInt32 Polygon2DData_BoxKnown = 1;
constexpr UInt32 Polygon2DData_Oriented = 2;

struct Polygon2DData {
    UInt32 status;
    Int32 nVertices;  // points after entry 0 (closing points included)
    API_Coord** vertices;
    Int32 nArcs;
    API_PolyArc** arcs;
    Int32 nContours;
    UInt32** contourEnds;  // entry 0 is 0
    API_Box boundBox;
};

void InitPolygon2DData (Polygon2DData* data);
void FreePolygon2DData (Polygon2DData* data);
GSErrCode ConvertPolygon2DToPolygon2DData (Polygon2DData& data, const CustomIrregularPolygon2D& polygon);
GSErrCode GetPolygon2DDataBoundBox (const Polygon2DData& data, API_Box* box);
// Outline counter-clockwise, holes clockwise (arcs follow their edges).
GSErrCode OrientPolygon2DData (Polygon2DData* data);

// Centre of the arc from begC to endC turning by angle (counter-clockwise when positive); false for a
// degenerate chord or angle.
bool ArcGetOrigo (const API_Coord* begC, const API_Coord* endC, double angle, API_Coord* origo);
// Index of the arc that starts at vertex begIndex, -1 when none does.
Int32 FindArc (const API_PolyArc* arcs, Int32 nArcs, Int32 begIndex);
// Projection of c onto the line of the sector.
API_Coord CoordProjSector (const API_Coord& c, const Sector& s);

}  // namespace Geometry

#endif
