// ZEVUzid: queries on the model: element lists and types, library parts, owners, sub-elements,
// selection, stories, project and Teamwork information, property and classification texts.
#include "ZEVUzid.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "HostOwners.hpp"

namespace ZEVUzid {

namespace {

// The GUID of the property group whose GUID-valued properties Property2UniString shows as a
// classification id and name. It is parsed only once, into a function-local static, on the first
// call.
const char* ClassificationGroupGuid = "{93D478FF-6E0F-40AB-B898-44E6D15B52F7}";
// Placed objects of this library part (and its descendants) do not count as model elements.
const char* ExcludedObjectSubtype = "{103E8D2C-8230-42E1-9597-46F84CCE28C0}-{46FC8D90-ADBA-4874-BA3F-E5034FA8C64C}";

// ElemID_To_NeigID indexes this table by element type minus one, for types 1 to 27, and casts the
// entry straight to a neig ID. The order of the entries must therefore follow the type numbering.
const short NeigOfElemType[27] = {1,  5,  6,  9,  11, 13, 14, 15, 17, 21, 26, 28, 29, 30,
                                  32, 33, 34, 38, 40, 0,  44, 46, 48, 50, 51, 53, 54};
// ConvertElemType returns the first position that holds a code. A code listed twice, such as 14 at
// positions 13 and 14, therefore always yields the lower position.
const short OldElemTypeCodes[32] = {0,  1,  2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 14, 15,
                                    16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 28, 30, 29, 3,  31, 27};

// Fills the whole record with zero bytes. It is used on plain host records before the fields a
// call needs are set.
template <class T>
void Zero (T& record)
{
    std::memset (static_cast<void*> (&record), 0, sizeof (T));
}

// Copies a UTF-8 text into a buffer of outSize bytes; a text that does not fit is cut before a
// whole character, never inside one.
void CopyBounded (char* out, std::size_t outSize, const char* source)
{
    // With no room at all nothing is written, not even a terminator.
    if (out == nullptr || outSize == 0)
        return;
    std::size_t count = std::strlen (source);
    // Example: with outSize 4 and source "ab" followed by a two-byte character, count first
    // becomes 3. Byte 3 is a continuation byte, so count steps back to 2 and "ab" is kept.
    if (count > outSize - 1) {
        count = outSize - 1;
        // A byte of the form 10xxxxxx continues a character. Stepping back over such bytes puts
        // the cut just before the lead byte of the character that would be split.
        while (count > 0 && (static_cast<unsigned char> (source[count]) & 0xC0) == 0x80)
            --count;
    }
    // memmove rather than memcpy keeps the copy correct even if out and source overlap.
    std::memmove (out, source, count);
    out[count] = '\0';
}

// Sub-element types are the ranges 38-42, 48-50 and 52-71. IsMainElement and the mainOnly filter
// of GetModelElementList both rest on this list.
bool IsSubElementType (int type)
{
    return (type >= 38 && type <= 42) || (type >= 48 && type <= 50) || (type >= 52 && type <= 71);
}

// The owner GUID held in the type-specific data of an opening, object, lamp or text.
API_Guid OwnerOf (const API_Element& element)
{
    // Types without an owner field give APINULLGuid, which callers read as having no owner.
    switch (element.header.type.typeID) {
        case API_WindowID:
            return element.window.owner;
        case API_DoorID:
            return element.door.owner;
        case API_SkylightID:
            return element.skylight.owner;
        case API_ObjectID:
            return element.object.owner;
        case API_LampID:
            return element.lamp.owner;
        case API_TextID:
            return element.text.owner;
        default:
            return APINULLGuid;
    }
}

// The project's story settings; false when the host gives none.
bool ReadStories (HostOwners::StoryInfo& stories)
{
    return ACAPI_ProjectSetting_GetStorySettings (stories.Get (), 0) == NoError;
}

// The record of the story, or null when the index lies outside the project's stories.
const API_StoryType* FindStory (const API_StoryInfo& info, short story)
{
    // A null story handle or an index outside firstStory..lastStory gives null without searching.
    if (info.data == nullptr || story < info.firstStory || story > info.lastStory)
        return nullptr;
    // The record count comes from the handle's byte size. Records are matched by their index field
    // rather than by assuming a position such as story minus firstStory.
    const GSSize count =
        BMGetHandleSize (reinterpret_cast<GSConstHandle> (info.data)) / static_cast<GSSize> (sizeof (API_StoryType));
    for (GSSize i = 0; i < count; ++i)
        if ((*info.data)[i].index == story)
            return &(*info.data)[i];
    return nullptr;
}

// The story's record in the project's settings, or null.
const API_StoryType* ReadStory (HostOwners::StoryInfo& stories, short story)
{
    // The stories are read afresh on each call. The returned record points into the story data
    // reached through stories.
    return ReadStories (stories) ? FindStory (*stories, story) : nullptr;
}

// The number shown for a story: numbering may skip story 0; negative stories never shift.
int StoryNumber (const API_StoryInfo& info, short story)
{
    // Example: with skipNullFloor set, story 0 shows as 1 and story 2 as 3, while story -1 stays
    // -1.
    return story + ((story >= 0 && info.skipNullFloor) ? 1 : 0);
}

// A null record array adds nothing even when count is non-zero. The count comes from the element
// record, not from the memo.
void AppendSubElements (const API_SubElement* records, UInt32 count, GS::Array<API_Guid>& guids)
{
    if (records == nullptr)
        return;
    for (UInt32 i = 0; i < count; ++i)
        guids.Push (records[i].head.guid);
}

}  // namespace

// ---- Element lists and type tests --------------------------------------------------------------

void GetModelElementList (GS::Array<API_Guid>& list, bool mainOnly, short filterBits)
{
    // The filter bits pass through unsigned short, so a negative short keeps its bit pattern as
    // flags.
    const API_ElemFilterFlags filter = static_cast<API_ElemFilterFlags> (static_cast<unsigned short> (filterBits));
    // A writable, terminated copy of the excluded subtype ID is built once for the subtype checks
    // in the object branch.
    char excludedSubtype[128];
    std::memset (excludedSubtype, 0, sizeof (excludedSubtype));
    std::strncpy (excludedSubtype, ExcludedObjectSubtype, sizeof (excludedSubtype) - 1);

    // Every type ID from 1 to API_LastElemType is tried. Is3DElement narrows the list, and
    // mainOnly also drops sub-element types. Results are appended, so list keeps whatever it held
    // on entry.
    for (int t = 1; t <= API_LastElemType; ++t) {
        const API_ElemTypeID type = static_cast<API_ElemTypeID> (t);
        if (!Is3DElement (type) || (mainOnly && IsSubElementType (t)))
            continue;
        const API_ElemType elemType (type, APIVarId_Generic, APINULLGuid);

        // An opening is kept only when its owner passes the same filter. An opening that passed
        // the filter itself is still dropped if its owner fails.
        if (type == API_WindowID || type == API_DoorID || type == API_SkylightID) {
            GS::Array<API_Guid> openings;
            ACAPI_Element_GetElemList (elemType, &openings, filter, APINULLGuid);
            for (const API_Guid& guid : openings) {
                API_Element element;
                Zero (element);
                element.header.guid = guid;
                ACAPI_Element_Get (&element, 0);
                if (ACAPI_Element_Filter (OwnerOf (element), filter, APIVarId_Generic, APINULLGuid))
                    list.Push (guid);
            }
        } else if (type == API_ObjectID) {
            // An object is dropped when its library part is the excluded part or derives from it.
            // It is also dropped when it has an owner that fails the filter. Objects with no owner
            // are kept.
            GS::Array<API_Guid> objects;
            ACAPI_Element_GetElemList (elemType, &objects, filter, APINULLGuid);
            HostOwners::FloorPlanDatabase floorPlan;
            for (const API_Guid& guid : objects) {
                API_Elem_Head head;
                Zero (head);
                head.type = API_ElemType (API_ObjectID);
                head.guid = guid;
                char unID[API_UniqueIDLen + 1];
                std::memset (unID, 0, sizeof (unID));
                // The lookup needs only the type and the GUID set in the head.
                ACAPI_LibraryPart_GetElemLibPartUnId (&head, unID);
                if (ACAPI_LibraryPart_CheckLibPartSubtypeOfbyMain (unID, excludedSubtype))
                    continue;
                API_Element element;
                Zero (element);
                element.header.guid = guid;
                ACAPI_Element_Get (&element, 0);
                const API_Guid owner = element.object.owner;
                if (owner != APINULLGuid && !ACAPI_Element_Filter (owner, filter, APIVarId_Generic, APINULLGuid))
                    continue;
                list.Push (guid);
            }
        } else {
            // All other types are appended straight from the host's filtered list.
            ACAPI_Element_GetElemList (elemType, &list, filter, APINULLGuid);
        }
    }
}

bool IsMainElement (API_ElemTypeID type)
{
    return !IsSubElementType (type);
}

bool Is3DElement (API_ElemTypeID type)
{
    // Types 1-10 and 37-71, except 46, count as 3D. Every other value is rejected.
    return (type >= 1 && type <= 10) || (type >= 37 && type <= 71 && type != 46);
}

// Only these five types count as having parameters here. Skylights are not among them.
bool HasParameters (API_ElemTypeID type)
{
    return type == API_WindowID || type == API_DoorID || type == API_ObjectID || type == API_LampID ||
           type == API_ZoneID;
}

// The numbers are: window 2, door 3, object 4, lamp 5, zone 6. Any other type gives 0.
int GetLibType (API_ElemTypeID type)
{
    switch (type) {
        case API_WindowID:
            return 2;
        case API_DoorID:
            return 3;
        case API_ObjectID:
            return 4;
        case API_LampID:
            return 5;
        case API_ZoneID:
            return 6;
        default:
            return 0;
    }
}

// Types outside 1-72 give 0. The final 7 covers the ranges the earlier tests leave, as its note
// lists. Example: type 24 meets the second test and gives 10, and type 30 gives 4.
int GetDefaultDrawIndex (API_ElemTypeID type)
{
    const int t = type;
    if (t < 1 || t > 72)
        return 0;
    if (t == 6 || t == 7 || (t >= 47 && t <= 50))
        return 8;
    if ((t >= 11 && t <= 16) || t == 24 || t == 28)
        return 10;
    if (t == 17)
        return 5;
    if (t == 18)
        return 6;
    if ((t >= 19 && t <= 23) || (t >= 25 && t <= 27) || t == 29 || (t >= 32 && t <= 36) || t == 46)
        return 9;
    if (t == 30 || t == 31)
        return 4;
    return 7;  // 1-5, 8-10, 37-45, 51-72
}

// An empty name signals a type the host cannot name.
GS::UniString ElemType_To_ElemName (API_ElemTypeID const& type)
{
    GS::UniString name;
    if (ACAPI_Element_GetElemTypeName (API_ElemType (type, APIVarId_Generic, APINULLGuid), name) != NoError)
        return GS::UniString ();
    return name;
}

// Uses the host's conversion and gives APINeig_None on failure. ElemID_To_NeigID reads the fixed
// table instead.
API_NeigID ElemType_To_NeigID (API_ElemTypeID const& type)
{
    API_NeigID neig = APINeig_None;
    if (ACAPI_Element_ElemTypeToNeigID (API_ElemType (type, APIVarId_Generic, APINULLGuid), neig) != NoError)
        return APINeig_None;
    return neig;
}

// API_ZombieElemID is both the start value and the failure answer. Callers such as IsAnySelected
// therefore see it for any neig the host cannot map.
API_ElemTypeID Neig_To_ElemID (API_NeigID neig)
{
    API_ElemType type (API_ZombieElemID);
    if (ACAPI_Element_NeigIDToElemType (neig, type) != NoError)
        return API_ZombieElemID;
    return type.typeID;
}

API_NeigID ElemID_To_NeigID (API_ElemTypeID type)
{
    // Only types 1-27 are in the table. Every other type maps to APINeig_None.
    if (type < 1 || type > 27)
        return APINeig_None;
    return static_cast<API_NeigID> (NeigOfElemType[type - 1]);
}

// A linear search of the table. A code not in the table gives 0, the same answer as code 0 itself.
int ConvertElemType (short code)
{
    for (int i = 0; i < 32; ++i)
        if (OldElemTypeCodes[i] == code)
            return i;
    return 0;
}

// ---- Elements and library parts ----------------------------------------------------------------

int GetLibraryIndex (API_Element& element)
{
    // -1 marks a type without a library part. Windows, doors and skylights read their index from
    // the opening base.
    switch (element.header.type.typeID) {
        case API_WindowID:
            return element.window.openingBase.libInd;
        case API_DoorID:
            return element.door.openingBase.libInd;
        case API_SkylightID:
            return element.skylight.openingBase.libInd;
        case API_ObjectID:
            return element.object.libInd;
        case API_LampID:
            return element.lamp.libInd;
        case API_ZoneID:
            return element.zone.libInd;
        default:
            return -1;
    }
}

int GetLibraryIndex (GS::UniString* docuName)
{
    // 0 is returned both for a null name and for a failed search.
    if (docuName == nullptr)
        return 0;
    HostOwners::LibPart libPart;
    // The name is copied into the search record's name field, bounded by that field's length in
    // units.
    docuName->CopyToUStr (libPart->docu_UName, sizeof (libPart->docu_UName) / sizeof (libPart->docu_UName[0]));
    const GSErrCode err = ACAPI_LibraryPart_Search (libPart.Get (), false, true);
    return err == NoError ? libPart->index : 0;
}

void GetLibPartUnID (API_Elem_Head const* head, char* unID, std::size_t unIDSize)
{
    // unID is left untouched on bad arguments and when the host lookup fails.
    if (head == nullptr || unID == nullptr || unIDSize == 0)
        return;
    // The head is copied so the host call works on a local record and the caller's head stays
    // const.
    API_Elem_Head query = *head;
    char buffer[API_UniqueIDLen + 1];
    std::memset (buffer, 0, sizeof (buffer));
    GSErrCode err;
    {
        HostOwners::FloorPlanDatabase floorPlan;
        err = ACAPI_LibraryPart_GetElemLibPartUnId (&query, buffer);
    }
    if (err == NoError)
        CopyBounded (unID, unIDSize, buffer);
}

void GetElementOwner (API_ElemTypeID type, API_Guid const& elem, API_Guid& owner)
{
    // owner is cleared first, so every path that finds nothing leaves APINULLGuid.
    owner = APINULLGuid;
    // A zombie type means the caller does not know the type, so it is read from the element's
    // header first.
    if (type == API_ZombieElemID) {
        API_Elem_Head head;
        Zero (head);
        head.guid = elem;
        ACAPI_Element_GetHeader (&head, APIElemMask_FromFloorplan);
        type = head.type.typeID;
    }
    switch (type) {
        case API_WindowID:
        case API_DoorID:
        case API_ObjectID:
        case API_LampID:
        case API_TextID:
        case API_SkylightID: {
            API_Element element;
            Zero (element);
            element.header.guid = elem;
            element.header.type = API_ElemType (type);
            // The owner is taken from the type-specific data only after a successful read. Types
            // outside this list never get an owner here.
            if (ACAPI_Element_Get (&element, APIElemMask_FromFloorplan) == NoError)
                owner = OwnerOf (element);
            break;
        }
        default:
            break;
    }
}

// Returns true for the five types with sub-elements, even when their memo arrays are null. guids
// is appended to, not cleared.
bool GetSubPartGuids (API_Element const& element, API_ElementMemo const& memo, GS::Array<API_Guid>& guids)
{
    switch (element.header.type.typeID) {
        case API_ColumnID:
            AppendSubElements (memo.columnSegments, element.column.nSegments, guids);
            return true;
        case API_BeamID:
            AppendSubElements (memo.beamSegments, element.beam.nSegments, guids);
            return true;
        case API_CurtainWallID:
            AppendSubElements (memo.cWallSegments, element.curtainWall.nSegments, guids);
            AppendSubElements (memo.cWallFrames, element.curtainWall.nFrames, guids);
            AppendSubElements (memo.cWallPanels, element.curtainWall.nPanels, guids);
            AppendSubElements (memo.cWallJunctions, element.curtainWall.nJunctions, guids);
            AppendSubElements (memo.cWallAccessories, element.curtainWall.nAccessories, guids);
            return true;
        case API_StairID:
            AppendSubElements (memo.stairRisers, element.stair.nRisers, guids);
            AppendSubElements (memo.stairTreads, element.stair.nTreads, guids);
            AppendSubElements (memo.stairStructures, element.stair.nStructures, guids);
            return true;
        case API_RailingID:
            // Railing parts come in APIRailing_ArrayCount groups, each with its own count and memo
            // array.
            for (int i = 0; i < APIRailing_ArrayCount; ++i)
                AppendSubElements (memo.railingParts[i], element.railing.nParts[i], guids);
            return true;
        default:
            return false;
    }
}

// The element is read only to learn its type. The full memo is fetched only for types that have
// sub-elements. An unreadable element or any other type gives false.
bool GetSubPartGuids (API_Guid const& elem, GS::Array<API_Guid>& guids)
{
    API_Element element;
    Zero (element);
    element.header.guid = elem;
    if (ACAPI_Element_Get (&element, 0) != NoError)
        return false;
    switch (element.header.type.typeID) {
        case API_ColumnID:
        case API_BeamID:
        case API_CurtainWallID:
        case API_StairID:
        case API_RailingID: {
            HostOwners::ElemMemo memo;
            ACAPI_Element_GetMemo (elem, memo.Get (), APIMemoMask_All);
            GetSubPartGuids (element, *memo, guids);
            return true;
        }
        default:
            return false;
    }
}

// True when the roof-trim memo holds at least one whole trim record. A failed memo read or a null
// handle gives false.
bool IsRoofTrimmed (API_Element& element)
{
    HostOwners::ElemMemo memo;
    if (ACAPI_Element_GetMemo (element.header.guid, memo.Get (), APIMemoMask_RoofTrims) != NoError ||
        memo->roofTrims == nullptr)
        return false;
    return BMGetHandleSize (reinterpret_cast<GSConstHandle> (memo->roofTrims)) /
               static_cast<GSSize> (sizeof (API_RoofTrimType)) >=
           1;
}

bool IsAnySelected (API_ElemTypeID type, API_ElemVariationID variation)
{
    API_SelectionInfo info;
    Zero (info);
    // With a zombie type the question is only whether anything at all is selected, so no neig list
    // is fetched.
    if (type == API_ZombieElemID) {
        ACAPI_Selection_Get (&info, nullptr, false, true, 0);
        return info.sel_nElem > 0;
    }
    GS::Array<API_Neig> neigs;
    if (ACAPI_Selection_Get (&info, &neigs, false, true, 0) != NoError)
        return false;
    // Each selected neig is mapped back to an element type. With a specific variation the element
    // is read so its variation ID can be compared.
    for (const API_Neig& neig : neigs) {
        if (Neig_To_ElemID (neig.neigID) != type)
            continue;
        if (variation == APIVarId_Generic)
            return true;
        API_Element element;
        Zero (element);
        element.header.guid = neig.guid;
        if (ACAPI_Element_Get (&element, 0) == NoError && element.header.type.variationID == variation)
            return true;
    }
    return false;
}

// Selects exactly the given elements. It can first move to a story holding one of them, and can
// then zoom the view to their combined plan extent.
void SelectAndZoom (TypVektor<API_Guid> const& guids, bool zoom, bool goToStory)
{
    if (guids.IsEmpty ())
        return;
    GS::Array<API_Neig> neigs;
    TypVektor<short> stories;
    for (unsigned int i = 0; i < guids.GetSize (); ++i) {
        API_Neig neig;
        Zero (neig);
        neig.neigID = APINeig_Symb;
        neig.guid = guids[i];
        neigs.Push (neig);
        // Only headers that can be read add a story. Elements whose header fails are still
        // selected.
        if (goToStory) {
            API_Elem_Head head;
            Zero (head);
            head.guid = guids[i];
            if (ACAPI_Element_GetHeader (&head, APIElemMask_FromFloorplan) == NoError)
                stories.InsertBinary (head.floorInd, nullptr);
        }
    }
    // The view moves to stories[0], the first entry of the collected story indices.
    if (goToStory && !stories.IsEmpty ()) {
        API_StoryCmdType cmd;
        Zero (cmd);
        cmd.action = APIStory_GoTo;
        cmd.index = stories[0];
        ACAPI_ProjectSetting_ChangeStorySettings (&cmd);
    }
    // Everything is deselected first, so only the given elements end up selected.
    ACAPI_Selection_DeselectAll ();
    ACAPI_Selection_Select (neigs, true);

    if (!zoom)
        return;
    API_Box box;
    bool any = false;
    // The zoom box is the union of the elements' plan bounds. Elements whose bounds cannot be
    // computed are skipped.
    for (unsigned int i = 0; i < guids.GetSize (); ++i) {
        API_Elem_Head head;
        Zero (head);
        head.guid = guids[i];
        ACAPI_Element_GetHeader (&head, 0);
        API_Box3D bounds;
        Zero (bounds);
        if (ACAPI_Element_CalcBounds (&head, &bounds) != NoError)
            continue;
        if (!any) {
            box = {bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax};
            any = true;
        } else {
            box.xMin = std::min (box.xMin, bounds.xMin);
            box.yMin = std::min (box.yMin, bounds.yMin);
            box.xMax = std::max (box.xMax, bounds.xMax);
            box.yMax = std::max (box.yMax, bounds.yMax);
        }
    }
    if (!any)
        return;  // nothing to frame
    // Each side gets 5% of the box's extent as a margin. Example: x from 0 to 100 gives dx 5 and a
    // zoom from -5 to 105.
    const double dx = (box.xMax - box.xMin) * 0.05;
    const double dy = (box.yMax - box.yMin) * 0.05;
    box.xMin -= dx;
    box.xMax += dx;
    box.yMin -= dy;
    box.yMax += dy;
    ACAPI_View_Zoom (&box, nullptr, nullptr);
}

// ---- Stories -----------------------------------------------------------------------------------

double GetFloorHeight (short story)
{
    // 0.0 is returned both for a story at level zero and for a story that does not exist.
    HostOwners::StoryInfo stories;
    const API_StoryType* record = ReadStory (stories, story);
    return record != nullptr ? record->level : 0.0;
}

void GetFloorName (short story, char* name, std::size_t nameSize)
{
    HostOwners::StoryInfo stories;
    const API_StoryType* record = ReadStory (stories, story);
    // name is left unchanged when the story is missing.
    if (record == nullptr || name == nullptr || nameSize == 0)
        return;
    CopyBounded (name, nameSize, GS::UniString (record->uName).ToCStr ().Get ());
}

void GetFloorFullName (short story, char* name, std::size_t nameSize)
{
    HostOwners::StoryInfo stories;
    const API_StoryType* record = ReadStory (stories, story);
    if (record == nullptr || name == nullptr || nameSize == 0)
        return;
    // Example: story 1 named "First", with skipNullFloor set, gives "2. First".
    const GS::UniString label =
        ValueToUniString<int> (StoryNumber (*stories, story)) + ". " + GS::UniString (record->uName);
    CopyBounded (name, nameSize, label.ToCStr ().Get ());
}

// nameOnly returns just the story name. An unknown story gives an empty text in both modes.
GS::UniString GetFloorFullName (short story, bool nameOnly)
{
    HostOwners::StoryInfo stories;
    const API_StoryType* record = ReadStory (stories, story);
    if (record == nullptr)
        return GS::UniString ();
    const GS::UniString name (record->uName);
    if (nameOnly)
        return name;
    return ValueToUniString<int> (StoryNumber (*stories, story)) + ". " + name;
}

double GetLevelToReference (short which)
{
    double level = 0.0;
    {
        // Reads the active story's level. The level stays 0.0 when the stories or that story
        // cannot be read.
        HostOwners::StoryInfo stories;
        const API_StoryType* record = ReadStories (stories) ? FindStory (*stories, stories->actStory) : nullptr;
        if (record != nullptr)
            level = record->level;
    }
    // which picks the result. 0 gives the active story's level, 1 and 2 give that level measured
    // from the first or second reference level, and anything else gives 0.0. Example: level 6.0
    // with level1 1.5 gives 4.5 for which 1.
    if (which == 0)
        return level;
    if (which != 1 && which != 2)
        return 0.0;
    API_RefLevelsPrefs prefs;
    Zero (prefs);
    ACAPI_ProjectSetting_GetPreferences (&prefs, APIPrefs_ReferenceLevelsID);
    return level - (which == 1 ? prefs.level1 : prefs.level2);
}

// ---- Project and add-on ------------------------------------------------------------------------

void GetProjectInfo (API_ProjectInfo* info, bool releaseLocations)
{
    if (info == nullptr)
        return;
    ACAPI_ProjectOperation_Project (info);
    // With releaseLocations set, both location objects are deleted and the pointers set to null,
    // so info holds no location after return.
    if (releaseLocations) {
        delete info->location;
        info->location = nullptr;
        delete info->location_team;
        info->location_team = nullptr;
    }
}

// Answers for the add-on object called name. It gives 0 when no object exists or the owner ID is
// unmatched. It gives 3 when there is no positive user ID or the user holds the object, 2 for
// owner 0, 1 for another positive owner, 4 for -1 and 5 for -2.
short GetAddOnObjectTWStatus (GS::UniString const& name, short* userId, bool unique)
{
    short myId = 0;
    if (userId != nullptr) {
        myId = *userId;
    } else {
        API_ProjectInfo info;
        Zero (info);
        GetProjectInfo (&info, true);
        myId = info.userId;
    }

    API_Guid guid = APINULLGuid;
    if (unique)
        ACAPI_AddOnObject_GetUniqueObjectGuidFromName (name, &guid);
    else
        ACAPI_AddOnObject_GetObjectGuidFromName (name, &guid);
    if (guid == APINULLGuid)
        return 0;
    // This check comes before the owner query, so without a positive user ID any existing object
    // gives 3.
    if (myId < 1)
        return 3;

    short owner = 0;
    ACAPI_AddOnObject_GetTeamworkOwnerId (guid, &owner);
    if (owner == myId)
        return 3;
    if (owner == 0)
        return 2;
    if (owner > 0)
        return 1;
    if (owner == -1)
        return 4;
    if (owner == -2)
        return 5;
    return 0;
}

void GetAddOnPath (char* path, std::size_t pathSize, bool folderOnly)
{
    // path is left unchanged if any step fails. folderOnly drops the last name to give the
    // containing folder.
    if (path == nullptr || pathSize == 0)
        return;
    IO::Location location;
    if (ACAPI_GetOwnLocation (&location) != NoError)
        return;
    if (folderOnly && location.DeleteLastLocalName () != NoError)
        return;
    GS::UniString text;
    if (location.ToPath (&text) != NoError)
        return;
    // The path is written as UTF-8 and cut at a character boundary by CopyBounded.
    CopyBounded (path, pathSize, text.ToCStr (CC_UTF8).Get ());
}

// ---- Property and classification text ----------------------------------------------------------

void Property2UniString (API_Property& property, GS::UniString& text)
{
    static const API_Guid classificationGroup = GSGuid2APIGuid (GS::Guid (ClassificationGroupGuid));
    // Only GUID-valued properties of the classification group are shown as id and name, e.g. "A1
    // Walls". Either part may be missing and is then left out with its space.
    if (property.definition.valueType == API_PropertyGuidValueType &&
        property.definition.groupGuid == classificationGroup) {
        API_ClassificationItem item;
        item.guid = property.value.singleVariant.variant.guidValue;
        ACAPI_Classification_GetClassificationItem (item);
        if (!item.id.IsEmpty ())
            text += item.id;
        if (!item.name.IsEmpty ()) {
            if (!text.IsEmpty ())
                text += " ";
            text += item.name;
        }
    }
    // text is appended to, not cleared. The value-string fallback runs only when text is still
    // empty, so a caller passing non-empty text gets no fallback.
    if (text.IsEmpty ())
        ACAPI_Property_GetPropertyValueString (property, &text);
}

namespace {

// The first answer of a depth-first search over the items in order.
API_Guid FirstFound (GS::Array<API_ClassificationItem>& items, GS::UniString const& id)
{
    // FirstFound and FindClassificationItem call each other, giving a pre-order, depth-first walk
    // that stops at the first hit.
    for (API_ClassificationItem& item : items) {
        const API_Guid found = FindClassificationItem (item, id);
        if (found != APINULLGuid)
            return found;
    }
    return APINULLGuid;
}

}  // namespace

API_Guid FindClassificationItem (API_ClassificationItem& item, GS::UniString const& id)
{
    // Ids are compared without regard to case, and the item itself is tested before its children.
    if (item.id.IsEqual (id, GS::CaseInsensitive))
        return item.guid;
    GS::Array<API_ClassificationItem> children;
    // A subtree whose children cannot be read counts as having no match.
    if (ACAPI_Classification_GetClassificationItemChildren (item.guid, children) != NoError)
        return APINULLGuid;
    return FirstFound (children, id);
}

// Searches every root item of the classification system in order, descending into each before
// moving to the next.
API_Guid FindClassificationItem (API_Guid const& system, GS::UniString const& id)
{
    GS::Array<API_ClassificationItem> roots;
    if (ACAPI_Classification_GetClassificationSystemRootItems (system, roots) != NoError)
        return APINULLGuid;
    return FirstFound (roots, id);
}

// Returns the first group whose name equals name by UniString equality. APINULLGuid means none
// matched or the groups could not be read.
API_Guid FindPropertyGroup (GS::UniString const& name)
{
    GS::Array<API_PropertyGroup> groups;
    if (ACAPI_Property_GetPropertyGroups (groups) != NoError)
        return APINULLGuid;
    for (const API_PropertyGroup& group : groups)
        if (group.name == name)
            return group.guid;
    return APINULLGuid;
}

// Returns the first definition in group whose name equals name. APINULLGuid means none matched or
// the definitions could not be read.
API_Guid FindPropertyDefinition (API_Guid const& group, GS::UniString const& name)
{
    GS::Array<API_PropertyDefinition> definitions;
    if (ACAPI_Property_GetPropertyDefinitions (group, definitions) != NoError)
        return APINULLGuid;
    for (const API_PropertyDefinition& definition : definitions)
        if (definition.name == name)
            return definition.guid;
    return APINULLGuid;
}

}  // namespace ZEVUzid
