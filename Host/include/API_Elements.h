// Model elements: types, headers, element records, memos, element calls and element user data.
#ifndef API_ELEMENTS_H
#define API_ELEMENTS_H

#include <functional>

#include "APIdefs_Base.h"
#include "API_Geometry.h"
#include "API_Attributes.h"

struct API_AddParType;

enum API_ElemTypeID {
    API_ZombieElemID = 0,
    API_WallID = 1,
    API_ColumnID = 2,
    API_BeamID = 3,
    API_WindowID = 4,
    API_DoorID = 5,
    API_ObjectID = 6,
    API_LampID = 7,
    API_SlabID = 8,
    API_RoofID = 9,
    API_MeshID = 10,
    API_DimensionID = 11,
    API_RadialDimensionID = 12,
    API_LevelDimensionID = 13,
    API_AngleDimensionID = 14,
    API_TextID = 15,
    API_LabelID = 16,
    API_ZoneID = 17,
    API_HatchID = 18,
    API_LineID = 19,
    API_PolyLineID = 20,
    API_ArcID = 21,
    API_CircleID = 22,
    API_SplineID = 23,
    API_HotspotID = 24,
    API_CutPlaneID = 25,
    API_CameraID = 26,
    API_CamSetID = 27,
    API_GroupID = 28,
    API_SectElemID = 29,
    API_DrawingID = 30,
    API_PictureID = 31,
    API_DetailID = 32,
    API_ElevationID = 33,
    API_InteriorElevationID = 34,
    API_WorksheetID = 35,
    API_HotlinkID = 36,
    API_CurtainWallID = 37,
    API_CurtainWallSegmentID = 38,
    API_CurtainWallFrameID = 39,
    API_CurtainWallPanelID = 40,
    API_CurtainWallJunctionID = 41,
    API_CurtainWallAccessoryID = 42,
    API_ShellID = 43,
    API_SkylightID = 44,
    API_MorphID = 45,
    API_ChangeMarkerID = 46,
    API_StairID = 47,
    API_RiserID = 48,
    API_TreadID = 49,
    API_StairStructureID = 50,
    API_RailingID = 51,
    API_RailingToprailID = 52,
    API_RailingHandrailID = 53,
    API_RailingRailID = 54,
    API_RailingPostID = 55,
    API_RailingInnerPostID = 56,
    API_RailingBalusterID = 57,
    API_RailingPanelID = 58,
    API_RailingSegmentID = 59,
    API_RailingNodeID = 60,
    API_RailingBalusterSetID = 61,
    API_RailingPatternID = 62,
    API_RailingToprailEndID = 63,
    API_RailingHandrailEndID = 64,
    API_RailingRailEndID = 65,
    API_RailingToprailConnectionID = 66,
    API_RailingHandrailConnectionID = 67,
    API_RailingRailConnectionID = 68,
    API_RailingEndFinishID = 69,
    API_BeamSegmentID = 70,
    API_ColumnSegmentID = 71,
    API_OpeningID = 72,
    API_LastElemType = 72
};

typedef UInt32 API_ElemVariationID;
constexpr API_ElemVariationID APIVarId_Generic = 0;

// Element type with variation and classification; constructible from a type id.
struct API_ElemType {
    API_ElemTypeID typeID;
    API_ElemVariationID variationID;
    API_Guid classification;

    API_ElemType () = default;
    API_ElemType (API_ElemTypeID id, API_ElemVariationID variation = APIVarId_Generic,
                  const API_Guid& cls = APINULLGuid)
        : typeID (id), variationID (variation), classification (cls)
    {
    }
    bool operator== (const API_ElemType& o) const { return typeID == o.typeID && variationID == o.variationID; }
    bool operator!= (const API_ElemType& o) const { return !(*this == o); }
};

// Filter bits of ACAPI_Element_GetElemList / ACAPI_Element_Filter; an element passes when it has every bit asked.
typedef UInt32 API_ElemFilterFlags;
constexpr API_ElemFilterFlags APIFilt_None = 0;
constexpr API_ElemFilterFlags APIFilt_IsEditable = 0x00000001;  // not locked, layer unlocked, owned in Teamwork
constexpr API_ElemFilterFlags APIFilt_OnVisLayer = 0x00000002;  // on a visible layer
constexpr API_ElemFilterFlags APIFilt_In3D = 0x00000008;        // shown in the 3D window
constexpr API_ElemFilterFlags APIFilt_IsVisibleByRenovation = 0x00000400;
constexpr API_ElemFilterFlags APIFilt_FromFloorplan = 0x10000000;

