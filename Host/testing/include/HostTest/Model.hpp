// Test interface: build the stand-in's model (elements, library parts, properties, classifications,
// stories, layers, hotlinks, Teamwork owners), script its answers and read what the add-on did.
#ifndef HOSTTEST_MODEL_HPP
#define HOSTTEST_MODEL_HPP

#include <string>
#include <vector>

#include "ACAPinc.h"

namespace HostTest {

// Empties the model: no elements or library parts, the built-in property groups, one story 0
// ("Ground Floor"), layer 1 ("Archicad Layer"), eight pens, the floor plan as window and database.
void ResetModel ();

// A GUID made of a kind and a number ("KKKKKKKK-0000-4000-8000-NNNNNNNNNNNN"): models built with
// them come out the same every time.
API_Guid FixedGuid (UInt32 kind, UInt64 n);

// The sample building: three stories with walls, slabs, columns, beams, windows and doors in walls,
// objects and lamps with GDL parameters, zones, a curtain wall, a stair, a railing, a roof with a
// skylight, a module hotlinked twice, properties of every value type, a three-level classification,
// project information, a locked and a hidden layer. samples/sample.project.json holds it saved.
void BuildSampleModel ();
// A model of elementCount elements with the sample's mix, many library parts and properties.
void BuildGeneratedModel (size_t elementCount, unsigned seed = 1);

// ---- library parts -----------------------------------------------------------------------------
struct ParamDesc {
    std::string name;
    API_AddParID type = APIParT_RealNum;
    double real = 0.0;    // default of a single number
    GS::UniString text;   // default of a single text (kinds 12, 15)
    bool hidden = false;  // flag 0x80
    bool isArray = false;
    Int32 dim1 = 0;
    Int32 dim2 = 0;
    std::vector<double> reals;  // array defaults, row by row
    std::vector<GS::UniString> texts;
    GS::UniString description;
};

struct LibPartDesc {
    GS::UniString name;               // document name
    API_Guid mainGuid = APINULLGuid;  // null: generated
    API_Guid revGuid = APINULLGuid;   // null: generated
    API_LibTypeID type = APILib_ObjectID;
    std::vector<API_Guid> ancestors;  // main GUIDs of the parts it is a subtype of
    std::string path;                 // file of the part; empty: "/Library/<name>.gsm"
    bool placeable = true;
    std::vector<ParamDesc> params;
};

// Returns the new part's index (1-based).
Int32 AddLibPart (const LibPartDesc& desc);
// "{main}-{rev}" of the part.
std::string LibPartUnID (Int32 libInd);

// ---- elements ----------------------------------------------------------------------------------
struct ElementDesc {
    API_ElemTypeID type = API_WallID;
    API_Guid guid = APINULLGuid;  // null: generated
    UInt32 variation = 0;
    short story = 0;
    Int32 layer = 1;
    bool locked = false;
    short owner = 0;                   // Teamwork member holding it
    API_Guid ownerElem = APINULLGuid;  // wall of an opening, element an object is placed in
    Int32 libInd = 0;
    API_Guid hotlinkInstance = APINULLGuid;
    API_Guid hotlinkNode = APINULLGuid;  // type 36 only
    API_Guid group = APINULLGuid;
    bool in3D = true;
    GS::UniString infoString;  // the Element ID
    API_Box3D bounds = {0, 0, 0, 1, 1, 1};
    std::vector<API_Coord> polygon;  // slabs, roofs, meshes, zones
    UInt32 roofTrims = 0;
};

API_Guid AddElement (const ElementDesc& desc);
// A sub-element (segment, frame, panel, riser, railing part ...) of an element; returns its GUID.
API_Guid AddSubElement (const API_Guid& owner, API_ElemTypeID subType, const API_Guid& guid = APINULLGuid);
bool SetElementParam (const API_Guid& elem, const std::string& name, double value);
bool SetElementParam (const API_Guid& elem, const std::string& name, const GS::UniString& text);
bool SetElementLocked (const API_Guid& elem, bool locked);
bool SetElementOwner (const API_Guid& elem, short userId);
bool SetElementIn3D (const API_Guid& elem, bool in3D);
bool ElementExists (const API_Guid& elem);
size_t ElementCount ();  // live elements
// The parameter values the element keeps (those that differ from its part's defaults).
size_t StoredParamCount (const API_Guid& elem);

// ---- properties --------------------------------------------------------------------------------
API_Guid AddPropertyGroup (const GS::UniString& name, API_PropertyGroupType type = API_PropertyCustomGroupType,
                           const API_Guid& guid = APINULLGuid);
struct PropertyDesc {
    API_Guid group = APINULLGuid;
    API_Guid guid = APINULLGuid;  // null: generated
    GS::UniString name;
    GS::UniString description;
    API_VariantType valueType = API_PropertyStringValueType;
    API_PropertyDefinitionType definitionType = API_PropertyCustomDefinitionType;
    API_PropertyCollectionType collectionType = API_PropertySingleCollectionType;
    API_PropertyMeasureType measureType = API_PropertyDefaultMeasureType;
    API_Variant defaultValue;            // its type is set from valueType
    std::vector<API_Guid> availability;  // classification items; empty: every element
};
API_Guid AddPropertyDefinition (const PropertyDesc& desc);
bool SetElementProperty (const API_Guid& elem, const API_Guid& definition, const API_Variant& value);
// A list value (definitions of the list collection type).
bool SetElementPropertyList (const API_Guid& elem, const API_Guid& definition, const std::vector<API_Variant>& values);
// The built-in group of project information ("Project Info").
API_Guid ProjectInfoGroup ();

// ---- classifications ---------------------------------------------------------------------------
API_Guid AddClassificationSystem (const GS::UniString& name, const GS::UniString& editionVersion,
                                  const API_Guid& guid = APINULLGuid);
// parent null: a root item of the system.
API_Guid AddClassificationItem (const API_Guid& system, const API_Guid& parent, const GS::UniString& id,
                                const GS::UniString& name, const GS::UniString& description = GS::UniString (),
                                const API_Guid& guid = APINULLGuid);
bool ClassifyElement (const API_Guid& elem, const API_Guid& item);

// ---- stories and attributes --------------------------------------------------------------------
struct StoryDesc {
    short index = 0;
    double level = 0.0;
    GS::UniString name;
};
// Replaces the stories (ascending indexes); the current story becomes actStory.
void SetStories (const std::vector<StoryDesc>& stories, short actStory = 0, bool skipNullFloor = false);
short CurrentStory ();
void SetReferenceLevels (double level1, double level2);
// Returns the new layer's index.
Int32 AddLayer (const GS::UniString& name, GSFlags flags = 0);
GSFlags LayerFlags (Int32 layer);
void SetLayerFlags (Int32 layer, GSFlags flags);
Int32 AddMaterial (const GS::UniString& name, const API_RGBColor& color);
void SetPens (const std::vector<API_RGBColor>& colors);

// ---- hotlinks ----------------------------------------------------------------------------------
API_Guid AddHotlinkNode (const std::string& source, API_HotlinkSourceTypeID sourceType = APIHotlinkSource_LocalFile,
                         const GS::UniString& name = GS::UniString (), const API_Guid& guid = APINULLGuid);
// Places the node: a type-36 element; returns the instance GUID.
API_Guid PlaceHotlink (const API_Guid& node, short story = 0, const API_Guid& guid = APINULLGuid);
void AddProxyPair (const API_Guid& instance, const API_Guid& elemInProject, const API_Guid& elemInSource);

// ---- view ---------------------------------------------------------------------------------------
void SetCurrentWindow (API_WindowTypeID type);
void SetCurrentDatabase (API_DatabaseTypeID type, const API_Guid& linkedElement = APINULLGuid);
API_DatabaseTypeID CurrentDatabase ();
int DatabaseSwitchCount ();
std::vector<API_Guid> Selection ();
std::vector<API_Box> ZoomLog ();
int ZoomToSelectedCount ();
bool SuspendGroupsOn ();
void SetSuspendGroups (bool on);

// ---- Teamwork ------------------------------------------------------------------------------------
// The Teamwork flag and the own user id are the project's: HostTest::SetTeamwork (Project.hpp).
void AddMember (short userId, const GS::UniString& fullName, const GS::UniString& loginName);
void SetOnline (bool online);
// true (default): reserving a free element gives it to the own user; false: requests are only recorded.
void SetGrantFreeReservations (bool grant);
std::vector<std::vector<API_Guid>> ReservationRequests ();

// ---- undo ----------------------------------------------------------------------------------------
size_t UndoStepCount ();
// Undoes the last undoable command; false when there is none.
bool UndoLastCommand ();
// Changes made outside an undoable command since the last reset of the counter.
int ChangesOutsideCommands ();
void ResetChangesOutsideCommands ();

// ---- process window ----------------------------------------------------------------------------
struct ProcessPhaseRecord {
    GS::UniString title;
    Int32 maxValue = 0;
    std::vector<Int32> values;
};
// k > 0: the k-th poll of IsProcessCanceled (and every later one) reports a cancel; 0: never.
void ScriptProcessCancelAtPoll (int k);
bool ProcessWindowOpen ();
int ProcessWindowOpenCount ();
std::vector<ProcessPhaseRecord> ProcessPhases ();

// ---- records of calls ----------------------------------------------------------------------------
std::vector<API_Guid> ParamScriptRuns ();
struct ToolCall {
    API_ToolCmdID tool = 0;
    std::vector<API_Guid> elements;
};
std::vector<ToolCall> GroupingToolCalls ();
void ClearCallRecords ();

// The state of an element before a reported change (for the notification calls).
bool ReportElementChange (const API_Guid& elem, const API_ActTranPars& tran);
void SetApplicationVersion (Int32 mainVersion);

}  // namespace HostTest

#endif
