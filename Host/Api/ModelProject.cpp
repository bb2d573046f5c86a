// Stories, attributes, hotlinks, selection and view, Teamwork, undo, process window and application
// identification calls of the host API over the stand-in's model.
#include <algorithm>
#include <cstring>

#include "InputOutput.hpp"
#include "Model/Model.hpp"

using namespace HostModel;

// ---- stories ---------------------------------------------------------------------------------

GSErrCode ACAPI_ProjectSetting_GetStorySettings (API_StoryInfo* info, UInt32 /*mask*/)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    // With no stories there is no first or last index to report, so the call fails before touching
    // info.
    if (m.stories.empty ())
        return APIERR_GENERAL;
    std::memset (info, 0, sizeof *info);
    info->firstStory = m.stories.front ().index;
    info->lastStory = m.stories.back ().index;
    info->actStory = m.actStory;
    info->skipNullFloor = m.skipNullFloor;
    // The story handle is given to the caller in model order, so entry i matches m.stories[i]; the
    // caller owns the handle.
    GSHandle h = BMAllocateHandle (static_cast<GSSize> (m.stories.size () * sizeof (API_StoryType)), ALLOCATE_CLEAR, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    API_StoryType* s = reinterpret_cast<API_StoryType*> (*h);
    for (size_t i = 0; i < m.stories.size (); ++i) {
        s[i].index = m.stories[i].index;
        s[i].level = m.stories[i].level;
        m.stories[i].name.CopyToUStr (s[i].uName, 256);
    }
    info->data = reinterpret_cast<API_StoryType**> (h);
    return NoError;
}

