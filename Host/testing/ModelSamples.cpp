// The sample building and the generator of large models (test interface of the stand-in).
#include <cstdio>
#include <iterator>
#include <random>
#include <vector>

#include "HostTest/Model.hpp"

namespace HostTest {

namespace {

// Short alias of FixedGuid for the numbered GUID series used throughout the catalogue and the
// models.
API_Guid Gid (UInt32 kind, UInt64 n)
{
    return FixedGuid (kind, n);
}

// Every literal here is taken as UTF-8, which matters for names such as the chair's maker.
GS::UniString U (const char* s)
{
    return GS::UniString (s, CC_UTF8);
}

// Each builder sets the type tag that matches the field it fills. AddPropertyDefinition and
// SetElementProperty later replace that tag with the definition's value type anyway.
API_Variant Str (const char* s)
{
    API_Variant v;
    v.type = API_PropertyStringValueType;
    v.uniStringValue = U (s);
    return v;
}
API_Variant Int (Int32 i)
{
    API_Variant v;
    v.type = API_PropertyIntegerValueType;
    v.intValue = i;
    return v;
}
API_Variant Real (double d)
{
    API_Variant v;
    v.type = API_PropertyRealValueType;
    v.doubleValue = d;
    return v;
}
API_Variant Bool (bool b)
{
    API_Variant v;
    v.type = API_PropertyBooleanValueType;
    v.boolValue = b;
    return v;
}
API_Variant GuidV (const API_Guid& g)
{
    API_Variant v;
    v.type = API_PropertyGuidValueType;
    v.guidValue = g;
    return v;
}

// Every non-text type keeps its value in real, including booleans, materials, angles, pens and
// integers.
ParamDesc Num (const char* name, API_AddParID type, double value, const char* description, bool hidden = false)
{
    ParamDesc p;
    p.name = name;
    p.type = type;
    p.real = value;
    p.description = U (description);
    p.hidden = hidden;
    return p;
}

ParamDesc Text (const char* name, const char* value, const char* description, API_AddParID type = APIParT_CString)
{
    ParamDesc p;
    p.name = name;
    p.type = type;
    p.text = U (value);
    p.description = U (description);
    return p;
}

// Numeric arrays are always of Length type. Both dimensions are given by the caller, and values
// fill reals in the order passed.
ParamDesc NumArray (const char* name, Int32 dim1, Int32 dim2, std::vector<double> values, const char* description)
{
    ParamDesc p;
    p.name = name;
    p.type = APIParT_Length;
    p.isArray = true;
    p.dim1 = dim1;
    p.dim2 = dim2;
    p.reals = std::move (values);
    p.description = U (description);
    return p;
}

// Text arrays are one column wide: dim2 is fixed at 1.
ParamDesc TextArray (const char* name, Int32 dim1, std::vector<GS::UniString> values, const char* description)
{
    ParamDesc p;
    p.name = name;
    p.type = APIParT_CString;
    p.isArray = true;
    p.dim1 = dim1;
    p.dim2 = 1;
    p.texts = std::move (values);
    p.description = U (description);
    return p;
}

// The arguments fill API_Box3D in aggregate order; callers use them as xMin, yMin, zMin, xMax,
// yMax, zMax.
API_Box3D Box (double x0, double y0, double z0, double x1, double y1, double z1)
{
    return {x0, y0, z0, x1, y1, z1};
}

// Everything the sample and the generator share: stories, layers, parts, properties, classification.
struct Catalogue {
    // 1-based library part indices filled in by BuildCatalogue; 0 means not set.
    Int32 window = 0, door = 0, skylight = 0, chair = 0, table = 0, lamp = 0, zoneStamp = 0, marker = 0, tree = 0;
    // 1-based layer indices, written through the LayerRow slots.
    Int32 layerStructure = 0, layerWalls = 0, layerOpenings = 0, layerInterior = 0, layerSite = 0, layerNotes = 0;
    // GUIDs of the custom property definitions, written through the PropertyRow slots.
    API_Guid carbonClass, reuseCount, recycledShare, thicknessOverride, isReused, supplier, certifications, fireRating;
    // GUIDs of the classification system and of the leaf items, written through the ItemRow slots.
    API_Guid system, walls, columns, beams, slabs, windows, doors, curtainWalls, roofs, furniture, lighting, stairs,
        railings, zones;
};

// ---- the catalogue as data: one record per story, layer, material, part, item, group and property

using C = Catalogue;

// Story indices -1, 0 and 1 at levels -3.0, 0.0 and 3.2; the floors built later use the same
// elevations.
std::vector<StoryDesc> Stories ()
{
    return {{-1, -3.0, U ("Basement")}, {0, 0.0, U ("Ground Floor")}, {1, 3.2, U ("First Floor")}};
}

// slot is a pointer to the Catalogue member that receives the index the layer is given.
const struct LayerRow {
    const char* name;
    GSFlags flags;
    Int32 Catalogue::*slot;
} Layers[] = {
    {"Structural - Bearing", 0, &C::layerStructure},
    {"Walls - Exterior", 0, &C::layerWalls},
    {"Openings", 0, &C::layerOpenings},
    {"Interior - Furniture", 0, &C::layerInterior},
    {"Site & Landscape", APILay_Locked, &C::layerSite},
    {"Annotations - Hidden", APILay_Hidden, &C::layerNotes},
};

// Materials are added in this order and get indices 1 to 3; none of them is kept in the Catalogue.
const struct MaterialRow {
    const char* name;
    API_RGBColor color;
} Materials[] = {
    {"Concrete - Structural", {0.6, 0.6, 0.6}},
    {"Timber - Oak", {0.7, 0.5, 0.3}},
    {"Glass - Clear", {0.8, 0.9, 1.0}},
};

// The section marker family: objects of a subtype of this macro are no model elements.
const char* const MarkerBaseGuid = "103E8D2C-8230-42E1-9597-46F84CCE28C0";

using Params = std::vector<ParamDesc>;

// A library part. Its GUIDs are number n of the sample's series, unless given as texts.
struct PartRow {
    Int32 Catalogue::*slot;  // null: not kept
    const char* name;
    // Series number used for both GUIDs when mainGuid or revGuid is not given.
    UInt64 n;
    API_LibTypeID type;
    Params params;
    const char* mainGuid = nullptr;
    const char* revGuid = nullptr;
    bool placeable = true;
    const char* ancestor = nullptr;  // main GUID of the part it is a subtype of
};

// Parts receive library indices 1 to 10 in list order, so the marker base is 8, the section marker
// 9 and the tree 10. The marker base gives both GUIDs as texts, so its n of 0 is never used. It is
// also the only part marked not placeable.
std::vector<PartRow> Parts ()
{
    return {
        {&C::window, "Window Casement 01", 1, APILib_WindowID,
         Params {
             Num ("A", APIParT_Length, 1.2, "Width"), Num ("B", APIParT_Length, 1.5, "Height"),
             Num ("gs_frame_mat", APIParT_Mater, 3, "Frame Material"), Text ("gs_glazing", "Double", "Glazing"),
             Num ("u_value", APIParT_RealNum, 1.1, "Thermal Transmittance"),
             Num ("b_shutter", APIParT_Boolean, 0, "Shutter"), Num ("n_sashes", APIParT_Integer, 2, "Number of Sashes"),
             Num ("open_angle", APIParT_Angle, 90, "Opening Angle"), Num ("frame_pen", APIParT_PenCol, 1, "Frame Pen"),
             Num ("light_level", APIParT_Intens, 50, "Light Transmission", true),
             Text ("section_title", "Frame", "Frame", APIParT_Title),
             NumArray ("sash_widths", 2, 1, {0.6, 0.6}, "Sash Widths"),
             TextArray ("sash_names", 2, {U ("Left"), U ("Right")}, "Sash Names")}},
        {&C::door, "Door Single 01", 2, APILib_DoorID,
         Params {Num ("A", APIParT_Length, 0.9, "Width"), Num ("B", APIParT_Length, 2.1, "Height"),
                 Num ("leaf_mat", APIParT_Mater, 2, "Leaf Material"), Text ("fire_class", "EI30", "Fire Class"),
                 Num ("b_threshold", APIParT_Boolean, 1, "Threshold"),
                 Num ("swing", APIParT_Angle, 90, "Swing Angle")}},
        {&C::skylight, "Skylight Flat 01", 3, APILib_WindowID,
         Params {Num ("A", APIParT_Length, 1.0, "Width"), Num ("B", APIParT_Length, 1.0, "Length"),
                 Num ("u_value", APIParT_RealNum, 1.3, "Thermal Transmittance")}},
        {&C::chair, "Chair Oak 01", 4, APILib_ObjectID,
         Params {Num ("A", APIParT_Length, 0.45, "Width"), Num ("B", APIParT_Length, 0.5, "Depth"),
                 Num ("ZZYZX", APIParT_Length, 0.9, "Height"), Num ("seat_mat", APIParT_Mater, 2, "Seat Material"),
                 Text ("maker", "Nordwood", "Manufacturer"), Num ("weight_kg", APIParT_RealNum, 6.5, "Weight"),
                 Num ("b_armrest", APIParT_Boolean, 0, "Armrests"), Num ("fill", APIParT_FillPat, 4, "Cut Fill"),
                 Num ("line", APIParT_LineTyp, 1, "Contour Line")}},
        {&C::table, "Table Oak 01", 5, APILib_ObjectID,
         Params {Num ("A", APIParT_Length, 1.6, "Width"), Num ("B", APIParT_Length, 0.8, "Depth"),
                 Num ("ZZYZX", APIParT_Length, 0.75, "Height"), Num ("top_mat", APIParT_Mater, 2, "Top Material"),
                 Num ("n_legs", APIParT_Integer, 4, "Legs"), Num ("weight_kg", APIParT_RealNum, 32.0, "Weight")}},
        {&C::lamp, "Ceiling Lamp 01", 6, APILib_LampID,
         Params {Num ("gs_light_switch", APIParT_LightSw, 1, "Light On"),
                 Num ("gs_light_intensity", APIParT_Intens, 80, "Intensity"),
                 Num ("gs_color", APIParT_ColRGB, 0, "Light Colour"), Num ("power_w", APIParT_RealNum, 12, "Power"),
                 Text ("lamp_type", "LED", "Lamp Type")}},
        {&C::zoneStamp, "Zone Stamp 01", 7, APILib_RoomID,
         Params {Text ("room_use", "Living", "Room Use"), Num ("occupancy", APIParT_Integer, 4, "Occupancy")}},
        {nullptr, "Marker Base", 0, APILib_MacroID, Params {}, MarkerBaseGuid, "46FC8D90-ADBA-4874-BA3F-E5034FA8C64C",
         false},
        {&C::marker, "Section Marker 01", 9, APILib_ObjectID,
         Params {Text ("marker_text", "A", "Marker Text"), Num ("size", APIParT_Length, 0.5, "Size")}, nullptr, nullptr,
         true, MarkerBaseGuid},
        {&C::tree, "Tree Deciduous 01", 10, APILib_ObjectID,
         Params {Num ("ZZYZX", APIParT_Length, 8.0, "Height"), Text ("species", "Acer platanoides", "Species")}},
    };
}

// The classification: one system with a three-level tree. An item's GUID is number n of the sample's
// series; parent is its parent's n (0: a root item), listed before it.
const struct ItemRow {
    // Position in the series; it also indexes the items vector in BuildCatalogue, so it runs 1 to
    // 21 without gaps.
    UInt64 n;
    // 0 for a root item. Otherwise the parent's n, which must come earlier in the list, because
    // AddClassificationItem rejects a parent it does not know yet.
    UInt64 parent;
    const char* id;
    const char* name;
    API_Guid Catalogue::*slot;  // null: not kept
} Items[] = {
    {1, 0, "1", "Building", nullptr},
    {2, 1, "1.1", "Structure", nullptr},
    {3, 2, "1.1.1", "Walls", &C::walls},
    {4, 2, "1.1.2", "Columns", &C::columns},
    {5, 2, "1.1.3", "Beams", &C::beams},
    {6, 2, "1.1.4", "Slabs", &C::slabs},
    {7, 1, "1.2", "Envelope", nullptr},
    {8, 7, "1.2.1", "Windows", &C::windows},
    {9, 7, "1.2.2", "Doors", &C::doors},
    {10, 7, "1.2.3", "Curtain Walls", &C::curtainWalls},
    {11, 7, "1.2.4", "Roofs", &C::roofs},
    {12, 0, "2", "Interior", nullptr},
    {13, 12, "2.1", "Furnishing", nullptr},
    {14, 13, "2.1.1", "Furniture", &C::furniture},
    {15, 13, "2.1.2", "Lighting", &C::lighting},
    {16, 12, "2.2", "Circulation", nullptr},
    {17, 16, "2.2.1", "Stairs", &C::stairs},
    {18, 16, "2.2.2", "Railings", &C::railings},
    {19, 0, "3", "Spaces", nullptr},
    {20, 19, "3.1", "Rooms", nullptr},
    {21, 20, "3.1.1", "Zones", &C::zones},
};

// Custom property groups, numbered from 1 in their series; two share a name.
const char* const PropertyGroups[] = {"Olvanter LCA", "Sustainability", "Sustainability"};

// Custom properties of every value type; the default value's type is the definition's.
struct PropertyRow {
    // Receives the definition GUID through BuildCatalogue.
    API_Guid Catalogue::*slot;  // null: not kept
    int group;                  // position in PropertyGroups
    UInt64 n;
    const char* name;
    API_Variant defaultValue;
    API_PropertyMeasureType measure = API_PropertyDefaultMeasureType;
    API_PropertyCollectionType collection = API_PropertySingleCollectionType;
    std::vector<API_Guid Catalogue::*> availability = {};  // classification items; empty: every element
};

// Group 0 is the first entry of PropertyGroups, and groups 1 and 2 are the two groups sharing a
// name. Certifications is the only list property. It is limited to furniture and lighting items,
// so those two Catalogue fields must be filled before this list is used.
std::vector<PropertyRow> Properties ()
{
    return {
        {&C::carbonClass, 0, 1, "Carbon Class", Str ("C")},
        {&C::reuseCount, 0, 2, "Reuse Count", Int (0)},
        {&C::recycledShare, 0, 3, "Recycled Share", Real (0.25)},
        {&C::thicknessOverride, 0, 4, "Layer Thickness", Real (0.2), API_PropertyLengthMeasureType},
        {&C::isReused, 0, 5, "Is Reused", Bool (false)},
        {&C::supplier, 0, 6, "Supplier Reference", GuidV (APINULLGuid)},
        {&C::certifications,
         1,
         7,
         "Certifications",
         Str (""),
         API_PropertyDefaultMeasureType,
         API_PropertyListCollectionType,
         {&C::furniture, &C::lighting}},
        {&C::fireRating, 2, 8, "Fire Rating", Str ("R30")},
        {nullptr, 2, 9, "Embodied Carbon", Real (0.0)},
        {nullptr, 2, 10, "Surface Area", Real (0.0), API_PropertyAreaMeasureType},
        {nullptr, 2, 11, "Volume", Real (0.0), API_PropertyVolumeMeasureType},
        {nullptr, 2, 12, "Slope", Real (0.0), API_PropertyAngleMeasureType},
    };
}

// Project information: built-in definitions whose defaults are the project's values.
struct InfoRow {
    // Series number of the built-in definition's GUID.
    UInt64 n;
    const char* name;
    API_Variant value;
};

// Each value is both the default of a static built-in definition and the project's value, covering
// string, real, integer and boolean types.
std::vector<InfoRow> ProjectInfo ()
{
    return {
        {1, "Project Name", Str ("Olvanter Demo House")},
        {2, "Project Number", Str ("P-2024-017")},
        {3, "Client", Str ("Example Housing Cooperative")},
        {4, "Gross Floor Area", Real (241.5)},
        {5, "Number of Floors", Int (3)},
        {6, "Energy Certified", Bool (true)},
    };
}

// The order of steps is needed: the items loop fills c.furniture and c.lighting before the
// properties loop reads them for availability. The group GUIDs are created before any property
// names its group.
Catalogue BuildCatalogue ()
{
    Catalogue c;
    // Story 0 is the current story, and skipNullFloor is off.
    SetStories (Stories (), 0, false);
    SetReferenceLevels (0.0, 3.2);
    for (const LayerRow& l : Layers)
        c.*l.slot = AddLayer (U (l.name), l.flags);
    for (const MaterialRow& m : Materials)
        AddMaterial (U (m.name), m.color);

    for (const PartRow& p : Parts ()) {
        LibPartDesc d;
        d.name = U (p.name);
        // Parts without texts take GUIDs from two series by n: the window (n 1) gets main number 1
        // and revision number 1 of their own kinds.
        d.mainGuid = p.mainGuid != nullptr ? APIGuidFromString (p.mainGuid) : Gid (0x11B00000, p.n);
        d.revGuid = p.revGuid != nullptr ? APIGuidFromString (p.revGuid) : Gid (0x11B10000, p.n);
        d.type = p.type;
        d.placeable = p.placeable;
        if (p.ancestor != nullptr)
            d.ancestors = {APIGuidFromString (p.ancestor)};
        d.params = p.params;
        const Int32 index = AddLibPart (d);
        if (p.slot != nullptr)
            c.*p.slot = index;
    }

    c.system = AddClassificationSystem (U ("Olvanter Classification"), U ("2024"),
                                        APIGuidFromString ("632C30E5-2B82-4A75-BFAD-D52FEBCE9A4A"));
    // Indexed by n, with 22 entries for 21 items. Entry 0 stays APINULLGuid, so root items pass a
    // null parent.
    std::vector<API_Guid> items (std::size (Items) + 1, APINULLGuid);  // by n; 0: no parent
    for (const ItemRow& i : Items) {
        // items[i.parent] is already filled, because parents come earlier in Items.
        items[i.n] = AddClassificationItem (c.system, items[i.parent], U (i.id), U (i.name), GS::UniString (),
                                            Gid (0xC1A55000, i.n));
        if (i.slot != nullptr)
            c.*i.slot = items[i.n];
    }

    std::vector<API_Guid> groups;
    for (const char* name : PropertyGroups)
        groups.push_back (
            AddPropertyGroup (U (name), API_PropertyCustomGroupType, Gid (0x9A0E0000, groups.size () + 1)));
    for (const PropertyRow& p : Properties ()) {
        PropertyDesc d;
        // p.group is a position in PropertyGroups, and therefore in groups.
        d.group = groups[static_cast<size_t> (p.group)];
        d.guid = Gid (0x9D0E0000, p.n);
        d.name = U (p.name);
        d.valueType = p.defaultValue.type;
        d.defaultValue = p.defaultValue;
        d.measureType = p.measure;
        d.collectionType = p.collection;
        for (API_Guid Catalogue::*item : p.availability)
            d.availability.push_back (c.*item);
        const API_Guid guid = AddPropertyDefinition (d);
        if (p.slot != nullptr)
            c.*p.slot = guid;
    }

    // Project information goes into the built-in project info group as static built-in
    // definitions, numbered in their own series.
    for (const InfoRow& i : ProjectInfo ()) {
        PropertyDesc d;
        d.group = ProjectInfoGroup ();
        d.guid = Gid (0x9F0E0000, i.n);
        d.name = U (i.name);
        d.valueType = i.value.type;
        d.definitionType = API_PropertyStaticBuiltInDefinitionType;
        d.defaultValue = i.value;
        AddPropertyDefinition (d);
    }
    return c;
}

// Produces GUIDs one after another within a single kind, so a given sequence of Next calls always
// gives the same GUIDs.
struct Ids {
    UInt64 next = 1;
    UInt32 kind = 0xE1E00000;
    // Post-increment means the first GUID uses number 1.
    API_Guid Next () { return Gid (kind, next++); }
};

// Every element made here takes the next GUID and stores id as its info string. libInd 0 means no
// library part, and ownerElem links an opening to its host.
API_Guid Add (Ids& ids, API_ElemTypeID type, short story, Int32 layer, const API_Box3D& box, const char* id,
              Int32 libInd = 0, const API_Guid& ownerElem = APINULLGuid)
{
    ElementDesc s;
    s.type = type;
    s.guid = ids.Next ();
    s.story = story;
    s.layer = layer;
    s.bounds = box;
    s.infoString = U (id);
    s.libInd = libInd;
    s.ownerElem = ownerElem;
    return AddElement (s);
}

// One floor of the house: walls with a window each (a door in the first), a slab, columns, beams,
// furniture, a lamp and a zone.
void AddFloor (Ids& ids, const Catalogue& c, short story, double z, int n, bool withInterior)
{
    // Holds the element ids; the longest produced, such as "WI-201", fits easily in 32 characters.
    char id[32];
    const double h = 3.0;
    // The four walls of a 10 by 8 footprint, each 0.3 thick and h high: along y = 0, x = 10, y = 8
    // and x = 0.
    const API_Box3D wallBoxes[4] = {Box (0, 0, z, 10, 0.3, z + h), Box (9.7, 0, z, 10, 8, z + h),
                                    Box (0, 7.7, z, 10, 8, z + h), Box (0, 0, z, 0.3, 8, z + h)};
    for (int k = 0; k < 4; ++k) {
        // Story 0 with n 1 and k 0 gives "W-105", and the basement (story -1, n 0) gives "W-001"
        // to "W-004", so the wall ids differ across floors.
        std::snprintf (id, sizeof id, "W-%d%02d", story + 1, n * 4 + k + 1);
        API_Guid wall = Add (ids, API_WallID, story, c.layerWalls, wallBoxes[k], id);
        ClassifyElement (wall, c.walls);
        // Walls alternate carbon class B and A. Recycled share runs 0.35, 0.40, 0.45 and 0.50 for
        // k = 0 to 3.
        SetElementProperty (wall, c.carbonClass, Str (k % 2 == 0 ? "B" : "A"));
        SetElementProperty (wall, c.recycledShare, Real (0.35 + 0.05 * k));
        if (k == 1)
            SetElementProperty (wall, c.reuseCount, Int (2));
        // Without interior, a floor has bare walls and a slab: no openings, columns, beams or
        // furniture.
        if (!withInterior)
            continue;
        // Window ids use story + 1 and k only, so the ground floor's windows are "WI-101" to
        // "WI-104".
        std::snprintf (id, sizeof id, "WI-%d%02d", story + 1, k + 1);
        const API_Box3D& b = wallBoxes[k];
        // The window sits 0.1 from the wall's xMin, is 1.2 wide, spans 0.9 to 2.4 above the floor,
        // and is owned by its wall.
        API_Guid win = Add (ids, API_WindowID, story, c.layerOpenings,
                            Box (b.xMin + 0.1, b.yMin, z + 0.9, b.xMin + 1.3, b.yMax, z + 2.4), id, c.window, wall);
        ClassifyElement (win, c.windows);
        // 1.8 differs from the part's default width of 1.2, so an override is stored. "Triple"
        // likewise overrides "Double" in the next branch.
        if (k == 2)
            SetElementParam (win, "A", 1.8);
        if (k == 3)
            SetElementParam (win, "gs_glazing", U ("Triple"));
        // Only the first wall of the ground floor gets a door, so the model has exactly one.
        if (k == 0 && story == 0) {
            API_Guid door =
                Add (ids, API_DoorID, story, c.layerOpenings, Box (4, 0, z, 4.9, 0.3, z + 2.1), "D-001", c.door, wall);
            ClassifyElement (door, c.doors);
            // EI60 differs from the part's default EI30, so the door keeps one stored override.
            SetElementParam (door, "fire_class", U ("EI60"));
        }
    }
    // Every floor, the basement included, gets a slab whose top is at z and which is 0.25 thick,
    // matching the thickness property set on it.
    std::snprintf (id, sizeof id, "S-%d01", story + 1);
    ElementDesc slab;
    slab.type = API_SlabID;
    slab.guid = ids.Next ();
    slab.story = story;
    slab.layer = c.layerStructure;
    slab.bounds = Box (0, 0, z - 0.25, 10, 8, z);
    slab.polygon = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
    slab.infoString = U (id);
    API_Guid slabGuid = AddElement (slab);
    ClassifyElement (slabGuid, c.slabs);
    SetElementProperty (slabGuid, c.thicknessOverride, Real (0.25));
    if (!withInterior)
        return;
    // Two columns at x 3 and x 7, each with one segment sub-element that takes its own GUID from
    // the series.
    for (int k = 0; k < 2; ++k) {
        std::snprintf (id, sizeof id, "C-%d%02d", story + 1, k + 1);
        API_Guid col =
            Add (ids, API_ColumnID, story, c.layerStructure, Box (3 + 4 * k, 3.8, z, 3.3 + 4 * k, 4.1, z + h), id);
        AddSubElement (col, API_ColumnSegmentID, ids.Next ());
        ClassifyElement (col, c.columns);
    }
    std::snprintf (id, sizeof id, "B-%d01", story + 1);
    // The beam spans from the first column to the second and has two segment sub-elements.
    API_Guid beam = Add (ids, API_BeamID, story, c.layerStructure, Box (3, 3.8, z + 2.6, 7.3, 4.1, z + h), id);
    AddSubElement (beam, API_BeamSegmentID, ids.Next ());
    AddSubElement (beam, API_BeamSegmentID, ids.Next ());
    ClassifyElement (beam, c.beams);
    std::snprintf (id, sizeof id, "F-%d01", story + 1);
    API_Guid chair = Add (ids, API_ObjectID, story, c.layerInterior, Box (2, 2, z, 2.45, 2.5, z + 0.9), id, c.chair);
    ClassifyElement (chair, c.furniture);
    // A non-ASCII maker name, differing from the default "Nordwood", so the chair has a stored
    // text override.
    SetElementParam (chair, "maker", U ("Ekholm & Søn"));
    SetElementProperty (chair, c.isReused, Bool (true));
    // The only list-valued property; it carries two entries.
    SetElementPropertyList (chair, c.certifications, {Str ("FSC"), Str ("Nordic Swan")});
    SetElementProperty (chair, c.supplier, GuidV (Gid (0x5AB00000, 1)));
    std::snprintf (id, sizeof id, "F-%d02", story + 1);
    API_Guid table = Add (ids, API_ObjectID, story, c.layerInterior, Box (2.5, 2, z, 4.1, 2.8, z + 0.75), id, c.table);
    ClassifyElement (table, c.furniture);
    // 6 differs from the default of 4 legs, so the table stores one override.
    SetElementParam (table, "n_legs", 6);
    std::snprintf (id, sizeof id, "L-%d01", story + 1);
    API_Guid lamp = Add (ids, API_LampID, story, c.layerInterior, Box (3, 2.3, z + 2.7, 3.4, 2.7, z + 2.9), id, c.lamp);
    ClassifyElement (lamp, c.lighting);
    // 18 differs from the default of 12, so the lamp stores one override.
    SetElementParam (lamp, "power_w", 18.0);
    std::snprintf (id, sizeof id, "Z-%d01", story + 1);
    ElementDesc zone;
    zone.type = API_ZoneID;
    zone.guid = ids.Next ();
    zone.story = story;
    zone.layer = c.layerInterior;
    zone.libInd = c.zoneStamp;
    zone.bounds = Box (0.3, 0.3, z, 9.7, 7.7, z + h);
    zone.polygon = {{0.3, 0.3}, {9.7, 0.3}, {9.7, 7.7}, {0.3, 7.7}};
    zone.infoString = U (id);
    API_Guid zoneGuid = AddElement (zone);
    ClassifyElement (zoneGuid, c.zones);
    // Only the first floor's zone overrides room_use; the ground floor's zone keeps "Living".
    if (story == 1)
        SetElementParam (zoneGuid, "room_use", U ("Bedrooms"));
}

}  // namespace

// Resets the model, builds the catalogue, then adds 52 elements through AddElement. The three
// floors supply 5 + 17 + 16 of them, the single items 8, and the two hotlink placements 6.
void BuildSampleModel ()
{
    ResetModel ();
    Catalogue c = BuildCatalogue ();
    Ids ids;

    // The basement has no interior, and the n values 0, 1 and 2 keep the wall numbering distinct
    // between floors.
    AddFloor (ids, c, -1, -3.0, 0, false);
    AddFloor (ids, c, 0, 0.0, 1, true);
    AddFloor (ids, c, 1, 3.2, 2, true);

    // Curtain wall on the ground floor's south side, with its parts.
    ElementDesc cw;
    cw.type = API_CurtainWallID;
    cw.guid = ids.Next ();
    cw.layer = c.layerWalls;
    cw.bounds = Box (5.5, -0.2, 0, 9.5, 0, 3.0);
    cw.infoString = U ("CW-001");
    API_Guid cwGuid = AddElement (cw);
    ClassifyElement (cwGuid, c.curtainWalls);
    // Eight sub-elements, with repeated types kept as separate entries, each taking the next GUID
    // in the series.
    for (API_ElemTypeID t :
         {API_CurtainWallSegmentID, API_CurtainWallFrameID, API_CurtainWallFrameID, API_CurtainWallFrameID,
          API_CurtainWallPanelID, API_CurtainWallPanelID, API_CurtainWallJunctionID, API_CurtainWallAccessoryID})
        AddSubElement (cwGuid, t, ids.Next ());

    // Stair from the ground floor up, and a railing along it.
    API_Guid stair = Add (ids, API_StairID, 0, c.layerStructure, Box (7, 5, 0, 8.2, 7.6, 3.2), "ST-001");
    ClassifyElement (stair, c.stairs);
    for (int k = 0; k < 3; ++k)
        AddSubElement (stair, API_RiserID, ids.Next ());
    for (int k = 0; k < 3; ++k)
        AddSubElement (stair, API_TreadID, ids.Next ());
    AddSubElement (stair, API_StairStructureID, ids.Next ());
    // Ten sub-elements follow, again with repeated types as separate entries.
    API_Guid railing = Add (ids, API_RailingID, 0, c.layerStructure, Box (8.2, 5, 0, 8.25, 7.6, 4.2), "RL-001");
    ClassifyElement (railing, c.railings);
    for (API_ElemTypeID t : {API_RailingSegmentID, API_RailingNodeID, API_RailingNodeID, API_RailingPostID,
                             API_RailingPostID, API_RailingToprailID, API_RailingHandrailID, API_RailingBalusterID,
                             API_RailingBalusterID, API_RailingPanelID})
        AddSubElement (railing, t, ids.Next ());

    // Roof over the first floor, trimmed once; a skylight in it.
    ElementDesc roof;
    roof.type = API_RoofID;
    roof.guid = ids.Next ();
    roof.story = 1;
    roof.layer = c.layerStructure;
    roof.bounds = Box (-0.3, -0.3, 6.2, 10.3, 8.3, 8.0);
    roof.polygon = {{-0.3, -0.3}, {10.3, -0.3}, {10.3, 8.3}, {-0.3, 8.3}};
    // roofTrims is set to 1 for this roof.
    roof.roofTrims = 1;
    roof.infoString = U ("R-001");
    API_Guid roofGuid = AddElement (roof);
    ClassifyElement (roofGuid, c.roofs);
    // The skylight is owned by the roof, as the windows are owned by their walls.
    API_Guid sky =
        Add (ids, API_SkylightID, 1, c.layerOpenings, Box (4, 3, 7.0, 5, 4, 7.3), "SK-001", c.skylight, roofGuid);
    ClassifyElement (sky, c.windows);

    // A section marker (not a model element), a tree on the locked site layer, a note on the hidden layer.
    Add (ids, API_ObjectID, 0, c.layerNotes, Box (-2, 4, 0, -1.5, 4.5, 0.1), "MK-001", c.marker);
    API_Guid tree = Add (ids, API_ObjectID, 0, c.layerSite, Box (12, 2, 0, 15, 5, 8), "T-001", c.tree);
    SetElementParam (tree, "species", U ("Betula pendula"));
    // The note is kept out of 3D and has no owner element.
    ElementDesc text;
    text.type = API_TextID;
    text.guid = ids.Next ();
    text.layer = c.layerNotes;
    text.in3D = false;
    text.bounds = Box (1, 1, 0, 3, 1.3, 0);
    text.ownerElem = APINULLGuid;
    AddElement (text);

    // A bathroom module hotlinked twice (ground and first floor): each placement brings a wall and a washbasin.
    API_Guid node = AddHotlinkNode ("/Projects/Olvanter Demo/Modules/Bathroom Pod.pln", APIHotlinkSource_LocalFile,
                                    U ("Bathroom Pod"), Gid (0x40D00000, 1));
    // Two placements, on the ground floor at z 0 and on the first floor at z 3.2. Their instance
    // GUIDs are numbers 1 and 2 of their series.
    for (short story = 0; story <= 1; ++story) {
        double z = story == 0 ? 0.0 : 3.2;
        API_Guid instance = PlaceHotlink (node, story, Gid (0x40D10000, static_cast<UInt64> (story + 1)));
        ElementDesc wall;
        wall.type = API_WallID;
        wall.guid = ids.Next ();
        wall.story = story;
        wall.layer = c.layerWalls;
        wall.hotlinkInstance = instance;
        wall.bounds = Box (0.3, 5, z, 2.5, 5.15, z + 2.6);
        wall.infoString = U ("HW-001");
        API_Guid w = AddElement (wall);
        ClassifyElement (w, c.walls);
        ElementDesc basin;
        basin.type = API_ObjectID;
        basin.guid = ids.Next ();
        basin.story = story;
        basin.layer = c.layerInterior;
        // The basin reuses the table part's index.
        basin.libInd = c.table;
        basin.hotlinkInstance = instance;
        basin.bounds = Box (0.5, 5.2, z, 1.1, 5.7, z + 0.9);
        basin.infoString = U ("HF-001");
        API_Guid b = AddElement (basin);
        ClassifyElement (b, c.furniture);
        // Both instances map their wall to source element number 1 and their basin to number 2, so
        // the source GUIDs repeat across instances while the project GUIDs differ.
        AddProxyPair (instance, w, Gid (0x50C00000, 1));
        AddProxyPair (instance, b, Gid (0x50C00000, 2));
    }
}

// For a given seed and elementCount, the model comes out the same each time, since mt19937 and the
// numbered GUID series are both deterministic. elementCount counts top-level elements only;
// sub-elements are not counted. Building may stop partway through a bay.
void BuildGeneratedModel (size_t elementCount, unsigned seed)
{
    ResetModel ();
    Catalogue c = BuildCatalogue ();
    std::mt19937 rnd (seed);
    Ids ids;
    // A different kind from the sample's, so generated element GUIDs never coincide with sample
    // ones.
    ids.kind = 0xE2E00000;

    // Many more library parts and properties than the sample.
    std::vector<Int32> objects;
    // 60 extra parts of 24 parameters each. Positions with k % 6 == 5 (5, 11, 17 and 23) are text.
    // The rest are numbers with default k * 0.5, of Length type when k % 3 == 0, so par_01 is a
    // RealNum defaulting to 0.5.
    for (int p = 0; p < 60; ++p) {
        LibPartDesc desc;
        char name[64];
        std::snprintf (name, sizeof name, "Generated Object %02d", p + 1);
        desc.name = U (name);
        desc.mainGuid = Gid (0x11C00000, static_cast<UInt64> (p + 1));
        desc.revGuid = Gid (0x11C10000, static_cast<UInt64> (p + 1));
        for (int k = 0; k < 24; ++k) {
            char pname[32];
            std::snprintf (pname, sizeof pname, "par_%02d", k);
            if (k % 6 == 5)
                desc.params.push_back (Text (pname, "default text", "Text Parameter"));
            else
                desc.params.push_back (
                    Num (pname, k % 3 == 0 ? APIParT_Length : APIParT_RealNum, k * 0.5, "Number Parameter"));
        }
        objects.push_back (AddLibPart (desc));
    }
    // Starts with four sample definitions and gains the first two of each generated group, for 12
    // in all.
    std::vector<API_Guid> defs = {c.carbonClass, c.reuseCount, c.recycledShare, c.isReused};
    for (int g = 0; g < 4; ++g) {
        char name[64];
        std::snprintf (name, sizeof name, "Generated Group %d", g + 1);
        API_Guid group =
            AddPropertyGroup (U (name), API_PropertyCustomGroupType, Gid (0x9A1E0000, static_cast<UInt64> (g + 1)));
        for (int k = 0; k < 25; ++k) {
            PropertyDesc s;
            s.group = group;
            // Number g * 100 + k + 1, so the first property of the second group is number 101.
            s.guid = Gid (0x9D1E0000, static_cast<UInt64> (g * 100 + k + 1));
            std::snprintf (name, sizeof name, "Generated Property %d.%02d", g + 1, k + 1);
            s.name = U (name);
            s.valueType = k % 2 == 0 ? API_PropertyRealValueType : API_PropertyStringValueType;
            s.defaultValue = k % 2 == 0 ? Real (1.0) : Str ("n/a");
            API_Guid d = AddPropertyDefinition (s);
            if (k < 2)
                defs.push_back (d);
        }
    }

    // The mix of the sample: per bay a wall with a window, a slab part, a column, an object, a lamp, a zone ...
    char id[32];
    size_t made = 0, bay = 0;
    // Checked before every element, so the loop stops as soon as the budget is met, even in the
    // middle of a bay.
    auto next = [&] () { return made < elementCount; };
    while (next ()) {
        // The story cycles -1, 0, 1 with the bay, and x moves 5 each third bay: bay 4 is story 0
        // at x 5 and z 0.
        short story = static_cast<short> (static_cast<int> (bay % 3) - 1);
        double z = story * 3.2, x = static_cast<double> (bay / 3) * 5.0;
        std::snprintf (id, sizeof id, "W-%zu", bay);
        API_Guid wall = Add (ids, API_WallID, story, c.layerWalls, Box (x, 0, z, x + 5, 0.3, z + 3), id);
        ClassifyElement (wall, c.walls);
        // A randomly chosen definition gets the string "generated"; SetElementProperty retags the
        // variant with that definition's own value type.
        SetElementProperty (wall, defs[rnd () % defs.size ()], Str ("generated"));
        ++made;
        if (next ()) {
            API_Guid win = Add (ids, API_WindowID, story, c.layerOpenings, Box (x + 1, 0, z + 1, x + 2.2, 0.3, z + 2.4),
                                "WI", c.window, wall);
            ClassifyElement (win, c.windows);
            // About one window in four gets a width between 1.0 and 1.9; a value of 1.2 equals the
            // default and stores no override.
            if (rnd () % 4 == 0)
                SetElementParam (win, "A", 1.0 + (rnd () % 10) * 0.1);
            ++made;
        }
        // Each kind appears only in some bays: slabs every 2nd, columns every 3rd, lamps every
        // 4th, beams every 5th, doors every 6th and zones every 8th. Stairs come at bay 0 and
        // every 50th, railings at bay 25 and every 50th after it, and curtain walls at bay 50 and
        // every 100th after it.
        if (next () && bay % 2 == 0) {
            API_Guid slab = Add (ids, API_SlabID, story, c.layerStructure, Box (x, 0, z - 0.25, x + 5, 5, z), "S");
            ClassifyElement (slab, c.slabs);
            ++made;
        }
        if (next () && bay % 3 == 0) {
            API_Guid col =
                Add (ids, API_ColumnID, story, c.layerStructure, Box (x + 2, 2, z, x + 2.3, 2.3, z + 3), "C");
            AddSubElement (col, API_ColumnSegmentID, ids.Next ());
            ClassifyElement (col, c.columns);
            ++made;
        }
        if (next ()) {
            // A random one of the 60 generated parts.
            Int32 part = objects[rnd () % objects.size ()];
            API_Guid obj =
                Add (ids, API_ObjectID, story, c.layerInterior, Box (x + 1, 1, z, x + 1.5, 1.5, z + 0.8), "F", part);
            ClassifyElement (obj, c.furniture);
            // The values are multiples of 0.25 from 0 to 24.75. A draw of 2 gives 0.5, the
            // default, and removes rather than stores the override.
            if (rnd () % 3 == 0)
                SetElementParam (obj, "par_01", (rnd () % 100) * 0.25);
            // par_05 is a text parameter, so this goes through the text overload.
            if (rnd () % 5 == 0)
                SetElementParam (obj, "par_05", U ("changed text"));
            SetElementProperty (obj, c.recycledShare, Real ((rnd () % 100) / 100.0));
            ++made;
        }
        if (next () && bay % 4 == 0) {
            API_Guid lamp = Add (ids, API_LampID, story, c.layerInterior,
                                 Box (x + 2, 2, z + 2.7, x + 2.3, 2.3, z + 2.9), "L", c.lamp);
            ClassifyElement (lamp, c.lighting);
            ++made;
        }
        if (next () && bay % 5 == 0) {
            API_Guid beam = Add (ids, API_BeamID, story, c.layerStructure, Box (x, 2, z + 2.6, x + 5, 2.3, z + 3), "B");
            AddSubElement (beam, API_BeamSegmentID, ids.Next ());
            ClassifyElement (beam, c.beams);
            ++made;
        }
        if (next () && bay % 6 == 0) {
            API_Guid door = Add (ids, API_DoorID, story, c.layerOpenings, Box (x + 3, 0, z, x + 3.9, 0.3, z + 2.1), "D",
                                 c.door, wall);
            ClassifyElement (door, c.doors);
            ++made;
        }
        if (next () && bay % 8 == 0) {
            ElementDesc zone;
            zone.type = API_ZoneID;
            zone.guid = ids.Next ();
            zone.story = story;
            zone.libInd = c.zoneStamp;
            zone.layer = c.layerInterior;
            zone.bounds = Box (x, 0.3, z, x + 5, 5, z + 3);
            zone.polygon = {{x, 0.3}, {x + 5, 0.3}, {x + 5, 5}, {x, 5}};
            // Unlike the sample's zones, generated zones have no info string.
            ClassifyElement (AddElement (zone), c.zones);
            ++made;
        }
        if (next () && bay % 50 == 0) {
            API_Guid stair = Add (ids, API_StairID, story, c.layerStructure, Box (x, 3, z, x + 1.2, 5, z + 3.2), "ST");
            AddSubElement (stair, API_RiserID, ids.Next ());
            AddSubElement (stair, API_TreadID, ids.Next ());
            ClassifyElement (stair, c.stairs);
            ++made;
        }
        if (next () && bay % 50 == 25) {
            API_Guid rl = Add (ids, API_RailingID, story, c.layerStructure, Box (x, 3, z, x + 0.05, 5, z + 1.1), "RL");
            AddSubElement (rl, API_RailingSegmentID, ids.Next ());
            AddSubElement (rl, API_RailingPostID, ids.Next ());
            ClassifyElement (rl, c.railings);
            ++made;
        }
        if (next () && bay % 100 == 50) {
            API_Guid cw = Add (ids, API_CurtainWallID, story, c.layerWalls, Box (x, 5, z, x + 5, 5.2, z + 3), "CW");
            AddSubElement (cw, API_CurtainWallPanelID, ids.Next ());
            AddSubElement (cw, API_CurtainWallFrameID, ids.Next ());
            ClassifyElement (cw, c.curtainWalls);
            ++made;
        }
        ++bay;
    }
}

}  // namespace HostTest
