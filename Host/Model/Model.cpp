/*
 * Keeps one in-memory project model, created on first use, and the functions the API layer uses to
 * read and change it. Elements live in a vector in creation order and are reached through
 * GUID-to-slot maps. Deleted elements keep their slot, so stored slots stay valid. Before a
 * change, the Touch functions copy the old state into the open undo step; outside a command they
 * only count the change. The parameter functions turn an element's compact list of overrides into
 * handles of API_AddParType records, and turn them back. The property functions derive a value
 * from the element's own value, a computed built-in or the default.
 */
#include "Model/Model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Project/ProjectState.hpp"

// Fixed GUIDs of the built-in groups and definitions.
const API_Guid APIPropertyGroup_Classification = APIGuidFromString ("93D478FF-6E0F-40AB-B898-44E6D15B52F7");
const API_Guid APIProperty_ElementID = APIGuidFromString ("B1B54D45-C951-42C9-9AF8-898F0BF212AB");
const API_Guid APIProperty_ElementType = APIGuidFromString ("A16BA200-27C1-4D1A-9C7F-4F2F9C5C6E21");
const API_Guid APIProperty_UniqueID = APIGuidFromString ("B028B081-606E-4465-B530-6DC2457E1E78");

namespace HostModel {

namespace BuiltIn {
// Reset registers each of these GUIDs, and ElementPropertyValue compares against several of them
// to compute values, so a change to one affects both.
const API_Guid idAndCategories = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E01");
const API_Guid generalParameters = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E02");
const API_Guid projectInfo = APIGuidFromString ("AD18DFB4-D519-48DF-9C4F-E31E6F6DF69B");
const API_Guid dimensions = APIGuidFromString ("5063BA69-BE4B-4AA3-A3E9-AA6703BF0667");
const API_Guid positioning = APIGuidFromString ("443E5C0B-F6C2-4140-883C-7B64D5212CB1");
const API_Guid structural = APIGuidFromString ("CA065647-E4F1-41F6-B17A-BE1BE01CB37D");
const API_Guid rendering = APIGuidFromString ("8423F49E-8C17-4039-BF01-59B00506FD12");
const API_Guid modelView = APIGuidFromString ("2677D262-95E5-41DE-AE41-707693E7F741");
const API_Guid layerName = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E11");
const API_Guid homeStory = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E12");
const API_Guid height = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E13");
const API_Guid bottomElevation = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E14");
const API_Guid loadBearing = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E15");
const API_Guid surface = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E16");
const API_Guid showOnStories = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E17");
const API_Guid libPartName = APIGuidFromString ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9E18");
}  // namespace BuiltIn

namespace {

// Shorthand for a literal GUID string, used for the fixed layer GUID in Reset.
API_Guid G (const char* text)
{
    return APIGuidFromString (text);
}

// UTF-8 text of a GUID, used to build the library part identifier.
std::string GuidText (const API_Guid& g)
{
    return APIGuidToString (g).ToUTF8 ();
}

// A freshly generated GUID in API form; AddElement uses it for elements and sub-elements that
// arrive with a null GUID.
API_Guid NewGuid ()
{
    GS::Guid g;
    g.Generate ();
    return GSGuid2APIGuid (g);
}

// Indexed by the numeric element type, so position matters: entry 0 is Unknown and entry 72 is
// Opening, 73 entries in all. ElemTypeName reads from this table, and the numeric ranges in
// IsSubElementType match entries here, so inserting a name shifts both.
const char* const typeNames[] = {"Unknown",
                                 "Wall",
                                 "Column",
                                 "Beam",
                                 "Window",
                                 "Door",
                                 "Object",
                                 "Lamp",
                                 "Slab",
                                 "Roof",
                                 "Mesh",
                                 "Dimension",
                                 "Radial Dimension",
                                 "Level Dimension",
                                 "Angle Dimension",
                                 "Text",
                                 "Label",
                                 "Zone",
                                 "Fill",
                                 "Line",
                                 "Polyline",
                                 "Arc",
                                 "Circle",
                                 "Spline",
                                 "Hotspot",
                                 "Section",
                                 "Camera",
                                 "Camera Set",
                                 "Group",
                                 "Section Element",
                                 "Drawing",
                                 "Figure",
                                 "Detail",
                                 "Elevation",
                                 "Interior Elevation",
                                 "Worksheet",
                                 "Hotlinked Module",
                                 "Curtain Wall",
                                 "Curtain Wall Segment",
                                 "Curtain Wall Frame",
                                 "Curtain Wall Panel",
                                 "Curtain Wall Junction",
                                 "Curtain Wall Accessory",
                                 "Shell",
                                 "Skylight",
                                 "Morph",
                                 "Change Marker",
                                 "Stair",
                                 "Riser",
                                 "Tread",
                                 "Stair Structure",
                                 "Railing",
                                 "Railing Toprail",
                                 "Railing Handrail",
                                 "Railing Rail",
                                 "Railing Post",
                                 "Railing Inner Post",
                                 "Railing Baluster",
                                 "Railing Panel",
                                 "Railing Segment",
                                 "Railing Node",
                                 "Railing Baluster Set",
                                 "Railing Pattern",
                                 "Railing Toprail End",
                                 "Railing Handrail End",
                                 "Railing Rail End",
                                 "Railing Toprail Connection",
                                 "Railing Handrail Connection",
                                 "Railing Rail Connection",
                                 "Railing End Finish",
                                 "Beam Segment",
                                 "Column Segment",
                                 "Opening"};

// The single model that Current and Reset work on, created on first use.
Model* model = nullptr;

// Appends in call order, so the group list keeps the order in which Reset registers the groups.
void AddBuiltInGroup (Model& m, const API_Guid& guid, const char* name, API_PropertyGroupType type)
{
    API_PropertyGroup g;
    g.guid = guid;
    g.name = GS::UniString (name);
    g.groupType = type;
    m.groups.push_back (g);
}

// Registers the definition both in the GUID map and in definitionOrder, which keeps registration
// order. Only custom definitions are marked editable, so every definition Reset adds here is
// read-only. The default value gets normal status and the definition's value type, but no actual
// value.
void AddBuiltInDefinition (Model& m, const API_Guid& guid, const API_Guid& group, const char* name,
                           API_VariantType valueType, API_PropertyDefinitionType defType,
                           API_PropertyMeasureType measure)
{
    PropDef d;
    d.def.guid = guid;
    d.def.groupGuid = group;
    d.def.name = GS::UniString (name);
    d.def.definitionType = defType;
    d.def.valueType = valueType;
    d.def.measureType = measure;
    d.def.collectionType = API_PropertySingleCollectionType;
    d.def.canValueBeEditable = defType == API_PropertyCustomDefinitionType;
    d.def.defaultValue.basicValue.variantStatus = API_VariantStatusNormal;
    d.def.defaultValue.basicValue.singleVariant.variant.type = valueType;
    m.definitions[guid] = d;
    m.definitionOrder.push_back (guid);
}

}  // namespace

// Compares every field, not only the ones the parameter kind uses, so StoreParams treats a value
// as the default only when all fields match.
bool ParamValue::operator== (const ParamValue& o) const
{
    return real == o.real && text == o.text && dim1 == o.dim1 && dim2 == o.dim2 && reals == o.reals && texts == o.texts;
}

// Wraps the main and revision GUID texts in braces and joins them with a dash.
std::string LibPart::UnID () const
{
    return "{" + GuidText (mainGuid) + "}-{" + GuidText (revGuid) + "}";
}

// Linear search by exact name: the first match wins, and -1 means there is no such parameter.
int LibPart::FindParam (const std::string& paramName) const
{
    for (size_t i = 0; i < params.size (); ++i)
        if (params[i].name == paramName)
            return static_cast<int> (i);
    return -1;
}

// Creates the model on the first call and seeds it through Reset, so callers never get an unseeded
// model.
Model& Current ()
{
    if (model == nullptr) {
        model = new Model ();
        Reset ();
    }
    return *model;
}

// Replaces the whole model with a new one, so every Element, LibPart or Attribute pointer or
// reference taken earlier becomes invalid. It then seeds nine property groups, eleven definitions,
// story 0, layer 1 and eight pens.
void Reset ()
{
    if (model == nullptr)
        model = new Model ();
    *model = Model ();
    Model& m = *model;

    AddBuiltInGroup (m, BuiltIn::idAndCategories, "ID and Categories", API_PropertyStaticBuiltInGroupType);
    AddBuiltInGroup (m, BuiltIn::generalParameters, "General Parameters", API_PropertyStaticBuiltInGroupType);
    AddBuiltInGroup (m, APIPropertyGroup_Classification, "Classification Systems", API_PropertyStaticBuiltInGroupType);
    AddBuiltInGroup (m, BuiltIn::projectInfo, "Project Info", API_PropertyStaticBuiltInGroupType);
    AddBuiltInGroup (m, BuiltIn::dimensions, "Dimensions", API_PropertyDynamicBuiltInGroupType);
    AddBuiltInGroup (m, BuiltIn::positioning, "Positioning", API_PropertyDynamicBuiltInGroupType);
    AddBuiltInGroup (m, BuiltIn::structural, "Structural", API_PropertyDynamicBuiltInGroupType);
    AddBuiltInGroup (m, BuiltIn::rendering, "Rendering", API_PropertyDynamicBuiltInGroupType);
    AddBuiltInGroup (m, BuiltIn::modelView, "Model View", API_PropertyDynamicBuiltInGroupType);

    // Short aliases for the static and dynamic built-in definition types passed below.
    const auto S = API_PropertyStaticBuiltInDefinitionType;
    const auto D = API_PropertyDynamicBuiltInDefinitionType;
    AddBuiltInDefinition (m, APIProperty_ElementID, BuiltIn::idAndCategories, "Element ID", API_PropertyStringValueType,
                          S, API_PropertyDefaultMeasureType);
    AddBuiltInDefinition (m, APIProperty_UniqueID, BuiltIn::idAndCategories, "Unique ID", API_PropertyStringValueType,
                          S, API_PropertyDefaultMeasureType);
    AddBuiltInDefinition (m, APIProperty_ElementType, BuiltIn::generalParameters, "Element Type",
                          API_PropertyStringValueType, S, API_PropertyDefaultMeasureType);
    AddBuiltInDefinition (m, BuiltIn::layerName, BuiltIn::generalParameters, "Layer", API_PropertyStringValueType, S,
                          API_PropertyDefaultMeasureType);
    AddBuiltInDefinition (m, BuiltIn::homeStory, BuiltIn::generalParameters, "Home Story", API_PropertyStringValueType,
                          S, API_PropertyDefaultMeasureType);
    AddBuiltInDefinition (m, BuiltIn::libPartName, BuiltIn::generalParameters, "Library Part Name",
                          API_PropertyStringValueType, S, API_PropertyDefaultMeasureType);
    AddBuiltInDefinition (m, BuiltIn::height, BuiltIn::dimensions, "Height", API_PropertyRealValueType, D,
                          API_PropertyLengthMeasureType);
    AddBuiltInDefinition (m, BuiltIn::bottomElevation, BuiltIn::positioning, "Bottom Elevation",
                          API_PropertyRealValueType, D, API_PropertyLengthMeasureType);
    AddBuiltInDefinition (m, BuiltIn::loadBearing, BuiltIn::structural, "Load-Bearing", API_PropertyBooleanValueType, D,
                          API_PropertyDefaultMeasureType);
    AddBuiltInDefinition (m, BuiltIn::surface, BuiltIn::rendering, "Surface", API_PropertyStringValueType, D,
                          API_PropertyDefaultMeasureType);
    AddBuiltInDefinition (m, BuiltIn::showOnStories, BuiltIn::modelView, "Show On Stories", API_PropertyStringValueType,
                          D, API_PropertyDefaultMeasureType);

    // Story 0 at level 0 is the only story, so FindStory (0) succeeds on a fresh model.
    Story s;
    s.index = 0;
    s.level = 0.0;
    s.name = GS::UniString ("Ground Floor");
    m.stories.push_back (s);

    // Layer index 1 is stored at position 0, which matches the 1-based look-up in FindLayer and
    // the default layer of 1 in Element.
    Attribute layer;
    layer.index = 1;
    layer.name = GS::UniString ("Archicad Layer");
    layer.guid = G ("6D1C8A3E-2B7F-4C55-9E0A-1F3B5C7D9F01");
    m.layers.push_back (layer);

    // RGB components run from 0 to 1, and pen i+1 takes row i, so pen 1 is black and pen 8 is mid
    // grey.
    const double penColors[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                   {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {0.5, 0.5, 0.5}};
    for (int i = 0; i < 8; ++i) {
        Attribute pen;
        pen.index = i + 1;
        pen.color = {penColors[i][0], penColors[i][1], penColors[i][2]};
        m.pens.push_back (pen);
    }
}

// Maps the GUID to its slot through elementIndex. A deleted element keeps its slot and index
// entry, so later slots stay valid, but it is reported as not found.
Element* FindElement (const API_Guid& guid)
{
    Model& m = Current ();
    auto it = m.elementIndex.find (guid);
    if (it == m.elementIndex.end ())
        return nullptr;
    Element& e = m.elements[it->second];
    return e.deleted ? nullptr : &e;
}

// Tries the GUID as an element first and then as a sub-element, returning the owner and, when sub
// is given, the sub-element. sub is cleared up front, so a miss leaves it null. A deleted owner,
// or a stored position past the end of the owner's subs, gives null.
Element* FindElementOrOwner (const API_Guid& guid, const SubElement** sub)
{
    if (sub != nullptr)
        *sub = nullptr;
    Element* e = FindElement (guid);
    if (e != nullptr)
        return e;
    Model& m = Current ();
    auto it = m.subIndex.find (guid);
    if (it == m.subIndex.end ())
        return nullptr;
    Element& owner = m.elements[it->second.first];
    if (owner.deleted || it->second.second >= owner.subs.size ())
        return nullptr;
    if (sub != nullptr)
        *sub = &owner.subs[it->second.second];
    return &owner;
}

// Derives the slot from the element's address, so the element must be one stored in the model's
// vector; a copy gives a meaningless slot.
size_t SlotOf (const Element& element)
{
    return static_cast<size_t> (&element - Current ().elements.data ());
}

// Fills in null GUIDs for the element and its sub-elements, indexes both, then appends. No undo
// copy is taken, because the new slot is at or above the step's elementCountBefore, which
// TouchElement treats as created in the step. The append may reallocate the vector and invalidate
// earlier Element pointers; the returned reference lasts until the next addition or Reset.
Element& AddElement (Element element)
{
    Model& m = Current ();
    if (IsNullGuid (element.guid))
        element.guid = NewGuid ();
    if (!m.inCommand)
        ++m.changesOutsideCommand;
    // The slot is the position the element is about to take, so it is computed before the push.
    size_t slot = m.elements.size ();
    m.elementIndex[element.guid] = slot;
    for (UInt32 i = 0; i < element.subs.size (); ++i) {
        if (IsNullGuid (element.subs[i].guid))
            element.subs[i].guid = NewGuid ();
        m.subIndex[element.subs[i].guid] = {slot, i};
    }
    m.elements.push_back (std::move (element));
    return m.elements.back ();
}

const LibPart* FindLibPart (Int32 index)
{
    return FindLibPartMutable (index);
}

// Library parts are 1-based, so index 1 is position 0; 0, negative indices and indices past the
// end give null.
LibPart* FindLibPartMutable (Int32 index)
{
    Model& m = Current ();
    if (index < 1 || static_cast<size_t> (index) > m.libParts.size ())
        return nullptr;
    return &m.libParts[index - 1];
}

// Same 1-based mapping as for library parts: for example, index 3 reads position 2 when at least
// three layers exist.
Attribute* FindLayer (Int32 index)
{
    Model& m = Current ();
    if (index < 1 || static_cast<size_t> (index) > m.layers.size ())
        return nullptr;
    return &m.layers[index - 1];
}

// Matches the story's own index field rather than its position, and returns the first match.
const Story* FindStory (short index)
{
    for (const Story& s : Current ().stories)
        if (s.index == index)
            return &s;
    return nullptr;
}

// ---- undo journal ----------------------------------------------------------------------------

void NoteChange ()
{
    // For changes that have nothing to copy: counts them only when no command is open, and records
    // nothing inside a command.
    Model& m = Current ();
    if (!m.inCommand)
        ++m.changesOutsideCommand;
}

// Must run before the element changes, because it copies the current state. Outside a command, or
// when no step is open, the change is only counted. Each slot is copied once per step, so the copy
// keeps the state from before the step's first change.
void TouchElement (Element& element)
{
    Model& m = Current ();
    if (!m.inCommand || m.undoSteps.empty ()) {
        ++m.changesOutsideCommand;
        return;
    }
    UndoStep& step = m.undoSteps.back ();
    size_t slot = SlotOf (element);
    if (slot >= step.elementCountBefore)
        return;  // created in this step: undo removes it
    // insert returns false when this slot was already copied in the step.
    if (!step.touched.insert (slot).second)
        return;
    step.elements.emplace_back (slot, element);
}

// Copies the definition the first time it is touched in a step; a GUID that has no definition yet
// records nothing.
void TouchDefinition (const API_Guid& guid)
{
    Model& m = Current ();
    if (!m.inCommand || m.undoSteps.empty ()) {
        ++m.changesOutsideCommand;
        return;
    }
    UndoStep& step = m.undoSteps.back ();
    for (const auto& d : step.definitions)
        if (d.first == guid)
            return;
    auto it = m.definitions.find (guid);
    if (it != m.definitions.end ())
        step.definitions.emplace_back (guid, it->second);
}

// Keyed by the 1-based layer index. An unknown index records nothing, and each layer is copied at
// most once per step.
void TouchLayer (Int32 index)
{
    Model& m = Current ();
    if (!m.inCommand || m.undoSteps.empty ()) {
        ++m.changesOutsideCommand;
        return;
    }
    Attribute* layer = FindLayer (index);
    if (layer == nullptr)
        return;
    UndoStep& step = m.undoSteps.back ();
    for (const auto& l : step.layers)
        if (l.first == static_cast<size_t> (index))
            return;
    step.layers.emplace_back (static_cast<size_t> (index), *layer);
}

// Records the element's user data once per step. A null copy marks that the element had none, so
// undo can remove data added later.
void TouchUserData (const API_Guid& guid)
{
    Model& m = Current ();
    if (!m.inCommand || m.undoSteps.empty ()) {
        ++m.changesOutsideCommand;
        return;
    }
    UndoStep& step = m.undoSteps.back ();
    for (const auto& u : step.userData)
        if (u.first == guid)
            return;
    auto it = m.elementUserData.find (guid);
    step.userData.emplace_back (guid,
                                it == m.elementUserData.end () ? nullptr : std::make_unique<UserData> (it->second));
}

// Saves the group suspension flag only on its first touch in the step.
void TouchSuspendGroups ()
{
    Model& m = Current ();
    if (!m.inCommand || m.undoSteps.empty ()) {
        ++m.changesOutsideCommand;
        return;
    }
    UndoStep& step = m.undoSteps.back ();
    if (!step.suspendGroupsTouched) {
        step.suspendGroupsTouched = true;
        step.suspendGroups = m.suspendGroups;
    }
}

// ---- Teamwork, locks, filters ----------------------------------------------------------------

bool TeamworkOn ()
{
    return HostProject::Current ().teamwork;
}

short OwnUserId ()
{
    return HostProject::Current ().userId;
}

// Checks the layer lock, then the element lock, then Teamwork ownership, in that order. An element
// that is both on a locked layer and locked itself therefore reports APIERR_LAYERLOCKED. A layer
// index with no layer counts as unlocked.
GSErrCode ChangeAllowed (const Element& element)
{
    const Attribute* layer = FindLayer (element.layer);
    if (layer != nullptr && (layer->flags & APILay_Locked) != 0)
        return APIERR_LAYERLOCKED;
    if (element.lock > 0)
        return APIERR_ELEMLOCKED;
    if (TeamworkOn () && element.owner != OwnUserId ())
        return APIERR_NOACCESSRIGHT;
    return NoError;
}

// Rejects the element when any requested bit it checks fails; bits it does not check pass. A
// missing layer reads as flags 0, which means visible and unlocked.
bool PassesFilter (const Element& element, API_ElemFilterFlags bits)
{
    const Attribute* layer = FindLayer (element.layer);
    GSFlags layerFlags = layer != nullptr ? layer->flags : 0;
    if ((bits & APIFilt_IsEditable) != 0) {
        // An element of a hotlinked module is changed in the module's source file, never here.
        if (element.hotlinkGuid != APINULLGuid)
            return false;
        if (element.lock > 0 || (layerFlags & APILay_Locked) != 0)
            return false;
        if (TeamworkOn () && element.owner != OwnUserId ())
            return false;
    }
    if ((bits & APIFilt_OnVisLayer) != 0 && (layerFlags & APILay_Hidden) != 0)
        return false;
    if ((bits & APIFilt_In3D) != 0 && !element.in3D)
        return false;
    // 0x400 (renovation) and 0x10000000 (from the floor plan) hold for every element here.
    return true;
}

// ---- parameters ------------------------------------------------------------------------------

static bool IsTextKind (API_AddParID type)
{
    // Text kinds use uStr, or zero-terminated strings when they are arrays; every other kind is
    // handled as a number by the functions below.
    return type == APIParT_CString || type == APIParT_Title;
}

// Returns the element's override for the index (the first one if there are several), or else the
// part's default. The index must be below the part's parameter count.
ParamValue ActualValue (const Element& element, const LibPart& part, UInt32 index)
{
    for (const auto& p : element.params)
        if (p.first == index)
            return p.second;
    return part.params[index].value;
}

// Clears the whole record first, so unused fields are zero and the name, cut at API_NameLen-1
// bytes, stays terminated.
void FillParamRecord (API_AddParType& r, const LibParam& param, const ParamValue& value, UInt32 index)
{
    std::memset (&r, 0, sizeof r);
    r.typeID = param.type;
    r.index = static_cast<Int32> (index);
    r.typeMod = param.isArray ? API_ParArray : API_ParSimple;
    r.flags = param.flags;
    std::strncpy (r.name, param.name.c_str (), API_NameLen - 1);
    param.description.CopyToUStr (r.uDescname, API_UAddParDescLen);
    if (!param.isArray) {
        if (IsTextKind (param.type))
            value.text.CopyToUStr (r.value.uStr, API_UAddParStrLen);
        else
            r.value.real = value.real;
        return;
    }
    r.dim1 = value.dim1;
    r.dim2 = value.dim2;
    // Treats a dim2 below 1 as 1 and a negative dim1 as 0: dim1 3 with dim2 0 gives 3 cells, and
    // dim1 2 with dim2 4 gives 8.
    size_t cells = static_cast<size_t> (std::max (value.dim1, 0)) * static_cast<size_t> (std::max (value.dim2, 1));
    if (IsTextKind (param.type)) {
        // Counts UTF-16 units, including one terminator per cell: texts "ab" and "c" in 2 cells
        // give 3+2 = 5 units, which is 10 bytes. Cells beyond the stored texts get only a
        // terminator.
        size_t units = 0;
        for (size_t i = 0; i < cells; ++i)
            units += (i < value.texts.size () ? value.texts[i].GetLength () : 0) + 1;
        r.value.array = BMAllocateHandle (static_cast<GSSize> (units * 2), ALLOCATE_CLEAR, 0);
        if (r.value.array != nullptr) {
            GS::uchar_t* out = reinterpret_cast<GS::uchar_t*> (*r.value.array);
            for (size_t i = 0; i < cells; ++i) {
                if (i < value.texts.size ()) {
                    const GS::UniString& t = value.texts[i];
                    std::memcpy (out, t.ToUStr (), t.GetLength () * 2);
                    out += t.GetLength ();
                }
                *out++ = 0;
            }
        }
    } else {
        // The cleared allocation means that cells past the stored reals read as 0.
        r.value.array = BMAllocateHandle (static_cast<GSSize> (cells * sizeof (double)), ALLOCATE_CLEAR, 0);
        if (r.value.array != nullptr && !value.reals.empty ())
            std::memcpy (*r.value.array, value.reals.data (), std::min (cells, value.reals.size ()) * sizeof (double));
    }
    // Zero-filled, two bytes per cell.
    r.arrayDescriptions = BMAllocateHandle (static_cast<GSSize> (cells * 2), ALLOCATE_CLEAR, 0);
}

// Reverses FillParamRecord. For a simple text, the copy gets an extra terminator, so a completely
// filled uStr still ends.
ParamValue ValueOfRecord (const API_AddParType& r)
{
    ParamValue v;
    if (r.typeMod != API_ParArray) {
        if (IsTextKind (r.typeID)) {
            GS::uchar_t buf[API_UAddParStrLen + 1];
            std::memcpy (buf, r.value.uStr, sizeof r.value.uStr);
            buf[API_UAddParStrLen] = 0;
            v.text = GS::UniString (buf);
        } else {
            v.real = r.value.real;
        }
        return v;
    }
    v.dim1 = r.dim1;
    v.dim2 = r.dim2;
    // Without an array handle, only the dimensions come back.
    if (r.value.array == nullptr)
        return v;
    size_t cells = static_cast<size_t> (std::max (r.dim1, 0)) * static_cast<size_t> (std::max (r.dim2, 1));
    GSSize bytes = BMGetHandleSize (r.value.array);
    if (IsTextKind (r.typeID)) {
        const GS::uchar_t* p = reinterpret_cast<const GS::uchar_t*> (*r.value.array);
        size_t units = static_cast<size_t> (bytes / 2), pos = 0;
        // Splits the handle at zero units, one text per cell, and stops at the cell count or at
        // the end of the handle, so a short handle yields fewer texts than cells.
        for (size_t i = 0; i < cells && pos < units; ++i) {
            size_t start = pos;
            while (pos < units && p[pos] != 0)
                ++pos;
            v.texts.push_back (GS::UniString (p + start, static_cast<USize> (pos - start)));
            ++pos;
        }
    } else {
        // Reads no more reals than both the cell count and the handle size allow.
        size_t n = std::min (cells, static_cast<size_t> (bytes) / sizeof (double));
        const double* d = reinterpret_cast<const double*> (*r.value.array);
        v.reals.assign (d, d + n);
    }
    return v;
}

// Caches the default records on the part, rebuilding them only when the cache size differs from
// the parameter count, and copies them into a new handle. Array records stay zeroed in the cache
// and are filled for each handle, because they own handles that FreeParamHandle kills; sharing
// them between handles would free them twice.
API_AddParType** BuildParamHandle (const LibPart& part, const Element* element)
{
    const size_t n = part.params.size ();
    if (part.defaultRecords.size () != n) {
        part.defaultRecords.assign (n, API_AddParType {});
        for (size_t i = 0; i < n; ++i)
            if (!part.params[i].isArray)
                FillParamRecord (part.defaultRecords[i], part.params[i], part.params[i].value, static_cast<UInt32> (i));
    }
    // Not cleared, because the copy below overwrites every record.
    GSHandle h = BMAllocateHandle (static_cast<GSSize> (n * sizeof (API_AddParType)), 0, 0);
    if (h == nullptr)
        return nullptr;
    API_AddParType* recs = reinterpret_cast<API_AddParType*> (*h);
    if (n > 0)
        std::memcpy (recs, part.defaultRecords.data (), n * sizeof (API_AddParType));
    // Array parameters get fresh handles that hold the element's actual value, or the default when
    // there is no element.
    for (size_t i = 0; i < n; ++i) {
        UInt32 idx = static_cast<UInt32> (i);
        if (part.params[i].isArray)
            FillParamRecord (recs[i], part.params[i],
                             element != nullptr ? ActualValue (*element, part, idx) : part.params[i].value, idx);
    }
    if (element != nullptr) {
        // The element's own values over the defaults; the first entry of an index holds, as ActualValue reads it.
        for (auto it = element->params.rbegin (); it != element->params.rend (); ++it)
            if (it->first < n && !part.params[it->first].isArray)
                FillParamRecord (recs[it->first], part.params[it->first], it->second, it->first);
    }
    return reinterpret_cast<API_AddParType**> (h);
}

// Fills each record from the parameter's own value and position in the list, rather than from a
// library part and an element.
API_AddParType** BuildParamHandle (const std::vector<LibParam>& params)
{
    GSHandle h = BMAllocateHandle (static_cast<GSSize> (params.size () * sizeof (API_AddParType)), ALLOCATE_CLEAR, 0);
    if (h == nullptr)
        return nullptr;
    API_AddParType* recs = reinterpret_cast<API_AddParType*> (*h);
    for (size_t i = 0; i < params.size (); ++i)
        FillParamRecord (recs[i], params[i], params[i].value, static_cast<UInt32> (i));
    return reinterpret_cast<API_AddParType**> (h);
}

// Reads the record count from the handle size. Each record is matched to a part parameter, first
// at the same position and then by name; unknown names, and records whose type or array-ness
// differs from the part, are skipped. A value equal to the default removes the element's override,
// so only differences are kept; otherwise the override is replaced or appended.
void StoreParams (Element& element, const LibPart& part, API_AddParType* const* params)
{
    if (params == nullptr)
        return;
    size_t n =
        static_cast<size_t> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (params))) / sizeof (API_AddParType);
    const API_AddParType* recs = *params;
    for (size_t i = 0; i < n; ++i) {
        const API_AddParType& r = recs[i];
        // Copies the fixed-size name and adds a terminator, since the record's name need not end
        // in one.
        char name[API_NameLen + 1];
        std::memcpy (name, r.name, API_NameLen);
        name[API_NameLen] = 0;
        int idx =
            (i < part.params.size () && part.params[i].name == name) ? static_cast<int> (i) : part.FindParam (name);
        if (idx < 0)
            continue;
        const LibParam& lp = part.params[idx];
        if (lp.type != r.typeID || lp.isArray != (r.typeMod == API_ParArray))
            continue;
        ParamValue v = ValueOfRecord (r);
        auto it =
            std::find_if (element.params.begin (), element.params.end (), [&] (const std::pair<UInt32, ParamValue>& p) {
                return p.first == static_cast<UInt32> (idx);
            });
        if (v == lp.value) {
            if (it != element.params.end ())
                element.params.erase (it);
        } else if (it != element.params.end ()) {
            it->second = std::move (v);
        } else {
            element.params.emplace_back (static_cast<UInt32> (idx), std::move (v));
        }
    }
}