GSErrCode ACAPI_ProjectSetting_ChangeStorySettings (API_StoryCmdType* cmd)
{
    if (cmd == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    // Only APIStory_GoTo is handled; every other action is reported as not supported.
    if (cmd->action != APIStory_GoTo)
        return APIERR_NOTSUPPORTED;
    // The active story changes only when the index names an existing story.
    if (FindStory (cmd->index) == nullptr)
        return APIERR_BADINDEX;
    m.actStory = cmd->index;
    return NoError;
}

GSErrCode ACAPI_ProjectSetting_GetPreferences (void* prefs, API_PreferencesKind kind)
{
    if (prefs == nullptr || kind != APIPrefs_ReferenceLevelsID)
        return APIERR_BADPARS;
    API_RefLevelsPrefs* p = static_cast<API_RefLevelsPrefs*> (prefs);
    std::memset (p, 0, sizeof *p);
    p->level1 = Current ().refLevel1;
    p->level2 = Current ().refLevel2;
    // Both reference level names are fixed texts; only the two levels come from the model.
    GS::UniString ("Reference Level 1").CopyToUStr (p->level1Name, 256);
    GS::UniString ("Reference Level 2").CopyToUStr (p->level2Name, 256);
    return NoError;
}

// ---- attributes ------------------------------------------------------------------------------

namespace {

// Only layers, fills, materials, pens and building materials have tables; the attribute calls
// reject every other type when this returns null.
std::vector<Attribute>* AttributeTable (API_AttrTypeID type)
{
    Model& m = Current ();
    switch (type) {
        case API_LayerID:
            return &m.layers;
        case API_FilltypeID:
            return &m.fills;
        case API_MaterialID:
            return &m.materials;
        case API_PenID:
            return &m.pens;
        case API_BuildingMaterialID:
            return &m.buildingMaterials;
        default:
            return nullptr;
    }
}

}  // namespace

GSErrCode ACAPI_Attribute_Get (API_Attribute* attribute)
{
    if (attribute == nullptr)
        return APIERR_BADPARS;
    API_AttrTypeID type = attribute->header.typeID;
    std::vector<Attribute>* table = AttributeTable (type);
    if (table == nullptr)
        return APIERR_BADPARS;
    const Attribute* a = nullptr;
    Int32 index = attribute->header.index.ToInt32 ();
    // Indexes are 1-based, so index 3 reads table element 2. Index 0 with a name falls back to a
    // name search, and any other index fails.
    if (index >= 1 && static_cast<size_t> (index) <= table->size ()) {
        a = &(*table)[static_cast<size_t> (index - 1)];
    } else if (index == 0 && attribute->header.name[0] != 0) {
        GS::UniString name (attribute->header.name, CC_UTF8);
        // The name search does not break, so with duplicate names the last match is returned.
        for (const Attribute& x : *table)
            if (x.name == name)
                a = &x;
    }
    if (a == nullptr)
        return APIERR_BADINDEX;
    // The whole struct is cleared before filling, so every caller field not set below reads back
    // as zero.
    std::memset (attribute, 0, sizeof *attribute);
    API_Attr_Head& h = attribute->header;
    h.typeID = type;
    h.index = API_AttributeIndex (a->index);
    h.flags = a->flags;
    h.guid = a->guid;
    std::strncpy (h.name, a->name.ToCStr (CC_UTF8).Get (), sizeof h.name - 1);
    a->name.CopyToUStr (h.uniName, 256);
    switch (type) {
        case API_FilltypeID:
            std::memcpy (attribute->filltype.bitPat, a->pattern, 8);
            break;
        case API_MaterialID:
            attribute->material.surfaceRGB = a->color;
            break;
        case API_PenID:
            attribute->pen.rgb = a->color;
            // Pen width is always reported as 0.25.
            attribute->pen.width = 0.25;
            break;
        case API_BuildingMaterialID:
            attribute->buildingMaterial.cutFillPen = a->cutFillPen;
            attribute->buildingMaterial.cutFillBackgroundPen = a->cutFillBackgroundPen;
            break;
        default:
            break;
    }
    return NoError;
}

GSErrCode ACAPI_Attribute_Modify (API_Attribute* attribute, void* /*defs*/)
{
    if (attribute == nullptr)
        return APIERR_BADPARS;
    API_AttrTypeID type = attribute->header.typeID;
    std::vector<Attribute>* table = AttributeTable (type);
    Int32 index = attribute->header.index.ToInt32 ();
    // Modify accepts only a 1-based index into the table; it has no name lookup.
    if (table == nullptr || index < 1 || static_cast<size_t> (index) > table->size ())
        return APIERR_BADINDEX;
    // The change is noted before the table is written, and a layer change goes through TouchLayer
    // with its index instead of the general NoteChange.
    if (type == API_LayerID)
        TouchLayer (index);
    else
        NoteChange ();
    Attribute& a = (*table)[static_cast<size_t> (index - 1)];
    // Flags are always overwritten, while the name changes only when one of the two name fields is
    // non-empty, with the Unicode name preferred.
    a.flags = attribute->header.flags;
    if (attribute->header.uniName[0] != 0)
        a.name = GS::UniString (attribute->header.uniName);
    else if (attribute->header.name[0] != 0)
        a.name = GS::UniString (attribute->header.name, CC_UTF8);
    switch (type) {
        case API_FilltypeID:
            std::memcpy (a.pattern, attribute->filltype.bitPat, 8);
            break;
        case API_MaterialID:
            a.color = attribute->material.surfaceRGB;
            break;
        case API_PenID:
            a.color = attribute->pen.rgb;
            break;
        case API_BuildingMaterialID:
            a.cutFillPen = attribute->buildingMaterial.cutFillPen;
            a.cutFillBackgroundPen = attribute->buildingMaterial.cutFillBackgroundPen;
            break;
        default:
            break;
    }
    return NoError;
}

GSErrCode ACAPI_Attribute_GetNum (API_AttrTypeID typeID, UInt32& count)
{
    std::vector<Attribute>* table = AttributeTable (typeID);
    if (table == nullptr)
        return APIERR_BADPARS;
    count = static_cast<UInt32> (table->size ());
    return NoError;
}

GSErrCode ACAPI_Attribute_GetPenNum (Int32* count)
{
    if (count == nullptr)
        return APIERR_BADPARS;
    *count = static_cast<Int32> (Current ().pens.size ());
    return NoError;
}

GSErrCode ACAPI_Attribute_GetPen (short penIndex, API_PenType* pen)
{
    if (pen == nullptr)
        return APIERR_BADPARS;
    API_Attribute a;
    std::memset (&a, 0, sizeof a);
    a.header.typeID = API_PenID;
    a.header.index = API_AttributeIndex (penIndex);
    // ACAPI_Attribute_Get does the range check, so a bad pen index returns its APIERR_BADINDEX and
    // leaves *pen untouched.
    GSErrCode err = ACAPI_Attribute_Get (&a);
    if (err == NoError)
        *pen = a.pen;
    return err;
}

GSErrCode ACAPI_UserData_SetUserData (const API_Attr_Head* attr, const API_UserData* data)
{
    if (attr == nullptr || data == nullptr)
        return APIERR_BADPARS;
    std::vector<Attribute>* table = AttributeTable (attr->typeID);
    Int32 index = attr->index.ToInt32 ();
    if (table == nullptr || index < 1 || static_cast<size_t> (index) > table->size ())
        return APIERR_BADINDEX;
    NoteChange ();
    // User data is keyed by attribute type and index, and operator[] creates an entry the first
    // time an attribute is written.
    UserData& u = Current ().attributeUserData[{static_cast<int> (attr->typeID), index}];
    StoreUserData (u, *data);
    return NoError;
}

GSErrCode ACAPI_UserData_GetUserData (const API_Attr_Head* attr, API_UserData* data)
{
    if (attr == nullptr || data == nullptr)
        return APIERR_BADPARS;
    auto& store = Current ().attributeUserData;
    auto it = store.find ({static_cast<int> (attr->typeID), attr->index.ToInt32 ()});
    // An attribute that never had user data set reports APIERR_BADINDEX, even when the attribute
    // exists.
    if (it == store.end ())
        return APIERR_BADINDEX;
    return GiveUserData (it->second, *data);
}

// ---- hotlinks --------------------------------------------------------------------------------

GSErrCode ACAPI_Hotlink_GetHotlinkNodes (API_HotlinkTypeID type, GS::Array<API_Guid>* nodes,
                                         bool /*withIntermediateNodes*/)
{
    if (nodes == nullptr)
        return APIERR_BADPARS;
    // Matching node GUIDs are appended, so anything already in the array stays.
    for (const HotlinkNode& n : Current ().hotlinkNodes)
        if (n.type == type)
            nodes->Push (n.guid);
    return NoError;
}

GSErrCode ACAPI_Hotlink_GetHotlinkInstances (const API_Guid& nodeGuid, GS::Array<API_Guid>* instances)
{
    if (instances == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    bool known = std::any_of (m.hotlinkNodes.begin (), m.hotlinkNodes.end (),
                              [&] (const HotlinkNode& n) { return n.guid == nodeGuid; });
    // An unknown node is an error, whereas a known node with no instances returns an empty result.
    if (!known)
        return APIERR_BADID;
    for (const Element& e : m.elements)
        if (!e.deleted && e.type == API_HotlinkID && e.hotlinkNode == nodeGuid)
            instances->Push (e.guid);
    return NoError;
}

GSErrCode ACAPI_Hotlink_GetHotlinkProxyElementTable (const API_Guid& instanceGuid,
                                                     GS::HashTable<API_Guid, API_Guid>* table)
{
    if (table == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElement (instanceGuid);
    if (e == nullptr || e->type != API_HotlinkID)
        return APIERR_BADID;
    Model& m = Current ();
    auto it = m.proxyTables.find (instanceGuid);
    // An instance with no stored proxy table succeeds and leaves the table unchanged.
    if (it == m.proxyTables.end ())
        return NoError;
    for (const auto& pair : it->second)
        table->Put (pair.first, pair.second);
    return NoError;
}

GSErrCode ACAPI_Hotlink_GetHotlinkNode (API_HotlinkNode* node)
{
    if (node == nullptr)
        return APIERR_BADPARS;
    for (const HotlinkNode& n : Current ().hotlinkNodes) {
        if (n.guid != node->guid)
            continue;
        node->type = n.type;
        node->sourceType = n.sourceType;
        // The caller receives a newly allocated location, or null when the node has no source.
        node->sourceLocation = n.source.empty () ? nullptr : new IO::Location (n.source.c_str ());
        std::memset (node->name, 0, sizeof node->name);
        n.name.CopyToUStr (node->name, 256);
        return NoError;
    }
    return APIERR_BADID;
}

// ---- selection, windows, databases, view -----------------------------------------------------

GSErrCode ACAPI_Selection_Get (API_SelectionInfo* info, GS::Array<API_Neig>* neigs, bool onlyEditable,
                               bool /*inclPartialSelection*/, Int32 /*relativePosition*/)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    std::memset (info, 0, sizeof *info);
    Int32 count = 0, editable = 0;
    for (const API_Neig& n : m.selection) {
        // Entries that resolve to no element, or to no owning element, are skipped and counted
        // nowhere.
        const Element* e = FindElementOrOwner (n.guid, nullptr);
        if (e == nullptr)
            continue;
        bool canEdit = PassesFilter (*e, APIFilt_IsEditable);
        // sel_nElemEdit counts every editable resolved entry, even when onlyEditable is false;
        // sel_nElem counts only entries that also pass the onlyEditable filter.
        if (canEdit)
            ++editable;
        if (onlyEditable && !canEdit)
            continue;
        ++count;
        if (neigs != nullptr)
            neigs->Push (n);
    }
    // An empty result, including one where every entry was filtered out, is reported as
    // API_SelEmpty.
    info->typeID = count > 0 ? API_SelElems : API_SelEmpty;
    info->sel_nElem = count;
    info->sel_nElemEdit = editable;
    return NoError;
}

GSErrCode ACAPI_Selection_DeselectAll ()
{
    Current ().selection.clear ();
    return NoError;
}

GSErrCode ACAPI_Selection_Select (const GS::Array<API_Neig>& neigs, bool add)
{
    Model& m = Current ();
    // Every GUID is checked before the selection changes, so a failing call leaves the selection
    // as it was.
    for (const API_Neig& n : neigs)
        if (FindElementOrOwner (n.guid, nullptr) == nullptr)
            return APIERR_SELECTION_NOTEXISTS;
    for (const API_Neig& n : neigs) {
        auto it = std::find_if (m.selection.begin (), m.selection.end (),
                                [&] (const API_Neig& s) { return s.guid == n.guid; });
        // Adding skips GUIDs that are already selected, so the selection holds no duplicates;
        // removing ignores GUIDs that are not selected.
        if (add && it == m.selection.end ())
            m.selection.push_back (n);
        if (!add && it != m.selection.end ())
            m.selection.erase (it);
    }
    return NoError;
}

GSErrCode ACAPI_View_ZoomToSelected ()
{
    // No view changes; the call is only counted in zoomToSelectedCalls.
    ++Current ().zoomToSelectedCalls;
    return NoError;
}

GSErrCode ACAPI_View_Zoom (const API_Box* box, const API_Tranmat* /*tranmat*/, const void* /*reserved*/)
{
    API_Box b = {};
    // A null box is recorded as a zeroed box, so every call adds one entry to zooms.
    if (box != nullptr)
        b = *box;
    Current ().zooms.push_back (b);
    return NoError;
}

GSErrCode ACAPI_Window_GetCurrentWindow (API_WindowInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    std::memset (info, 0, sizeof *info);
    info->typeID = Current ().windowType;
    return NoError;
}

GSErrCode ACAPI_Window_ChangeWindow (const API_WindowInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    m.windowType = info->typeID;
    // Switching to the floor plan window also makes the floor plan the current database and clears
    // its linked element; other window types leave the database as it was.
    if (info->typeID == APIWind_FloorPlanID) {
        m.databaseType = APIDb_FloorPlanID;
        m.databaseLinked = APINULLGuid;
    }
    return NoError;
}

GSErrCode ACAPI_Database_GetCurrentDatabase (API_DatabaseInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    std::memset (info, 0, sizeof *info);
    info->typeID = m.databaseType;
    info->linkedElement = m.databaseLinked;
    return NoError;
}

GSErrCode ACAPI_Database_ChangeCurrentDatabase (API_DatabaseInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    if (info->typeID == APIWind_NoDatabase)
        return APIERR_BADPARS;
    m.databaseType = info->typeID;
    // The floor plan never keeps a linked element; every other database keeps the one passed in.
    m.databaseLinked = info->typeID == APIDb_FloorPlanID ? APINULLGuid : info->linkedElement;
    // databaseSwitches counts every accepted change, including one to the database that is already
    // current.
    ++m.databaseSwitches;
    return NoError;
}

// ---- Teamwork --------------------------------------------------------------------------------

bool ACAPI_Teamwork_HasConnection ()
{
    return TeamworkOn ();
}

bool ACAPI_Teamwork_IsOnline ()
{
    return TeamworkOn () && Current ().online;
}

GSErrCode ACAPI_Teamwork_ProjectSharing (API_SharingInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    // The user list is cleared before any check, so a failing call never leaves stale output.
    info->nUsers = 0;
    info->users = nullptr;
    if (!TeamworkOn ())
        return APIERR_NOTSUPPORTED;
    const std::vector<Member>& members = Current ().members;
    GSHandle h = BMAllocateHandle (static_cast<GSSize> (members.size () * sizeof (API_UserInfo)), ALLOCATE_CLEAR, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    API_UserInfo* u = reinterpret_cast<API_UserInfo*> (*h);
    for (size_t i = 0; i < members.size (); ++i) {
        u[i].userId = members[i].userId;
        members[i].fullName.CopyToUStr (u[i].fullName, 256);
        members[i].loginName.CopyToUStr (u[i].loginName, 256);
        // Every member is reported as connected.
        u[i].connected = true;
    }
    info->nUsers = static_cast<Int32> (members.size ());
    info->users = reinterpret_cast<API_UserInfo**> (h);
    return NoError;
}

GSErrCode ACAPI_Teamwork_ReserveElements (const GS::Array<API_Guid>& elements,
                                          GS::HashTable<API_Guid, short>* conflicts, bool /*enableDialogs*/)
{
    Model& m = Current ();
    // The request is logged before any check, so calls refused for having no Teamwork or being
    // offline still appear in reserveRequests.
    m.reserveRequests.emplace_back (elements.begin (), elements.end ());
    if (!TeamworkOn ())
        return APIERR_NOTSUPPORTED;
    if (!m.online)
        return APIERR_REFUSEDCMD;
    short me = OwnUserId ();
    for (const API_Guid& g : elements) {
        Element* e = FindElement (g);
        // GUIDs that match no element are skipped without being reported as conflicts.
        if (e == nullptr)
            continue;
        // A free element, with owner 0, goes to this user only when grantFreeReservations is set.
        // Otherwise any element this user does not already own is reported in conflicts with its
        // current owner, if a conflict table was given.
        if (e->owner == 0 && m.grantFreeReservations) {
            NoteChange ();
            e->owner = me;
        } else if (e->owner != me && conflicts != nullptr) {
            conflicts->Put (g, e->owner);
        }
    }
    return NoError;
}

// ---- undoable commands -----------------------------------------------------------------------

GSErrCode ACAPI_CallUndoableCommand (const GS::UniString& undoString, const std::function<GSErrCode ()>& command)
{
    Model& m = Current ();
    if (!command)
        return APIERR_BADPARS;
    // A nested call runs inside the open command without a new undo step, and its result is
    // returned as is.
    if (m.inCommand)
        return command ();  // a nested command joins the open step
    UndoStep step;
    step.name = undoString;
    // The element count before the command is stored with the step, which is pushed before the
    // command runs.
    step.elementCountBefore = m.elements.size ();
    m.undoSteps.push_back (std::move (step));
    m.inCommand = true;
    GSErrCode result = APIERR_GENERAL;
    try {
        result = command ();
    } catch (...) {
        m.inCommand = false;
        throw;
    }
    m.inCommand = false;
    return result;
}

// ---- process window --------------------------------------------------------------------------

GSErrCode ACAPI_ProcessWindow_InitProcessWindow (const GS::UniString* title, Int32 /*nPhase*/,
                                                 API_ProcessControlTypeID /*controlType*/)
{
    ProcessWindow& p = Current ().process;
    // Opening resets the phases, poll count and cancel flag, so each run starts fresh, while
    // opened counts how many times the window was opened.
    p.open = true;
    ++p.opened;
    p.title = title != nullptr ? *title : GS::UniString ();
    p.phases.clear ();
    p.polls = 0;
    p.canceled = false;
    return NoError;
}

GSErrCode ACAPI_ProcessWindow_CloseProcessWindow ()
{
    // Only the open flag is cleared, so the recorded title, phases and polls stay readable after
    // closing.
    Current ().process.open = false;
    return NoError;
}

GSErrCode ACAPI_ProcessWindow_SetNextProcessPhase (const GS::UniString* title, Int32 maxValue, bool showPercent)
{
    ProcessWindow& p = Current ().process;
    // While the window is closed, phase and value calls are ignored and still return NoError.
    if (!p.open)
        return NoError;
    ProcessPhase phase;
    phase.title = title != nullptr ? *title : GS::UniString ();
    phase.maxValue = maxValue;
    phase.showPercent = showPercent;
    p.phases.push_back (phase);
    return NoError;
}

GSErrCode ACAPI_ProcessWindow_SetProcessValue (Int32 value)
{
    ProcessWindow& p = Current ().process;
    if (!p.open)
        return NoError;
    // A value sent before any phase is stored under an untitled default phase.
    if (p.phases.empty ())
        p.phases.emplace_back ();
    p.phases.back ().values.push_back (value);
    return NoError;
}

bool ACAPI_ProcessWindow_IsProcessCanceled ()
{
    ProcessWindow& p = Current ().process;
    // Polls are counted only while the window is open.
    if (!p.open)
        return false;
    ++p.polls;
    // With cancelAtPoll set to N above zero, poll N and every later poll return true. For example,
    // with N = 3 the first two polls return false and the third returns true. The flag stays set
    // until the window is opened again.
    if (p.cancelAtPoll > 0 && p.polls >= p.cancelAtPoll)
        p.canceled = true;
    return p.canceled;
}

// ---- application -----------------------------------------------------------------------------

GSErrCode ACAPI_AddOnIdentification_Application (API_ServerApplicationInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    std::memset (info, 0, sizeof *info);
    // Only the main version comes from the model; the release version, build number and language
    // are fixed values.
    info->mainVersion = Current ().applicationVersion;
    info->releaseVersion = 0;
    info->buildNum = 5000;
    GS::UniString ("INT").CopyToUStr (info->language, 8);
    return NoError;
}
