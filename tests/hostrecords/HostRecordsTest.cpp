// Host structure records over the record stream: round trips, fixed bytes, older layouts and damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "CDataRecorderHost.hpp"
#include "HostTest/Memory.hpp"
#include "MD5.hpp"
#include "ZEVUzid.hpp"

namespace {

using Bytes = std::vector<unsigned char>;

// Runs one writer on a fresh memory-block recorder and returns only the bytes it produced.
// expectOk lets a test require the writer to fail, as the refused attribute index below does.
Bytes Record (const std::function<bool (CDataRecorder&)>& write, bool expectOk = true)
{
    // 1 << 16 = 65536 bytes, well above the largest image in this file, 284 bytes.
    std::vector<char> block (1 << 16);
    CDataRecorder rec (CDataRecorder::EightBitText);
    rec.SetRecordType (CDataRecorder::MemoryBlock);
    rec.SetDataStream (block.data (), static_cast<unsigned int> (block.size ()));
    EXPECT_EQ (write (rec), expectOk);
    // GetPosition is how far the writer got, so a writer that refuses before writing anything
    // yields an empty vector.
    return Bytes (block.begin (), block.begin () + rec.GetPosition ());
}

template <class T>
Bytes Write (const T& value)
{
    // Picks the operator<< overload for T, so one helper serves every record kind.
    return Record ([&] (CDataRecorder& rec) { return rec << value; });
}

// Holds its own copy of the bytes, so the recorder's data pointer stays valid for as long as the
// Stream lives. data is declared before rec, so it is filled before rec is built.
struct Stream {
    explicit Stream (const Bytes& bytes) : data (bytes.begin (), bytes.end ()), rec (CDataRecorder::EightBitText)
    {
        rec.SetRecordType (CDataRecorder::MemoryBlock);
        // An empty image gives a null stream of length 0; the damaged-input test reads from one
        // when it cuts a record at 0 bytes.
        rec.SetDataStream (data.empty () ? nullptr : data.data (), static_cast<unsigned int> (data.size ()));
    }
    std::vector<char> data;
    CDataRecorder rec;
};

template <class T>
bool Read (const Bytes& bytes, T& value)
{
    Stream s (bytes);
    // Returns only the reader's success flag; callers look at the value after checking that flag.
    return s.rec >> value;
}

template <class T>
void Put (Bytes& bytes, T value)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*> (&value);
    bytes.insert (bytes.end (), p, p + sizeof (T));
}

template <class T>
T Zeroed ()
{
    T value;
    // memset also clears padding, so fields and gaps a sample leaves alone are zero in both the
    // written and the read-back record.
    std::memset (static_cast<void*> (&value), 0, sizeof (T));
    return value;
}

// Writes, reads into a zeroed record, and writes that again: the same bytes come out.
template <class T>
void ExpectRoundTrip (const T& value)
{
    // back starts zeroed, so fields the reader never touches still match the zeroed original.
    T back = Zeroed<T> ();
    const Bytes bytes = Write (value);
    ASSERT_TRUE (Read (bytes, back)) << typeid (T).name ();
    // Writing the read-back record again must give the same bytes. This catches any field the
    // reader skips or sets to a different value.
    EXPECT_EQ (Write (back), bytes) << typeid (T).name ();
}

// Fixed GUIDs keep the byte images in the last test the same from run to run.
const API_Guid GuidA = APIGuidFromString ("00112233-4455-6677-8899-AABBCCDDEEFF");
const API_Guid GuidB = APIGuidFromString ("0F0E0D0C-0B0A-0908-0706-050403020100");

// Fills every value field, so whichever type is chosen, its field holds a known value: 42, 2.5,
// true, "Abé" or GuidA.
API_Variant Variant (API_VariantType type)
{
    API_Variant v;
    v.type = type;
    v.intValue = 42;
    v.doubleValue = 2.5;
    v.boolValue = true;
    v.uniStringValue = "Ab\xC3\xA9";
    v.guidValue = GuidA;
    return v;
}

// Compares only the field that the type selects; a type with no case here matches on its type
// alone.
bool SameVariant (const API_Variant& a, const API_Variant& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
        case API_PropertyIntegerValueType:
            return a.intValue == b.intValue;
        case API_PropertyRealValueType:
            return a.doubleValue == b.doubleValue;
        case API_PropertyStringValueType:
            return a.uniStringValue == b.uniStringValue;
        case API_PropertyBooleanValueType:
            return a.boolValue == b.boolValue;
        case API_PropertyGuidValueType:
            return a.guidValue == b.guidValue;
        default:
            return true;
    }
}

