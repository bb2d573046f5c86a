// The sample building and the generator of large models (test interface of the stand-in).
#include <cstdio>
#include <random>

#include "HostTest/Model.hpp"

namespace HostTest {

namespace {

API_Guid Gid (UInt32 kind, UInt64 n)
{
    return FixedGuid (kind, n);
}

GS::UniString U (const char* s)
{
    return GS::UniString (s, CC_UTF8);
}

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

API_Box3D Box (double x0, double y0, double z0, double x1, double y1, double z1)
{
    return {x0, y0, z0, x1, y1, z1};
}

// Everything the sample and the generator share: stories, layers, parts, properties, classification.
struct Catalogue {
    Int32 window = 0, door = 0, skylight = 0, chair = 0, table = 0, lamp = 0, zoneStamp = 0, marker = 0, tree = 0;
    Int32 layerStructure = 0, layerWalls = 0, layerOpenings = 0, layerInterior = 0, layerSite = 0, layerNotes = 0;
    API_Guid carbonClass, reuseCount, recycledShare, thicknessOverride, isReused, supplier, certifications, fireRating;
    API_Guid system, walls, columns, beams, slabs, windows, doors, curtainWalls, roofs, furniture, lighting, stairs,
        railings, zones;
};

API_Guid Item (const API_Guid& system, const API_Guid& parent, UInt64 n, const char* id, const char* name)
{
    return AddClassificationItem (system, parent, U (id), U (name), GS::UniString (), Gid (0xC1A55000, n));
}

Catalogue BuildCatalogue ()
{
    Catalogue c;
    SetStories ({{-1, -3.0, U ("Basement")}, {0, 0.0, U ("Ground Floor")}, {1, 3.2, U ("First Floor")}}, 0, false);
    SetReferenceLevels (0.0, 3.2);

    c.layerStructure = AddLayer (U ("Structural - Bearing"));
    c.layerWalls = AddLayer (U ("Walls - Exterior"));
    c.layerOpenings = AddLayer (U ("Openings"));
    c.layerInterior = AddLayer (U ("Interior - Furniture"));
    c.layerSite = AddLayer (U ("Site & Landscape"), APILay_Locked);
    c.layerNotes = AddLayer (U ("Annotations - Hidden"), APILay_Hidden);
    AddMaterial (U ("Concrete - Structural"), {0.6, 0.6, 0.6});
    AddMaterial (U ("Timber - Oak"), {0.7, 0.5, 0.3});
    AddMaterial (U ("Glass - Clear"), {0.8, 0.9, 1.0});

    LibPartDesc w;
    w.name = U ("Window Casement 01");
    w.mainGuid = Gid (0x11B00000, 1);
    w.revGuid = Gid (0x11B10000, 1);
    w.type = APILib_WindowID;
    w.params = {Num ("A", APIParT_Length, 1.2, "Width"),
                Num ("B", APIParT_Length, 1.5, "Height"),
                Num ("gs_frame_mat", APIParT_Mater, 3, "Frame Material"),
                Text ("gs_glazing", "Double", "Glazing"),
                Num ("u_value", APIParT_RealNum, 1.1, "Thermal Transmittance"),
                Num ("b_shutter", APIParT_Boolean, 0, "Shutter"),
                Num ("n_sashes", APIParT_Integer, 2, "Number of Sashes"),
                Num ("open_angle", APIParT_Angle, 90, "Opening Angle"),
                Num ("frame_pen", APIParT_PenCol, 1, "Frame Pen"),
                Num ("light_level", APIParT_Intens, 50, "Light Transmission", true),
                Text ("section_title", "Frame", "Frame", APIParT_Title),
                NumArray ("sash_widths", 2, 1, {0.6, 0.6}, "Sash Widths"),
                TextArray ("sash_names", 2, {U ("Left"), U ("Right")}, "Sash Names")};
    c.window = AddLibPart (w);

    LibPartDesc d;
    d.name = U ("Door Single 01");
    d.mainGuid = Gid (0x11B00000, 2);
    d.revGuid = Gid (0x11B10000, 2);
    d.type = APILib_DoorID;
    d.params = {Num ("A", APIParT_Length, 0.9, "Width"),
                Num ("B", APIParT_Length, 2.1, "Height"),
                Num ("leaf_mat", APIParT_Mater, 2, "Leaf Material"),
                Text ("fire_class", "EI30", "Fire Class"),
                Num ("b_threshold", APIParT_Boolean, 1, "Threshold"),
                Num ("swing", APIParT_Angle, 90, "Swing Angle")};
    c.door = AddLibPart (d);

    LibPartDesc sk;
    sk.name = U ("Skylight Flat 01");
    sk.mainGuid = Gid (0x11B00000, 3);
    sk.revGuid = Gid (0x11B10000, 3);
    sk.type = APILib_WindowID;
    sk.params = {Num ("A", APIParT_Length, 1.0, "Width"), Num ("B", APIParT_Length, 1.0, "Length"),
                 Num ("u_value", APIParT_RealNum, 1.3, "Thermal Transmittance")};
    c.skylight = AddLibPart (sk);

    LibPartDesc ch;
    ch.name = U ("Chair Oak 01");
    ch.mainGuid = Gid (0x11B00000, 4);
    ch.revGuid = Gid (0x11B10000, 4);
    ch.params = {Num ("A", APIParT_Length, 0.45, "Width"),          Num ("B", APIParT_Length, 0.5, "Depth"),
                 Num ("ZZYZX", APIParT_Length, 0.9, "Height"),      Num ("seat_mat", APIParT_Mater, 2, "Seat Material"),
                 Text ("maker", "Nordwood", "Manufacturer"),        Num ("weight_kg", APIParT_RealNum, 6.5, "Weight"),
                 Num ("b_armrest", APIParT_Boolean, 0, "Armrests"), Num ("fill", APIParT_FillPat, 4, "Cut Fill"),
                 Num ("line", APIParT_LineTyp, 1, "Contour Line")};
    c.chair = AddLibPart (ch);

    LibPartDesc tb;
    tb.name = U ("Table Oak 01");
    tb.mainGuid = Gid (0x11B00000, 5);
    tb.revGuid = Gid (0x11B10000, 5);
    tb.params = {Num ("A", APIParT_Length, 1.6, "Width"),       Num ("B", APIParT_Length, 0.8, "Depth"),
                 Num ("ZZYZX", APIParT_Length, 0.75, "Height"), Num ("top_mat", APIParT_Mater, 2, "Top Material"),
                 Num ("n_legs", APIParT_Integer, 4, "Legs"),    Num ("weight_kg", APIParT_RealNum, 32.0, "Weight")};
    c.table = AddLibPart (tb);

    LibPartDesc lp;
    lp.name = U ("Ceiling Lamp 01");
    lp.mainGuid = Gid (0x11B00000, 6);
    lp.revGuid = Gid (0x11B10000, 6);
    lp.type = APILib_LampID;
    lp.params = {Num ("gs_light_switch", APIParT_LightSw, 1, "Light On"),
                 Num ("gs_light_intensity", APIParT_Intens, 80, "Intensity"),
                 Num ("gs_color", APIParT_ColRGB, 0, "Light Colour"), Num ("power_w", APIParT_RealNum, 12, "Power"),
                 Text ("lamp_type", "LED", "Lamp Type")};
    c.lamp = AddLibPart (lp);

    LibPartDesc zs;
    zs.name = U ("Zone Stamp 01");
    zs.mainGuid = Gid (0x11B00000, 7);
    zs.revGuid = Gid (0x11B10000, 7);
    zs.type = APILib_RoomID;
    zs.params = {Text ("room_use", "Living", "Room Use"), Num ("occupancy", APIParT_Integer, 4, "Occupancy")};
    c.zoneStamp = AddLibPart (zs);

    // The section marker family: objects of this subtype are no model elements.
    LibPartDesc base;
    base.name = U ("Marker Base");
    base.mainGuid = APIGuidFromString ("103E8D2C-8230-42E1-9597-46F84CCE28C0");
    base.revGuid = APIGuidFromString ("46FC8D90-ADBA-4874-BA3F-E5034FA8C64C");
    base.placeable = false;
    base.type = APILib_MacroID;
    AddLibPart (base);
    LibPartDesc mk;
    mk.name = U ("Section Marker 01");
    mk.mainGuid = Gid (0x11B00000, 9);
    mk.revGuid = Gid (0x11B10000, 9);
    mk.ancestors = {base.mainGuid};
    mk.params = {Text ("marker_text", "A", "Marker Text"), Num ("size", APIParT_Length, 0.5, "Size")};
    c.marker = AddLibPart (mk);

    LibPartDesc tr;
    tr.name = U ("Tree Deciduous 01");
    tr.mainGuid = Gid (0x11B00000, 10);
    tr.revGuid = Gid (0x11B10000, 10);
    tr.params = {Num ("ZZYZX", APIParT_Length, 8.0, "Height"), Text ("species", "Acer platanoides", "Species")};
    c.tree = AddLibPart (tr);

    // Classification: one system with a three-level tree.
    c.system = AddClassificationSystem (U ("Olvanter Classification"), U ("2024"),
                                        APIGuidFromString ("632C30E5-2B82-4A75-BFAD-D52FEBCE9A4A"));
    API_Guid building = Item (c.system, APINULLGuid, 1, "1", "Building");
    API_Guid structure = Item (c.system, building, 2, "1.1", "Structure");
    c.walls = Item (c.system, structure, 3, "1.1.1", "Walls");
    c.columns = Item (c.system, structure, 4, "1.1.2", "Columns");
    c.beams = Item (c.system, structure, 5, "1.1.3", "Beams");
    c.slabs = Item (c.system, structure, 6, "1.1.4", "Slabs");
    API_Guid envelope = Item (c.system, building, 7, "1.2", "Envelope");
    c.windows = Item (c.system, envelope, 8, "1.2.1", "Windows");
    c.doors = Item (c.system, envelope, 9, "1.2.2", "Doors");
    c.curtainWalls = Item (c.system, envelope, 10, "1.2.3", "Curtain Walls");
    c.roofs = Item (c.system, envelope, 11, "1.2.4", "Roofs");
    API_Guid interior = Item (c.system, APINULLGuid, 12, "2", "Interior");
    API_Guid furnishing = Item (c.system, interior, 13, "2.1", "Furnishing");
    c.furniture = Item (c.system, furnishing, 14, "2.1.1", "Furniture");
    c.lighting = Item (c.system, furnishing, 15, "2.1.2", "Lighting");
    API_Guid circulation = Item (c.system, interior, 16, "2.2", "Circulation");
    c.stairs = Item (c.system, circulation, 17, "2.2.1", "Stairs");
    c.railings = Item (c.system, circulation, 18, "2.2.2", "Railings");
    API_Guid spaces = Item (c.system, APINULLGuid, 19, "3", "Spaces");
    API_Guid rooms = Item (c.system, spaces, 20, "3.1", "Rooms");
    c.zones = Item (c.system, rooms, 21, "3.1.1", "Zones");

    // Custom properties of every value type; two custom groups share a name.
    API_Guid lca = AddPropertyGroup (U ("Olvanter LCA"), API_PropertyCustomGroupType, Gid (0x9A0E0000, 1));
    API_Guid sust1 = AddPropertyGroup (U ("Sustainability"), API_PropertyCustomGroupType, Gid (0x9A0E0000, 2));
    API_Guid sust2 = AddPropertyGroup (U ("Sustainability"), API_PropertyCustomGroupType, Gid (0x9A0E0000, 3));
    auto def = [] (const API_Guid& group, UInt64 n, const char* name, API_VariantType type, API_Variant dflt,
                   API_PropertyMeasureType measure = API_PropertyDefaultMeasureType,
                   API_PropertyCollectionType coll = API_PropertySingleCollectionType) {
        PropertyDesc s;
        s.group = group;
        s.guid = Gid (0x9D0E0000, n);
        s.name = U (name);
        s.valueType = type;
        s.defaultValue = dflt;
        s.measureType = measure;
        s.collectionType = coll;
        return s;
    };
    c.carbonClass = AddPropertyDefinition (def (lca, 1, "Carbon Class", API_PropertyStringValueType, Str ("C")));
    c.reuseCount = AddPropertyDefinition (def (lca, 2, "Reuse Count", API_PropertyIntegerValueType, Int (0)));
    c.recycledShare = AddPropertyDefinition (def (lca, 3, "Recycled Share", API_PropertyRealValueType, Real (0.25)));
    c.thicknessOverride = AddPropertyDefinition (
        def (lca, 4, "Layer Thickness", API_PropertyRealValueType, Real (0.2), API_PropertyLengthMeasureType));
    c.isReused = AddPropertyDefinition (def (lca, 5, "Is Reused", API_PropertyBooleanValueType, Bool (false)));
    c.supplier =
        AddPropertyDefinition (def (lca, 6, "Supplier Reference", API_PropertyGuidValueType, GuidV (APINULLGuid)));
    PropertyDesc cert = def (sust1, 7, "Certifications", API_PropertyStringValueType, Str (""),
                             API_PropertyDefaultMeasureType, API_PropertyListCollectionType);
    cert.availability = {c.furniture, c.lighting};
    c.certifications = AddPropertyDefinition (cert);
    c.fireRating = AddPropertyDefinition (def (sust2, 8, "Fire Rating", API_PropertyStringValueType, Str ("R30")));
    AddPropertyDefinition (def (sust2, 9, "Embodied Carbon", API_PropertyRealValueType, Real (0.0)));
    AddPropertyDefinition (
        def (sust2, 10, "Surface Area", API_PropertyRealValueType, Real (0.0), API_PropertyAreaMeasureType));
    AddPropertyDefinition (
        def (sust2, 11, "Volume", API_PropertyRealValueType, Real (0.0), API_PropertyVolumeMeasureType));
    AddPropertyDefinition (
        def (sust2, 12, "Slope", API_PropertyRealValueType, Real (0.0), API_PropertyAngleMeasureType));

    // Project information.
    auto info = [] (UInt64 n, const char* name, API_VariantType type, API_Variant value) {
        PropertyDesc s;
        s.group = ProjectInfoGroup ();
        s.guid = Gid (0x9F0E0000, n);
        s.name = U (name);
        s.valueType = type;
        s.definitionType = API_PropertyStaticBuiltInDefinitionType;
        s.defaultValue = value;
        AddPropertyDefinition (s);
    };
    info (1, "Project Name", API_PropertyStringValueType, Str ("Olvanter Demo House"));
    info (2, "Project Number", API_PropertyStringValueType, Str ("P-2024-017"));
    info (3, "Client", API_PropertyStringValueType, Str ("Example Housing Cooperative"));
    info (4, "Gross Floor Area", API_PropertyRealValueType, Real (241.5));
    info (5, "Number of Floors", API_PropertyIntegerValueType, Int (3));
    info (6, "Energy Certified", API_PropertyBooleanValueType, Bool (true));
    return c;
}

struct Ids {
    UInt64 next = 1;
    UInt32 kind = 0xE1E00000;
    API_Guid Next () { return Gid (kind, next++); }
};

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
    char id[32];
    const double h = 3.0;
    const API_Box3D wallBoxes[4] = {Box (0, 0, z, 10, 0.3, z + h), Box (9.7, 0, z, 10, 8, z + h),
                                    Box (0, 7.7, z, 10, 8, z + h), Box (0, 0, z, 0.3, 8, z + h)};
    for (int k = 0; k < 4; ++k) {
        std::snprintf (id, sizeof id, "W-%d%02d", story + 1, n * 4 + k + 1);
        API_Guid wall = Add (ids, API_WallID, story, c.layerWalls, wallBoxes[k], id);
        ClassifyElement (wall, c.walls);
        SetElementProperty (wall, c.carbonClass, Str (k % 2 == 0 ? "B" : "A"));
        SetElementProperty (wall, c.recycledShare, Real (0.35 + 0.05 * k));
        if (k == 1)
            SetElementProperty (wall, c.reuseCount, Int (2));
        if (!withInterior)
            continue;
        std::snprintf (id, sizeof id, "WI-%d%02d", story + 1, k + 1);
        const API_Box3D& b = wallBoxes[k];
        API_Guid win = Add (ids, API_WindowID, story, c.layerOpenings,
                            Box (b.xMin + 0.1, b.yMin, z + 0.9, b.xMin + 1.3, b.yMax, z + 2.4), id, c.window, wall);
        ClassifyElement (win, c.windows);
        if (k == 2)
            SetElementParam (win, "A", 1.8);
        if (k == 3)
            SetElementParam (win, "gs_glazing", U ("Triple"));
        if (k == 0 && story == 0) {
            API_Guid door =
                Add (ids, API_DoorID, story, c.layerOpenings, Box (4, 0, z, 4.9, 0.3, z + 2.1), "D-001", c.door, wall);
            ClassifyElement (door, c.doors);
            SetElementParam (door, "fire_class", U ("EI60"));
        }
    }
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
    for (int k = 0; k < 2; ++k) {
        std::snprintf (id, sizeof id, "C-%d%02d", story + 1, k + 1);
        API_Guid col =
            Add (ids, API_ColumnID, story, c.layerStructure, Box (3 + 4 * k, 3.8, z, 3.3 + 4 * k, 4.1, z + h), id);
        AddSubElement (col, API_ColumnSegmentID, ids.Next ());
        ClassifyElement (col, c.columns);
    }
    std::snprintf (id, sizeof id, "B-%d01", story + 1);
    API_Guid beam = Add (ids, API_BeamID, story, c.layerStructure, Box (3, 3.8, z + 2.6, 7.3, 4.1, z + h), id);
    AddSubElement (beam, API_BeamSegmentID, ids.Next ());
    AddSubElement (beam, API_BeamSegmentID, ids.Next ());
    ClassifyElement (beam, c.beams);
    std::snprintf (id, sizeof id, "F-%d01", story + 1);
    API_Guid chair = Add (ids, API_ObjectID, story, c.layerInterior, Box (2, 2, z, 2.45, 2.5, z + 0.9), id, c.chair);
    ClassifyElement (chair, c.furniture);
    SetElementParam (chair, "maker", U ("Ekholm & Søn"));
    SetElementProperty (chair, c.isReused, Bool (true));
    SetElementPropertyList (chair, c.certifications, {Str ("FSC"), Str ("Nordic Swan")});
    SetElementProperty (chair, c.supplier, GuidV (Gid (0x5AB00000, 1)));
    std::snprintf (id, sizeof id, "F-%d02", story + 1);
    API_Guid table = Add (ids, API_ObjectID, story, c.layerInterior, Box (2.5, 2, z, 4.1, 2.8, z + 0.75), id, c.table);
    ClassifyElement (table, c.furniture);
    SetElementParam (table, "n_legs", 6);
    std::snprintf (id, sizeof id, "L-%d01", story + 1);
    API_Guid lamp = Add (ids, API_LampID, story, c.layerInterior, Box (3, 2.3, z + 2.7, 3.4, 2.7, z + 2.9), id, c.lamp);
    ClassifyElement (lamp, c.lighting);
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
    if (story == 1)
        SetElementParam (zoneGuid, "room_use", U ("Bedrooms"));
}

}  // namespace

