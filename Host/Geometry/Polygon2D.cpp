// Stand-in of the host's plane polygon library: only what the add-on's geometry helpers use.
#include "Geometry/Polygon2D.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "APIdefs_Base.h"
#include "GSRoot/Memory.hpp"

namespace Geometry {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr GSErrCode ErrBadPolygon = static_cast<GSErrCode> (0x81060002u);

// Two-dimensional cross product, positive when b lies counter-clockwise of a.
double Cross (const API_Coord& a, const API_Coord& b)
{
    return a.x * b.y - a.y * b.x;
}
API_Coord Sub (const API_Coord& a, const API_Coord& b)
{
    return {a.x - b.x, a.y - b.y};
}
double Dist (const API_Coord& a, const API_Coord& b)
{
    return std::hypot (a.x - b.x, a.y - b.y);
}

// The projection parameter is clamped to [0, 1], so points beyond an end measure to that end, and
// a zero-length segment measures to a.
double SegmentDistance (const API_Coord& c, const API_Coord& a, const API_Coord& b)
{
    API_Coord ab = Sub (b, a);
    double len2 = ab.x * ab.x + ab.y * ab.y;
    double t = len2 > 0.0 ? ((c.x - a.x) * ab.x + (c.y - a.y) * ab.y) / len2 : 0.0;
    t = std::max (0.0, std::min (1.0, t));
    return Dist (c, {a.x + t * ab.x, a.y + t * ab.y});
}

// Angle of v measured from the start angle in the arc's turning direction, in [0, 2π).
double AngleFrom (double start, double v, double sign)
{
    // Example in degrees: start 170 and v -170 with sign +1 give -340, which fmod keeps and the
    // correction lifts to 20.
    double d = (v - start) * sign;
    d = std::fmod (d, 2.0 * Pi);
    if (d < 0.0)
        d += 2.0 * Pi;
    return d;
}

bool OnArc (const API_Coord& c, const API_Coord& p, const API_Coord& q, double angle, double eps)
{
    API_Coord o;
    // An arc whose centre cannot be found, because its ends coincide or its angle is near zero, is
    // tested as the straight segment.
    if (!ArcGetOrigo (&p, &q, angle, &o))
        return SegmentDistance (c, p, q) <= eps;
    double r = Dist (p, o);
    // The point must lie within eps of the circle before its angle is checked.
    if (std::fabs (Dist (c, o) - r) > eps)
        return false;
    double sign = angle > 0.0 ? 1.0 : -1.0;
    double a0 = std::atan2 (p.y - o.y, p.x - o.x);
    double ac = AngleFrom (a0, std::atan2 (c.y - o.y, c.x - o.x), sign);
    // eps / r turns the distance tolerance into an angle at radius r; points within eps of either
    // end also count, which covers angles that wrap near 0.
    return ac <= std::fabs (angle) + eps / r || Dist (c, p) <= eps || Dist (c, q) <= eps;
}

// Reverses a contour while keeping vertex 0 first: w is v0, v(n-1), ..., v1, and each edge takes
// the negated arc of the edge it retraces. For n = 3, w[0] gets -v[2].arcToNext, the edge v2 to v0
// run backwards.
std::vector<CustomIrregularPolygon2D::Vertex> Reversed (const std::vector<CustomIrregularPolygon2D::Vertex>& v)
{
    size_t n = v.size ();
    std::vector<CustomIrregularPolygon2D::Vertex> w (n);
    for (size_t j = 0; j < n; ++j) {
        w[j].c = v[(n - j) % n].c;
        w[j].arcToNext = -v[(2 * n - j - 1) % n].arcToNext;
    }
    return w;
}

// Shoelace sum over the chords plus, for each arc, the circular segment area r^2 (phi - sin phi) /
// 2, whose sign follows phi; counter-clockwise contours come out positive.
double ContourSignedArea (const std::vector<CustomIrregularPolygon2D::Vertex>& v)
{
    double sum = 0.0;
    for (size_t i = 0; i < v.size (); ++i) {
        const API_Coord& p = v[i].c;
        const API_Coord& q = v[(i + 1) % v.size ()].c;
        sum += Cross (p, q) / 2.0;
        double phi = v[i].arcToNext;
        API_Coord o;
        if (phi != 0.0 && ArcGetOrigo (&p, &q, phi, &o)) {
            double r = Dist (q, o);
            sum += r * r * (phi - std::sin (phi)) / 2.0;
        }
    }
    return sum;
}

}  // namespace

