// Test interface of the stand-in's model.
#include "HostTest/Model.hpp"

#include <algorithm>
#include <cstdio>

#include "Model/Model.hpp"

using namespace HostModel;

namespace HostTest {

namespace {

// Returns g unchanged unless it is the null GUID, in which case a freshly generated GUID is
// returned. Callers pass APINULLGuid to let the model pick an identity.
API_Guid OrNew (const API_Guid& g)
{
    if (!IsNullGuid (g))
        return g;
    GS::Guid n;
    n.Generate ();
    return GSGuid2APIGuid (n);
}

bool IsText (API_AddParID t)
{
    return t == APIParT_CString || t == APIParT_Title;
}

// An element stores only overrides: pairs of (parameter index, value) that differ from the library
// part's default. Setting a value equal to the default removes the pair. For example, the window
// part's "A" defaults to 1.2: setting 1.8 adds a pair, and setting 1.2 afterwards erases it, so
// StoredParamCount drops back. The call fails for an unknown element, an unknown part, an unknown
// name, or an array parameter.
bool SetParam (const API_Guid& elem, const std::string& name, const ParamValue& value)
{
    Element* e = FindElement (elem);
    if (e == nullptr)
        return false;
    const LibPart* part = FindLibPart (e->libInd);
    if (part == nullptr)
        return false;
    int idx = part->FindParam (name);
    if (idx < 0 || part->params[idx].isArray)
        return false;
    // Finds this element's existing override for the parameter by its index in the part's
    // parameter list.
    auto it = std::find_if (e->params.begin (), e->params.end (), [&] (const std::pair<UInt32, ParamValue>& p) {
        return p.first == static_cast<UInt32> (idx);
    });
    if (value == part->params[idx].value) {
        if (it != e->params.end ())
            e->params.erase (it);
    } else if (it != e->params.end ()) {
        it->second = value;
    } else {
        e->params.emplace_back (static_cast<UInt32> (idx), value);
    }
    return true;
}

}  // namespace

// Builds a repeatable GUID text with kind in the first 8 hex digits and n in the last 12, then
// parses it. For example, kind 0x1A7E0000 and n 3 give "1A7E0000-0000-4000-8000-000000000003". The
// same kind and n always yield the same GUID, even across ResetModel.
API_Guid FixedGuid (UInt32 kind, UInt64 n)
{
    char text[40];
    std::snprintf (text, sizeof text, "%08X-0000-4000-8000-%012llX", static_cast<unsigned> (kind),
                   static_cast<unsigned long long> (n));
    return APIGuidFromString (text);
}

void ResetModel ()
{
    HostModel::Reset ();
}

// Library part indices are 1-based positions in libParts, so with two parts present the new one
// gets 3. Null main or revision GUIDs are replaced by generated ones.
Int32 AddLibPart (const LibPartDesc& desc)
{
    Model& m = Current ();
    LibPart p;
    p.index = static_cast<Int32> (m.libParts.size ()) + 1;
    p.mainGuid = OrNew (desc.mainGuid);
    p.revGuid = OrNew (desc.revGuid);
    p.name = desc.name;
    p.type = desc.type;
    p.ancestors = desc.ancestors;
    p.placeable = desc.placeable;
    // Without an explicit path, one is built from the name: a part named "Chair" gets
    // "/Library/Chair.gsm".
    p.path = desc.path.empty () ? "/Library/" + desc.name.ToUTF8 () + ".gsm" : desc.path;
    for (const ParamDesc& s : desc.params) {
        LibParam lp;
        lp.name = s.name.substr (0, API_NameLen - 1);
        lp.type = s.type;
        lp.isArray = s.isArray;
        lp.flags = s.hidden ? API_ParFlg_Hidden : 0;
        lp.description = s.description;
        // Text types (CString and Title) fill texts or text, and every other type fills reals or
        // real. Array parameters also carry both dimensions.
        if (s.isArray) {
            lp.value.dim1 = s.dim1;
            lp.value.dim2 = s.dim2;
            if (IsText (s.type))
                lp.value.texts = s.texts;
            else
                lp.value.reals = s.reals;
        } else if (IsText (s.type)) {
            lp.value.text = s.text;
        } else {
            lp.value.real = s.real;
        }
        p.params.push_back (lp);
    }
    m.libParts.push_back (p);
    return p.index;
}

// Returns an empty string when no part has this index.
std::string LibPartUnID (Int32 libInd)
{
    const LibPart* p = FindLibPart (libInd);
    return p != nullptr ? p->UnID () : std::string ();
}

// Copies the descriptor field by field, turning the locked flag into a lock of 1 or 0. A null guid
// is replaced by a generated one. The GUID returned is the one held by the element
// HostModel::AddElement stores.
API_Guid AddElement (const ElementDesc& desc)
{
    Element e;
    e.guid = OrNew (desc.guid);
    e.type = desc.type;
    e.variation = desc.variation;
    e.story = desc.story;
    e.layer = desc.layer;
    e.lock = desc.locked ? 1 : 0;
    e.owner = desc.owner;
    e.ownerElem = desc.ownerElem;
    e.libInd = desc.libInd;
    e.hotlinkGuid = desc.hotlinkInstance;
    e.hotlinkNode = desc.hotlinkNode;
    e.groupGuid = desc.group;
    e.in3D = desc.in3D;
    e.infoString = desc.infoString;
    e.bounds = desc.bounds;
    e.polygon = desc.polygon;
    e.roofTrims = desc.roofTrims;
    return HostModel::AddElement (std::move (e)).guid;
}

// Appends the sub-element to its owner and records it in subIndex, so the sub-element's GUID leads
// back to the owner's slot and its position in subs. An unknown owner gives APINULLGuid and
// nothing is added.
API_Guid AddSubElement (const API_Guid& owner, API_ElemTypeID subType, const API_Guid& guid)
{
    Element* e = FindElement (owner);
    if (e == nullptr)
        return APINULLGuid;
    SubElement s;
    s.type = subType;
    s.guid = OrNew (guid);
    e->subs.push_back (s);
    // The position is size minus one because the sub-element was just pushed onto the end.
    Current ().subIndex[s.guid] = {SlotOf (*e), static_cast<UInt32> (e->subs.size () - 1)};
    return s.guid;
}

// The numeric overload fills only real and the text overload below fills only text. Both then go
// through SetParam's default comparison.
bool SetElementParam (const API_Guid& elem, const std::string& name, double value)
{
    ParamValue v;
    v.real = value;
    return SetParam (elem, name, v);
}

bool SetElementParam (const API_Guid& elem, const std::string& name, const GS::UniString& text)
{
    ParamValue v;
    v.text = text;
    return SetParam (elem, name, v);
}

bool SetElementLocked (const API_Guid& elem, bool locked)
{
    Element* e = FindElement (elem);
    if (e == nullptr)
        return false;
    e->lock = locked ? 1 : 0;
    return true;
}

bool SetElementOwner (const API_Guid& elem, short userId)
{
    Element* e = FindElement (elem);
    if (e == nullptr)
        return false;
    e->owner = userId;
    return true;
}

bool SetElementIn3D (const API_Guid& elem, bool in3D)
{
    Element* e = FindElement (elem);
    if (e == nullptr)
        return false;
    e->in3D = in3D;
    return true;
}

bool ElementExists (const API_Guid& elem)
{
    return FindElement (elem) != nullptr;
}

// Entries flagged deleted stay in the elements vector but are not counted.
size_t ElementCount ()
{
    const auto& els = Current ().elements;
    return static_cast<size_t> (std::count_if (els.begin (), els.end (), [] (const Element& e) { return !e.deleted; }));
}

// Counts the element's stored overrides, not the parameters of its library part; 0 for an unknown
// element.
size_t StoredParamCount (const API_Guid& elem)
{
    const Element* e = FindElement (elem);
    return e != nullptr ? e->params.size () : 0;
}

API_Guid AddPropertyGroup (const GS::UniString& name, API_PropertyGroupType type, const API_Guid& guid)
{
    API_PropertyGroup g;
    g.guid = OrNew (guid);
    g.name = name;
    g.groupType = type;
    Current ().groups.push_back (g);
    return g.guid;
}

// The definition is always made editable, and its default value's type tag is forced to valueType.
// A definition added again under an existing GUID replaces the stored one but keeps its first
// place in definitionOrder.
API_Guid AddPropertyDefinition (const PropertyDesc& desc)
{
    PropDef d;
    d.def.guid = OrNew (desc.guid);
    d.def.groupGuid = desc.group;
    d.def.name = desc.name;
    d.def.description = desc.description;
    d.def.valueType = desc.valueType;
    d.def.definitionType = desc.definitionType;
    d.def.collectionType = desc.collectionType;
    d.def.measureType = desc.measureType;
    d.def.canValueBeEditable = true;
    API_PropertyValue& v = d.def.defaultValue.basicValue;
    v.variantStatus = API_VariantStatusNormal;
    v.singleVariant.variant = desc.defaultValue;
    v.singleVariant.variant.type = desc.valueType;
    for (const API_Guid& g : desc.availability)
        d.def.availability.Push (g);
    Model& m = Current ();
    if (m.definitions.count (d.def.guid) == 0)
        m.definitionOrder.push_back (d.def.guid);
    m.definitions[d.def.guid] = d;
    return d.def.guid;
}

// An element holds at most one own value per definition: an existing value is overwritten,
// otherwise a new pair is appended.
static void PutOwnValue (Element& e, const API_Guid& definition, const API_PropertyValue& v)
{
    auto own = std::find_if (e.props.begin (), e.props.end (),
                             [&] (const std::pair<API_Guid, API_PropertyValue>& p) { return p.first == definition; });
    if (own != e.props.end ())
        own->second = v;
    else
        e.props.emplace_back (definition, v);
}

// The variant's type tag is overwritten with the definition's valueType, whatever tag the caller
// set. The call fails if either the element or the definition is unknown.
bool SetElementProperty (const API_Guid& elem, const API_Guid& definition, const API_Variant& value)
{
    Element* e = FindElement (elem);
    auto it = Current ().definitions.find (definition);
    if (e == nullptr || it == Current ().definitions.end ())
        return false;
    API_PropertyValue v;
    v.variantStatus = API_VariantStatusNormal;
    v.singleVariant.variant = value;
    v.singleVariant.variant.type = it->second.def.valueType;
    PutOwnValue (*e, definition, v);
    return true;
}

// Each list item, and the single variant's tag too, is retagged with the definition's value type.
// An empty values vector stores an empty list.
bool SetElementPropertyList (const API_Guid& elem, const API_Guid& definition, const std::vector<API_Variant>& values)
{
    Element* e = FindElement (elem);
    auto it = Current ().definitions.find (definition);
    if (e == nullptr || it == Current ().definitions.end ())
        return false;
    API_PropertyValue v;
    v.variantStatus = API_VariantStatusNormal;
    v.singleVariant.variant.type = it->second.def.valueType;
    for (API_Variant x : values) {
        x.type = it->second.def.valueType;
        v.listVariant.variants.Push (x);
    }
    PutOwnValue (*e, definition, v);
    return true;
}

API_Guid ProjectInfoGroup ()
{
    return BuiltIn::projectInfo;
}

API_Guid AddClassificationSystem (const GS::UniString& name, const GS::UniString& editionVersion, const API_Guid& guid)
{
    ClassSystem s;
    s.system.guid = OrNew (guid);
    s.system.name = name;
    s.system.editionVersion = editionVersion;
    Current ().systems.push_back (s);
    return s.system.guid;
}

// A null parent makes the item a root of its system; otherwise the parent must already be an item,
// so parents have to be added before their children. An unknown system or parent returns
// APINULLGuid and leaves the model unchanged.
API_Guid AddClassificationItem (const API_Guid& system, const API_Guid& parent, const GS::UniString& id,
                                const GS::UniString& name, const GS::UniString& description, const API_Guid& guid)
{
    Model& m = Current ();
    auto sys = std::find_if (m.systems.begin (), m.systems.end (),
                             [&] (const ClassSystem& s) { return s.system.guid == system; });
    if (sys == m.systems.end ())
        return APINULLGuid;
    ClassItem item;
    item.item.guid = OrNew (guid);
    item.item.id = id;
    item.item.name = name;
    item.item.description = description;
    item.system = system;
    item.parent = parent;
    if (IsNullGuid (parent)) {
        sys->roots.push_back (item.item.guid);
    } else {
        auto p = m.items.find (parent);
        if (p == m.items.end ())
            return APINULLGuid;
        p->second.children.push_back (item.item.guid);
    }
    m.items[item.item.guid] = item;
    return item.item.guid;
}

// An element keeps at most one item per classification system. Classifying again within the same
// system drops the earlier item before the new pair is appended.
bool ClassifyElement (const API_Guid& elem, const API_Guid& item)
{
    Element* e = FindElement (elem);
    auto it = Current ().items.find (item);
    if (e == nullptr || it == Current ().items.end ())
        return false;
    const API_Guid system = it->second.system;
    e->classes.erase (std::remove_if (e->classes.begin (), e->classes.end (),
                                      [&] (const std::pair<API_Guid, API_Guid>& c) { return c.first == system; }),
                      e->classes.end ());
    e->classes.emplace_back (system, item);
    return true;
}

// Replaces every story. The list is sorted by index whatever the input order, so {1, -1, 0} is
// stored as -1, 0, 1.
void SetStories (const std::vector<StoryDesc>& stories, short actStory, bool skipNullFloor)
{
    Model& m = Current ();
    m.stories.clear ();
    for (const StoryDesc& s : stories) {
        Story st;
        st.index = s.index;
        st.level = s.level;
        st.name = s.name;
        m.stories.push_back (st);
    }
    std::sort (m.stories.begin (), m.stories.end (), [] (const Story& a, const Story& b) { return a.index < b.index; });
    m.actStory = actStory;
    m.skipNullFloor = skipNullFloor;
}

short CurrentStory ()
{
    return Current ().actStory;
}

void SetReferenceLevels (double level1, double level2)
{
    Current ().refLevel1 = level1;
    Current ().refLevel2 = level2;
}

// Layer indices are 1-based positions in layers. The GUID comes from FixedGuid with kind
// 0x1A7E0000 and the index, so layer 2 has the same GUID after every reset.
Int32 AddLayer (const GS::UniString& name, GSFlags flags)
{
    Model& m = Current ();
    Attribute a;
    a.index = static_cast<Int32> (m.layers.size ()) + 1;
    a.name = name;
    a.flags = flags;
    a.guid = FixedGuid (0x1A7E0000, static_cast<UInt64> (a.index));
    m.layers.push_back (a);
    return a.index;
}

// Gives 0 for an unknown layer index.
GSFlags LayerFlags (Int32 layer)
{
    const Attribute* a = FindLayer (layer);
    return a != nullptr ? a->flags : 0;
}

// An unknown layer index is ignored.
void SetLayerFlags (Int32 layer, GSFlags flags)
{
    Attribute* a = FindLayer (layer);
    if (a != nullptr)
        a->flags = flags;
}

// Works like AddLayer: a 1-based index, plus a GUID from FixedGuid with its own kind and the
// index.
Int32 AddMaterial (const GS::UniString& name, const API_RGBColor& color)
{
    Model& m = Current ();
    Attribute a;
    a.index = static_cast<Int32> (m.materials.size ()) + 1;
    a.name = name;
    a.color = color;
    a.guid = FixedGuid (0x3A7E0000, static_cast<UInt64> (a.index));
    m.materials.push_back (a);
    return a.index;
}

// Replaces all pens; colour i becomes pen index i + 1.
void SetPens (const std::vector<API_RGBColor>& colors)
{
    Model& m = Current ();
    m.pens.clear ();
    for (size_t i = 0; i < colors.size (); ++i) {
        Attribute a;
        a.index = static_cast<Int32> (i) + 1;
        a.color = colors[i];
        m.pens.push_back (a);
    }
}

API_Guid AddHotlinkNode (const std::string& source, API_HotlinkSourceTypeID sourceType, const GS::UniString& name,
                         const API_Guid& guid)
{
    HotlinkNode n;
    n.guid = OrNew (guid);
    n.source = source;
    n.sourceType = sourceType;
    n.name = name;
    Current ().hotlinkNodes.push_back (n);
    return n.guid;
}

// The instance is an ordinary element of type API_HotlinkID that is not shown in 3D. Its GUID is
// what elements name in hotlinkInstance and what AddProxyPair keys its tables by.
API_Guid PlaceHotlink (const API_Guid& node, short story, const API_Guid& guid)
{
    ElementDesc s;
    s.type = API_HotlinkID;
    s.guid = guid;
    s.story = story;
    s.hotlinkNode = node;
    s.in3D = false;
    return AddElement (s);
}

// The instance's table is created on first use by the map's operator[], and pairs are kept in the
// order added.
void AddProxyPair (const API_Guid& instance, const API_Guid& elemInProject, const API_Guid& elemInSource)
{
    Current ().proxyTables[instance].emplace_back (elemInProject, elemInSource);
}

void SetCurrentWindow (API_WindowTypeID type)
{
    Current ().windowType = type;
}

void SetCurrentDatabase (API_DatabaseTypeID type, const API_Guid& linkedElement)
{
    Current ().databaseType = type;
    Current ().databaseLinked = linkedElement;
}

API_DatabaseTypeID CurrentDatabase ()
{
    return Current ().databaseType;
}
int DatabaseSwitchCount ()
{
    return Current ().databaseSwitches;
}

// Returns only the GUIDs of the selected neighbours, in selection order.
std::vector<API_Guid> Selection ()
{
    std::vector<API_Guid> out;
    for (const API_Neig& n : Current ().selection)
        out.push_back (n.guid);
    return out;
}

std::vector<API_Box> ZoomLog ()
{
    return Current ().zooms;
}
int ZoomToSelectedCount ()
{
    return Current ().zoomToSelectedCalls;
}
bool SuspendGroupsOn ()
{
    return Current ().suspendGroups;
}
void SetSuspendGroups (bool on)
{
    Current ().suspendGroups = on;
}

void AddMember (short userId, const GS::UniString& fullName, const GS::UniString& loginName)
{
    Member m;
    m.userId = userId;
    m.fullName = fullName;
    m.loginName = loginName;
    Current ().members.push_back (m);
}

void SetOnline (bool online)
{
    Current ().online = online;
}
void SetGrantFreeReservations (bool grant)
{
    Current ().grantFreeReservations = grant;
}
std::vector<std::vector<API_Guid>> ReservationRequests ()
{
    return Current ().reserveRequests;
}

size_t UndoStepCount ()
{
    return Current ().undoSteps.size ();
}

// Refuses while a command is open or when no step is recorded. Otherwise it takes the newest step,
// so undo runs last-in first-out.
bool UndoLastCommand ()
{
    Model& m = Current ();
    if (m.undoSteps.empty () || m.inCommand)
        return false;
    UndoStep step = std::move (m.undoSteps.back ());
    m.undoSteps.pop_back ();
    // Elements created in the step go; changed ones get their former state.
    while (m.elements.size () > step.elementCountBefore) {
        const Element& e = m.elements.back ();
        m.elementIndex.erase (e.guid);
        for (const SubElement& s : e.subs)
            m.subIndex.erase (s.guid);
        m.elements.pop_back ();
    }
    // Saved states are applied in reverse, so if a slot was saved twice in one step, the earliest
    // saved state is written last and wins.
    for (auto it = step.elements.rbegin (); it != step.elements.rend (); ++it) {
        Element& e = m.elements[it->first];
        // The current sub-elements are unindexed first because the restored element may have a
        // different set. The restored set is then indexed again with the slot and position.
        for (const SubElement& s : e.subs)
            m.subIndex.erase (s.guid);
        e = std::move (it->second);
        for (UInt32 i = 0; i < e.subs.size (); ++i)
            m.subIndex[e.subs[i].guid] = {it->first, i};
    }
    for (auto& d : step.definitions)
        m.definitions[d.first] = std::move (d.second);
    for (auto& l : step.layers)
        m.layers[l.first - 1] = l.second;
    for (auto& u : step.userData) {
        // A null saved value means the element had no user data before the step, so the entry is
        // erased.
        if (u.second == nullptr)
            m.elementUserData.erase (u.first);
        else
            m.elementUserData[u.first] = *u.second;
    }
    if (step.suspendGroupsTouched)
        m.suspendGroups = step.suspendGroups;
    return true;
}

int ChangesOutsideCommands ()
{
    return Current ().changesOutsideCommand;
}
void ResetChangesOutsideCommands ()
{
    Current ().changesOutsideCommand = 0;
}

// Sets cancelAtPoll to k and restarts the poll counter and the canceled flag, so the count is
// taken from this call on.
void ScriptProcessCancelAtPoll (int k)
{
    Current ().process.cancelAtPoll = k;
    Current ().process.polls = 0;
    Current ().process.canceled = false;
}

bool ProcessWindowOpen ()
{
    return Current ().process.open;
}
int ProcessWindowOpenCount ()
{
    return Current ().process.opened;
}

// Copies each phase into a ProcessPhaseRecord, so the result stays valid after the model changes.
std::vector<ProcessPhaseRecord> ProcessPhases ()
{
    std::vector<ProcessPhaseRecord> out;
    for (const ProcessPhase& p : Current ().process.phases) {
        ProcessPhaseRecord r;
        r.title = p.title;
        r.maxValue = p.maxValue;
        r.values = p.values;
        out.push_back (r);
    }
    return out;
}

std::vector<API_Guid> ParamScriptRuns ()
{
    return Current ().scriptRuns;
}

std::vector<ToolCall> GroupingToolCalls ()
{
    std::vector<ToolCall> out;
    for (const auto& c : Current ().toolCalls)
        out.push_back ({c.first, c.second});
    return out;
}

// Clears only the recorded calls. The model content, the undo steps and the count of changes
// outside commands are left as they are.
void ClearCallRecords ()
{
    Model& m = Current ();
    m.scriptRuns.clear ();
    m.toolCalls.clear ();
    m.reserveRequests.clear ();
    m.zooms.clear ();
    m.zoomToSelectedCalls = 0;
    m.databaseSwitches = 0;
    m.observed.clear ();
}

// Stores a copy of the element as the model's parent snapshot, together with the transformation.
// An unknown element returns false and leaves the previous snapshot.
bool ReportElementChange (const API_Guid& elem, const API_ActTranPars& tran)
{
    const Element* e = FindElement (elem);
    if (e == nullptr)
        return false;
    Model& m = Current ();
    m.parent = *e;
    m.hasParent = true;
    m.lastTran = tran;
    return true;
}

void SetApplicationVersion (Int32 mainVersion)
{
    Current ().applicationVersion = mainVersion;
}

}  // namespace HostTest