void BuildSampleModel ()
{
    ResetModel ();
    Catalogue c = BuildCatalogue ();
    Ids ids;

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
    roof.roofTrims = 1;
    roof.infoString = U ("R-001");
    API_Guid roofGuid = AddElement (roof);
    ClassifyElement (roofGuid, c.roofs);
    API_Guid sky =
        Add (ids, API_SkylightID, 1, c.layerOpenings, Box (4, 3, 7.0, 5, 4, 7.3), "SK-001", c.skylight, roofGuid);
    ClassifyElement (sky, c.windows);

    // A section marker (not a model element), a tree on the locked site layer, a note on the hidden layer.
    Add (ids, API_ObjectID, 0, c.layerNotes, Box (-2, 4, 0, -1.5, 4.5, 0.1), "MK-001", c.marker);
    API_Guid tree = Add (ids, API_ObjectID, 0, c.layerSite, Box (12, 2, 0, 15, 5, 8), "T-001", c.tree);
    SetElementParam (tree, "species", U ("Betula pendula"));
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
        basin.libInd = c.table;
        basin.hotlinkInstance = instance;
        basin.bounds = Box (0.5, 5.2, z, 1.1, 5.7, z + 0.9);
        basin.infoString = U ("HF-001");
        API_Guid b = AddElement (basin);
        ClassifyElement (b, c.furniture);
        AddProxyPair (instance, w, Gid (0x50C00000, 1));
        AddProxyPair (instance, b, Gid (0x50C00000, 2));
    }
}