// Coordinates are read 1-based and ends[0] is ignored. Contour k takes coords[prev+1 ..
// ends[k]-1], and the point at ends[k] closes it, so it is not stored. An arc attaches to the
// contour that holds its begIndex, at position begIndex - prev - 1.
GSErrCode CustomIrregularPolygon2D::Create (Int32 /*flags*/, Int32 nCoords, const API_Coord* coords, Int32 nArcs,
                                            const API_PolyArc* arcs, Int32 nContours, const Int32* ends,
                                            CustomIrregularPolygon2D& result)
{
    if (nCoords < 0 || nArcs < 0 || nContours < 0)
        return ErrBadPolygon;
    if (nContours > 0 && (coords == nullptr || ends == nullptr))
        return ErrBadPolygon;
    if (nArcs > 0 && arcs == nullptr)
        return ErrBadPolygon;
    std::vector<std::vector<Vertex>> built;
    Int32 prev = 0;
    for (Int32 k = 1; k <= nContours; ++k) {
        Int32 end = ends[k];
        // Each contour needs at least one stored vertex and must end inside the coordinate range.
        if (end - prev < 2 || end > nCoords)
            return ErrBadPolygon;
        std::vector<Vertex> contour;
        for (Int32 i = prev + 1; i < end; ++i)
            contour.push_back ({coords[i], 0.0});
        for (Int32 a = 0; a < nArcs; ++a) {
            Int32 b = arcs[a].begIndex;
            if (b > prev && b < end)
                contour[static_cast<size_t> (b - prev - 1)].arcToNext = arcs[a].arcAngle;
        }
        built.push_back (contour);
        prev = end;
    }
    // Checked after all contours, when prev is the last end: an arc starting outside [1, prev)
    // fails the whole call.
    for (Int32 a = 0; a < nArcs; ++a)
        if (arcs[a].begIndex < 1 || arcs[a].begIndex >= prev)
            return ErrBadPolygon;
    // result is replaced only on success.
    result.contours = std::move (built);
    return NoError;
}

// Writes the 1-based layout that Create reads: a dummy point at index 0 and ends[0] = 0, then each
// contour's vertices followed by a copy of its first point, whose index becomes the contour's end.
// A square gives six coordinates and ends {0, 5}, and an arc on its last vertex ends at the
// closing copy.
void CustomIrregularPolygon2D::CopyPolygonData (Int32 /*flags*/, GS::Array<API_Coord>& coords,
                                                GS::Array<API_PolyArc>& arcs, GS::Array<Int32>& ends) const
{
    coords.Clear ();
    arcs.Clear ();
    ends.Clear ();
    coords.Push ({0.0, 0.0});
    ends.Push (0);
    for (const std::vector<Vertex>& contour : contours) {
        Int32 first = static_cast<Int32> (coords.GetSize ());
        for (size_t i = 0; i < contour.size (); ++i) {
            Int32 idx = static_cast<Int32> (coords.GetSize ());
            coords.Push (contour[i].c);
            if (contour[i].arcToNext != 0.0)
                arcs.Push ({idx, idx + 1, contour[i].arcToNext});
        }
        coords.Push (coords[static_cast<UIndex> (first)]);
        ends.Push (static_cast<Int32> (coords.GetSize ()) - 1);
    }
}

double CustomIrregularPolygon2D::CalcSignedArea () const
{
    double sum = 0.0;
    for (const auto& c : contours)
        sum += ContourSignedArea (c);
    return sum;
}

