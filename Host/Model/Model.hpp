// The stand-in's in-memory model behind the element, property, classification, library-part,
// story, layer, hotlink, selection, Teamwork, undo and process-window calls.
//
// Kept compact so that a model of half a million elements fits in memory: an element stores only
// the GDL parameter values that differ from its library part's defaults and only its own property
// values; the 1,600-byte parameter records are built when a memo or parameter list is asked for.
#ifndef HOST_MODEL_MODEL_HPP
#define HOST_MODEL_MODEL_HPP

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ACAPinc.h"

namespace HostModel {

struct GuidHash {
    size_t operator() (const API_Guid& g) const
    {
        UInt64 a, b;
        std::memcpy (&a, &g, 8);
        std::memcpy (&b, reinterpret_cast<const char*> (&g) + 8, 8);
        return static_cast<size_t> (a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C15ull + (a << 6)));
    }
};

// A GDL parameter value: a number, a text, or an array of either.
struct ParamValue {
    double real = 0.0;
    GS::UniString text;
    Int32 dim1 = 0;
    Int32 dim2 = 0;
    std::vector<double> reals;         // arrays of number kinds, row by row
    std::vector<GS::UniString> texts;  // arrays of text kinds, row by row
    bool operator== (const ParamValue& o) const;
    bool operator!= (const ParamValue& o) const { return !(*this == o); }
};

struct LibParam {
    std::string name;
    API_AddParID type = APIParT_RealNum;
    bool isArray = false;
    short flags = 0;
    GS::UniString description;
    ParamValue value;  // the default
};

struct LibPart {
    Int32 index = 0;  // 1-based
    API_Guid mainGuid = APINULLGuid;
    API_Guid revGuid = APINULLGuid;
    GS::UniString name;  // document name
    API_LibTypeID type = APILib_ObjectID;
    std::vector<API_Guid> ancestors;  // main GUIDs of the parts it is a subtype of, nearest first
    std::string path;                 // file of the part in the library
    bool placeable = true;
    std::vector<LibParam> params;
    // The parameter records of the defaults, made on first use and copied into each element's memo (array
    // parameters, which own handles, are left empty here and made for each memo).
    mutable std::vector<API_AddParType> defaultRecords;

    std::string UnID () const;  // "{main}-{rev}"
    int FindParam (const std::string& name) const;
};

// A value of a property as the model keeps it.
struct PropValue {
    API_PropertyValue value;
};

struct SubElement {
    API_ElemTypeID type = API_ZombieElemID;
    API_Guid guid = APINULLGuid;
};

struct Element {
    API_Guid guid = APINULLGuid;
    API_ElemTypeID type = API_ZombieElemID;
    UInt32 variation = 0;
    short story = 0;
    Int32 layer = 1;
    short lock = 0;   // above 0: locked
    short owner = 0;  // Teamwork member holding it
    bool in3D = true;
    bool deleted = false;
    Int32 libInd = 0;                    // openings, objects, lamps, zones
    API_Guid ownerElem = APINULLGuid;    // wall of an opening, element of an object or text
    API_Guid hotlinkGuid = APINULLGuid;  // hotlink instance it comes from
    API_Guid groupGuid = APINULLGuid;
    API_Guid hotlinkNode = APINULLGuid;  // type 36: the node it places
    API_Box3D bounds = {};
    GS::UniString infoString;
    std::vector<std::pair<UInt32, ParamValue>> params;          // parameter index -> value differing from default
    std::vector<std::pair<API_Guid, API_PropertyValue>> props;  // own property values
    std::vector<std::pair<API_Guid, API_Guid>> classes;         // system -> item
    std::vector<SubElement> subs;
    std::vector<API_Coord> polygon;  // outline of slabs, roofs, meshes, zones (first point not repeated)
    UInt32 roofTrims = 0;            // trimming records of a roof
};

struct PropDef {
    API_PropertyDefinition def;
};

struct ClassItem {
    API_ClassificationItem item;
    API_Guid system = APINULLGuid;
    API_Guid parent = APINULLGuid;
    std::vector<API_Guid> children;
};

struct ClassSystem {
    API_ClassificationSystem system;
    std::vector<API_Guid> roots;
};

struct Story {
    short index = 0;
    double level = 0.0;
    GS::UniString name;
};

