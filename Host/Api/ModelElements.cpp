// Element calls of the host API over the stand-in's model.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Model/Model.hpp"

using namespace HostModel;

namespace {

// Produces a fresh identifier by generating a GS::Guid and converting it to the API form; used
// only when a new element is created.
API_Guid NewGuid ()
{
    GS::Guid g;
    g.Generate ();
    return GSGuid2APIGuid (g);
}

// Counts the sub-elements of e whose type equals type, scanning the whole subs list each call;
// returns 0 when the element has none.
UInt32 CountSubs (const Element& e, API_ElemTypeID type)
{
    UInt32 n = 0;
    for (const SubElement& s : e.subs)
        if (s.type == type)
            ++n;
    return n;
}

// Railing part type kept in each of the seventeen memo arrays.
const API_ElemTypeID railingArrayTypes[APIRailing_ArrayCount] = {API_RailingNodeID,
                                                                 API_RailingSegmentID,
                                                                 API_RailingPostID,
                                                                 API_RailingRailEndID,
                                                                 API_RailingRailConnectionID,
                                                                 API_RailingHandrailEndID,
                                                                 API_RailingHandrailConnectionID,
                                                                 API_RailingToprailEndID,
                                                                 API_RailingToprailConnectionID,
                                                                 API_RailingRailID,
                                                                 API_RailingToprailID,
                                                                 API_RailingHandrailID,
                                                                 API_RailingPatternID,
                                                                 API_RailingInnerPostID,
                                                                 API_RailingPanelID,
                                                                 API_RailingBalusterSetID,
                                                                 API_RailingBalusterID};

// Builds an element header from the model element, or from one of its sub-elements when sub is
// non-null. A sub-element contributes only its own type and guid; story, layer, lock, owner,
// hotlink and group always come from the owning element.
void FillHeader (const Element& e, const SubElement* sub, API_Elem_Head& head)
{
    std::memset (&head, 0, sizeof head);
    // Sub-elements always report variation 0, while whole elements report their stored variation.
    head.type = API_ElemType (sub != nullptr ? sub->type : e.type, sub != nullptr ? 0 : e.variation);
    head.guid = sub != nullptr ? sub->guid : e.guid;
    head.floorInd = e.story;
    head.layer = API_AttributeIndex (e.layer);
    head.lockId = e.lock;
    head.userId = e.owner;
    head.hotlinkGuid = e.hotlinkGuid;
    head.groupGuid = e.groupGuid;
    // The memo flag is set when the element has a library part, any sub-elements or a stored
    // polygon, the three things GetMemo can hand back.
    head.hasMemo = e.libInd > 0 || !e.subs.empty () || !e.polygon.empty ();
}

// Reports polygon counts for the single-contour shape that GetMemo writes: nCoords includes the
// closing point that repeats the first one. A 4-point outline gives nCoords 5 and nSubPolys 1, and
// an empty polygon leaves both at zero.
API_Polygon PolyCounts (const Element& e)
{
    API_Polygon p = {};
    if (!e.polygon.empty ()) {
        p.nCoords = static_cast<Int32> (e.polygon.size ()) + 1;
        p.nSubPolys = 1;
    }
    return p;
}

// Builds a full element record from the model element's bounding box and stored fields; each type
// reads its geometry from the box in its own way. A sub-element gets only the header, with every
// type-specific field left at zero.
void FillElement (const Element& e, const SubElement* sub, API_Element& el)
{
    std::memset (&el, 0, sizeof el);
    FillHeader (e, sub, el.header);
    if (sub != nullptr)
        return;
    // c0 and c1 are the low and high corners of the box in plan and mid is its centre. For
    // example, the box x 0..4, y 0..2, z 0..3 gives c0 (0,0), c1 (4,2), mid (2,1) and h 3.
    const API_Box3D& b = e.bounds;
    API_Coord c0 = {b.xMin, b.yMin}, c1 = {b.xMax, b.yMax};
    API_Coord mid = {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    double h = b.zMax - b.zMin;
    switch (e.type) {
        case API_WallID:
            el.wall.begC = c0;
            el.wall.endC = c1;
            el.wall.height = h;
            el.wall.bottomOffset = 0;
            break;
        case API_ColumnID:
            el.column.origoPos = mid;
            el.column.height = h;
            el.column.nSegments = CountSubs (e, API_ColumnSegmentID);
            break;
        case API_BeamID:
            el.beam.begC = c0;
            el.beam.endC = c1;
            el.beam.level = b.zMin;
            el.beam.nSegments = CountSubs (e, API_BeamSegmentID);
            break;
        case API_WindowID:
        case API_DoorID:
        case API_SkylightID: {
            // The three opening types fill the same API_WindowType layout, so one reference
            // selects which member of the record receives the values.
            API_WindowType& w = e.type == API_WindowID ? el.window : (e.type == API_DoorID ? el.door : el.skylight);
            w.openingBase.libInd = e.libInd;
            // The width is the longer plan side of the box. A box 1.2 by 0.3 gives width 1.2
            // whichever axis the opening runs along.
            w.openingBase.width = std::max (b.xMax - b.xMin, b.yMax - b.yMin);
            w.openingBase.height = h;
            w.owner = e.ownerElem;
            w.lower = b.zMin;
            break;
        }
        case API_ObjectID:
        case API_LampID: {
            API_ObjectType& o = e.type == API_ObjectID ? el.object : el.lamp;
            o.libInd = e.libInd;
            o.owner = e.ownerElem;
            o.pos = c0;
            o.level = b.zMin;
            o.xRatio = b.xMax - b.xMin;
            o.yRatio = b.yMax - b.yMin;
            break;
        }
        case API_SlabID:
            el.slab.poly = PolyCounts (e);
            el.slab.level = b.zMin;
            el.slab.thickness = h;
            break;
        case API_RoofID:
            el.roof.poly = PolyCounts (e);
            el.roof.level = b.zMin;
            el.roof.thickness = h;
            el.roof.nTrims = e.roofTrims;
            break;
        case API_MeshID:
            el.mesh.poly = PolyCounts (e);
            el.mesh.level = b.zMin;
            break;
        case API_TextID:
            el.text.owner = e.ownerElem;
            el.text.loc = c0;
            // The model keeps no text size, so every text reports the same fixed size.
            el.text.size = 2.5;
            break;
        case API_ZoneID:
            el.zone.libInd = e.libInd;
            el.zone.poly = PolyCounts (e);
            el.zone.pos = mid;
            // The room number comes from the element's info string, copied into the zone's string
            // field with a limit of 64.
            e.infoString.CopyToUStr (el.zone.roomNoStr, 64);
            break;
        case API_HotspotID:
            el.hotspot.pos = c0;
            el.hotspot.height = b.zMin;
            break;
        case API_HotlinkID:
            el.hotlink.hotlinkNodeGuid = e.hotlinkNode;
            el.hotlink.origin = {b.xMin, b.yMin, b.zMin};
            break;
        case API_CurtainWallID:
            el.curtainWall.begC = c0;
            el.curtainWall.endC = c1;
            el.curtainWall.height = h;
            el.curtainWall.nSegments = CountSubs (e, API_CurtainWallSegmentID);
            el.curtainWall.nFrames = CountSubs (e, API_CurtainWallFrameID);
            el.curtainWall.nPanels = CountSubs (e, API_CurtainWallPanelID);
            el.curtainWall.nJunctions = CountSubs (e, API_CurtainWallJunctionID);
            el.curtainWall.nAccessories = CountSubs (e, API_CurtainWallAccessoryID);
            break;
        case API_StairID:
            el.stair.totalHeight = h;
            el.stair.nRisers = CountSubs (e, API_RiserID);
            el.stair.nTreads = CountSubs (e, API_TreadID);
            el.stair.nStructures = CountSubs (e, API_StairStructureID);
            break;
        case API_RailingID:
            el.railing.height = h;
            // Each railing count comes from the sub-elements whose type is listed at the same
            // position in railingArrayTypes, so both arrays must keep the same order.
            for (int i = 0; i < APIRailing_ArrayCount; ++i)
                el.railing.nParts[i] = CountSubs (e, railingArrayTypes[i]);
            break;
        default:
            break;
    }
}

// Writes the fields of an element record back into the model element (those the model keeps).
void StoreElement (Element& e, const API_Element& el)
{
    // The story is always taken from the record. The layer is only taken when its index is
    // positive, so a zero or negative layer leaves the current one in place.
    e.story = el.header.floorInd;
    if (el.header.layer.ToInt32 () > 0)
        e.layer = el.header.layer.ToInt32 ();
    switch (e.type) {
        case API_WindowID:
            e.libInd = el.window.openingBase.libInd;
            e.ownerElem = el.window.owner;
            break;
        case API_DoorID:
            e.libInd = el.door.openingBase.libInd;
            e.ownerElem = el.door.owner;
            break;
        case API_SkylightID:
            e.libInd = el.skylight.openingBase.libInd;
            e.ownerElem = el.skylight.owner;
            break;
        case API_ObjectID:
            e.libInd = el.object.libInd;
            e.ownerElem = el.object.owner;
            break;
        case API_LampID:
            e.libInd = el.lamp.libInd;
            e.ownerElem = el.lamp.owner;
            break;
        case API_ZoneID:
            e.libInd = el.zone.libInd;
            break;
        case API_TextID:
            e.ownerElem = el.text.owner;
            break;
        case API_HotlinkID:
            e.hotlinkNode = el.hotlink.hotlinkNodeGuid;
            break;
        case API_HotspotID:
            // A hotspot has no extent, so its position and height collapse the stored box to a
            // single point.
            e.bounds.xMin = e.bounds.xMax = el.hotspot.pos.x;
            e.bounds.yMin = e.bounds.yMax = el.hotspot.pos.y;
            e.bounds.zMin = e.bounds.zMax = el.hotspot.height;
            break;
        default:
            break;
    }
}

// Copies the bytes of src whose mask byte is set.
template <class T>
void MergeMasked (T& dst, const T& src, const T& mask)
{
    unsigned char* d = reinterpret_cast<unsigned char*> (&dst);
    const unsigned char* s = reinterpret_cast<const unsigned char*> (&src);
    const unsigned char* m = reinterpret_cast<const unsigned char*> (&mask);
    // The comparison is byte by byte, so a field is copied only where the mask holds non-zero
    // bytes. A field whose mask bytes are all zero keeps dst's value even if src differs.
    for (size_t i = 0; i < sizeof (T); ++i)
        if (m[i] != 0)
            d[i] = s[i];
}

// Allocates a zero-filled memory-manager handle for count items of T. A count of 0 still yields a
// handle, one of size zero.
template <class T>
T** NewHandle (size_t count)
{
    return reinterpret_cast<T**> (BMAllocateHandle (static_cast<GSSize> (count * sizeof (T)), ALLOCATE_CLEAR, 0));
}

// Frees the handle if there is one and always nulls the caller's pointer, so calling it twice on
// the same field does nothing the second time.
template <class T>
void KillHandle (T**& h)
{
    GSHandle g = reinterpret_cast<GSHandle> (h);
    if (g != nullptr)
        BMKillHandle (&g);
    h = nullptr;
}

// Builds an array with one entry for each sub-element of the given type, or returns nullptr when
// there are none. The array comes from new[], so it must be released with delete[], as
// ACAPI_DisposeElemMemoHdls does.
API_SubElement* SubArray (const Element& e, API_ElemTypeID type)
{
    UInt32 n = CountSubs (e, type);
    if (n == 0)
        return nullptr;
    API_SubElement* arr = new API_SubElement[n];
    UInt32 k = 0;
    for (const SubElement& s : e.subs) {
        if (s.type != type)
            continue;
        FillHeader (e, &s, arr[k].head);
        // The index is the position among sub-elements of this type only, not the position in the
        // element's full sub list.
        arr[k].index = static_cast<Int32> (k);
        ++k;
    }
    return arr;
}

// Reads the first contour of a memo polygon back into the element, skipping entry 0 and the
// closing point. A square written by GetMemo has 6 coords with pends[1] = 5, so end is 5 and
// entries 1 to 4 are stored.
void ReadPolygon (Element& e, const API_ElementMemo& memo)
{
    if (memo.coords == nullptr)
        return;
    size_t n =
        static_cast<size_t> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (memo.coords))) / sizeof (API_Coord);
    size_t end = n;
    // Without a usable pends handle the whole coordinate handle counts as one contour. A negative
    // end index is clamped to 0, and end never exceeds the number of stored coords.
    if (memo.pends != nullptr &&
        BMGetHandleSize (reinterpret_cast<GSConstHandle> (memo.pends)) >= 2 * static_cast<GSSize> (sizeof (Int32)))
        end = std::min (n, static_cast<size_t> (std::max ((*memo.pends)[1], 0)) + 1);
    e.polygon.clear ();
    // Entry 0 is unused and the closing point repeats the first.
    for (size_t i = 1; i + 1 < end; ++i)
        e.polygon.push_back ((*memo.coords)[i]);
}