// A definition with every list non-empty: one expression, one availability GUID, and one
// enumeration pair of a GUID variant and an integer variant.
API_PropertyDefinition SampleDefinition ()
{
    API_PropertyDefinition d;
    d.guid = GuidA;
    d.groupGuid = GuidB;
    d.name = "Fire rating";
    d.description = "minutes";
    d.definitionType = API_PropertyCustomDefinitionType;
    d.collectionType = API_PropertySingleChoiceEnumerationCollectionType;
    d.valueType = API_PropertyIntegerValueType;
    d.measureType = API_PropertyLengthMeasureType;
    d.defaultValue.basicValue.variantStatus = API_VariantStatusNormal;
    d.defaultValue.basicValue.singleVariant.variant = Variant (API_PropertyIntegerValueType);
    d.defaultValue.hasExpression = true;
    d.defaultValue.propertyExpressions.Push ("a+b");
    d.canValueBeEditable = false;
    d.availability.Push (GuidB);
    d.possibleEnumValues.Push (GS::Pair<API_Variant, API_Variant> (Variant (API_PropertyGuidValueType),
                                                                   Variant (API_PropertyIntegerValueType)));
    return d;
}

// A parameter list of three records: a length, a text and a 3 x 2 number array.
API_AddParType** SampleParams ()
{
    // Three cleared records in one handle. The caller releases the list, and the handles inside
    // it, with ACAPI_DisposeAddParHdl, after which the live handle count returns to its start.
    API_AddParType** list =
        reinterpret_cast<API_AddParType**> (BMAllocateHandle (3 * sizeof (API_AddParType), ALLOCATE_CLEAR, 0));
    API_AddParType& a = (*list)[0];
    a.typeID = APIParT_Length;
    a.index = 1;
    std::strcpy (a.name, "A");
    a.value.real = 1.25;
    GS::UniString ("Width").CopyToUStr (a.uDescname, API_UAddParDescLen);
    API_AddParType& t = (*list)[1];
    t.typeID = APIParT_CString;
    t.index = 2;
    t.flags = API_ParFlg_Hidden;
    std::strcpy (t.name, "label_text_with_exactly_32_chars");  // fills the field, no terminator
    GS::UniString ("Oak").CopyToUStr (t.value.uStr, API_UAddParStrLen);
    GS::UniString ("oak wood").CopyToUStr (t.valueDescription, API_UAddParStrLen);
    API_AddParType& m = (*list)[2];
    m.typeID = APIParT_RealNum;
    m.index = 3;
    m.typeMod = API_ParArray;
    std::strcpy (m.name, "M");
    m.dim1 = 3;
    m.dim2 = 2;
    // dim1 × dim2 = 3 × 2 = 6 doubles, filled with 0.5, 1.5 … 5.5, so a reader that drops or
    // reorders a cell no longer matches.
    m.value.array = BMAllocateHandle (6 * sizeof (double), ALLOCATE_CLEAR, 0);
    for (int i = 0; i < 6; ++i)
        reinterpret_cast<double*> (*m.value.array)[i] = i + 0.5;
    // 6 cells × 2 bytes = 12 bytes; this is the size checked on the read-back list.
    m.arrayDescriptions = BMAllocateHandle (6 * 2, ALLOCATE_CLEAR, 0);
    return list;
}

API_StoryVisibility SampleVisibility ()
{
    // The record is zeroed first, so fields left unset are written as zeros and the byte image
    // stays fixed.
    API_StoryVisibility vis = Zeroed<API_StoryVisibility> ();
    vis.showAllAbove = true;
    // A negative relative story checks that the sign survives.
    vis.showRelBelow = -3;
    return vis;
}

API_LinkToSettings SampleLink ()
{
    API_LinkToSettings link = Zeroed<API_LinkToSettings> ();
    link.linkedStory = 4;
    link.linked = true;
    return link;
}

API_MarkerData SampleMarker ()
{
    API_MarkerData marker = Zeroed<API_MarkerData> ();
    marker.markerType = 3;
    marker.markerPen = 4;
    marker.markerSize = 0.75;
    return marker;
}

API_HatchOrientation SampleHatch ()
{
    API_HatchOrientation hatch = Zeroed<API_HatchOrientation> ();
    hatch.flags = 0x11;
    hatch.origo = {1, 2};
    hatch.matrix11 = 0.5;
    hatch.innerRadius = 3;
    return hatch;
}

API_NoteType SampleNote ()
{
    API_NoteType note = Zeroed<API_NoteType> ();
    note.noteFont = 12;
    note.noteSize = 2.5;
    std::strcpy (note.noteContent, "1.20 m");
    note.transparent = true;
    note.frameStyle = 2;
    return note;
}

API_DimBase SampleDimBase ()
{
    API_DimBase base = Zeroed<API_DimBase> ();
    base.guid = GuidA;
    base.line = 9;
    base.onFloor = true;
    base.loc3D = {1, 2, 3};
    return base;
}

API_PropertyGroup SampleGroup ()
{
    API_PropertyGroup group;
    group.groupType = API_PropertyDynamicBuiltInGroupType;
    group.guid = GuidA;
    group.name = "Dimensions";
    return group;
}

API_PropertyValue SampleValue ()
{
    API_PropertyValue value;
    // A status other than normal, so the reader must carry the status itself rather than fall back
    // to a default.
    value.variantStatus = API_VariantStatusUserUndefined;
    value.singleVariant.variant = Variant (API_PropertyRealValueType);
    value.listVariant.variants.Push (Variant (API_PropertyStringValueType));
    value.listVariant.variants.Push (Variant (API_PropertyBooleanValueType));
    return value;
}