void BuildGeneratedModel (size_t elementCount, unsigned seed)
{
    ResetModel ();
    Catalogue c = BuildCatalogue ();
    std::mt19937 rnd (seed);
    Ids ids;
    ids.kind = 0xE2E00000;

    // Many more library parts and properties than the sample.
    std::vector<Int32> objects;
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
    std::vector<API_Guid> defs = {c.carbonClass, c.reuseCount, c.recycledShare, c.isReused};
    for (int g = 0; g < 4; ++g) {
        char name[64];
        std::snprintf (name, sizeof name, "Generated Group %d", g + 1);
        API_Guid group =
            AddPropertyGroup (U (name), API_PropertyCustomGroupType, Gid (0x9A1E0000, static_cast<UInt64> (g + 1)));
        for (int k = 0; k < 25; ++k) {
            PropertyDesc s;
            s.group = group;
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
    auto next = [&] () { return made < elementCount; };
    while (next ()) {
        short story = static_cast<short> (static_cast<int> (bay % 3) - 1);
        double z = story * 3.2, x = static_cast<double> (bay / 3) * 5.0;
        std::snprintf (id, sizeof id, "W-%zu", bay);
        API_Guid wall = Add (ids, API_WallID, story, c.layerWalls, Box (x, 0, z, x + 5, 0.3, z + 3), id);
        ClassifyElement (wall, c.walls);
        SetElementProperty (wall, defs[rnd () % defs.size ()], Str ("generated"));
        ++made;
        if (next ()) {
            API_Guid win = Add (ids, API_WindowID, story, c.layerOpenings, Box (x + 1, 0, z + 1, x + 2.2, 0.3, z + 2.4),
                                "WI", c.window, wall);
            ClassifyElement (win, c.windows);
            if (rnd () % 4 == 0)
                SetElementParam (win, "A", 1.0 + (rnd () % 10) * 0.1);
            ++made;
        }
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
            Int32 part = objects[rnd () % objects.size ()];
            API_Guid obj =
                Add (ids, API_ObjectID, story, c.layerInterior, Box (x + 1, 1, z, x + 1.5, 1.5, z + 0.8), "F", part);
            ClassifyElement (obj, c.furniture);
            if (rnd () % 3 == 0)
                SetElementParam (obj, "par_01", (rnd () % 100) * 0.25);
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