struct Attribute {
    Int32 index = 0;
    GS::UniString name;
    GSFlags flags = 0;
    API_Guid guid = APINULLGuid;
    API_RGBColor color = {};  // materials and pens
    UInt8 pattern[8] = {};    // fills
    short cutFillPen = 0;     // building materials
    short cutFillBackgroundPen = 0;
};

struct UserData {
    Int32 version = 0;
    unsigned short platformSign = 0;
    GSFlags flags = 0;
    std::string bytes;
};

struct HotlinkNode {
    API_Guid guid = APINULLGuid;
    API_HotlinkTypeID type = APIHotlink_Module;
    API_HotlinkSourceTypeID sourceType = APIHotlinkSource_LocalFile;
    std::string source;  // a path (local file) or a URL
    GS::UniString name;
};

struct Member {
    short userId = 0;
    GS::UniString fullName;
    GS::UniString loginName;
};

struct ProcessPhase {
    GS::UniString title;
    Int32 maxValue = 0;
    bool showPercent = true;
    std::vector<Int32> values;
};

struct ProcessWindow {
    bool open = false;
    int opened = 0;
    GS::UniString title;
    std::vector<ProcessPhase> phases;
    int polls = 0;
    int cancelAtPoll = 0;  // 0: never; k: the k-th poll (and every later one) reports cancel
    bool canceled = false;
};

// What one undo step needs to put back.
struct UndoStep {
    GS::UniString name;
    std::vector<std::pair<size_t, Element>> elements;  // slot -> state before (first touch)
    std::unordered_set<size_t> touched;                // slots already in elements
    size_t elementCountBefore = 0;
    std::vector<std::pair<API_Guid, PropDef>> definitions;
    std::vector<std::pair<size_t, Attribute>> layers;
    std::vector<std::pair<API_Guid, std::unique_ptr<UserData>>> userData;
    bool suspendGroups = false;
    bool suspendGroupsTouched = false;
};

struct Model {
    // Library
    std::vector<LibPart> libParts;  // index i+1 at position i

    // Elements, in creation (host) order
    std::vector<Element> elements;
    std::unordered_map<API_Guid, size_t, GuidHash> elementIndex;
    std::unordered_map<API_Guid, std::pair<size_t, UInt32>, GuidHash> subIndex;  // sub-element -> owner slot, position

    // Properties
    std::vector<API_PropertyGroup> groups;
    std::vector<API_Guid> definitionOrder;
    std::unordered_map<API_Guid, PropDef, GuidHash> definitions;

    // Classifications
    std::vector<ClassSystem> systems;
    std::unordered_map<API_Guid, ClassItem, GuidHash> items;

    // Stories and attributes
    std::vector<Story> stories;  // ascending index
    short actStory = 0;
    bool skipNullFloor = false;
    double refLevel1 = 0.0;
    double refLevel2 = 0.0;
    std::vector<Attribute> layers;  // index i+1 at position i
    std::vector<Attribute> pens;
    std::vector<Attribute> materials;
    std::vector<Attribute> fills;
    std::vector<Attribute> buildingMaterials;

    // User data
    std::unordered_map<API_Guid, UserData, GuidHash> elementUserData;
    std::map<std::pair<int, Int32>, UserData> attributeUserData;

    // Hotlinks
    std::vector<HotlinkNode> hotlinkNodes;
    std::unordered_map<API_Guid, std::vector<std::pair<API_Guid, API_Guid>>, GuidHash>
        proxyTables;  // instance -> pairs

    // View
    std::vector<API_Neig> selection;
    API_WindowTypeID windowType = APIWind_FloorPlanID;
    API_DatabaseTypeID databaseType = APIDb_FloorPlanID;
    API_Guid databaseLinked = APINULLGuid;
    int databaseSwitches = 0;
    std::vector<API_Box> zooms;
    int zoomToSelectedCalls = 0;
    bool suspendGroups = false;

    // Teamwork
    std::vector<Member> members;
    bool online = true;
    std::vector<std::vector<API_Guid>> reserveRequests;
    bool grantFreeReservations = true;

    // Undo
    std::vector<UndoStep> undoSteps;
    bool inCommand = false;
    int changesOutsideCommand = 0;

    // Process window
    ProcessWindow process;

    // Parameter editing
    bool paramsOpen = false;
    API_ParamOwnerType paramOwner = {};
    std::vector<LibParam> paramSession;  // the values being edited (defaults replaced by actual values)
    Int32 paramSessionLib = 0;

