// Smaller host records that element parts are made of (story visibility, pens, markers, hatch
// orientation, notes, dimension bases), an optional value, and attribute definitions.
#ifndef API_RECORDEXTRAS_H
#define API_RECORDEXTRAS_H

#include "APIdefs_Base.h"
#include "API_Geometry.h"
#include "API_Attributes.h"

// A value that may be absent.
template <class T>
struct APIOptional {
    T value {};
    bool hasValue = false;

    APIOptional () = default;
    APIOptional (const T& v) : value (v), hasValue (true) {}
    bool HasValue () const { return hasValue; }
    const T& Get () const { return value; }
    void Set (const T& v)
    {
        value = v;
        hasValue = true;
    }
    void Clear ()
    {
        value = T {};
        hasValue = false;
    }
};

// On which stories an element shows besides its home story.
struct API_StoryVisibility {
    bool showOnHome;
    bool showAllAbove;
    bool showAllBelow;
    short showRelAbove;
    short showRelBelow;
};

// A pen with an optional colour override pen.
struct API_ExtendedPenType {
    short penIndex;
    short colorOverridePenIndex;
};

// Whether an element follows the settings of the story it is linked to.
struct API_LinkToSettings {
    short linkedStory;
    bool linked;
};

struct API_MarkerData {
    short markerType;
    short markerPen;
    double markerSize;
};

// Orientation of a hatch's fill: kind, flags, origin and the fill's 2 x 2 matrix.
struct API_HatchOrientation {
    short type;
    short reserved;
    Int32 flags;
    API_Coord origo;
    double matrix00;
    double matrix01;
    double matrix10;
    double matrix11;
    double innerRadius;
};

constexpr Int32 API_NoteContentLen = 256;

// The text of a dimension or level mark.
struct API_NoteType {
    short notePen;
    Int32 noteFont;
    short noteStyle;
    double noteSize;
    double noteAngle;
    API_Coord pos;
    char noteContent[API_NoteContentLen];
    short contentType;
    bool fixPos;
    short anchorPoint;
    bool useBkgFill;
    bool transparent;
    short backgroundPen;
    short frameStyle;
};

// The point a dimension measures: the element and where on it.
struct API_DimBase {
    API_Guid guid;
    Int32 line;
    bool fixedPoint;
    Int32 inIndex;
    short nodeType;
    short nodeStatus;
    bool onFloor;
    short pointIndex;
    API_Coord loc;
    API_Coord3D loc3D;
};

// Variable-length parts of an attribute's definition.
struct API_DashItem {
    double dash;
    double gap;
};

struct API_LineItem {
    Int32 itemType;
    API_Coord begC;
    API_Coord endC;
    double radius;
};

struct API_FillLine {
    double lFreq;
    double lDir;
    double lOffsetLine;
    API_Coord lOffset;
    Int32 lPartNumb;
};

struct API_CompositeSkin {
    API_AttributeIndex buildingMaterial;
    double thickness;
    short framePen;
    GSFlags flags;
};

struct API_CompositeLine {
    short pen;
    API_AttributeIndex lineType;
};

struct API_AttributeDef {
    GS::Array<API_DashItem> ltype_dashItems;
    GS::Array<API_LineItem> ltype_lineItems;
    GS::Array<API_FillLine> fill_lineItems;
    GS::Array<double> fill_lineLength;
    GS::Array<API_Coord> sfill_SymbolLines;
    GS::Array<API_Coord> sfill_SymbolArcs;
    GS::Array<API_Coord> sfill_SymbolFills;
    GS::Array<API_CompositeSkin> cwall_compItems;
    GS::Array<API_CompositeLine> cwall_compLItems;
    GS::Array<double> layer_statItems;
};

#endif