// Kills the array handles of array records before the record handle itself, then nulls the
// caller's pointer; a null argument does nothing.
void FreeParamHandle (API_AddParType*** params)
{
    if (params == nullptr || *params == nullptr)
        return;
    size_t n =
        static_cast<size_t> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (*params))) / sizeof (API_AddParType);
    API_AddParType* recs = **params;
    for (size_t i = 0; i < n; ++i) {
        if (recs[i].typeMod == API_ParArray) {
            BMKillHandle (&recs[i].value.array);
            BMKillHandle (&recs[i].arrayDescriptions);
        }
    }
    GSHandle h = reinterpret_cast<GSHandle> (*params);
    BMKillHandle (&h);
    *params = nullptr;
}

// ---- types -----------------------------------------------------------------------------------

const char* ElemTypeName (API_ElemTypeID type)
{
    // Bounds-checks the numeric type before indexing typeNames; a type out of range gives null.
    int t = static_cast<int> (type);
    if (t < 0 || t > API_LastElemType)
        return nullptr;
    return typeNames[t];
}

bool IsSubElementType (API_ElemTypeID type)
{
    int t = static_cast<int> (type);
    // In typeNames order, these ranges are curtain wall segment through accessory (38–42), riser
    // through stair structure (48–50), and the railing parts plus beam and column segments
    // (52–71).
    return (t >= 38 && t <= 42) || (t >= 48 && t <= 50) || (t >= 52 && t <= 71);
}

