// Memo polygons built from contours, for the geometry tests.
#ifndef TESTS_GEOMETRY_FIXTURE_HPP
#define TESTS_GEOMETRY_FIXTURE_HPP

#include <cstring>
#include <vector>

#include "ZEVUzid.hpp"

namespace GeomTest {

constexpr double Pi = 3.14159265358979323846;

// One contour: its points without the closing repeat, and the arc angle of the edge leaving each point.
struct Contour {
    std::vector<API_Coord> points;
    std::vector<double> arcs;  // empty or one per point; 0 for a straight edge
};

// Memo handles (coordinates, contour ends, arcs) in the host's form; released on destruction.
struct MemoPolygon {
    API_ElementMemo memo;

    explicit MemoPolygon (const std::vector<Contour>& contours)
    {
        std::memset (&memo, 0, sizeof memo);
        std::vector<API_Coord> coords (1, API_Coord {0.0, 0.0});
        std::vector<Int32> ends (1, 0);
        std::vector<API_PolyArc> arcs;
        for (const Contour& c : contours) {
            const Int32 first = static_cast<Int32> (coords.size ());
            for (size_t i = 0; i < c.points.size (); ++i) {
                const Int32 idx = static_cast<Int32> (coords.size ());
                coords.push_back (c.points[i]);
                if (i < c.arcs.size () && c.arcs[i] != 0.0)
                    arcs.push_back ({idx, idx + 1, c.arcs[i]});
            }
            coords.push_back (coords[static_cast<size_t> (first)]);
            ends.push_back (static_cast<Int32> (coords.size ()) - 1);
        }
        memo.coords = Make (coords);
        memo.pends = Make (ends);
        memo.parcs = Make (arcs);
    }
    ~MemoPolygon () { ACAPI_DisposeElemMemoHdls (&memo); }
    MemoPolygon (const MemoPolygon&) = delete;
    MemoPolygon& operator= (const MemoPolygon&) = delete;

    int Coords () const
    {
        return static_cast<int> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (memo.coords)) / 16) - 1;
    }
    int Contours () const
    {
        return static_cast<int> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (memo.pends)) / 4) - 1;
    }
    int Arcs () const { return static_cast<int> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (memo.parcs)) / 16); }

    template <class T>
    static T** Make (const std::vector<T>& v)
    {
        T** h =
            reinterpret_cast<T**> (BMAllocateHandle (static_cast<GSSize> (v.size () * sizeof (T)), ALLOCATE_CLEAR, 0));
        if (!v.empty ())
            std::memcpy (*h, v.data (), v.size () * sizeof (T));
        return h;
    }
};

inline Contour Rect (double x0, double y0, double x1, double y1)
{
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {}};
}

inline Geometry::CustomIrregularPolygon2D Polygon (const std::vector<Contour>& contours)
{
    MemoPolygon m (contours);
    Geometry::CustomIrregularPolygon2D p;
    ZEVUzid::ConvertMemoToPolygon2D (m.memo, p);
    return p;
}

}  // namespace GeomTest

#endif