// The element is held by another Teamwork member / must be read in another database.
constexpr GSErrCode APIERR_NOACCESSRIGHT = static_cast<GSErrCode> (0x81060120u);
constexpr GSErrCode APIERR_BADDATABASE = static_cast<GSErrCode> (0x81060121u);

// Read masks of ACAPI_Element_Get / ACAPI_Element_GetHeader.
constexpr UInt64 APIElemMask_FromFloorplan = 0x10000000;

// Memo parts.
constexpr UInt64 APIMemoMask_Polygon = 0x00000001;
constexpr UInt64 APIMemoMask_RoofTrims = 0x00000002;
constexpr UInt64 APIMemoMask_AddPars = 0x00000004;
constexpr UInt64 APIMemoMask_SubElements = 0x00000008;
constexpr UInt64 APIMemoMask_AdditionalPolygon = 0x00000010;
constexpr UInt64 APIMemoMask_MeshPolyZ = 0x00000020;
constexpr UInt64 APIMemoMask_MeshLevel = 0x00000040;
constexpr UInt64 APIMemoMask_SectionSegments = 0x00000080;
constexpr UInt64 APIMemoMask_ParamScriptOff = 0x40000000;  // recorded, not interpreted
constexpr UInt64 APIMemoMask_All = 0x3FFFFFFFBFFFFFFFull;

// Element header: identity, story, layer, lock and Teamwork owner.
struct API_Elem_Head {
    API_ElemType type;
    API_Guid guid;
    short floorInd;  // story index
    API_AttributeIndex layer;
    short lockId;          // above 0: the element is locked
    short userId;          // Teamwork owner (0: nobody)
    API_Guid hotlinkGuid;  // hotlink instance the element comes from; null when none
    API_Guid groupGuid;    // group the element belongs to; null when none
    UInt32 modiStamp;
    Int32 drwIndex;
    bool hasMemo;
};

struct API_WallType {
    API_Coord begC;
    API_Coord endC;
    double height;
    double thickness;
    double bottomOffset;
};

struct API_ColumnType {
    API_Coord origoPos;
    double height;
    double bottomOffset;
    UInt32 nSegments;
};

struct API_BeamType {
    API_Coord begC;
    API_Coord endC;
    double level;
    UInt32 nSegments;
};

struct API_OpeningBaseType {
    Int32 libInd;
    double width;
    double height;
    bool reflected;
    bool oSide;
};

struct API_WindowType {
    API_OpeningBaseType openingBase;
    API_Guid owner;  // the wall (or roof, for a skylight) that holds the opening
    double objLoc;   // distance along the owner
    double lower;    // sill height
};
typedef API_WindowType API_DoorType;
typedef API_WindowType API_SkylightType;

struct API_ObjectType {
    Int32 libInd;
    API_Guid owner;  // the element the object is placed in (null when free)
    API_Coord pos;
    double level;
    double angle;
    double xRatio;
    double yRatio;
    bool reflected;
    bool lockDistortion;
    bool useObjMaterials;
    bool useXYFixSize;
    bool isAutoOnStoryVisibility;
};
typedef API_ObjectType API_LampType;

struct API_SlabType {
    API_Polygon poly;
    double level;
    double thickness;
};

struct API_RoofType {
    API_Polygon poly;
    double level;
    double thickness;
    UInt32 nTrims;
};

struct API_MeshType {
    API_Polygon poly;
    double level;
    double skirtLevel;
};

struct API_TextType {
    API_Guid owner;
    API_Coord loc;
    double size;
    short font;
    unsigned short styleType;
};

struct API_ZoneType {
    Int32 libInd;
    API_Polygon poly;
    API_Coord pos;
    GS::uchar_t roomName[256];
    GS::uchar_t roomNoStr[64];
};

struct API_HotspotType {
    API_Coord pos;
    double height;
};

// Placed hotlink instance (type 36).
struct API_HotlinkType {
    API_Guid hotlinkNodeGuid;
    API_Coord3D origin;
    double angle;
};

struct API_CurtainWallType {
    API_Coord begC;
    API_Coord endC;
    double height;
    UInt32 nSegments;
    UInt32 nFrames;
    UInt32 nPanels;
    UInt32 nJunctions;
    UInt32 nAccessories;
};

struct API_StairType {
    double totalHeight;
    UInt32 nRisers;
    UInt32 nTreads;
    UInt32 nStructures;
};