API_Box CustomIrregularPolygon2D::GetBoundBox () const
{
    // A polygon with no contours yields this all-zero box.
    API_Box box = {0.0, 0.0, 0.0, 0.0};
    bool first = true;
    // Flattened points are used so that arc bulges widen the box, to within the one-degree chord
    // approximation.
    for (const auto& contour : Flattened ())
        for (const API_Coord& c : contour) {
            if (first) {
                box = {c.x, c.y, c.x, c.y};
                first = false;
            }
            box.xMin = std::min (box.xMin, c.x);
            box.yMin = std::min (box.yMin, c.y);
            box.xMax = std::max (box.xMax, c.x);
            box.yMax = std::max (box.yMax, c.y);
        }
    return box;
}

// Each contour as a closed point list (first point not repeated), arcs cut into pieces of at most 1°.
std::vector<std::vector<API_Coord>> CustomIrregularPolygon2D::Flattened () const
{
    std::vector<std::vector<API_Coord>> out;
    for (const auto& contour : contours) {
        std::vector<API_Coord> pts;
        for (size_t i = 0; i < contour.size (); ++i) {
            const API_Coord& p = contour[i].c;
            const API_Coord& q = contour[(i + 1) % contour.size ()].c;
            pts.push_back (p);
            double phi = contour[i].arcToNext;
            API_Coord o;
            // Arcs whose centre cannot be found stay straight edges.
            if (phi == 0.0 || !ArcGetOrigo (&p, &q, phi, &o))
                continue;
            double r = Dist (p, o);
            double a0 = std::atan2 (p.y - o.y, p.x - o.x);
            // There are at least two pieces: a 90-degree arc gives n = 90 and adds 89 interior
            // points, and its end arrives as the next vertex. Adding phi * k / n keeps the turning
            // direction.
            int n = std::max (2, static_cast<int> (std::ceil (std::fabs (phi) / (Pi / 180.0))));
            for (int k = 1; k < n; ++k) {
                double a = a0 + phi * k / n;
                pts.push_back ({o.x + r * std::cos (a), o.y + r * std::sin (a)});
            }
        }
        out.push_back (pts);
    }
    return out;
}