// Applies the parts of a memo that the mask selects. Parameters need the element's library part
// and fail with APIERR_BADPARS without it; a polygon is read only when coords are present. A null
// memo changes nothing and reports success.
GSErrCode ApplyMemo (Element& e, const API_ElementMemo* memo, UInt64 mask)
{
    if (memo == nullptr)
        return NoError;
    if ((mask & APIMemoMask_AddPars) != 0 && memo->params != nullptr) {
        const LibPart* part = FindLibPart (e.libInd);
        if (part == nullptr)
            return APIERR_BADPARS;
        StoreParams (e, *part, memo->params);
    }
    if ((mask & APIMemoMask_Polygon) != 0 && memo->coords != nullptr)
        ReadPolygon (e, *memo);
    return NoError;
}

}  // namespace

// Collects the guids of live elements of one type that pass the filter flags. Type IDs outside 1
// to API_LastElemType are rejected before the model is touched.
GSErrCode ACAPI_Element_GetElemList (const API_ElemType& type, GS::Array<API_Guid>* list,
                                     API_ElemFilterFlags filterBits, const API_Guid& /*renovationFilterGuid*/)
{
    if (list == nullptr)
        return APIERR_BADPARS;
    int t = static_cast<int> (type.typeID);
    if (t < 1 || t > API_LastElemType)
        return APIERR_BADPARS;
    Model& m = Current ();
    // For a sub-element type, the filter is tested on each owning element and every matching
    // sub-element guid is pushed; the variation is not consulted on this path.
    if (IsSubElementType (type.typeID)) {
        for (const Element& e : m.elements) {
            if (e.deleted || e.subs.empty () || !PassesFilter (e, filterBits))
                continue;
            for (const SubElement& s : e.subs)
                if (s.type == type.typeID)
                    list->Push (s.guid);
        }
        return NoError;
    }
    for (const Element& e : m.elements) {
        if (e.deleted || e.type != type.typeID)
            continue;
        // A generic variation matches every element of the type, and any other variation must
        // match exactly.
        if (type.variationID != APIVarId_Generic && e.variation != type.variationID)
            continue;
        if (PassesFilter (e, filterBits))
            list->Push (e.guid);
    }
    return NoError;
}