// The seventeen sub-element arrays of a railing memo, in this order.
enum API_RailingPartArray {
    APIRailing_Nodes = 0,
    APIRailing_Segments,
    APIRailing_Posts,
    APIRailing_RailEnds,
    APIRailing_RailConnections,
    APIRailing_HandrailEnds,
    APIRailing_HandrailConnections,
    APIRailing_ToprailEnds,
    APIRailing_ToprailConnections,
    APIRailing_Rails,
    APIRailing_Toprails,
    APIRailing_Handrails,
    APIRailing_Patterns,
    APIRailing_InnerPosts,
    APIRailing_Panels,
    APIRailing_BalusterSets,
    APIRailing_Balusters,
    APIRailing_ArrayCount = 17
};

struct API_RailingType {
    double height;
    UInt32 nParts[APIRailing_ArrayCount];
};

// Section-like views (section, elevation, interior elevation): segments of the section line.
struct API_CutPlaneType {
    UInt32 nSegments;
    UInt32 nMainCoord;
};

struct API_Element {
    API_Elem_Head header;
    API_WallType wall;
    API_ColumnType column;
    API_BeamType beam;
    API_WindowType window;
    API_DoorType door;
    API_SkylightType skylight;
    API_ObjectType object;
    API_LampType lamp;
    API_SlabType slab;
    API_RoofType roof;
    API_MeshType mesh;
    API_TextType text;
    API_ZoneType zone;
    API_HotspotType hotspot;
    API_HotlinkType hotlink;
    API_CurtainWallType curtainWall;
    API_StairType stair;
    API_RailingType railing;
    API_CutPlaneType cutPlane;
    API_CutPlaneType interiorElevation;
};

// A sub-element record of a memo (segment, frame, riser, railing part ...): its header identifies it.
struct API_SubElement {
    API_Elem_Head head;
    Int32 index;
};
typedef API_SubElement API_ColumnSegmentType;
typedef API_SubElement API_BeamSegmentType;

// One trimming record of a roof: 96 bytes.
struct API_RoofTrimType {
    API_Guid trimElem;
    API_Coord3D begC;
    API_Coord3D endC;
    double angle;
    double offset;
    double reserved;
    Int32 side;
    Int32 filler;
};
static_assert (sizeof (API_RoofTrimType) == 96, "roof trim records are 96 bytes");

struct API_SectionSegment {
    UInt32 nMainCoord;  // points of the section line that belong to this segment
};

// Element memo. Handles (T**) are host handles; sub-element arrays are host-allocated arrays whose
// lengths are the counts of the element record. Everything is released by ACAPI_DisposeElemMemoHdls.
struct API_ElementMemo {
    API_Coord** coords;  // entry 0 unused; each contour closes on its first point
    Int32** pends;       // contour ends; entry 0 is 0
    API_PolyArc** parcs;
    UInt32** vertexIDs;
    API_Coord** additionalPolyCoords;
    Int32** additionalPolyPends;
    API_PolyArc** additionalPolyParcs;
    double** meshPolyZ;  // per-point heights, entry 0 unused
    API_MeshLevelCoord** meshLevelCoords;
    API_RoofTrimType** roofTrims;
    API_AddParType** params;  // null: no parameters
    API_SubElement* columnSegments;
    API_SubElement* beamSegments;
    API_SubElement* cWallSegments;
    API_SubElement* cWallFrames;
    API_SubElement* cWallPanels;
    API_SubElement* cWallJunctions;
    API_SubElement* cWallAccessories;
    API_SubElement* stairRisers;
    API_SubElement* stairTreads;
    API_SubElement* stairStructures;
    API_SubElement* railingParts[APIRailing_ArrayCount];
    API_SectionSegment* sectionSegments;
    API_Coord* sectionMainCoords;  // the section line
    API_Coord* sectionRefCoords;   // second coordinate list; point 1 is the reference point
    UInt32 nSectionMainCoords;
    UInt32 nSectionRefCoords;
};

// Selection neighbour: the element and the kind of the picked part.
enum API_NeigID : Int32 {
    APINeig_None = 0,
    APINeig_Wall = 1,
    APINeig_Colu = 5,
    APINeig_Beam = 6,
    APINeig_WindHole = 9,
    APINeig_DoorHole = 11,
    APINeig_Symb = 13,
    APINeig_Light = 14,
    APINeig_Ceil = 15,
    APINeig_Roof = 17,
    APINeig_Mesh = 21,
    APINeig_Word = 32,
    APINeig_Room = 34,
    APINeig_Hatch = 38,
    APINeig_Hot = 50
};