PolyPosition CustomIrregularPolygon2D::GetPosition (const API_Coord& c, double eps) const
{
    // Edges are tested exactly first, so a point on a curved boundary reports OnEdge whatever the
    // chord approximation says.
    for (const auto& contour : contours)
        for (size_t i = 0; i < contour.size (); ++i) {
            const API_Coord& p = contour[i].c;
            const API_Coord& q = contour[(i + 1) % contour.size ()].c;
            bool on = contour[i].arcToNext != 0.0 ? OnArc (c, p, q, contour[i].arcToNext, eps)
                                                  : SegmentDistance (c, p, q) <= eps;
            if (on)
                return PolyPosition::OnEdge;
        }
    // Even-odd rule over all contours together, so a point inside a hole makes two crossings and
    // comes out Outside.
    bool inside = false;
    for (const auto& pts : Flattened ())
        for (size_t i = 0, j = pts.size () - 1; i < pts.size (); j = i++) {
            const API_Coord& a = pts[i];
            const API_Coord& b = pts[j];
            // The first test guarantees b.y differs from a.y before the division; the second asks
            // whether the edge crosses the horizontal ray running right from c.
            if ((a.y > c.y) != (b.y > c.y) && c.x < (b.x - a.x) * (c.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    return inside ? PolyPosition::Inside : PolyPosition::Outside;
}

// Collects the parts of the line origin + t * dir that lie inside the polygon, ordered along dir.
void CustomIrregularPolygon2D::CutWithLine (const API_Coord& origin, const API_Coord& dir,
                                            GS::Array<Sector>& pieces) const
{
    pieces.Clear ();
    double len = std::hypot (dir.x, dir.y);
    if (len == 0.0)
        return;
    // A unit direction makes t a distance along the line, so the fixed tolerances below act as
    // lengths.
    API_Coord d = {dir.x / len, dir.y / len};
    std::vector<double> ts;
    for (const auto& pts : Flattened ())
        for (size_t i = 0; i < pts.size (); ++i) {
            const API_Coord& a = pts[i];
            const API_Coord& b = pts[(i + 1) % pts.size ()];
            API_Coord e = Sub (b, a);
            double den = Cross (d, e);
            API_Coord w = Sub (a, origin);
            if (std::fabs (den) < 1e-15) {
                // A parallel edge has no single crossing; a collinear edge adds both ends so it
                // bounds the runs around it.
                if (std::fabs (Cross (w, d)) < 1e-12) {  // the edge lies on the line
                    ts.push_back (w.x * d.x + w.y * d.y);
                    ts.push_back ((b.x - origin.x) * d.x + (b.y - origin.y) * d.y);
                }
                continue;
            }
            // Solving origin + t * d = a + s * e: crossing both sides with d gives s = Cross(w, d)
            // / den, and crossing them with e gives t = Cross(w, e) / den.
            double s = Cross (w, d) / den;  // position on the edge
            if (s < -1e-12 || s > 1.0 + 1e-12)
                continue;
            ts.push_back (Cross (w, e) / den);
        }
    std::sort (ts.begin (), ts.end ());
    auto at = [&] (double t) { return API_Coord {origin.x + t * d.x, origin.y + t * d.y}; };
    bool open = false;
    double start = 0.0, last = 0.0;
    for (size_t i = 0; i + 1 < ts.size (); ++i) {
        // Coincident crossings, such as a vertex shared by two edges, are skipped without moving
        // last.
        if (ts[i + 1] - ts[i] < 1e-12)
            continue;
        // Each gap between consecutive crossings is classed by its midpoint, and a midpoint on the
        // boundary counts as outside. Adjacent inside gaps merge into one piece. Example: a unit
        // square with origin (-1, 0.5) and dir (1, 0) gives t = 1 and 2, midpoint (0.5, 0.5) is
        // inside, and the piece is (0, 0.5) to (1, 0.5).
        bool in = GetPosition (at ((ts[i] + ts[i + 1]) / 2.0)) == PolyPosition::Inside;
        if (in && !open) {
            open = true;
            start = ts[i];
        } else if (!in && open) {
            open = false;
            pieces.Push ({at (start), at (last)});
        }
        last = ts[i + 1];
    }
    if (open)
        pieces.Push ({at (start), at (last)});
}

// ---- C-style polygon data ----------------------------------------------------------------------

void InitPolygon2DData (Polygon2DData* data)
{
    if (data != nullptr)
        std::memset (data, 0, sizeof *data);
}

void FreePolygon2DData (Polygon2DData* data)
{
    if (data == nullptr)
        return;
    // BMKillHandle skips null handles, so partly filled data can be freed; the final reset also
    // clears status and boundBox.
    BMKillHandle (reinterpret_cast<GSHandle*> (&data->vertices));
    BMKillHandle (reinterpret_cast<GSHandle*> (&data->arcs));
    BMKillHandle (reinterpret_cast<GSHandle*> (&data->contourEnds));
    InitPolygon2DData (data);
}

// Fills the three handles with the layout from CopyPolygonData. The counts exclude the dummy slot
// 0, so a square gives nVertices 5 and nContours 1.
GSErrCode ConvertPolygon2DToPolygon2DData (Polygon2DData& data, const CustomIrregularPolygon2D& polygon)
{
    GS::Array<API_Coord> coords;
    GS::Array<API_PolyArc> arcs;
    GS::Array<Int32> ends;
    polygon.CopyPolygonData (PolyFlags_MemoForm, coords, arcs, ends);
    GSHandle v = BMAllocateHandle (static_cast<GSSize> (coords.GetSize () * sizeof (API_Coord)), ALLOCATE_CLEAR, 0);
    // A polygon without arcs still gets a valid handle, because a zero-size request allocates one
    // byte.
    GSHandle a = BMAllocateHandle (static_cast<GSSize> (arcs.GetSize () * sizeof (API_PolyArc)), ALLOCATE_CLEAR, 0);
    GSHandle e = BMAllocateHandle (static_cast<GSSize> (ends.GetSize () * sizeof (UInt32)), ALLOCATE_CLEAR, 0);
    // On any failure all three are released, null ones being skipped, and data is left untouched.
    if (v == nullptr || a == nullptr || e == nullptr) {
        BMKillHandle (&v);
        BMKillHandle (&a);
        BMKillHandle (&e);
        return ErrMemoryFull;
    }
    if (coords.GetSize () > 0)
        std::memcpy (*v, coords.Vector ().data (), coords.GetSize () * sizeof (API_Coord));
    if (arcs.GetSize () > 0)
        std::memcpy (*a, arcs.Vector ().data (), arcs.GetSize () * sizeof (API_PolyArc));
    for (UInt32 i = 0; i < ends.GetSize (); ++i)
        reinterpret_cast<UInt32*> (*e)[i] = static_cast<UInt32> (ends[i]);
    // Old handles are freed only after the new ones are filled, so data stays valid when
    // allocation fails.
    FreePolygon2DData (&data);
    data.vertices = reinterpret_cast<API_Coord**> (v);
    data.arcs = reinterpret_cast<API_PolyArc**> (a);
    data.contourEnds = reinterpret_cast<UInt32**> (e);
    data.nVertices = static_cast<Int32> (coords.GetSize ()) - 1;
    data.nArcs = static_cast<Int32> (arcs.GetSize ());
    data.nContours = static_cast<Int32> (ends.GetSize ()) - 1;
    return NoError;
}

namespace {

GSErrCode DataToPolygon (const Polygon2DData& data, CustomIrregularPolygon2D& polygon)
{
    if (data.nContours > 0 && (data.vertices == nullptr || data.contourEnds == nullptr))
        return ErrBadPolygon;
    if (data.nArcs > 0 && data.arcs == nullptr)
        return ErrBadPolygon;
    GSSize have = data.vertices != nullptr ? BMGetHandleSize (reinterpret_cast<GSConstHandle> (data.vertices)) : 0;
    GSSize haveEnds =
        data.contourEnds != nullptr ? BMGetHandleSize (reinterpret_cast<GSConstHandle> (data.contourEnds)) : 0;
    GSSize haveArcs = data.arcs != nullptr ? BMGetHandleSize (reinterpret_cast<GSConstHandle> (data.arcs)) : 0;
    // Each handle must be large enough for its count before anything is read; vertices and contour
    // ends take count + 1 slots because of the unused index 0.
    if (static_cast<GSSize> ((data.nVertices + 1) * sizeof (API_Coord)) > have && data.nContours > 0)
        return ErrBadPolygon;
    if (static_cast<GSSize> ((data.nContours + 1) * sizeof (UInt32)) > haveEnds && data.nContours > 0)
        return ErrBadPolygon;
    if (static_cast<GSSize> (data.nArcs * sizeof (API_PolyArc)) > haveArcs && data.nArcs > 0)
        return ErrBadPolygon;
    // Slot 0 stays 0, and Create ignores it.
    std::vector<Int32> ends (static_cast<size_t> (std::max (data.nContours, 0)) + 1, 0);
    for (Int32 k = 1; k <= data.nContours; ++k)
        ends[static_cast<size_t> (k)] = static_cast<Int32> ((*data.contourEnds)[k]);
    return CustomIrregularPolygon2D::Create (
        PolyFlags_MemoForm, data.nVertices, data.vertices != nullptr ? *data.vertices : nullptr, data.nArcs,
        data.arcs != nullptr ? *data.arcs : nullptr, data.nContours, ends.data (), polygon);
}

// A subclass that rewrites the contours in place: Orient makes the first contour counter-clockwise
// and later contours clockwise by reversing those whose area has the wrong sign.
class Orienter : public CustomIrregularPolygon2D {
public:
    explicit Orienter (const CustomIrregularPolygon2D& p) : CustomIrregularPolygon2D (p) {}
    void Orient ()
    {
        for (size_t k = 0; k < contours.size (); ++k) {
            double a = ContourSignedArea (contours[k]);
            if ((k == 0 && a < 0.0) || (k > 0 && a > 0.0))
                contours[k] = Reversed (contours[k]);
        }
    }
};

}  // namespace

GSErrCode GetPolygon2DDataBoundBox (const Polygon2DData& data, API_Box* box)
{
    if (box == nullptr)
        return ErrParam;
    CustomIrregularPolygon2D p;
    GSErrCode err = DataToPolygon (data, p);
    if (err != NoError)
        return err;
    // A polygon with no contours has no box and is reported as an error.
    if (p.IsEmpty ())
        return ErrBadPolygon;
    *box = p.GetBoundBox ();
    return NoError;
}

GSErrCode OrientPolygon2DData (Polygon2DData* data)
{
    if (data == nullptr)
        return ErrParam;
    CustomIrregularPolygon2D p;
    GSErrCode err = DataToPolygon (*data, p);
    if (err != NoError)
        return err;
    Orienter o (p);
    o.Orient ();
    // Conversion zeroes the whole struct, so status and boundBox are saved and put back around it.
    UInt32 status = data->status;
    API_Box box = data->boundBox;
    err = ConvertPolygon2DToPolygon2DData (*data, o);
    data->status = status;
    data->boundBox = box;
    return err;
}

// ---- arcs and sectors --------------------------------------------------------------------------

bool ArcGetOrigo (const API_Coord* begC, const API_Coord* endC, double angle, API_Coord* origo)
{
    if (begC == nullptr || endC == nullptr || origo == nullptr)
        return false;
    double c = Dist (*begC, *endC);
    if (c < 1e-12 || std::fabs (angle) < 1e-12)
        return false;
    // d = (c / 2) / tan(angle / 2). The chord (0,0) to (2,0) with angle pi/2 gives d = 1 and
    // centre (1, 1), and a positive angle puts the centre left of the chord. For a half circle,
    // tan grows without bound and d becomes 0, placing the centre at the midpoint.
    double t = std::tan (angle / 2.0);
    double d = std::fabs (t) > 1e15 ? 0.0 : (c / 2.0) / t;  // centre's distance to the chord's midpoint
    API_Coord m = {(begC->x + endC->x) / 2.0, (begC->y + endC->y) / 2.0};
    API_Coord n = {-(endC->y - begC->y) / c, (endC->x - begC->x) / c};  // left normal of the chord
    *origo = {m.x + d * n.x, m.y + d * n.y};
    return true;
}

// Returns the index of the first arc that starts at begIndex, or -1 when there is none or arcs is
// null.
Int32 FindArc (const API_PolyArc* arcs, Int32 nArcs, Int32 begIndex)
{
    if (arcs == nullptr)
        return -1;
    for (Int32 i = 0; i < nArcs; ++i)
        if (arcs[i].begIndex == begIndex)
            return i;
    return -1;
}

// Projects onto the infinite line through the sector; t is not clamped, so the result can fall
// beyond c1 or c2, and a zero-length sector gives c1.
API_Coord CoordProjSector (const API_Coord& c, const Sector& s)
{
    API_Coord d = Sub (s.c2, s.c1);
    double len2 = d.x * d.x + d.y * d.y;
    if (len2 == 0.0)
        return s.c1;
    double t = ((c.x - s.c1.x) * d.x + (c.y - s.c1.y) * d.y) / len2;
    return {s.c1.x + t * d.x, s.c1.y + t * d.y};
}

}  // namespace Geometry
