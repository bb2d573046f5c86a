// The package writer: the document of each upload type, values typed by their source, element keys, cancel.
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ExchangePackage.hpp"
#include "ExportFixture.hpp"

using json = nlohmann::ordered_json;
using ExportTest::ExportFixture;

namespace {

// DisplayName copies the id, so only the fields a test sets afterwards differ between mappings.
OlvanterMapping Mapping (const char* id, Int32 useType, bool changed)
{
    OlvanterMapping m;
    m.PropertyID = id;
    m.useType = useType;
    m.changed = changed;
    m.DisplayName = id;
    return m;
}

HostTest::ParamDesc Param (const char* name, API_AddParID type, double real, const char* text = "")
{
    HostTest::ParamDesc prop;
    prop.name = name;
    prop.type = type;
    prop.real = real;
    prop.text = text;
    return prop;
}

}  // namespace

// The document is an ordered_json, so collecting its keys in iteration order checks both which
// sections each upload type writes and the order they are written in.
TEST_F (ExportFixture, DocumentKeysFollowTheUploadType)
{
    HostTest::FixClock (1700000000007ull);  // .007 milliseconds
    core.projectData.packageName = "";
    // Of these four mappings only the changed object-property one is expected under
    // PropertyMappings. The unchanged one and the changed Archicad and classification ones are all
    // left out.
    core.projectData.mappings.Push (Mapping ("changed", OlvanterMapping::ObjectProperty, true));
    core.projectData.mappings.Push (Mapping ("unchanged", OlvanterMapping::ObjectProperty, false));
    core.projectData.mappings.Push (Mapping ("archicad", OlvanterMapping::ArchicadProperty, true));
    core.projectData.mappings.Push (Mapping ("classification", OlvanterMapping::ClassificationSystem, true));
    // One default element gives exactly one production resource, with an empty Properties array
    // and no ResourceName.
    HostTest::AddElement (HostTest::ElementDesc {});

    // Each case records whether its upload type writes PropertyMappings and whether it writes
    // Project with ProductionResources.
    struct Case {
        OlvanterLCA::UploadType::ID type;
        bool mappings, project;
    } cases[] = {
        {OlvanterLCA::UploadType::CadFile, true, true},
        {OlvanterLCA::UploadType::ProductionResource, false, true},
        {OlvanterLCA::UploadType::Mapping, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (int (c.type));
        json doc = Export (c.type);
        ASSERT_TRUE (doc.is_object ());
        std::vector<std::string> keys;
        for (auto it = doc.begin (); it != doc.end (); ++it)
            keys.push_back (it.key ());
        std::vector<std::string> expected = {"CreateDate", "Name"};
        if (c.mappings)
            expected.push_back ("PropertyMappings");
        if (c.project) {
            expected.push_back ("Project");
            expected.push_back ("ProductionResources");
        }
        EXPECT_EQ (keys, expected);
        EXPECT_EQ (doc["Name"], "");
        const std::string date = doc["CreateDate"];
        ASSERT_EQ (date.size (), 23u) << date;
        EXPECT_EQ (date.substr (19), ".007");
        if (c.mappings) {
            ASSERT_EQ (doc["PropertyMappings"].size (), 1u);
            EXPECT_EQ (doc["PropertyMappings"][0]["PropertyID"], "changed");
        }
        if (c.project) {
            EXPECT_EQ (doc["Project"]["ProjectID"], "SUB-1");
            EXPECT_EQ (doc["Project"]["ProjectNo"], "2024-01");
            EXPECT_EQ (doc["Project"]["ProjectName"], "School");
            EXPECT_EQ (doc["Project"]["GroupSecondary"], "Wing A");
            EXPECT_EQ (doc["Project"]["ProjectProperties"], json::array ());
            ASSERT_EQ (doc["ProductionResources"].size (), 1u);
            const json& r = doc["ProductionResources"][0];
            EXPECT_EQ (r["Properties"], json::array ());
            EXPECT_FALSE (r.contains ("ResourceName"));
        }
    }
    // The clock is released before the last export because only the mappings array is checked
    // there.
    HostTest::ReleaseClock ();

    // With no changed mapping the array is there and empty.
    core.projectData.mappings.ResetChanged ();
    EXPECT_EQ (Export (OlvanterLCA::UploadType::CadFile)["PropertyMappings"], json::array ());
}

TEST_F (ExportFixture, PropertyValuesAreTypedBySourceAndConverted)
{
    const API_Guid group = HostTest::AddPropertyGroup ("LCA");
    struct Source {
        const char* name;
        API_VariantType type;
        double factor;
        API_Variant value;
        json expected;
    };
    API_Variant i3;
    i3.type = API_PropertyIntegerValueType;
    i3.intValue = 3;
    API_Variant iNeg;
    iNeg.type = API_PropertyIntegerValueType;
    iNeg.intValue = -3;
    API_Variant r25;
    r25.type = API_PropertyRealValueType;
    r25.doubleValue = 2.5;
    API_Variant b;
    b.type = API_PropertyBooleanValueType;
    b.boolValue = true;
    API_Variant s;
    s.type = API_PropertyStringValueType;
    s.uniStringValue = "Beton \xC3\xA9";
    std::vector<Source> sources = {
        {"int", API_PropertyIntegerValueType, 0.5, i3, json (1)},
        {"intNeg", API_PropertyIntegerValueType, 0.5, iNeg, json (-1)},
        {"real", API_PropertyRealValueType, 1000, r25, json (2500.0)},
        {"bool", API_PropertyBooleanValueType, 1000, b, json (true)},
        {"text", API_PropertyStringValueType, 1000, s, json ("Beton \xC3\xA9")},
    };
    const API_Guid wall = HostTest::AddElement (HostTest::ElementDesc {});
    for (const Source& source : sources) {
        HostTest::PropertyDesc prop;
        prop.group = group;
        prop.name = source.name;
        prop.valueType = source.type;
        const API_Guid def = HostTest::AddPropertyDefinition (prop);
        ASSERT_TRUE (HostTest::SetElementProperty (wall, def, source.value));
        // These mappings are not marked changed, yet their values are still exported for
        // production resources.
        OlvanterMapping m = Mapping (source.name, OlvanterMapping::ObjectProperty, false);
        m.PropertySet = "LCA";
        m.PropertyName = source.name;
        m.SystemID = def;
        m.ConversionFactor = source.factor;
        core.projectData.mappings.Push (m);
    }
    // Not exported: export switched off, and a definition the model does not have.
    OlvanterMapping off = core.projectData.mappings[0];
    off.PropertyID = "off";
    off.exportSelected = false;
    core.projectData.mappings.Push (off);
    OlvanterMapping missing = core.projectData.mappings[0];
    missing.PropertyID = "missing";
    missing.SystemID = GSGuid2APIGuid (GS::Guid::GenerateNew ());
    core.projectData.mappings.Push (missing);

    json doc = Export (OlvanterLCA::UploadType::ProductionResource);
    ASSERT_EQ (doc["ProductionResources"].size (), 1u);
    const json& props = doc["ProductionResources"][0]["Properties"];
    // Only the five real sources come out, in mapping order: the one with export off and the one
    // whose definition is unknown add no entry.
    ASSERT_EQ (props.size (), sources.size ()) << props.dump ();
    for (size_t i = 0; i < sources.size (); ++i) {
        SCOPED_TRACE (sources[i].name);
        EXPECT_EQ (props[i]["PropertyID"], sources[i].name);
        EXPECT_EQ (props[i]["Value"], sources[i].expected);
        // nlohmann compares 1 and 1.0 as equal, so the float check is what proves the value kept
        // its integer or real kind.
        EXPECT_EQ (props[i]["Value"].is_number_float (), sources[i].expected.is_number_float ());
    }
    // A float is dumped with a trailing ".0", so finding "2500.0" in the text shows the real was
    // not written as the integer 2500.
    EXPECT_NE (RawText ().find ("2500.0"), std::string::npos) << "a real stays a real in the text";
}

TEST_F (ExportFixture, GDLParameterValuesByParameterType)
{
    HostTest::LibPartDesc part;
    part.name = "Chair";
    part.params = {
        Param ("len", APIParT_Length, 2.5),         Param ("cnt", APIParT_Integer, -2.7),
        Param ("flag", APIParT_Boolean, 0.4),       Param ("sw", APIParT_LightSw, 1.0),
        Param ("txt", APIParT_CString, 0.0, "Oak"), Param ("mat", APIParT_Mater, 7.9),
    };
    const Int32 libInd = HostTest::AddLibPart (part);
    HostTest::LibPartDesc other;
    other.name = "Table";
    other.params = {Param ("len", APIParT_Length, 9.0)};
    const Int32 otherInd = HostTest::AddLibPart (other);
    // The first 38 characters of the part's unique ID are parsed as the GUID that the GDL mappings
    // name in SystemID. Only elements of that part are expected to match.
    const API_Guid mainGuid = GSGuid2APIGuid (GS::Guid (HostTest::LibPartUnID (libInd).substr (0, 38).c_str ()));

    HostTest::ElementDesc chair;
    chair.type = API_ObjectID;
    chair.libInd = libInd;
    HostTest::AddElement (chair);
    HostTest::ElementDesc table = chair;
    table.libInd = otherInd;
    HostTest::AddElement (table);
    HostTest::AddElement (HostTest::ElementDesc {});  // a wall: never GDL values

    struct P {
        const char* name;
        double factor;
        json expected;
    } params[] = {
        {"len", 1000, json (2500.0)}, {"cnt", 10, json (-27)},   {"flag", 10, json (false)},
        {"sw", 10, json (1)},         {"txt", 10, json ("Oak")}, {"mat", 10, json (7)},
    };
    for (const P& p : params) {
        OlvanterMapping m = Mapping (p.name, OlvanterMapping::ObjectProperty, false);
        m.PropertySet = "GDL_Library_Part_Parameter";
        m.PropertyName = p.name;
        m.SystemID = mainGuid;
        m.ConversionFactor = p.factor;
        core.projectData.mappings.Push (m);
    }
    json doc = Export (OlvanterLCA::UploadType::ProductionResource);
    ASSERT_EQ (doc["ProductionResources"].size (), 3u);
    int withValues = 0;
    // Resources with an empty Properties array are skipped, so exactly one resource, the chair,
    // should carry the six values.
    for (const json& r : doc["ProductionResources"]) {
        const json& props = r["Properties"];
        if (props.empty ())
            continue;
        ++withValues;
        ASSERT_EQ (props.size (), std::size (params));
        for (size_t i = 0; i < std::size (params); ++i) {
            SCOPED_TRACE (params[i].name);
            EXPECT_EQ (props[i]["Value"], params[i].expected);
            EXPECT_EQ (props[i]["Value"].is_number_float (), params[i].expected.is_number_float ());
        }
    }
    EXPECT_EQ (withValues, 1) << "only the chair's part matches; the table and the wall get nothing";
}

// An array parameter holds its cells in a handle: reading it as a single number or text would send the bits
// of that handle. Such a parameter gives no value; the single ones beside it still do.
TEST_F (ExportFixture, ArrayGDLParametersGiveNoValue)
{
    // Two-by-one arrays of texts and of lengths, and a single length.
    HostTest::ParamDesc texts = Param ("names", APIParT_CString, 0.0);
    HostTest::ParamDesc lengths = Param ("sizes", APIParT_Length, 0.0);
    // Both array parameters get the same two-by-one shape. Only their cell contents, set below,
    // differ.
    for (HostTest::ParamDesc* array : {&texts, &lengths}) {
        array->isArray = true;
        array->dim1 = 2;
        array->dim2 = 1;
    }
    texts.texts = {"Oak", "Ash"};
    lengths.reals = {1.5, 2.5};
    HostTest::LibPartDesc part;
    part.name = "Shelf";
    part.params = {texts, lengths, Param ("len", APIParT_Length, 2.0)};
    const Int32 libInd = HostTest::AddLibPart (part);
    const API_Guid mainGuid = GSGuid2APIGuid (GS::Guid (HostTest::LibPartUnID (libInd).substr (0, 38).c_str ()));
    HostTest::ElementDesc shelf;
    shelf.type = API_ObjectID;
    shelf.libInd = libInd;
    HostTest::AddElement (shelf);

    // The mappings set no conversion factor, and the single length is expected back unchanged as
    // 2.0.
    for (const char* name : {"names", "sizes", "len"}) {
        OlvanterMapping m;
        m.PropertyID = name;
        m.DisplayName = name;
        m.useType = OlvanterMapping::ObjectProperty;
        m.PropertySet = "GDL_Library_Part_Parameter";
        m.PropertyName = name;
        m.SystemID = mainGuid;
        core.projectData.mappings.Push (m);
    }
    json doc = Export (OlvanterLCA::UploadType::ProductionResource);
    ASSERT_EQ (doc["ProductionResources"].size (), 1u);
    const json& props = doc["ProductionResources"][0]["Properties"];
    // Only len gives a value: both array parameters drop out completely rather than appearing with
    // an empty value.
    ASSERT_EQ (props.size (), 1u) << props.dump ();
    EXPECT_EQ (props[0]["PropertyID"], "len");
    EXPECT_EQ (props[0]["Value"], json (2.0));
}

TEST_F (ExportFixture, ElementKeysSecondaryIdAndResourceName)
{
    HostTest::ElementDesc plain;
    plain.infoString = "W-01";
    const API_Guid own = HostTest::AddElement (plain);
    // The element placed inside a hotlink instance, paired through a proxy with a source GUID, is
    // expected to carry that source as its SecondaryID.
    const API_Guid node = HostTest::AddHotlinkNode ("/modules/a.mod");
    const API_Guid instance = HostTest::PlaceHotlink (node);
    HostTest::ElementDesc linked;
    linked.hotlinkInstance = instance;
    linked.infoString = "W-02";
    const API_Guid placed = HostTest::AddElement (linked);
    const API_Guid source = GSGuid2APIGuid (GS::Guid::GenerateNew ());
    HostTest::AddProxyPair (instance, placed, source);
    // The copy keeps the same hotlink instance and info string but has no proxy pair, so its
    // SecondaryID stays empty.
    HostTest::ElementDesc unpaired = linked;
    const API_Guid lonely = HostTest::AddElement (unpaired);

    json doc = Export (OlvanterLCA::UploadType::ProductionResource);
    std::map<std::string, json> byId;
    for (const json& r : doc["ProductionResources"])
        byId[r["ProductionResourceID"]] = r;
    // GUIDs are turned into the same text form the document uses for ProductionResourceID, so they
    // can serve as lookup keys.
    auto text = [] (const API_Guid& g) { return APIGuid2GSGuid (g).ToUniString ().ToUTF8 (); };
    ASSERT_TRUE (byId.count (text (own)));
    ASSERT_TRUE (byId.count (text (placed)));
    ASSERT_TRUE (byId.count (text (lonely)));
    EXPECT_EQ (byId[text (own)]["SecondaryID"], "");
    EXPECT_EQ (byId[text (placed)]["SecondaryID"], text (source));
    EXPECT_EQ (byId[text (lonely)]["SecondaryID"], "");
    for (const auto& [id, r] : byId) {
        // 36 characters is a GUID without braces, and the comparison against the upper-cased copy
        // requires upper-case hex.
        EXPECT_EQ (id.size (), 36u);
        EXPECT_EQ (id, GS::UniString (id.c_str ()).ToUpperCase ().ToUTF8 ()) << "upper-case GUID text";
        EXPECT_FALSE (r.contains ("ResourceName"));
        EXPECT_TRUE (r["ObjectType"].is_number_integer ());
    }

    // Linking the Element ID (by a mapping not of use type 3) adds the info string.
    OlvanterMapping elementId = Mapping ("eid", OlvanterMapping::ObjectProperty, false);
    elementId.PropertyName = "Element ID";
    elementId.SystemID = APIProperty_ElementID;
    // Export is switched off here, yet the link still adds ResourceName once the object-property
    // mapping is present.
    elementId.exportSelected = false;
    // The same Element ID link under the Archicad use type alone is expected to add no
    // ResourceName.
    OlvanterMapping archicadOnly = elementId;
    archicadOnly.useType = OlvanterMapping::ArchicadProperty;
    archicadOnly.PropertyID = "eid-archicad";
    core.projectData.mappings.Push (archicadOnly);
    EXPECT_FALSE (
        Export (OlvanterLCA::UploadType::ProductionResource)["ProductionResources"][0].contains ("ResourceName"));
    core.projectData.mappings.Push (elementId);
    doc = Export (OlvanterLCA::UploadType::ProductionResource);
    for (const json& r : doc["ProductionResources"])
        if (r["ProductionResourceID"] == text (own)) {
            // The "absent" default makes a missing ResourceName show up as a readable mismatch
            // rather than an exception.
            EXPECT_EQ (r.value ("ResourceName", std::string ("absent")), "W-01");
        }
}

TEST_F (ExportFixture, ProjectPropertiesUseTheDefinitionDefault)
{
    HostTest::PropertyDesc prop;
    prop.group = HostTest::ProjectInfoGroup ();
    prop.name = "Floor area";
    prop.valueType = API_PropertyRealValueType;
    prop.defaultValue.doubleValue = 12.5;
    const API_Guid area = HostTest::AddPropertyDefinition (prop);
    OlvanterMapping m = Mapping ("area", OlvanterMapping::ProjectProperty, false);
    m.PropertyName = "Floor area";
    m.SystemID = area;
    m.exportSelected = false;   // exported all the same
    m.ConversionFactor = 1000;  // never applied to project values
    core.projectData.mappings.Push (m);
    OlvanterMapping unknown = m;
    unknown.PropertyID = "unknown";
    unknown.SystemID = GSGuid2APIGuid (GS::Guid::GenerateNew ());
    core.projectData.mappings.Push (unknown);

    json doc = Export (OlvanterLCA::UploadType::ProductionResource);
    const json& values = doc["Project"]["ProjectProperties"];
    // Both mappings give an entry in mapping order. The definition the model lacks still appears,
    // with a text value instead of a number.
    ASSERT_EQ (values.size (), 2u);
    EXPECT_EQ (values[0]["PropertyID"], "area");
    EXPECT_EQ (values[0]["Value"], 12.5);
    EXPECT_EQ (values[1]["PropertyID"], "unknown");
    EXPECT_TRUE (values[1]["Value"].is_string ()) << "a definition with defaults only gives text";
}

// Every default field is filled for every case, so the expected value shows that only the field
// matching the definition's value type is read.
TEST_F (ExportFixture, ProjectPropertyOfEachValueTypeGivesItsDefault)
{
    const API_Guid guidValue = APIGuidFromString ("0A1B2C3D-0000-4000-8000-00000000002A");
    struct Case {
        const char* id;
        API_VariantType type;
        json expected;
    };
    const Case cases[] = {
        {"int", API_PropertyIntegerValueType, 7},
        {"real", API_PropertyRealValueType, 2.25},
        {"bool", API_PropertyBooleanValueType, true},
        {"text", API_PropertyStringValueType, "Concrete"},
        {"guid", API_PropertyGuidValueType, "0A1B2C3D-0000-4000-8000-00000000002A"},
    };
    for (const Case& c : cases) {
        HostTest::PropertyDesc prop;
        prop.group = HostTest::ProjectInfoGroup ();
        prop.name = c.id;
        prop.valueType = c.type;
        prop.defaultValue.intValue = 7;
        prop.defaultValue.doubleValue = 2.25;
        prop.defaultValue.boolValue = true;
        prop.defaultValue.uniStringValue = "Concrete";
        prop.defaultValue.guidValue = guidValue;
        OlvanterMapping m = Mapping (c.id, OlvanterMapping::ProjectProperty, false);
        m.PropertyName = c.id;
        m.SystemID = HostTest::AddPropertyDefinition (prop);
        core.projectData.mappings.Push (m);
    }

    json doc = Export (OlvanterLCA::UploadType::ProductionResource);
    const json& values = doc["Project"]["ProjectProperties"];
    ASSERT_EQ (values.size (), std::size (cases));
    for (size_t i = 0; i < std::size (cases); ++i) {
        SCOPED_TRACE (cases[i].id);
        EXPECT_EQ (values[i]["PropertyID"], cases[i].id);
        EXPECT_EQ (values[i]["Value"], cases[i].expected);
    }
}

TEST_F (ExportFixture, CancelWritesNothingButDuplicatesStayRemoved)
{
    for (int i = 0; i < 5; ++i)
        HostTest::AddElement (HostTest::ElementDesc {});
    // Two mappings share the PropertyID "same". The export leaves only the first, the
    // object-property one, and this removal survives the cancels below.
    core.projectData.mappings.Push (Mapping ("same", OlvanterMapping::ObjectProperty, true));
    core.projectData.mappings.Push (Mapping ("same", OlvanterMapping::ProjectProperty, true));
    // The planted contents must still be there after each cancelled export, showing the target is
    // only replaced once the whole document is ready.
    WriteWorkFile ("package.json", "previous");
    for (int poll : {1, 4}) {  // during the project-property pass, during the element pass
        // Each attempt opens and closes its own process window, so the scripted poll count starts
        // over for every run.
        ACAPI_ProcessWindow_InitProcessWindow ();
        HostTest::ScriptProcessCancelAtPoll (poll);
        EXPECT_FALSE (core.CreateProjectJSON (WorkLocation ("package.json"), OlvanterLCA::UploadType::CadFile));
        EXPECT_EQ (RawText (), "previous");
        ACAPI_ProcessWindow_CloseProcessWindow ();
    }
    // Cancelling is switched off again before the mapping checks.
    HostTest::ScriptProcessCancelAtPoll (0);
    EXPECT_EQ (core.projectData.mappings.GetSize (), 1u);
    EXPECT_EQ (core.projectData.mappings[0].useType, OlvanterMapping::ObjectProperty);
}

TEST_F (ExportFixture, UnwritableTargetIsToldOnlyThroughWritten)
{
    bool written = true;
    // A file inside a folder that does not exist cannot be opened. The call still returns true and
    // reports the failure only through written.
    IO::Location inMissingFolder = WorkLocation ("missing");
    inMissingFolder.AppendToLocal (IO::Name ("package.json"));
    EXPECT_TRUE (core.CreateProjectJSON (inMissingFolder, OlvanterLCA::UploadType::Mapping, &written));
    EXPECT_FALSE (written);
    EXPECT_TRUE (core.CreateProjectJSON (WorkLocation ("package.json"), OlvanterLCA::UploadType::Mapping, &written));
    EXPECT_TRUE (written);

    // Written only in part: the system takes the first bytes, then refuses the rest.
    for (int i = 0; i < 50; ++i)
        HostTest::AddElement (HostTest::ElementDesc {});
    struct rlimit old;
    getrlimit (RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored so that passing the file-size limit fails the write instead of ending the
    // test process.
    void (*oldHandler) (int) = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 200;
    setrlimit (RLIMIT_FSIZE, &small);
    const bool result =
        core.CreateProjectJSON (WorkLocation ("package.json"), OlvanterLCA::UploadType::CadFile, &written);
    // The old limit and handler come back before the checks, so later writes in this process are
    // not cut short.
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldHandler);
    EXPECT_TRUE (result);
    // The call returns true even though only part of the file could be written, and written is
    // false.
    EXPECT_FALSE (written);
}

// The document is converted a slice at a time: a pair of surrogates across a slice's end, texts beyond one slice and
// a lone surrogate at the very end come out as the whole text's UTF-8.
TEST_F (ExportFixture, DocumentTextIsWrittenWholeAcrossSlices)
{
    // U+1F600 is two UTF-16 units, a high and a low surrogate.
    const std::u16string pair = u"\U0001F600";
    const std::u16string texts[] = {
        std::u16string ((1u << 20) - 1, u'a') + pair + u"\u00e9",
        std::u16string (1u << 20, u'b') + std::u16string (3, u'c'),
        std::u16string (10, u'd') + std::u16string (1, char16_t (0xD83D)),
        std::u16string (),
    };
    for (const std::u16string& units : texts) {
        const GS::UniString text (units);
        ASSERT_TRUE (ExchangePackage::WriteDocument (WorkLocation ("package.json"), text));
        // The file must equal the whole text converted in one piece, whatever that conversion
        // makes of the lone surrogate.
        EXPECT_TRUE (RawText () == text.ToUTF8 ()) << units.size ();
    }
}