// ---- properties ------------------------------------------------------------------------------

bool DefinitionAvailable (const Element& element, const PropDef& def)
{
    // Project Info definitions never apply to elements, and classification definitions always do.
    // An empty availability list means any element; otherwise one of the element's classification
    // items must be listed.
    const API_PropertyDefinition& d = def.def;
    if (d.groupGuid == BuiltIn::projectInfo)
        return false;
    if (d.groupGuid == APIPropertyGroup_Classification)
        return true;
    if (d.availability.IsEmpty ())
        return true;
    for (const auto& c : element.classes)
        if (d.availability.Contains (c.second))
            return true;
    return false;
}

// Sets a string value with normal status; ElementPropertyValue resets the value before calling
// this.
static void SetString (API_PropertyValue& v, const GS::UniString& text)
{
    v.variantStatus = API_VariantStatusNormal;
    v.singleVariant.variant.type = API_PropertyStringValueType;
    v.singleVariant.variant.uniStringValue = text;
}

static void SetReal (API_PropertyValue& v, double value)
{
    v.variantStatus = API_VariantStatusNormal;
    v.singleVariant.variant.type = API_PropertyRealValueType;
    v.singleVariant.variant.doubleValue = value;
}

// Looks up the value in this order: the element's own value, which wins even for built-in
// definitions, then the classification, then the computed built-ins, and finally the definition
// default, with isDefault set.
void ElementPropertyValue (const Element& element, const PropDef& def, API_Property& property)
{
    property.definition = def.def;
    property.status = API_Property_HasValue;
    property.isDefault = false;
    property.value = API_PropertyValue ();
    const API_Guid& g = def.def.guid;
    for (const auto& p : element.props) {
        if (p.first == g) {
            property.value = p.second;
            return;
        }
    }
    // A classification definition's GUID is the system, so the value is the element's item in that
    // system. With several entries the last one wins; with none, the GUID value stays as
    // default-constructed.
    if (def.def.groupGuid == APIPropertyGroup_Classification) {
        property.value.variantStatus = API_VariantStatusNormal;
        property.value.singleVariant.variant.type = API_PropertyGuidValueType;
        for (const auto& c : element.classes)
            if (c.first == g)
                property.value.singleVariant.variant.guidValue = c.second;
        return;
    }
    if (g == APIProperty_ElementID) {
        SetString (property.value, element.infoString);
        return;
    }
    if (g == APIProperty_UniqueID) {
        SetString (property.value, APIGuidToString (element.guid));
        return;
    }
    if (g == APIProperty_ElementType) {
        SetString (property.value, GS::UniString (ElemTypeName (element.type)));
        return;
    }
    if (g == BuiltIn::layerName) {
        const Attribute* layer = FindLayer (element.layer);
        SetString (property.value, layer != nullptr ? layer->name : GS::UniString ());
        return;
    }
    if (g == BuiltIn::homeStory) {
        const Story* s = FindStory (element.story);
        SetString (property.value, s != nullptr ? s->name : GS::UniString ());
        return;
    }
    if (g == BuiltIn::libPartName) {
        const LibPart* part = FindLibPart (element.libInd);
        SetString (property.value, part != nullptr ? part->name : GS::UniString ());
        return;
    }
    if (g == BuiltIn::height) {
        // Height comes from the bounding box: a zMin of 0.2 and a zMax of 3.2 give 3.0.
        SetReal (property.value, element.bounds.zMax - element.bounds.zMin);
        return;
    }
    if (g == BuiltIn::bottomElevation) {
        SetReal (property.value, element.bounds.zMin);
        return;
    }
    // Reached for definitions with no own value and no computed branch, such as Load-Bearing,
    // Surface and Show On Stories.
    property.isDefault = true;
    property.value = def.def.defaultValue.basicValue;
}

}  // namespace HostModel
