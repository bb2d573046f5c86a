// Plain geometric records of the host API: coordinates, boxes, polygon arcs, colours, matrices.
#ifndef API_GEOMETRY_H
#define API_GEOMETRY_H

#include "GSRoot/Types.hpp"

struct API_Coord {
    double x;
    double y;
};

struct API_Coord3D {
    double x;
    double y;
    double z;
};

struct API_Box {
    double xMin;
    double yMin;
    double xMax;
    double yMax;
};

struct API_Box3D {
    double xMin;
    double yMin;
    double zMin;
    double xMax;
    double yMax;
    double zMax;
};

// One arc of a memo polygon: the edge from begIndex to endIndex bulges by arcAngle (radians, signed).
struct API_PolyArc {
    Int32 begIndex;
    Int32 endIndex;
    double arcAngle;
};

// Counts of a memo polygon (coordinates, contours, arcs).
struct API_Polygon {
    Int32 nCoords;
    Int32 nSubPolys;
    Int32 nArcs;
};

struct API_RGBColor {
    double f_red;
    double f_green;
    double f_blue;
};

struct API_Tranmat {
    double tmx[12];
};

// A level point of a mesh memo: 32 bytes.
struct API_MeshLevelCoord {
    API_Coord3D c;
    Int32 vertexID;
    Int32 filler;
};

#endif