struct API_Neig {
    API_NeigID neigID;
    API_Guid guid;
    Int32 inIndex;
    Int32 flags;

    API_Neig () = default;
    explicit API_Neig (const API_Guid& g) : neigID (APINeig_Symb), guid (g), inIndex (0), flags (0) {}
};

// Four-character edit and transformation kinds.
constexpr GSType APIEdit_Drag = 0x44524147;         // 'DRAG'
constexpr GSType APIEdit_Elevate = 0x454C4556;      // 'ELEV'
constexpr GSType APIEdit_Mirror = 0x4D495252;       // 'MIRR'
constexpr GSType APIEdit_Rotate = 0x524F545A;       // 'ROTZ'
constexpr GSType APIEdit_Stretch = 0x53545245;      // 'STRE'
constexpr GSType APIEdit_General = 0x47454E45;      // 'GENE'
constexpr GSType APIEdit_VertStretch = 0x56535452;  // 'VSTR'

struct API_EditPars {
    GSType typeID;
    bool withDelete;
    API_Coord3D origC;
    API_Coord3D begC;
    API_Coord3D endC;
};

// Transformation of a reported edit.
struct API_ActTranPars {
    GSType typeID;
    API_Coord theDisp;     // displacement in the plane
    double theDispZ;       // vertical displacement
    API_Coord theAxeBase;  // mirror axis point
    API_Coord theAxeDir;   // mirror axis vector
    API_Coord theOrigo;    // rotation origin
    double theCosA;
    double theSinA;
};

// Notification kinds of element changes.
constexpr Int32 APINotifyElement_Change = 3;
constexpr Int32 APINotifyElement_Edit = 4;
constexpr Int32 APINotifyElement_Undo_Deleted = 5;

struct API_NotifyElementType {
    Int32 notifID;
    API_Elem_Head elemHead;
};

// User data attached to an element.
struct API_ElementUserData {
    Int32 dataVersion;
    unsigned short platformSign;
    GSFlags flags;
    GSHandle dataHdl;
};

struct API_TextLinePars {
    short font;
    unsigned short style;
    double size;   // text size in millimetres
    double slant;  // π/2 is upright
    const char* text;
};

// Element calls.
GSErrCode ACAPI_Element_GetElemList (const API_ElemType& type, GS::Array<API_Guid>* list,
                                     API_ElemFilterFlags filterBits = APIFilt_None,
                                     const API_Guid& renovationFilterGuid = APINULLGuid);
bool ACAPI_Element_Filter (const API_Guid& guid, API_ElemFilterFlags filterBits,
                           API_ElemVariationID variationID = APIVarId_Generic,
                           const API_Guid& renovationFilterGuid = APINULLGuid);
GSErrCode ACAPI_Element_GetHeader (API_Elem_Head* head, UInt64 mask = 0);
GSErrCode ACAPI_Element_Get (API_Element* element, UInt64 mask = 0);
GSErrCode ACAPI_Element_GetMemo (const API_Guid& guid, API_ElementMemo* memo, UInt64 mask = APIMemoMask_All);
GSErrCode ACAPI_DisposeElemMemoHdls (API_ElementMemo* memo);
GSErrCode ACAPI_Element_ChangeMemo (const API_Guid& guid, UInt64 mask, const API_ElementMemo* memo);
GSErrCode ACAPI_Element_Change (API_Element* element, const API_Element* mask, const API_ElementMemo* memo,
                                UInt64 memoMask, bool withDelete);
GSErrCode ACAPI_Element_Create (API_Element* element, API_ElementMemo* memo);
GSErrCode ACAPI_Element_Delete (const GS::Array<API_Guid>& guids);
GSErrCode ACAPI_Element_Edit (GS::Array<API_Neig>* neigs, const API_EditPars& pars);
GSErrCode ACAPI_Element_AttachObserver (const API_Guid& guid, GSFlags flags = 0);
GSErrCode ACAPI_Element_GetElemTypeName (const API_ElemType& type, GS::UniString& name);
GSErrCode ACAPI_Element_GetElementInfoString (const API_Guid* guid, GS::UniString* infoString);
GSErrCode ACAPI_Element_CalcBounds (const API_Elem_Head* head, API_Box3D* box);
GSErrCode ACAPI_Element_GetDefaults (API_Element* element, API_ElementMemo* memo);
GSErrCode ACAPI_Element_ChangeDefaults (API_Element* element, API_ElementMemo* memo, const API_Element* mask);
GSErrCode ACAPI_Element_GetTextLineLength (const API_TextLinePars* pars, double* length);
GSErrCode ACAPI_Element_ElemTypeToNeigID (const API_ElemType& type, API_NeigID& neigID);
GSErrCode ACAPI_Element_NeigIDToElemType (API_NeigID neigID, API_ElemType& type);