// A guid may name a sub-element, in which case the filter flags are tested on its owner. A
// sub-element never passes a non-generic variation check.
bool ACAPI_Element_Filter (const API_Guid& guid, API_ElemFilterFlags filterBits, API_ElemVariationID variationID,
                           const API_Guid& /*renovationFilterGuid*/)
{
    const SubElement* sub = nullptr;
    const Element* e = FindElementOrOwner (guid, &sub);
    if (e == nullptr)
        return false;
    if (variationID != APIVarId_Generic && (sub != nullptr || e->variation != variationID))
        return false;
    return PassesFilter (*e, filterBits);
}

GSErrCode ACAPI_Element_GetHeader (API_Elem_Head* head, UInt64 /*mask*/)
{
    if (head == nullptr)
        return APIERR_BADPARS;
    const SubElement* sub = nullptr;
    const Element* e = FindElementOrOwner (head->guid, &sub);
    if (e == nullptr)
        return APIERR_BADID;
    // The header guid serves as the lookup key and is then overwritten by FillHeader with the same
    // value, along with every other field.
    FillHeader (*e, sub, *head);
    return NoError;
}

// Looks up the record by the guid in the caller's header, then rebuilds the entire record, so any
// other field the caller set is discarded.
GSErrCode ACAPI_Element_Get (API_Element* element, UInt64 /*mask*/)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    const SubElement* sub = nullptr;
    const Element* e = FindElementOrOwner (element->header.guid, &sub);
    if (e == nullptr)
        return APIERR_BADID;
    FillElement (*e, sub, *element);
    return NoError;
}