API_ClassificationSystem SampleSystem ()
{
    API_ClassificationSystem system;
    system.guid = GuidB;
    system.name = "Uniclass";
    system.description = "d";
    system.source = "s";
    system.editionVersion = "2015";
    system.editionDate = 1577836800000ull;  // 2020-01-01
    return system;
}

API_ClassificationItem SampleItem ()
{
    API_ClassificationItem item;
    item.guid = GuidA;
    item.id = "Ss_25";
    item.name = "Wall systems";
    item.description = "x";
    return item;
}

API_Element SampleObject ()
{
    API_Element object = Zeroed<API_Element> ();
    object.header.type = API_ElemType (API_ObjectID);
    object.header.guid = GuidA;
    object.header.hotlinkGuid = GuidB;
    object.header.floorInd = 2;
    // 40000 is above 32767, so this round trip only passes if the element keeps more than 16 bits
    // of layer.
    object.header.layer = API_AttributeIndex (40000);
    object.header.lockId = 1;
    object.header.userId = 5;
    object.header.hasMemo = true;
    object.object.libInd = 12;
    object.object.owner = GuidB;
    object.object.pos = {3, 4};
    object.object.xRatio = 1.5;
    object.object.yRatio = 2.5;
    object.object.useXYFixSize = true;
    object.object.isAutoOnStoryVisibility = true;
    return object;
}

API_Attribute SampleMaterial ()
{
    API_Attribute material = Zeroed<API_Attribute> ();
    material.header.typeID = API_MaterialID;
    material.header.index = API_AttributeIndex (17);
    material.header.flags = 0x1A;  // two hex digits that a decimal reader would misread
    // The code-page byte 0xE9 checks that the eight-bit name comes back byte for byte.
    std::strcpy (material.header.name, "Br\xE9que");
    GS::UniString ("Brick*red").CopyToUStr (material.header.uniName, 256);
    material.header.guid = GuidA;
    material.material.surfaceRGB = {0.5, 0.25, 0.125};
    return material;
}

API_AttributeDef SampleAttributeDef ()
{
    API_AttributeDef def;
    def.ltype_dashItems.Push ({1.0, 0.5});
    def.fill_lineItems.Push ({1, 2, 3, {4, 5}, 6});
    def.cwall_compItems.Push ({API_AttributeIndex (4), 0.2, 3, 0x10});
    def.layer_statItems.Push (9.0);
    return def;
}

std::string Hex (const Bytes& bytes)
{
    // Two digits per byte, high half first: 0xE9 gives "E9".
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

// A short image as its hexadecimal text; a long one as its size and MD5 digest.
std::string Image (const Bytes& bytes)
{
    // 40 bytes give 80 hex digits. Longer images are shown as size and digest so that the expected
    // table stays short.
    if (bytes.size () <= 40)
        return Hex (bytes);
    return std::to_string (bytes.size ()) + " bytes, MD5 " +
           MD5 (std::string (bytes.begin (), bytes.end ())).hexdigest ();
}

}  // namespace

TEST (HostRecords, AttributeTypeNumberingBothWays)
{
    // Each row pairs a type number with its extended number, and both directions are checked.
    const struct {
        short type;
        short extended;
    } table[] = {{1, 2}, {5, 6}, {6, 8}, {7, 9}, {8, 11}, {9, 12}, {10, 15}, {12, 17}};
    for (const auto& row : table) {
        EXPECT_EQ (ConvertToExtendedAttributeType (row.type), row.extended) << row.type;
        EXPECT_EQ (ConvertFromExtendedAttributeType (row.extended), row.type) << row.extended;
    }
    // Each number from 0 to 39, listed or not, must come back unchanged after converting there and
    // back.
    for (short t = 0; t < 40; ++t)
        EXPECT_EQ (ConvertFromExtendedAttributeType (ConvertToExtendedAttributeType (t)), t);
}