// Element user data: stored per element; setting fails on a hidden or locked layer or a locked element/group.
GSErrCode ACAPI_Element_SetUserData (API_Elem_Head* head, const API_ElementUserData* data);
// Gives a new handle (caller releases it) with the version, platform sign and flags stored.
GSErrCode ACAPI_Element_GetUserData (API_Elem_Head* head, API_ElementUserData* data, GSFlags flags = 0);

// Element change notifications: the state before the last reported change of an element.
GSErrCode ACAPI_Notification_GetParentElement (API_Element* element, API_ElementMemo* memo, UInt64 mask,
                                               API_ElementUserData* userData);
GSErrCode ACAPI_Notification_GetTranParams (API_ActTranPars* pars);

// 3D model of an element: bodies, polygons, edges, vertices, vectors (indexes are 1-based within a body).
enum API_3DTypeID {
    API_Zombie3DID = 0,
    API_BodyID = 1,
    API_PgonID = 2,
    API_PedgID = 3,
    API_EdgeID = 4,
    API_VertID = 5,
    API_VectID = 6
};

struct API_ElemInfo3D {
    Int32 fbody;  // first body index (1-based); 0 when the element has none
    Int32 lbody;
};

struct API_3DCompHead {
    API_3DTypeID typeID;
    Int32 index;
    Int32 bodyIndex;  // body of a polygon, edge, vertex or vector
};
struct API_BodyType {
    API_3DCompHead head;
    Int32 nPgon;
    Int32 nPedg;
    Int32 nEdge;
    Int32 nVert;
    Int32 nVect;
};
struct API_PgonType {
    API_3DCompHead head;
    Int32 fpedg;
    Int32 lpedg;
    Int32 ivect;
};  // ivect < 0: normal negated
struct API_PedgType {
    API_3DCompHead head;
    Int32 pedg;
};  // edge index; negative: walked backwards
struct API_EdgeType {
    API_3DCompHead head;
    Int32 vert1;
    Int32 vert2;
};
struct API_VertType {
    API_3DCompHead head;
    double x;
    double y;
    double z;
};
struct API_VectType {
    API_3DCompHead head;
    double x;
    double y;
    double z;
};

union API_Component3D {
    API_3DCompHead header;
    API_BodyType body;
    API_PgonType pgon;
    API_PedgType pedg;
    API_EdgeType edge;
    API_VertType vert;
    API_VectType vect;
};

GSErrCode ACAPI_ModelAccess_Get3DInfo (const API_Elem_Head& head, API_ElemInfo3D* info);
GSErrCode ACAPI_ModelAccess_GetComponent (API_Component3D* component);
// Convex decomposition of polygon ipgon of the body last read.
GSErrCode ACAPI_ModelAccess_DecomposePgon (Int32 ipgon, Int32*** cpoly);

// Drawing primitives of an element's plan drawing.
enum API_PrimTypeID {
    API_ZombiePrimID = 0,
    API_PrimPointID = 1,
    API_PrimLineID = 2,
    API_PrimArcID = 3,
    API_PrimTextID = 4,
    API_PrimPLineID = 5,
    API_PrimTriID = 6,
    API_PrimPolyID = 7,
    API_PrimPictID = 8,
    API_PrimCtrl_ClearID = 9
};

struct API_Prim_Head {
    API_PrimTypeID typeID;
    API_Guid guid;
    short pen;
};
struct API_PrimPLine {
    API_Prim_Head head;
    Int32 nCoords;
    Int32 nArcs;
};
struct API_PrimPoly {
    API_Prim_Head head;
    Int32 nCoords;
    Int32 nSubPolys;
    Int32 nArcs;
};

union API_PrimElement {
    API_Prim_Head header;
    API_PrimPLine pline;
    API_PrimPoly poly;
};

// par1: API_Coord* (entry 0 unused), par2: Int32* contour ends (polygons), par3: API_PolyArc*.
typedef GSErrCode ShapePrimsProc (const API_PrimElement* prim, const void* par1, const void* par2, const void* par3);
GSErrCode ACAPI_DrawingPrimitive_ShapePrims (const API_Elem_Head& head, ShapePrimsProc* proc);

#endif