// Hands out freshly allocated memo data for an element. The caller owns it and releases it with
// ACAPI_DisposeElemMemoHdls.
GSErrCode ACAPI_Element_GetMemo (const API_Guid& guid, API_ElementMemo* memo, UInt64 mask)
{
    if (memo == nullptr)
        return APIERR_BADPARS;
    const SubElement* sub = nullptr;
    const Element* found = FindElementOrOwner (guid, &sub);
    if (found == nullptr)
        return APIERR_BADID;
    // The memo is cleared before anything else, so for a sub-element, or when nothing in the mask
    // applies, the caller still gets a memo with every pointer null that can be disposed.
    std::memset (memo, 0, sizeof *memo);
    if (sub != nullptr)
        return NoError;
    const Element& e = *found;
    if ((mask & APIMemoMask_Polygon) != 0 && !e.polygon.empty ()) {
        size_t n = e.polygon.size ();
        // The coords handle holds n + 2 entries: index 0 stays zero, indices 1 to n hold the
        // outline and n + 1 repeats the first point. pends[1] = n + 1 marks the end of that single
        // contour, and ReadPolygon expects exactly this layout.
        memo->coords = NewHandle<API_Coord> (n + 2);
        memo->pends = NewHandle<Int32> (2);
        memo->parcs = NewHandle<API_PolyArc> (0);
        if (memo->coords != nullptr) {
            for (size_t i = 0; i < n; ++i)
                (*memo->coords)[i + 1] = e.polygon[i];
            (*memo->coords)[n + 1] = e.polygon[0];
        }
        if (memo->pends != nullptr)
            (*memo->pends)[1] = static_cast<Int32> (n + 1);
        // The mesh heights use the same indexing as coords, and every point gets the box's bottom
        // level because the model keeps no per-point heights.
        if (e.type == API_MeshID) {
            memo->meshPolyZ = NewHandle<double> (n + 2);
            if (memo->meshPolyZ != nullptr)
                for (size_t i = 1; i <= n + 1; ++i)
                    (*memo->meshPolyZ)[i] = e.bounds.zMin;
        }
    }
    if ((mask & APIMemoMask_RoofTrims) != 0 && e.roofTrims > 0) {
        // Only a zero-filled handle sized for the trim count is returned; the model keeps no
        // per-trim data.
        memo->roofTrims = NewHandle<API_RoofTrimType> (e.roofTrims);
    }
    if ((mask & APIMemoMask_AddPars) != 0 && e.libInd > 0) {
        const LibPart* part = FindLibPart (e.libInd);
        if (part != nullptr)
            memo->params = BuildParamHandle (*part, &e);
    }
    // Every sub-element array is requested, and any type with no matching sub-elements leaves its
    // pointer null.
    if ((mask & APIMemoMask_SubElements) != 0 && !e.subs.empty ()) {
        memo->columnSegments = SubArray (e, API_ColumnSegmentID);
        memo->beamSegments = SubArray (e, API_BeamSegmentID);
        memo->cWallSegments = SubArray (e, API_CurtainWallSegmentID);
        memo->cWallFrames = SubArray (e, API_CurtainWallFrameID);
        memo->cWallPanels = SubArray (e, API_CurtainWallPanelID);
        memo->cWallJunctions = SubArray (e, API_CurtainWallJunctionID);
        memo->cWallAccessories = SubArray (e, API_CurtainWallAccessoryID);
        memo->stairRisers = SubArray (e, API_RiserID);
        memo->stairTreads = SubArray (e, API_TreadID);
        memo->stairStructures = SubArray (e, API_StairStructureID);
        for (int i = 0; i < APIRailing_ArrayCount; ++i)
            memo->railingParts[i] = SubArray (e, railingArrayTypes[i]);
    }
    return NoError;
}

// Releases everything GetMemo or GetDefaults could have put into a memo, then clears the whole
// structure so its pointers are null again.
GSErrCode ACAPI_DisposeElemMemoHdls (API_ElementMemo* memo)
{
    if (memo == nullptr)
        return APIERR_BADPARS;
    KillHandle (memo->coords);
    KillHandle (memo->pends);
    KillHandle (memo->parcs);
    KillHandle (memo->vertexIDs);
    KillHandle (memo->additionalPolyCoords);
    KillHandle (memo->additionalPolyPends);
    KillHandle (memo->additionalPolyParcs);
    KillHandle (memo->meshPolyZ);
    KillHandle (memo->meshLevelCoords);
    KillHandle (memo->roofTrims);
    // Parameters go through their own release routine rather than KillHandle.
    FreeParamHandle (&memo->params);
    API_SubElement** arrays[] = {&memo->columnSegments,   &memo->beamSegments, &memo->cWallSegments,
                                 &memo->cWallFrames,      &memo->cWallPanels,  &memo->cWallJunctions,
                                 &memo->cWallAccessories, &memo->stairRisers,  &memo->stairTreads,
                                 &memo->stairStructures};
    // The sub-element arrays were made with new[] by SubArray, so delete[] is used here, and a
    // null pointer is left alone.
    for (API_SubElement** a : arrays) {
        delete[] * a;
        *a = nullptr;
    }
    for (int i = 0; i < APIRailing_ArrayCount; ++i) {
        delete[] memo->railingParts[i];
        memo->railingParts[i] = nullptr;
    }
    delete[] memo->sectionSegments;
    delete[] memo->sectionMainCoords;
    delete[] memo->sectionRefCoords;
    // The final clear also nulls the section pointers freed just above, which are not reset one by
    // one.
    std::memset (memo, 0, sizeof *memo);
    return NoError;
}

// Changes only the memo of an element. The checks run in a fixed order: unknown guid first, then a
// null memo, then ChangeAllowed.
GSErrCode ACAPI_Element_ChangeMemo (const API_Guid& guid, UInt64 mask, const API_ElementMemo* memo)
{
    Element* e = FindElement (guid);
    if (e == nullptr)
        return APIERR_BADID;
    if (memo == nullptr)
        return APIERR_BADPARS;
    GSErrCode err = ChangeAllowed (*e);
    if (err != NoError)
        return err;
    // The library part is checked before TouchElement, so a rejected parameter change leaves the
    // element unmarked. ApplyMemo repeats the same check.
    if ((mask & APIMemoMask_AddPars) != 0 && memo->params != nullptr && FindLibPart (e->libInd) == nullptr)
        return APIERR_BADPARS;
    TouchElement (*e);
    return ApplyMemo (*e, memo, mask);
}

// Changes an element through a masked record. The model's current record is the base, and only the
// bytes the mask marks are taken from the caller's record.
GSErrCode ACAPI_Element_Change (API_Element* element, const API_Element* mask, const API_ElementMemo* memo,
                                UInt64 memoMask, bool /*withDelete*/)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    Element* e = FindElement (element->header.guid);
    if (e == nullptr)
        return APIERR_BADID;
    GSErrCode err = ChangeAllowed (*e);
    if (err != NoError)
        return err;
    API_Element current;
    FillElement (*e, nullptr, current);
    // With a null mask no byte of the caller's record is merged, so the stored fields stay as they
    // are and only the memo can change the element.
    if (mask != nullptr)
        MergeMasked (current, *element, *mask);
    // The merged layer must exist. A zero layer index is only accepted if FindLayer finds one for
    // it; StoreElement would then leave the stored layer unchanged.
    if (FindLayer (current.header.layer.ToInt32 ()) == nullptr)
        return APIERR_BADINDEX;
    TouchElement (*e);
    // Record fields are stored before the memo is applied, and they stay stored even if ApplyMemo
    // returns an error.
    StoreElement (*e, current);
    err = ApplyMemo (*e, memo, memoMask);
    // The caller's record is refilled from the model, so any field the model does not keep reverts
    // to its derived value.
    FillElement (*e, nullptr, *element);
    return err;
}