    // Tool defaults and records of calls
    std::map<int, API_Element> defaults;
    std::map<int, std::vector<std::pair<UInt32, ParamValue>>> defaultParams;
    std::vector<API_Guid> scriptRuns;
    std::vector<API_Guid> observed;
    std::vector<std::pair<API_ToolCmdID, std::vector<API_Guid>>> toolCalls;
    Int32 applicationVersion = 27;

    // Last reported change (for the notification calls)
    bool hasParent = false;
    Element parent;
    API_ActTranPars lastTran = {};
};

// GUIDs of the built-in property groups and definitions of the stand-in.
namespace BuiltIn {
extern const API_Guid idAndCategories, generalParameters, projectInfo, dimensions, positioning, structural, rendering,
    modelView, layerName, homeStory, height, bottomElevation, loadBearing, surface, showOnStories, libPartName;
}

Model& Current ();
// Empties the model: no elements, the built-in property groups and definitions, one story (0),
// layer 1 ("Archicad Layer"), a small pen table.
void Reset ();

// Element look-up (live elements only).
Element* FindElement (const API_Guid& guid);
// Element of this slot or of a sub-element GUID: the sub-element's owner.
Element* FindElementOrOwner (const API_Guid& guid, const SubElement** sub);
Element& AddElement (Element element);  // generates a GUID when null
size_t SlotOf (const Element& element);

const LibPart* FindLibPart (Int32 index);
LibPart* FindLibPartMutable (Int32 index);
Attribute* FindLayer (Int32 index);
const Story* FindStory (short index);

// Undo journal: call before a change.
void TouchElement (Element& element);
void TouchDefinition (const API_Guid& guid);
void TouchLayer (Int32 index);
void TouchUserData (const API_Guid& guid);
void TouchSuspendGroups ();
void NoteChange ();

bool TeamworkOn ();
short OwnUserId ();

// Checks whether the element may be changed: 0, APIERR_LAYERLOCKED or APIERR_ELEMLOCKED, or
// APIERR_NOACCESSRIGHT when another member holds it in Teamwork.
GSErrCode ChangeAllowed (const Element& element);
bool PassesFilter (const Element& element, API_ElemFilterFlags bits);

// User data records (element and attribute records have the same fields).
template <class Record>
void StoreUserData (UserData& u, const Record& data)
{
    u.version = data.dataVersion;
    u.platformSign = data.platformSign;
    u.flags = data.flags;
    u.bytes.clear ();
    if (data.dataHdl != nullptr)
        u.bytes.assign (*data.dataHdl, static_cast<size_t> (BMGetHandleSize (data.dataHdl)));
}

// Fills the record with a new handle holding a copy of the data; the caller releases it.
template <class Record>
GSErrCode GiveUserData (const UserData& u, Record& data)
{
    data.dataVersion = u.version;
    data.platformSign = u.platformSign;
    data.flags = u.flags;
    data.dataHdl = nullptr;
    return BMPtrToHandle (u.bytes.data (), &data.dataHdl, static_cast<GSSize> (u.bytes.size ()));
}

// Parameter records.
ParamValue ActualValue (const Element& element, const LibPart& part, UInt32 index);
// Fills one 1,600-byte record (allocating array handles) from a parameter and a value.
void FillParamRecord (API_AddParType& record, const LibParam& param, const ParamValue& value, UInt32 index);
// A new handle of records for the part with the element's values (or the defaults when element is null).
API_AddParType** BuildParamHandle (const LibPart& part, const Element* element);
API_AddParType** BuildParamHandle (const std::vector<LibParam>& params);
// Reads a record's value back.
ParamValue ValueOfRecord (const API_AddParType& record);
// Stores the values of a parameter handle into the element as differences from the defaults.
void StoreParams (Element& element, const LibPart& part, API_AddParType* const* params);
void FreeParamHandle (API_AddParType*** params);

const char* ElemTypeName (API_ElemTypeID type);
bool IsSubElementType (API_ElemTypeID type);

// The value of a definition for an element: its own value, a computed built-in value, or the default.
bool DefinitionAvailable (const Element& element, const PropDef& def);
void ElementPropertyValue (const Element& element, const PropDef& def, API_Property& property);

// The model section of the project file (see ModelFile.cpp).
nlohmann::json SaveModelJSON ();
void LoadModelJSON (const nlohmann::json& in);  // throws std::runtime_error on bad content

}  // namespace HostModel

#endif