TEST (HostRecords, VersionBytesLeadTheirRecords)
{
    // true writes 229 (0xE5) and false writes 27 (0x1B), and each call returns the value it wrote.
    EXPECT_EQ (Record ([] (CDataRecorder& rec) { return SaveACVersion (rec, true) == 229; }), Bytes {0xE5});
    EXPECT_EQ (Record ([] (CDataRecorder& rec) { return SaveACVersion (rec, false) == 27; }), Bytes {0x1B});
    Stream version (Bytes {0xE5});
    EXPECT_EQ (LoadACVersion (version.rec), 229);

    API_Element element = Zeroed<API_Element> ();
    element.header.type = API_ElemType (API_WallID);
    // An element image starts with 229, while property, group and attribute-definition records
    // start with 27.
    EXPECT_EQ (Write (element).front (), 0xE5);
    API_AddParType length = Zeroed<API_AddParType> ();
    length.typeID = APIParT_Length;
    const Bytes param = Write (length);
    // A parameter starts with four bytes rather than one. The same four follow the count at the
    // start of a parameter list.
    EXPECT_EQ (Bytes (param.begin (), param.begin () + 4), (Bytes {0xE9, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ (Write (API_PropertyValue ()).front (), 27);
    EXPECT_EQ (Write (API_PropertyDefinition ()).front (), 27);
    EXPECT_EQ (Write (API_PropertyGroup ()).front (), 27);
    EXPECT_EQ (Write (API_AttributeDef ()).front (), 27);
    API_Attribute layer = Zeroed<API_Attribute> ();
    layer.header.typeID = API_LayerID;
    const Bytes attr = Write (layer);
    EXPECT_EQ (attr[0], 27);
    EXPECT_EQ (attr[1], 2);  // layer 1 in the extended numbering

    // The element writer marks the stream as current; the readers start from "no version".
    Stream s (Write (element));
    // A fresh recorder reports -17 before any read; after reading the element it reports -27.
    EXPECT_EQ (GetRecordVersion (s.rec), -17);
    API_Element back = Zeroed<API_Element> ();
    ASSERT_TRUE (s.rec >> back);
    EXPECT_EQ (GetRecordVersion (s.rec), -27);
}

TEST (HostRecords, PlainStructuresRoundTrip)
{
    ExpectRoundTrip (API_Coord {1.5, -2.25});
    ExpectRoundTrip (API_Coord3D {1, 2, 3});
    ExpectRoundTrip (API_RGBColor {0.1, 0.2, 0.3});
    API_Tranmat tran;
    for (int i = 0; i < 12; ++i)
        tran.tmx[i] = i * 1.5;
    ExpectRoundTrip (tran);
    ExpectRoundTrip (API_Polygon {5, 1, 2});
    ExpectRoundTrip (SampleVisibility ());
    ExpectRoundTrip (API_ExtendedPenType {7, 8});
    ExpectRoundTrip (SampleLink ());
    const API_MarkerData marker = SampleMarker ();
    API_MarkerData markerBack = Zeroed<API_MarkerData> ();
    ASSERT_TRUE (Read (Write (marker), markerBack));
    // The three fields set by SampleMarker must come back as set.
    EXPECT_EQ (markerBack.markerType, 3);
    EXPECT_EQ (markerBack.markerPen, 4);
    EXPECT_EQ (markerBack.markerSize, 0.75);
    ExpectRoundTrip (SampleHatch ());
    ExpectRoundTrip (SampleNote ());
    const API_DimBase base = SampleDimBase ();
    ExpectRoundTrip (base);
    // The dimension base carries a 32-bit zero after its GUID.
    const Bytes baseBytes = Write (base);
    // Bytes 0–15 are the GUID, 16–19 are the zero, and 20–23 hold the line number 9, low byte
    // first.
    EXPECT_EQ (Bytes (baseBytes.begin () + 16, baseBytes.begin () + 24), (Bytes {0, 0, 0, 0, 9, 0, 0, 0}));

    APIOptional<short> optional (short (-5));
    APIOptional<short> optionalBack;
    // The optional must come back holding its value, -5.
    ASSERT_TRUE (Read (Write (optional), optionalBack));
    EXPECT_TRUE (optionalBack.HasValue ());
    EXPECT_EQ (optionalBack.Get (), -5);
}

TEST (HostRecords, VariantsOfEveryTypeRoundTrip)
{
    // Covers every variant type value from 0 up to the GUID type.
    for (int type = 0; type <= API_PropertyGuidValueType; ++type) {
        const API_Variant v = Variant (static_cast<API_VariantType> (type));
        API_Variant back;
        ASSERT_TRUE (Read (Write (v), back)) << type;
        EXPECT_TRUE (SameVariant (v, back)) << type;
    }
    // An integer variant takes six bytes, with 42 low byte first in the last four; an undefined
    // variant writes only two.
    EXPECT_EQ (Write (Variant (API_PropertyIntegerValueType)), (Bytes {1, 0, 42, 0, 0, 0}));
    EXPECT_EQ (Write (Variant (API_PropertyUndefinedValueType)), (Bytes {0, 0}));
}

TEST (HostRecords, AttributeIndexWidthFollowsRecordVersion)
{
    APIOptional<API_AttributeIndex> index (API_AttributeIndex (70000));
    const Bytes bytes = Write (index);
    // 70000 = 0x00011170, written low byte first as 70 11 01 00, followed by the presence byte 1.
    EXPECT_EQ (bytes, (Bytes {0x70, 0x11, 0x01, 0x00, 0x01}));

    Stream current (bytes);
    // With the version set to -23 the reader takes a four-byte index; a stream with no version set
    // reads a two-byte one, as below.
    SetRecordVersion (current.rec, -23);
    APIOptional<API_AttributeIndex> back;
    ASSERT_TRUE (current.rec >> back);
    EXPECT_EQ (back.Get ().ToInt32 (), 70000);

    // Older records hold a 16-bit index.
    Stream older (Bytes {0x07, 0x00, 0x01});
    APIOptional<API_AttributeIndex> old;
    ASSERT_TRUE (older.rec >> old);
    EXPECT_EQ (old.Get ().ToInt32 (), 7);
    EXPECT_TRUE (old.HasValue ());
}

TEST (HostRecords, PropertiesAndClassificationsRoundTrip)
{
    const API_PropertyGroup group = SampleGroup ();
    API_PropertyGroup groupBack;
    ASSERT_TRUE (Read (Write (group), groupBack));
    EXPECT_EQ (groupBack.groupType, group.groupType);
    EXPECT_EQ (groupBack.guid, group.guid);
    EXPECT_EQ (groupBack.name, group.name);

    const API_PropertyValue value = SampleValue ();
    const Bytes valueBytes = Write (value);
    // The enumeration part: two empty values and no entries.
    EXPECT_EQ (Bytes (valueBytes.end () - 8, valueBytes.end ()), (Bytes {0, 0, 0, 0, 0, 0, 0, 0}));
    API_PropertyValue valueBack;
    ASSERT_TRUE (Read (valueBytes, valueBack));
    EXPECT_EQ (valueBack.variantStatus, value.variantStatus);
    EXPECT_TRUE (SameVariant (valueBack.singleVariant.variant, value.singleVariant.variant));
    ASSERT_EQ (valueBack.listVariant.variants.GetSize (), 2u);
    EXPECT_TRUE (SameVariant (valueBack.listVariant.variants[0], value.listVariant.variants[0]));

    const API_PropertyDefinition def = SampleDefinition ();
    API_PropertyDefinition defBack;
    ASSERT_TRUE (Read (Write (def), defBack));
    EXPECT_EQ (defBack.guid, def.guid);
    EXPECT_EQ (defBack.groupGuid, def.groupGuid);
    EXPECT_EQ (defBack.name, def.name);
    EXPECT_EQ (defBack.description, def.description);
    EXPECT_EQ (defBack.collectionType, def.collectionType);
    EXPECT_EQ (defBack.valueType, def.valueType);
    EXPECT_EQ (defBack.measureType, def.measureType);
    EXPECT_TRUE (SameVariant (defBack.defaultValue.basicValue.singleVariant.variant,
                              def.defaultValue.basicValue.singleVariant.variant));
    EXPECT_TRUE (defBack.defaultValue.hasExpression);
    EXPECT_EQ (defBack.defaultValue.propertyExpressions, def.defaultValue.propertyExpressions);
    EXPECT_FALSE (defBack.canValueBeEditable);
    EXPECT_EQ (defBack.availability, def.availability);
    // Exactly one enumeration pair comes back, and both halves are compared.
    ASSERT_EQ (defBack.possibleEnumValues.GetSize (), 1u);
    EXPECT_TRUE (SameVariant (defBack.possibleEnumValues[0].first, def.possibleEnumValues[0].first));
    EXPECT_TRUE (SameVariant (defBack.possibleEnumValues[0].second, def.possibleEnumValues[0].second));

    const API_ClassificationSystem system = SampleSystem ();
    API_ClassificationSystem systemBack;
    ASSERT_TRUE (Read (Write (system), systemBack));
    EXPECT_EQ (systemBack.name, system.name);
    EXPECT_EQ (systemBack.source, system.source);
    EXPECT_EQ (systemBack.editionVersion, system.editionVersion);
    EXPECT_EQ (systemBack.editionDate, system.editionDate);

    const API_ClassificationItem item = SampleItem ();
    API_ClassificationItem itemBack;
    ASSERT_TRUE (Read (Write (item), itemBack));
    EXPECT_EQ (itemBack.id, item.id);
    EXPECT_EQ (itemBack.name, item.name);
    EXPECT_EQ (itemBack.description, item.description);
}

TEST (HostRecords, OlderPropertyLayoutsAreRead)
{
    // Group of version 20: no group type (custom).
    Bytes group {20};
    // A written GUID is its 16-byte form; it is reused to build the older records by hand.
    const Bytes guid = Write (GuidA);
    group.insert (group.end (), guid.begin (), guid.end ());
    Put<Int32> (group, 0);
    API_PropertyGroup g;
    // Set to a different type first, so the check below proves that the reader itself sets the
    // custom type.
    g.groupType = API_PropertyStaticBuiltInGroupType;
    ASSERT_TRUE (Read (group, g));
    EXPECT_EQ (g.groupType, API_PropertyCustomGroupType);
    EXPECT_EQ (g.guid, GuidA);

    // Value of version 20: no status; an enumeration entry of GUID and value.
    Bytes value {20};
    Put<short> (value, 2);
    Put<double> (value, 7.5);
    Put<Int32> (value, 0);
    value.insert (value.end (), guid.begin (), guid.end ());
    Put<short> (value, 0);
    Put<Int32> (value, 1);
    value.insert (value.end (), guid.begin (), guid.end ());
    Put<short> (value, 1);
    Put<Int32> (value, 3);
    API_PropertyValue v;
    ASSERT_TRUE (Read (value, v));
    // The status, which a version-20 value does not hold, reads as normal.
    EXPECT_EQ (v.variantStatus, API_VariantStatusNormal);
    EXPECT_EQ (v.singleVariant.variant.doubleValue, 7.5);
}

TEST (HostRecords, ElementsRoundTripAndOlderRecordsAreRead)
{
    ExpectRoundTrip (SampleObject ());

    // A record without version byte: the type is the first byte, a 32-bit value follows the GUIDs,
    // the layer is 16-bit and the newer object fields are absent.
    Bytes old {API_ObjectID};
    Put<UInt32> (old, 0);
    for (const API_Guid& g : {GuidA, APINULLGuid, APINULLGuid}) {
        const Bytes b = Write (g);
        old.insert (old.end (), b.begin (), b.end ());
    }
    Put<Int32> (old, 99);
    Put<short> (old, 1);  // story
    Put<short> (old, 3);  // layer
    Put<short> (old, 0);
    Put<short> (old, 0);
    Put<UInt32> (old, 0);
    Put<Int32> (old, 0);
    old.push_back (0);
    Put<Int32> (old, 8);  // library part
    const Bytes owner = Write (GuidB);
    old.insert (old.end (), owner.begin (), owner.end ());
    Put<double> (old, 1);  // pos
    Put<double> (old, 2);
    Put<double> (old, 0);
    Put<double> (old, 0);
    Put<double> (old, 1);
    Put<double> (old, 1);
    old.insert (old.end (), {0, 0, 1});
    API_Element fromOld = Zeroed<API_Element> ();
    Stream s (old);
    ASSERT_TRUE (s.rec >> fromOld);
    // The reader must stop exactly at the end, so every field of the hand-built layout is consumed
    // and nothing past it is read.
    EXPECT_EQ (s.rec.GetPosition (), old.size ());
    EXPECT_EQ (fromOld.header.guid, GuidA);
    // The 16-bit layer 3 is widened into the attribute index.
    EXPECT_EQ (fromOld.header.layer.ToInt32 (), 3);
    EXPECT_EQ (fromOld.object.libInd, 8);
    EXPECT_EQ (fromOld.object.pos.y, 2.0);
    // Reading this older object record must leave useObjMaterials on.
    EXPECT_TRUE (fromOld.object.useObjMaterials);
}

TEST (HostRecords, AttributesRoundTrip)
{
    const Bytes bytes = Write (SampleMaterial ());
    EXPECT_EQ (bytes[1], 6);  // material 5 in the extended numbering
    API_Attribute back = Zeroed<API_Attribute> ();
    ASSERT_TRUE (Read (bytes, back));
    // Flags must come back as 0x1A.
    EXPECT_EQ (back.header.flags, 0x1Au);
    EXPECT_EQ (GS::UniString (back.header.uniName), "Brick*red");
    EXPECT_STREQ (back.header.name, "Br\xE9que");
    // Writing the read-back material again gives the original image.
    EXPECT_EQ (Write (back), bytes);

    API_Attribute fill = Zeroed<API_Attribute> ();
    fill.header.typeID = API_FilltypeID;
    fill.header.index = API_AttributeIndex (3);
    std::strcpy (fill.header.name, "Hatch");
    for (int i = 0; i < 8; ++i)
        fill.filltype.bitPat[i] = static_cast<UInt8> (0x11 * i);
    ExpectRoundTrip (fill);

    // An index the 16-bit field cannot hold is refused, nothing written.
    fill.header.index = API_AttributeIndex (70000);
    // 70000 needs more than 16 bits. The writer fails before writing a byte, so Record returns an
    // empty image.
    EXPECT_TRUE (Record ([&] (CDataRecorder& rec) { return rec << fill; }, false).empty ());

    const API_AttributeDef def = SampleAttributeDef ();
    API_AttributeDef defBack;
    ASSERT_TRUE (Read (Write (def), defBack));
    ASSERT_EQ (defBack.ltype_dashItems.GetSize (), 1u);
    EXPECT_EQ (defBack.ltype_dashItems[0].gap, 0.5);
    ASSERT_EQ (defBack.fill_lineItems.GetSize (), 1u);
    EXPECT_EQ (defBack.fill_lineItems[0].lPartNumb, 6);
    ASSERT_EQ (defBack.cwall_compItems.GetSize (), 1u);
    EXPECT_EQ (defBack.cwall_compItems[0].buildingMaterial.ToInt32 (), 4);
    EXPECT_EQ (defBack.layer_statItems, def.layer_statItems);
    // A list left empty in the sample reads back empty.
    EXPECT_TRUE (defBack.ltype_lineItems.IsEmpty ());
}

TEST (HostRecords, ParameterListRoundTripsWithItsHandles)
{
    // Taken before the scope, so any handle left over by writing, reading or disposing shows up
    // afterwards.
    const Int64 handlesBefore = HostTest::LiveHandleCount ();
    {
        API_AddParType** list = SampleParams ();
        const Bytes bytes = Write (list);
        // The first four bytes are the count 3; the next four are the same lead bytes that a lone
        // parameter starts with.
        EXPECT_EQ (Bytes (bytes.begin (), bytes.begin () + 8), (Bytes {3, 0, 0, 0, 0xE9, 0xFF, 0xFF, 0xFF}));
        API_AddParType** back = nullptr;
        // The reader allocates a new list into back, which starts as null.
        ASSERT_TRUE (Read (bytes, back));
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (ZEVUzid::IsSameAddParams (list, back));
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE (ZEVUzid::IsSameParamValue (&(*list)[i], &(*back)[i], false)) << i;
            // All 512 bytes are compared, including those past the text's terminator.
            EXPECT_EQ (std::memcmp ((*list)[i].valueDescription, (*back)[i].valueDescription, 512), 0);
            EXPECT_EQ ((*list)[i].flags, (*back)[i].flags);
        }
        // All 32 name bytes, with no terminator, survive the round trip.
        EXPECT_EQ (std::memcmp ((*back)[1].name, "label_text_with_exactly_32_chars", 32), 0);
        EXPECT_EQ (BMGetHandleSize ((*back)[2].arrayDescriptions), 12);
        ACAPI_DisposeAddParHdl (&list);
        ACAPI_DisposeAddParHdl (&back);
    }
    // Disposing both lists returns the count to its start, so the reader leaves no handle outside
    // the list it returns.
    EXPECT_EQ (HostTest::LiveHandleCount (), handlesBefore);
}

TEST (HostRecords, DamagedInputFailsCleanly)
{
    const Int64 handlesBefore = HostTest::LiveHandleCount ();
    API_AddParType** list = SampleParams ();
    API_Element object = Zeroed<API_Element> ();
    object.header.type = API_ElemType (API_ObjectID);
    API_Attribute material = Zeroed<API_Attribute> ();
    material.header.typeID = API_MaterialID;
    std::strcpy (material.header.name, "Glass");
    API_AttributeDef attrDef;
    attrDef.sfill_SymbolArcs.Push ({1, 2});
    attrDef.cwall_compLItems.Push ({3, API_AttributeIndex (4)});
    API_NoteType note = Zeroed<API_NoteType> ();
    std::strcpy (note.noteContent, "2.40");
    const struct {
        const char* what;
        Bytes bytes;
        // Each record kind is paired with its own reader. The parameter-list reader disposes
        // whatever it got, success or not, so the final handle count exposes leaks on failed
        // reads.
        std::function<bool (CDataRecorder&)> read;
    } records[] = {
        {"parameter list", Write (list),
         [] (CDataRecorder& rec) {
             API_AddParType** p = nullptr;
             bool ok = rec >> p;
             ACAPI_DisposeAddParHdl (&p);
             return ok;
         }},
        {"definition", Write (SampleDefinition ()),
         [] (CDataRecorder& rec) {
             API_PropertyDefinition d;
             return rec >> d;
         }},
        {"element", Write (object),
         [] (CDataRecorder& rec) {
             API_Element e = Zeroed<API_Element> ();
             return rec >> e;
         }},
        {"attribute", Write (material),
         [] (CDataRecorder& rec) {
             API_Attribute a = Zeroed<API_Attribute> ();
             return rec >> a;
         }},
        {"attribute definition", Write (attrDef),
         [] (CDataRecorder& rec) {
             API_AttributeDef d;
             return rec >> d;
         }},
        {"note", Write (note),
         [] (CDataRecorder& rec) {
             API_NoteType n = Zeroed<API_NoteType> ();
             return rec >> n;
         }},
    };
    // Every cut of a record fails.
    for (const auto& record : records) {
        // Every strict prefix, from 0 bytes up to one byte short of the full image, must fail to
        // read.
        for (std::size_t n = 0; n < record.bytes.size (); ++n) {
            Stream s (Bytes (record.bytes.begin (), record.bytes.begin () + n));
            EXPECT_FALSE (record.read (s.rec)) << record.what << " cut at " << n;
        }
    }
    ACAPI_DisposeAddParHdl (&list);

    // Counts the data cannot hold, and list counts out of range.
    Bytes hugeList;
    // Counts of 39999 and 40000 with no entries after them, and a count of 0. Each must fail and
    // leave p null.
    Put<Int32> (hugeList, 39999);
    Bytes tooMany;
    Put<Int32> (tooMany, 40000);
    Bytes none;
    Put<Int32> (none, 0);
    for (const Bytes& bytes : {hugeList, tooMany, none}) {
        API_AddParType** p = nullptr;
        EXPECT_FALSE (Read (bytes, p));
        EXPECT_EQ (p, nullptr);
    }
    // Version 27, two 16-bit fields, then a 32-bit list count of 0x7FFFFFFF with no data after it.
    Bytes hugeValueList {27};
    Put<short> (hugeValueList, 2);
    Put<short> (hugeValueList, 0);
    Put<Int32> (hugeValueList, 0x7FFFFFFF);
    API_PropertyValue value;
    value.variantStatus = API_VariantStatusUserUndefined;
    EXPECT_FALSE (Read (hugeValueList, value));
    // The failed read leaves the status the caller set before it.
    EXPECT_EQ (value.variantStatus, API_VariantStatusUserUndefined);

    API_AddParType single = Zeroed<API_AddParType> ();
    single.typeID = APIParT_RealNum;
    single.typeMod = API_ParArray;
    single.dim1 = 1000;  // more cells than the value holds
    single.value.array = BMAllocateHandle (16, ALLOCATE_CLEAR, 0);
    const Bytes wrongDims = Write (single);
    // The image is already copied out, so the handle can be released before reading.
    BMKillHandle (&single.value.array);
    API_AddParType par = Zeroed<API_AddParType> ();
    EXPECT_FALSE (Read (wrongDims, par));
    // No array handle is left behind by a failed parameter read.
    EXPECT_EQ (par.value.array, nullptr);

    Bytes longName;
    Put<Int32> (longName, -23);
    Put<Int32> (longName, APIParT_RealNum);
    Put<Int32> (longName, 1);
    Put<short> (longName, 0);
    Put<Int32> (longName, 40);
    longName.insert (longName.end (), 200, 'x');
    // The reader refuses this hand-built record, whose 32-bit 40 is followed by 200 'x' bytes.
    EXPECT_FALSE (Read (longName, par));

    // The count is back at its start, so none of the failed reads left a handle.
    EXPECT_EQ (HostTest::LiveHandleCount (), handlesBefore);
}

TEST (HostRecords, WritersReportAFullBlock)
{
    // Ten bytes, far less than a definition or element needs (170 and 146 bytes in the table
    // below).
    std::vector<char> block (10);
    CDataRecorder rec (CDataRecorder::EightBitText);
    rec.SetRecordType (CDataRecorder::MemoryBlock);
    rec.SetDataStream (block.data (), static_cast<unsigned int> (block.size ()));
    EXPECT_FALSE (rec << SampleDefinition ());
    API_Element element = Zeroed<API_Element> ();
    // A second write on the same recorder, after the first one failed, must fail too.
    EXPECT_FALSE (rec << element);
}

// One fixed image per record kind: a writer that changes its bytes breaks records stored before, even when
// its own reader still follows it.
TEST (HostRecords, ByteImageOfEachRecordKind)
{
    API_Tranmat tran;
    // The same matrix as in the round-trip test: 12 values of i × 1.5.
    for (int i = 0; i < 12; ++i)
        tran.tmx[i] = i * 1.5;
    API_AddParType** params = SampleParams ();
    const struct {
        const char* kind;
        Bytes image;
        const char* expected;
    } cases[] = {
        {"coordinate", Write (API_Coord {1.5, -2.25}), "000000000000F83F00000000000002C0"},
        {"3D coordinate", Write (API_Coord3D {1, 2, 3}), "000000000000F03F00000000000000400000000000000840"},
        {"colour", Write (API_RGBColor {0.5, 0.25, 0.125}), "000000000000E03F000000000000D03F000000000000C03F"},
        {"transformation", Write (tran), "96 bytes, MD5 168038c146e2a28d302560c4e98dbc79"},
        {"polygon", Write (API_Polygon {5, 1, 2}), "050000000100000002000000"},
        {"story visibility", Write (SampleVisibility ()), "0001000000FDFF"},
        {"extended pen", Write (API_ExtendedPenType {7, 8}), "07000800"},
        {"link to settings", Write (SampleLink ()), "040001"},
        {"optional short", Write (APIOptional<short> (short (-5))), "FBFF01"},
        {"attribute index", Write (API_AttributeIndex (70000)), "70110100"},
        {"optional attribute index", Write (APIOptional<API_AttributeIndex> (API_AttributeIndex (4))), "0400000001"},
        {"marker", Write (SampleMarker ()), "03000400000000000000E83F"},
        {"hatch orientation", Write (SampleHatch ()), "64 bytes, MD5 8b6ebd68739a0f53549508c4f6c73515"},
        {"variant", Write (Variant (API_PropertyStringValueType)), "03000300000041006200E900"},
        {"note", Write (SampleNote ()), "61 bytes, MD5 86e2fbdbde81e3ef0a872d6e8256da19"},
        {"dimension base", Write (SampleDimBase ()), "76 bytes, MD5 3a5ae793880bb5721d424a8ea7dc8526"},
        {"property group", Write (SampleGroup ()), "43 bytes, MD5 4fb7c027be363f8a3f7665e2fb944d1c"},
        {"classification system", Write (SampleSystem ()), "66 bytes, MD5 8778f1597ec4cb3af01ca973fc2f9726"},
        {"classification item", Write (SampleItem ()), "64 bytes, MD5 4e57302e5bd06147f9796e11aa36a01b"},
        {"property value", Write (SampleValue ()),
         "1B0100020000000000000004400200000003000300000041006200E9000400010000000000000000"},
        {"property definition", Write (SampleDefinition ()), "170 bytes, MD5 729301dad70da44d84c85655be5231dd"},
        {"element", Write (SampleObject ()), "146 bytes, MD5 aca238ebeea2da71f635297cd3bcc9cd"},
        {"attribute", Write (SampleMaterial ()), "89 bytes, MD5 7934a0153245f13a4b81a233f2e844a7"},
        {"attribute definition", Write (SampleAttributeDef ()), "127 bytes, MD5 bb5680ce0091ae92b4f7eeaa0b5446dc"},
        {"parameter", Write ((*params)[0]), "65 bytes, MD5 122cbb00383ac0a07b6968a74e35aadd"},
        {"parameter list", Write (params), "284 bytes, MD5 b4a505c066e2455b252f0cdca63afd35"},
    };
    // The list is released only after both parameter images have been copied out.
    ACAPI_DisposeAddParHdl (&params);
    // Image gives hex for 40 bytes or fewer and size plus MD5 above that, matching the form of
    // each expected text.
    for (const auto& c : cases)
        EXPECT_EQ (Image (c.image), c.expected) << c.kind;
}