// Creates a new top-level element from a record and an optional memo. Sub-element types and IDs
// outside the valid range are refused.
GSErrCode ACAPI_Element_Create (API_Element* element, API_ElementMemo* memo)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    API_ElemTypeID type = element->header.type.typeID;
    int t = static_cast<int> (type);
    if (t < 1 || t > API_LastElemType || IsSubElementType (type))
        return APIERR_BADPARS;
    // A layer index of zero or below means the first layer, and that layer must exist and not be
    // locked.
    Int32 layerIndex = element->header.layer.ToInt32 () > 0 ? element->header.layer.ToInt32 () : 1;
    const Attribute* layer = FindLayer (layerIndex);
    if (layer == nullptr)
        return APIERR_BADINDEX;
    if ((layer->flags & APILay_Locked) != 0)
        return APIERR_LAYERLOCKED;
    Element e;
    e.type = type;
    e.variation = element->header.type.variationID;
    e.guid = NewGuid ();
    e.layer = layerIndex;
    // StoreElement copies the header layer only when it is positive, so the layer is set again
    // afterwards to keep the resolved index, which may be 1 by default.
    StoreElement (e, *element);
    e.layer = layerIndex;
    if (e.libInd != 0 && FindLibPart (e.libInd) == nullptr)
        return APIERR_BADPARS;
    // A supplied memo is applied with every mask bit set, so both its parameters and its polygon
    // are read.
    GSErrCode err = ApplyMemo (e, memo, memo != nullptr ? APIMemoMask_All : 0);
    if (err != NoError)
        return err;
    // The element joins the model only after every check has passed, and the caller's record is
    // refilled from the stored copy, which carries the new guid.
    Element& added = AddElement (std::move (e));
    FillElement (added, nullptr, *element);
    return NoError;
}

// Deletes in two passes. Every guid is found and checked first, so a single unknown or protected
// element makes the call fail with nothing deleted.
GSErrCode ACAPI_Element_Delete (const GS::Array<API_Guid>& guids)
{
    std::vector<Element*> targets;
    for (const API_Guid& g : guids) {
        Element* e = FindElement (g);
        if (e == nullptr)
            return APIERR_BADID;
        GSErrCode err = ChangeAllowed (*e);
        if (err != NoError)
            return err;
        targets.push_back (e);
    }
    Model& m = Current ();
    // Deletion only marks the element. Its slot stays in the model, and any selection entries with
    // its guid are removed.
    for (Element* e : targets) {
        TouchElement (*e);
        e->deleted = true;
        m.selection.erase (std::remove_if (m.selection.begin (), m.selection.end (),
                                           [&] (const API_Neig& n) { return n.guid == e->guid; }),
                           m.selection.end ());
    }
    return NoError;
}

// Applies one edit to every listed element, checking all of them before changing any. Only the
// bounding box is changed; the stored polygon is left as it is.
GSErrCode ACAPI_Element_Edit (GS::Array<API_Neig>* neigs, const API_EditPars& pars)
{
    if (neigs == nullptr)
        return APIERR_BADPARS;
    std::vector<Element*> targets;
    for (const API_Neig& n : *neigs) {
        Element* e = FindElement (n.guid);
        if (e == nullptr)
            return APIERR_BADID;
        GSErrCode err = ChangeAllowed (*e);
        if (err != NoError)
            return err;
        targets.push_back (e);
    }
    for (Element* e : targets) {
        TouchElement (*e);
        API_Box3D& b = e->bounds;
        auto move = [&b] (double dx, double dy, double dz) {
            b.xMin += dx;
            b.xMax += dx;
            b.yMin += dy;
            b.yMax += dy;
            b.zMin += dz;
            b.zMax += dz;
        };
        // Maps the two plan corners and sorts the results, so the box stays axis-aligned with min
        // not greater than max; heights are unchanged.
        auto transform = [&b] (const std::function<API_Coord (API_Coord)>& f) {
            API_Coord a = f ({b.xMin, b.yMin}), c = f ({b.xMax, b.yMax});
            b.xMin = std::min (a.x, c.x);
            b.xMax = std::max (a.x, c.x);
            b.yMin = std::min (a.y, c.y);
            b.yMax = std::max (a.y, c.y);
        };
        // Drag moves the box by the full begC to endC vector and Elevate only by its z part. Any
        // other edit type is accepted without changing anything.
        switch (pars.typeID) {
            case APIEdit_Drag:
                move (pars.endC.x - pars.begC.x, pars.endC.y - pars.begC.y, pars.endC.z - pars.begC.z);
                break;
            case APIEdit_Elevate:
                move (0, 0, pars.endC.z - pars.begC.z);
                break;
            case APIEdit_Mirror: {
                double dx = pars.endC.x - pars.begC.x, dy = pars.endC.y - pars.begC.y, len2 = dx * dx + dy * dy;
                // The mirror reflects across the line through begC and endC by projecting each
                // corner onto it. With begC (0,0) and endC (1,0), the point (2,3) projects to
                // (2,0) and maps to (2,-3). A zero-length line leaves the box unchanged.
                if (len2 > 0)
                    transform ([&] (API_Coord p) {
                        double t = ((p.x - pars.begC.x) * dx + (p.y - pars.begC.y) * dy) / len2;
                        API_Coord q = {pars.begC.x + t * dx, pars.begC.y + t * dy};
                        return API_Coord {2 * q.x - p.x, 2 * q.y - p.y};
                    });
                break;
            }
            case APIEdit_Rotate: {
                double a0 = std::atan2 (pars.begC.y - pars.origC.y, pars.begC.x - pars.origC.x);
                double a1 = std::atan2 (pars.endC.y - pars.origC.y, pars.endC.x - pars.origC.x);
                // The turn angle is the angle from origC to begC subtracted from the angle from
                // origC to endC. With origC (0,0), begC (1,0) and endC (0,1) the angle is 90
                // degrees, so the corner (2,0) goes to (0,2).
                double c = std::cos (a1 - a0), s = std::sin (a1 - a0);
                transform ([&] (API_Coord p) {
                    double x = p.x - pars.origC.x, y = p.y - pars.origC.y;
                    return API_Coord {pars.origC.x + c * x - s * y, pars.origC.y + s * x + c * y};
                });
                break;
            }
            default:
                break;
        }
    }
    return NoError;
}

// Records the guid as observed. Each call appends again, so attaching the same element twice
// stores it twice.
GSErrCode ACAPI_Element_AttachObserver (const API_Guid& guid, GSFlags /*flags*/)
{
    if (FindElement (guid) == nullptr)
        return APIERR_BADID;
    Current ().observed.push_back (guid);
    return NoError;
}

// The zombie type is refused even when a name exists for it.
GSErrCode ACAPI_Element_GetElemTypeName (const API_ElemType& type, GS::UniString& name)
{
    const char* text = ElemTypeName (type.typeID);
    if (text == nullptr || type.typeID == API_ZombieElemID)
        return APIERR_BADPARS;
    name = GS::UniString (text);
    return NoError;
}

GSErrCode ACAPI_Element_GetElementInfoString (const API_Guid* guid, GS::UniString* infoString)
{
    if (guid == nullptr || infoString == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElement (*guid);
    if (e == nullptr)
        return APIERR_BADID;
    *infoString = e->infoString;
    return NoError;
}

// A sub-element guid resolves to its owner, so the box returned is the owning element's bounds.
GSErrCode ACAPI_Element_CalcBounds (const API_Elem_Head* head, API_Box3D* box)
{
    if (head == nullptr || box == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElementOrOwner (head->guid, nullptr);
    if (e == nullptr)
        return APIERR_BADID;
    *box = e->bounds;
    return NoError;
}

// Returns the stored default record for the type, or builds a zeroed one on the current story, on
// layer 1, with unit object and lamp ratios.
GSErrCode ACAPI_Element_GetDefaults (API_Element* element, API_ElementMemo* memo)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    API_ElemTypeID type = element->header.type.typeID;
    int t = static_cast<int> (type);
    if (t < 1 || t > API_LastElemType)
        return APIERR_BADPARS;
    Model& m = Current ();
    auto it = m.defaults.find (t);
    if (it != m.defaults.end ()) {
        *element = it->second;
    } else {
        std::memset (element, 0, sizeof *element);
        element->header.type = API_ElemType (type);
        element->header.layer = API_AttributeIndex (1);
        element->header.floorInd = m.actStory;
        element->object.xRatio = element->object.yRatio = 1.0;
        element->lamp.xRatio = element->lamp.yRatio = 1.0;
        element->hotspot.height = 0.0;
    }
    // Parameters come back only for object and lamp types whose library part is found. Stored
    // default parameters travel in a temporary element so that BuildParamHandle can read them.
    if (memo != nullptr) {
        std::memset (memo, 0, sizeof *memo);
        Int32 libInd = type == API_ObjectID ? element->object.libInd : (type == API_LampID ? element->lamp.libInd : 0);
        const LibPart* part = FindLibPart (libInd);
        if (part != nullptr) {
            Element holder;
            auto p = m.defaultParams.find (t);
            if (p != m.defaultParams.end ())
                holder.params = p->second;
            memo->params = BuildParamHandle (*part, &holder);
        }
    }
    return NoError;
}

// Stores new defaults for a type, merging the masked bytes of the caller's record over the current
// defaults.
GSErrCode ACAPI_Element_ChangeDefaults (API_Element* element, API_ElementMemo* memo, const API_Element* mask)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    API_ElemTypeID type = element->header.type.typeID;
    int t = static_cast<int> (type);
    if (t < 1 || t > API_LastElemType)
        return APIERR_BADPARS;
    API_Element current = *element;
    current.header.type = API_ElemType (type);
    // GetDefaults overwrites current with the stored or built defaults. It reads the type from
    // current's header, which is why the type is set just before.
    ACAPI_Element_GetDefaults (&current, nullptr);
    // With a null mask the caller's whole record becomes the new default instead of a merge.
    if (mask != nullptr)
        MergeMasked (current, *element, *mask);
    else
        current = *element;
    current.header.type = API_ElemType (type);
    Model& m = Current ();
    m.defaults[t] = current;
    Int32 libInd = type == API_ObjectID ? current.object.libInd : (type == API_LampID ? current.lamp.libInd : 0);
    const LibPart* part = FindLibPart (libInd);
    Element holder;
    // Parameters are stored only when the memo has them and the default library part exists. Given
    // parameters without a part clear any stored ones, and a memo without parameters leaves them
    // alone.
    if (memo != nullptr && memo->params != nullptr && part != nullptr) {
        StoreParams (holder, *part, memo->params);
        m.defaultParams[t] = holder.params;
    } else if (memo != nullptr && memo->params != nullptr) {
        m.defaultParams.erase (t);
    }
    return NoError;
}

// strlen counts bytes, so a multi-byte character adds more than one character width. For example,
// "abc" at size 2 in the plain style gives 3 × 2 × 0.6 = 3.6.
GSErrCode ACAPI_Element_GetTextLineLength (const API_TextLinePars* pars, double* length)
{
    if (pars == nullptr || length == nullptr || pars->text == nullptr || pars->size <= 0.0)
        return APIERR_BADPARS;
    // A simple font model: every character is 0.6 of the size wide, bold ones (style bit 1) 0.65.
    double width = (pars->style & 1) != 0 ? 0.65 : 0.6;
    *length = static_cast<double> (std::strlen (pars->text)) * pars->size * width;
    return NoError;
}

namespace {
// Table entry t - 1 holds the neig ID for element type t from 1 to 27. A zero entry marks a type
// with no neig ID.
const short neigTable[27] = {1,  5,  6,  9,  11, 13, 14, 15, 17, 21, 26, 28, 29, 30,
                             32, 33, 34, 38, 40, 0,  44, 46, 48, 50, 51, 53, 54};
}

GSErrCode ACAPI_Element_ElemTypeToNeigID (const API_ElemType& type, API_NeigID& neigID)
{
    int t = static_cast<int> (type.typeID);
    if (t < 1 || t > API_LastElemType)
        return APIERR_BADPARS;
    // Types above 27 are not in the table and map to 100 plus the type ID, so type 28 gives 128.
    int n = t <= 27 ? neigTable[t - 1] : 100 + t;
    if (n == 0)
        return APIERR_BADPARS;
    neigID = static_cast<API_NeigID> (n);
    return NoError;
}

GSErrCode ACAPI_Element_NeigIDToElemType (API_NeigID neigID, API_ElemType& type)
{
    int n = static_cast<int> (neigID);
    // The reverse mapping handles values above 127 by subtracting 100 and otherwise searches the
    // table. A type whose entry is zero is never returned.
    if (n > 100 + 27 && n <= 100 + API_LastElemType) {
        type = API_ElemType (static_cast<API_ElemTypeID> (n - 100));
        return NoError;
    }
    for (int i = 0; i < 27; ++i) {
        if (neigTable[i] != 0 && neigTable[i] == n) {
            type = API_ElemType (static_cast<API_ElemTypeID> (i + 1));
            return NoError;
        }
    }
    return APIERR_BADPARS;
}

// ---- user data -------------------------------------------------------------------------------

GSErrCode ACAPI_Element_SetUserData (API_Elem_Head* head, const API_ElementUserData* data)
{
    if (head == nullptr || data == nullptr)
        return APIERR_BADPARS;
    Element* e = FindElement (head->guid);
    if (e == nullptr)
        return APIERR_BADID;
    // Hidden and locked layers are both reported as APIERR_LAYERLOCKED, and any positive lock
    // value refuses the change.
    const Attribute* layer = FindLayer (e->layer);
    if (layer != nullptr && (layer->flags & (APILay_Hidden | APILay_Locked)) != 0)
        return APIERR_LAYERLOCKED;
    if (e->lock > 0)
        return APIERR_ELEMLOCKED;
    // The element is marked before its user data is written, and the entry is created if it does
    // not exist yet.
    TouchUserData (e->guid);
    UserData& u = Current ().elementUserData[e->guid];
    StoreUserData (u, *data);
    return NoError;
}

GSErrCode ACAPI_Element_GetUserData (API_Elem_Head* head, API_ElementUserData* data, GSFlags /*flags*/)
{
    if (head == nullptr || data == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElement (head->guid);
    if (e == nullptr)
        return APIERR_BADID;
    auto it = Current ().elementUserData.find (e->guid);
    // An element that has never had user data set returns APIERR_BADPARS rather than empty data.
    if (it == Current ().elementUserData.end ())
        return APIERR_BADPARS;
    return GiveUserData (it->second, *data);
}

// ---- notifications ---------------------------------------------------------------------------

GSErrCode ACAPI_Notification_GetParentElement (API_Element* element, API_ElementMemo* memo, UInt64 mask,
                                               API_ElementUserData* userData)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    // Answers only while the model holds a parent element, and only for the caller's guid that
    // matches it.
    if (!m.hasParent || m.parent.guid != element->header.guid)
        return APIERR_BADID;
    FillElement (m.parent, nullptr, *element);
    if (memo != nullptr) {
        std::memset (memo, 0, sizeof *memo);
        const LibPart* part = FindLibPart (m.parent.libInd);
        // Parameters are given only when the mask asks for them and the parent's library part
        // exists. Other memo fields stay cleared.
        if ((mask & APIMemoMask_AddPars) != 0 && part != nullptr)
            memo->params = BuildParamHandle (*part, &m.parent);
    }
    if (userData != nullptr) {
        std::memset (userData, 0, sizeof *userData);
        auto it = m.elementUserData.find (m.parent.guid);
        if (it != m.elementUserData.end ())
            GiveUserData (it->second, *userData);
    }
    return NoError;
}

GSErrCode ACAPI_Notification_GetTranParams (API_ActTranPars* pars)
{
    if (pars == nullptr)
        return APIERR_BADPARS;
    Model& m = Current ();
    // Transaction parameters exist only while the model holds a parent element.
    if (!m.hasParent)
        return APIERR_GENERAL;
    *pars = m.lastTran;
    return NoError;
}

// ---- 3D model: every 3D element is one box body --------------------------------------------

namespace {

// Each row lists the four vertex indices of one box face, and the row order matches boxNormals.
// Vertices 1 to 4 go around the bottom starting at the low corner, and 5 to 8 are the same plan
// points at the top.
const int boxFaces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
const double boxNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};

// Body numbers are element slots counted from 1. A body out of range or belonging to a deleted
// element yields nullptr.
const Element* BodyElement (Int32 body)
{
    Model& m = Current ();
    if (body < 1 || static_cast<size_t> (body) > m.elements.size ())
        return nullptr;
    const Element& e = m.elements[static_cast<size_t> (body - 1)];
    return e.deleted ? nullptr : &e;
}

// The body of the most recent API_BodyID query. DecomposePgon reads it, so a body query must come
// before a polygon decomposition.
Int32 lastBody = 0;

}  // namespace

// An element has a body only when it is shown in 3D and its box has positive size on all three
// axes; otherwise both body numbers stay 0.
GSErrCode ACAPI_ModelAccess_Get3DInfo (const API_Elem_Head& head, API_ElemInfo3D* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElement (head.guid);
    if (e == nullptr)
        return APIERR_BADID;
    info->fbody = info->lbody = 0;
    const API_Box3D& b = e->bounds;
    if (!e->in3D || b.xMax <= b.xMin || b.yMax <= b.yMin || b.zMax <= b.zMin)
        return NoError;
    // The first and last body are the same single body, numbered from the element's slot plus one,
    // the numbering BodyElement reverses.
    info->fbody = info->lbody = static_cast<Int32> (SlotOf (*e)) + 1;
    return NoError;
}

GSErrCode ACAPI_ModelAccess_GetComponent (API_Component3D* c)
{
    if (c == nullptr)
        return APIERR_BADPARS;
    // A body query carries its own number in index, while every other component carries the owning
    // body in bodyIndex.
    Int32 body = c->header.typeID == API_BodyID ? c->header.index : c->header.bodyIndex;
    const Element* e = BodyElement (body);
    if (e == nullptr)
        return APIERR_BADINDEX;
    Int32 i = c->header.index;
    const API_Box3D& b = e->bounds;
    switch (c->header.typeID) {
        case API_BodyID:
            // Every body is a box with 6 faces, 24 face edges, 24 edges, 8 vertices and 6 normals.
            lastBody = body;
            c->body.nPgon = 6;
            c->body.nPedg = 24;
            c->body.nEdge = 24;
            c->body.nVert = 8;
            c->body.nVect = 6;
            return NoError;
        case API_PgonID:
            if (i < 1 || i > 6)
                return APIERR_BADINDEX;
            // Face i uses face edges 4(i-1)+1 to 4i and normal i. Face 2, for example, owns face
            // edges 5 to 8.
            c->pgon.fpedg = 4 * (i - 1) + 1;
            c->pgon.lpedg = 4 * i;
            c->pgon.ivect = i;
            return NoError;
        case API_PedgID:
            if (i < 1 || i > 24)
                return APIERR_BADINDEX;
            c->pedg.pedg = i;
            return NoError;
        case API_EdgeID: {
            if (i < 1 || i > 24)
                return APIERR_BADINDEX;
            // Edge i is side k of face (i-1)/4, running from that face's vertex k to the next one
            // around. Edge 6 lies on face 2 at position 1 and joins vertices 6 and 7.
            const int* face = boxFaces[(i - 1) / 4];
            int k = (i - 1) % 4;
            c->edge.vert1 = face[k];
            c->edge.vert2 = face[(k + 1) % 4];
            return NoError;
        }
        case API_VertID: {
            if (i < 1 || i > 8)
                return APIERR_BADINDEX;
            int k = i - 1;
            // Vertex position follows k mod 4: 0 is the low corner, 1 is high x, 2 is high x and
            // y, 3 is high y, and k of 4 or more lies at the top. Vertex 7 is therefore (xMax,
            // yMax, zMax).
            bool xHigh = k % 4 == 1 || k % 4 == 2, yHigh = k % 4 >= 2;
            c->vert.x = xHigh ? b.xMax : b.xMin;
            c->vert.y = yHigh ? b.yMax : b.yMin;
            c->vert.z = k >= 4 ? b.zMax : b.zMin;
            return NoError;
        }
        case API_VectID:
            if (i < 1 || i > 6)
                return APIERR_BADINDEX;
            c->vect.x = boxNormals[i - 1][0];
            c->vect.y = boxNormals[i - 1][1];
            c->vect.z = boxNormals[i - 1][2];
            return NoError;
        default:
            return APIERR_BADPARS;
    }
}

// Needs a valid lastBody from an earlier body query. It returns a new six-entry handle that the
// caller must free.
GSErrCode ACAPI_ModelAccess_DecomposePgon (Int32 ipgon, Int32*** cpoly)
{
    if (cpoly == nullptr || BodyElement (lastBody) == nullptr || ipgon < 1 || ipgon > 6)
        return APIERR_BADPARS;
    *cpoly = NewHandle<Int32> (6);
    if (*cpoly == nullptr)
        return APIERR_MEMFULL;
    Int32* p = **cpoly;
    // The two leading entries are fixed, and the four that follow are the face's vertex indices in
    // boxFaces order.
    p[0] = -1;
    p[1] = -4;
    for (int k = 0; k < 4; ++k)
        p[2 + k] = boxFaces[ipgon - 1][k];
    return NoError;
}

// Sends a single drawing primitive for the element: its stored outline as a polygon, or its plan
// box as a closed polyline when it has no outline.
GSErrCode ACAPI_DrawingPrimitive_ShapePrims (const API_Elem_Head& head, ShapePrimsProc* proc)
{
    if (proc == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElement (head.guid);
    if (e == nullptr)
        return APIERR_BADID;
    std::vector<API_Coord> pts = e->polygon;
    if (pts.empty ()) {
        const API_Box3D& b = e->bounds;
        pts = {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
    }
    // Coordinates follow the memo layout: an unused entry 0, the points, then the first point
    // again. A triangle gives 5 entries, nCoords 4 and ends {0, 4}.
    std::vector<API_Coord> coords (1);
    coords.insert (coords.end (), pts.begin (), pts.end ());
    coords.push_back (pts[0]);
    Int32 ends[2] = {0, static_cast<Int32> (pts.size () + 1)};
    API_PrimElement prim;
    std::memset (&prim, 0, sizeof prim);
    prim.header.guid = e->guid;
    // The polyline path passes no ends array, and only the polygon path passes one.
    if (e->polygon.empty ()) {
        prim.header.typeID = API_PrimPLineID;
        prim.pline.nCoords = static_cast<Int32> (pts.size () + 1);
        proc (&prim, coords.data (), nullptr, nullptr);
    } else {
        prim.header.typeID = API_PrimPolyID;
        prim.poly.nCoords = static_cast<Int32> (pts.size () + 1);
        prim.poly.nSubPolys = 1;
        proc (&prim, coords.data (), ends, nullptr);
    }
    return NoError;
}

// ---- grouping tool ---------------------------------------------------------------------------

GSErrCode ACAPI_Grouping_Tool (const GS::Array<API_Guid>& elements, API_ToolCmdID tool, void* /*params*/)
{
    Model& m = Current ();
    // Each call is logged with its element list before the tool is checked, so refused tools are
    // logged too.
    m.toolCalls.emplace_back (tool, std::vector<API_Guid> (elements.begin (), elements.end ()));
    if (tool == APITool_SuspendGroups) {
        TouchSuspendGroups ();
        // Suspending groups flips the current state and ignores the element list.
        m.suspendGroups = !m.suspendGroups;
        return NoError;
    }
    if (tool != APITool_Lock && tool != APITool_Unlock)
        return APIERR_BADPARS;
    GSErrCode result = NoError;
    // Unknown guids do not stop the loop. The call still locks or unlocks the rest and then
    // returns APIERR_BADID.
    for (const API_Guid& g : elements) {
        Element* e = FindElement (g);
        if (e == nullptr) {
            result = APIERR_BADID;
            continue;
        }
        short lock = tool == APITool_Lock ? 1 : 0;
        // Elements already in the requested state are skipped, so they are not marked as changed.
        if (e->lock == lock)
            continue;
        TouchElement (*e);
        e->lock = lock;
    }
    return result;
}

// Reports the state that APITool_SuspendGroups toggles.
GSErrCode ACAPI_View_IsSuspendGroupOn (bool* on)
{
    if (on == nullptr)
        return APIERR_BADPARS;
    *on = Current ().suspendGroups;
    return NoError;
}
