// The write-back of received values: which mappings and elements are written, how values are converted,
// GDL parameters through the forced change, the elements collected for the follow-up offers, undo.
#include "ImportFixture.hpp"

#include <cmath>
#include <limits>

#include "HostTest/Launcher.hpp"
#include "ZEVUzid.hpp"

using namespace ImportTest;

namespace {

using Key = GS::Pair<GS::UniString, GS::UniString>;

// Gives the GUID text as a UTF-8 std::string, so it can be joined with std::string pieces into the
// two-part keys of the hotlink and two-part-key tests.
std::string GuidText (const API_Guid& guid)
{
    return UTF8 (APIGuidToString (guid));
}

// Fills all four members of the variant, so the write-back can read whichever member the target
// type needs; the tests give the integer and real members different numbers to show which one was
// read.
API_Variant Received (Int32 integer, double real, const char* text = "", bool flag = false)
{
    API_Variant v;
    v.intValue = integer;
    v.doubleValue = real;
    v.uniStringValue = text;
    v.boolValue = flag;
    return v;
}

class WriteBack : public ImportFixture {
protected:
    void SetUp () override
    {
        // Each test gets a fresh property group named "Olvanter", matching the PropertySet that
        // PropertyMapping sets, and every definition made through Definition goes into it.
        ImportFixture::SetUp ();
        group = HostTest::AddPropertyGroup ("Olvanter");
    }

    API_Guid Definition (const char* name, API_VariantType type)
    {
        HostTest::PropertyDesc desc;
        desc.group = group;
        desc.name = name;
        desc.valueType = type;
        return HostTest::AddPropertyDefinition (desc);
    }

    // A "Receive" mapping of the element property.
    OlvanterMapping& PropertyMapping (const char* id, const char* name, const API_Guid& definition, double factor = 1.0,
                                      const char* direction = "Receive")
    {
        OlvanterMapping m = Mapping (id, direction);
        m.PropertySet = "Olvanter";
        m.PropertyName = name;
        m.SystemID = definition;
        m.ConversionFactor = factor;
        Core ().projectData.mappings.Push (m);
        // Returns the stored copy at the end of the array, not the local one, so a change made
        // through the result reaches the mapping the write-back reads, as with the useType of the
        // project mapping; the reference is used before any further Push.
        return Core ().projectData.mappings[Core ().projectData.mappings.GetSize () - 1];
    }

    void Value (const API_Guid& elem, const char* id, const API_Variant& v)
    {
        // Values are keyed by the element's GUID text and the mapping id; the shorter-label step
        // of the GDL test puts a new value under a key that already exists.
        Core ().projectData.resourceValues.Put (Key (APIGuidToString (elem), id), v);
    }

    static API_Variant PropertyValue (const API_Guid& elem, const API_Guid& definition)
    {
        API_Property property;
        // The read is checked with EXPECT, not ASSERT, so a failed read is recorded and the
        // variant is still returned as it stands.
        EXPECT_EQ (ACAPI_Element_GetPropertyValue (elem, definition, property), NoError);
        return property.value.singleVariant.variant;
    }

    static API_AddParType Param (const API_Guid& elem, const char* name)
    {
        // A zero-filled parameter is returned when the memo can't be read, has no parameters or
        // lacks the name, so a missing parameter shows as 0 in the checks; the memo's handles are
        // disposed on every path.
        API_ElementMemo memo {};
        API_AddParType result {};
        if (ACAPI_Element_GetMemo (elem, &memo, APIMemoMask_AddPars) == NoError && memo.params != nullptr) {
            const int index = ZEVUzid::GetParamIndex (name, memo);
            if (index >= 0)
                result = (*memo.params)[index];
        }
        ACAPI_DisposeElemMemoHdls (&memo);
        return result;
    }

    API_Guid group;
};

// Nine real, integer, string and boolean definitions cover the conversions: numbers are divided by
// the factor, a factor of 0 or NaN leaves the value as received, "Send" and empty directions are
// skipped, and a project mapping writes the definition's default value.
TEST_F (WriteBack, ElementAndProjectPropertiesOfReceiveMappingsOnly)
{
    const API_Guid len = Definition ("Length", API_PropertyRealValueType);
    const API_Guid count = Definition ("Count", API_PropertyIntegerValueType);
    const API_Guid name = Definition ("Name", API_PropertyStringValueType);
    const API_Guid flag = Definition ("Flag", API_PropertyBooleanValueType);
    const API_Guid zero = Definition ("Zero factor", API_PropertyRealValueType);
    const API_Guid nan = Definition ("NaN factor", API_PropertyRealValueType);
    const API_Guid sent = Definition ("Sent", API_PropertyRealValueType);
    const API_Guid blank = Definition ("Blank", API_PropertyRealValueType);
    const API_Guid project = Definition ("Project GWP", API_PropertyRealValueType);
    const API_Guid wall = HostTest::AddElement ({});

    PropertyMapping ("len", "Length", len, 1000.0);
    PropertyMapping ("count", "Count", count, 1000.0);
    PropertyMapping ("name", "Name", name);
    PropertyMapping ("flag", "Flag", flag);
    PropertyMapping ("zero", "Zero factor", zero, 0.0);
    PropertyMapping ("nan", "NaN factor", nan, std::numeric_limits<double>::quiet_NaN ());
    PropertyMapping ("sent", "Sent", sent, 1.0, "Send");
    PropertyMapping ("blank", "Blank", blank, 1.0, "");
    // The returned reference sets the use type on the stored mapping, so this one is fed from
    // projectValues rather than resourceValues.
    PropertyMapping ("gwp", "Project GWP", project, 1000.0).useType = OlvanterMapping::ProjectProperty;

    Value (wall, "len", Received (0, 2500.0));
    Value (wall, "count", Received (2500, 0.0));
    Value (wall, "name", Received (0, 0.0, "abc"));
    Value (wall, "flag", Received (0, 0.0, "", true));
    Value (wall, "zero", Received (7, 7.5));
    Value (wall, "nan", Received (7, 7.5));
    Value (wall, "sent", Received (1, 1.0));
    Value (wall, "blank", Received (1, 1.0));
    // A value for an unmapped id, one for an element GUID not in the plan and one whose key isn't
    // a GUID are all passed over: the alert log must stay empty afterwards.
    Value (wall, "unknown", Received (1, 1.0));
    Value (APIGuidFromString ("11111111-2222-3333-4444-555555555555"), "len", Received (1, 1.0));
    Core ().projectData.resourceValues.Put (Key ("not a guid", "len"), Received (1, 1.0));
    Core ().projectData.projectValues.Put ("gwp", Received (0, 42000.0));

    // The whole write-back must form exactly one undo step and make no change outside a command.
    const size_t steps = HostTest::UndoStepCount ();
    HostTest::ResetChangesOutsideCommands ();
    Core ().UpdateValuesInPlan ();
    EXPECT_EQ (HostTest::UndoStepCount (), steps + 1);
    EXPECT_EQ (HostTest::ChangesOutsideCommands (), 0);
    EXPECT_TRUE (HostTest::AlertLog ().empty ());

    // The real 2500.0 with factor 1000 gives 2.5; the integer 2500 divided by 1000 is 2.5 as well,
    // and the integer property expects 2.
    EXPECT_DOUBLE_EQ (PropertyValue (wall, len).doubleValue, 2.5);
    EXPECT_EQ (PropertyValue (wall, count).intValue, 2);
    EXPECT_EQ (UTF8 (PropertyValue (wall, name).uniStringValue), "abc");
    EXPECT_TRUE (PropertyValue (wall, flag).boolValue);
    EXPECT_DOUBLE_EQ (PropertyValue (wall, zero).doubleValue, 7.5);  // a factor of 0 never divides
    EXPECT_DOUBLE_EQ (PropertyValue (wall, nan).doubleValue, 7.5);
    // Mappings whose direction is "Send" or empty are not written, so these keep their default 0.
    EXPECT_DOUBLE_EQ (PropertyValue (wall, sent).doubleValue, 0.0);
    EXPECT_DOUBLE_EQ (PropertyValue (wall, blank).doubleValue, 0.0);
    // The project mapping writes the definition's default value rather than an element's value:
    // 42000 / 1000 = 42.
    API_PropertyDefinition projectDefinition;
    projectDefinition.guid = project;
    ASSERT_EQ (ACAPI_Property_GetPropertyDefinition (projectDefinition), NoError);
    EXPECT_DOUBLE_EQ (projectDefinition.defaultValue.basicValue.singleVariant.variant.doubleValue, 42.0);

    // Undoing the single step restores both the element values and the default value.
    ASSERT_TRUE (HostTest::UndoLastCommand ());
    EXPECT_DOUBLE_EQ (PropertyValue (wall, len).doubleValue, 0.0);
    EXPECT_TRUE (PropertyValue (wall, name).uniStringValue.IsEmpty ());
    ASSERT_EQ (ACAPI_Property_GetPropertyDefinition (projectDefinition), NoError);
    EXPECT_DOUBLE_EQ (projectDefinition.defaultValue.basicValue.singleVariant.variant.doubleValue, 0.0);
}

// GDL parameters are written through the chair's library part even though the chair is locked and
// sits on a layer with flag 0x0002; the table, built from another library part, and the wall get
// nothing.
TEST_F (WriteBack, GDLParametersByTypeOnLockedLayerAndElement)
{
    HostTest::LibPartDesc part;
    part.name = "Chair";
    auto param = [] (const char* name, API_AddParID type) {
        HostTest::ParamDesc desc;
        desc.name = name;
        desc.type = type;
        return desc;
    };
    // The table's part is a copy with the same parameters, so only the library part tells the two
    // objects apart.
    part.params = {param ("iCount", APIParT_Integer), param ("len", APIParT_Length), param ("isOn", APIParT_Boolean),
                   param ("label", APIParT_CString),  param ("rn", APIParT_RealNum), param ("pen", APIParT_PenCol)};
    HostTest::ParamDesc array;
    array.name = "cells";
    array.isArray = true;
    array.dim1 = 2;
    array.dim2 = 1;
    array.reals = {1.0, 2.0};
    part.params.push_back (array);
    const Int32 chairIndex = HostTest::AddLibPart (part);
    HostTest::LibPartDesc other = part;
    other.name = "Table";
    const Int32 tableIndex = HostTest::AddLibPart (other);
    // Skips the first character of the unID text and takes the next 36, the length of a GUID's
    // text, as the chair's main GUID that every mapping uses as SystemID.
    const API_Guid chairMain = APIGuidFromString (HostTest::LibPartUnID (chairIndex).substr (1, 36).c_str ());

    const Int32 lockedLayer = HostTest::AddLayer ("Locked", 0x0002);
    HostTest::ElementDesc desc;
    desc.type = API_ObjectID;
    desc.libInd = chairIndex;
    desc.layer = lockedLayer;
    desc.locked = true;
    const API_Guid chair = HostTest::AddElement (desc);
    desc.libInd = tableIndex;
    desc.layer = 1;
    desc.locked = false;
    const API_Guid table = HostTest::AddElement (desc);
    const API_Guid wall = HostTest::AddElement ({});

    // A 300-character text checks that the label is cut to 255 characters.
    const std::string longText (300, 'x');
    struct Row {
        const char* param;
        double factor;
        API_Variant value;
    };
    // The integer and real members differ in each row, so the checks show which member each type
    // takes: iCount gives 2500 / 1000 = 2.5 from the integer member, and len gives 2500.0 / 1000 =
    // 2.5 from the real one.
    const Row rows[] = {
        {"iCount", 1000.0, Received (2500, 9.0)},   {"len", 1000.0, Received (9, 2500.0)},
        {"isOn", 1.0, Received (0, 0.0, "", true)}, {"label", 1.0, Received (0, 0.0, longText.c_str ())},
        {"rn", 1000.0, Received (7, 7.9)},          {"pen", 1.0, Received (3, 0.0)},
        {"cells", 1.0, Received (5, 5.0)},
    };
    for (const Row& row : rows) {
        OlvanterMapping m = Mapping (row.param, "Receive");
        m.PropertyName = row.param;
        m.SystemID = chairMain;
        m.ConversionFactor = row.factor;
        Core ().projectData.mappings.Push (m);
        // Every value is given for all three elements, so the table and the wall are offered the
        // same values as the chair.
        for (const API_Guid& elem : {chair, table, wall})
            Value (elem, row.param, row.value);
    }

    // The write-back must leave as many live handles as it found, so every handle it opens is
    // disposed.
    const Int64 handles = HostTest::LiveHandleCount ();
    Core ().UpdateValuesInPlan ();
    EXPECT_EQ (HostTest::LiveHandleCount (), handles);

    EXPECT_DOUBLE_EQ (Param (chair, "iCount").value.real, 2.5);
    EXPECT_DOUBLE_EQ (Param (chair, "len").value.real, 2.5);
    EXPECT_DOUBLE_EQ (Param (chair, "isOn").value.real, 1.0);
    EXPECT_EQ (UTF8 (GS::UniString (Param (chair, "label").value.uStr)), std::string (255, 'x'));
    EXPECT_DOUBLE_EQ (Param (chair, "rn").value.real, 7.0);  // the integer member, without the factor
    EXPECT_DOUBLE_EQ (Param (chair, "pen").value.real, 3.0);
    // No parameter is stored for the table, although it carries the same parameter names and
    // values.
    EXPECT_EQ (HostTest::StoredParamCount (table), 0u);  // another library part
    // After its parameters are written, the layer still has flag 0x0002 and the chair is still
    // locked, with a lock id above zero.
    EXPECT_EQ (HostTest::LayerFlags (lockedLayer) & 0x0002, 0x0002u);
    API_Elem_Head head {};
    head.guid = chair;
    ASSERT_EQ (ACAPI_Element_GetHeader (&head), NoError);
    EXPECT_GT (head.lockId, 0);

    // The array keeps its cells.
    API_ElementMemo memo {};
    // The array is read from a memo kept open for the check, because Param disposes its memo's
    // handles before it returns; the second cell still holds 2.0 although 5 was received for
    // "cells".
    ASSERT_EQ (ACAPI_Element_GetMemo (chair, &memo, APIMemoMask_AddPars), NoError);
    const API_AddParType& cells = (*memo.params)[ZEVUzid::GetParamIndex ("cells", memo)];
    ASSERT_NE (cells.value.array, nullptr);
    EXPECT_DOUBLE_EQ (reinterpret_cast<double*> (*cells.value.array)[1], 2.0);
    ACAPI_DisposeElemMemoHdls (&memo);

    // A shorter text replaces the old one completely.
    Value (chair, "label", Received (0, 0.0, "ab"));
    // This second write-back adds a second undo step.
    Core ().UpdateValuesInPlan ();
    EXPECT_EQ (UTF8 (GS::UniString (Param (chair, "label").value.uStr)), "ab");

    // Two undos take back the "ab" write and then the first write, after which len is 0 again.
    ASSERT_TRUE (HostTest::UndoLastCommand ());
    ASSERT_TRUE (HostTest::UndoLastCommand ());
    EXPECT_DOUBLE_EQ (Param (chair, "len").value.real, 0.0);
}

// Hotlinked elements and elements of other Teamwork members are collected and offered; the offers
// answered with the first and with the second button.
TEST_F (WriteBack, HotlinkAndTeamworkOffersAnsweredBothWays)
{
    const API_Guid len = Definition ("Length", API_PropertyRealValueType);
    PropertyMapping ("len", "Length", len);

    // One hotlink node placed twice gives two instances of the same file, each with one element
    // paired to its own source GUID.
    const API_Guid node = HostTest::AddHotlinkNode ("/projects/module.pln");
    const API_Guid instance = HostTest::PlaceHotlink (node);
    const API_Guid instance2 = HostTest::PlaceHotlink (node);
    HostTest::ElementDesc hotlinked;
    hotlinked.hotlinkInstance = instance;
    const API_Guid h1 = HostTest::AddElement (hotlinked);
    hotlinked.hotlinkInstance = instance2;
    const API_Guid h2 = HostTest::AddElement (hotlinked);
    const API_Guid source1 = APIGuidFromString ("5E5E5E5E-0000-4000-8000-000000000001");
    HostTest::AddProxyPair (instance, h1, source1);
    HostTest::AddProxyPair (instance2, h2, APIGuidFromString ("5E5E5E5E-0000-4000-8000-000000000002"));

    // Teamwork is on and this user is member 5; the elements owned by 5, by nobody (0) and by
    // member 7 receive 3, 4 and 5.
    HostTest::SetTeamwork (true, 5);
    HostTest::ElementDesc owned;
    owned.owner = 5;
    const API_Guid mine = HostTest::AddElement (owned);
    owned.owner = 0;
    const API_Guid free = HostTest::AddElement (owned);
    owned.owner = 7;
    const API_Guid others = HostTest::AddElement (owned);

    // The exported key of the source project: "element|source", recognised through the proxy table.
    Core ().projectData.resourceValues.Put (
        Key (Uni ("AAAAAAAA-0000-4000-8000-000000000000|" + GuidText (source1)), "len"), Received (0, 1.0));
    // h2 gets a plain key while h1's value comes through the proxy table; neither hotlinked
    // element may be written.
    Value (h2, "len", Received (0, 2.0));
    Value (mine, "len", Received (0, 3.0));
    Value (free, "len", Received (0, 4.0));
    Value (others, "len", Received (0, 5.0));

    // Version 27 sets the application path that the launch check looks for, the one containing
    // "Archicad 27.app".
    HostTest::SetApplicationVersion (27);
    HostTest::SetGrantFreeReservations (false);  // a reservation is only asked for
    // Nothing collected is written in either pass, so the second pass meets the same elements and
    // shows the same two alerts.
    for (short answer : {short (1), short (2)}) {
        SCOPED_TRACE (answer);
        HostTest::ClearAlerts ();
        HostTest::LaunchRecorder launches;
        const size_t requests = HostTest::ReservationRequests ().size ();
        // One scripted answer for each of the two alerts.
        HostTest::ScriptAlertAnswers ({answer, answer});
        Core ().UpdateValuesInPlan ();

        EXPECT_DOUBLE_EQ (PropertyValue (mine, len).doubleValue, 3.0);
        EXPECT_DOUBLE_EQ (PropertyValue (h1, len).doubleValue, 0.0);
        EXPECT_DOUBLE_EQ (PropertyValue (free, len).doubleValue, 0.0);
        EXPECT_DOUBLE_EQ (PropertyValue (others, len).doubleValue, 0.0);

        const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
        // Both alerts use texts from resource 32550; the second has large text 52, the same text
        // the Teamwork-only test shows, so it is the reservation offer.
        ASSERT_EQ (alerts.size (), 2u);
        EXPECT_EQ (alerts[0].type, -1);
        EXPECT_EQ (alerts[0].title, ResourceText (32550, 3));
        EXPECT_EQ (alerts[0].largeText, ResourceText (32550, 48));
        EXPECT_EQ (alerts[0].smallText, ResourceText (32550, 49));
        EXPECT_EQ (alerts[0].button1, ResourceText (32550, 50));
        EXPECT_EQ (alerts[0].button2, ResourceText (32550, 51));
        EXPECT_EQ (alerts[1].largeText, ResourceText (32550, 52));
        EXPECT_EQ (alerts[1].smallText, ResourceText (32550, 53));

        // Answering 1 to both alerts launches the module once and asks to reserve the unowned
        // element and the other member's element, in either order; answering 2 does neither.
        if (answer == 1) {
            // One node, two instances, one file: opened once.
            ASSERT_EQ (launches.GetLaunches ().size (), 1u);
            const std::vector<std::string>& args = launches.GetLaunches ()[0];
            bool file = false, application = false;
            for (const std::string& arg : args) {
                file = file || arg == "/projects/module.pln";
                application = application || arg.find ("/Archicad 27.app/Contents/MacOS/Archicad") != std::string::npos;
            }
            EXPECT_TRUE (file);
            EXPECT_TRUE (application);
            // Exactly one new reservation request is made, and it holds both collected elements.
            ASSERT_EQ (HostTest::ReservationRequests ().size (), requests + 1);
            std::vector<API_Guid> asked = HostTest::ReservationRequests ().back ();
            ASSERT_EQ (asked.size (), 2u);
            EXPECT_TRUE ((asked[0] == free && asked[1] == others) || (asked[0] == others && asked[1] == free));
        } else {
            EXPECT_TRUE (launches.GetLaunches ().empty ());
            EXPECT_EQ (HostTest::ReservationRequests ().size (), requests);
        }
    }
}

// An element that nobody has reserved is left unchanged like one another member holds; the alert says what is
// true of both (not reserved by this user) and offers what its first button does (reserve them).
TEST_F (WriteBack, TeamworkAlertIsTrueOfElementsThatNobodyHolds)
{
    // With only an unowned element, the single alert is the Teamwork one, and its text must not
    // claim that another member holds the element.
    const API_Guid len = Definition ("Length", API_PropertyRealValueType);
    PropertyMapping ("len", "Length", len);
    HostTest::SetTeamwork (true, 5);
    HostTest::ElementDesc owned;
    owned.owner = 0;
    const API_Guid free = HostTest::AddElement (owned);
    Value (free, "len", Received (0, 4.0));

    // Answer 2 declines the reservation, so the element stays at 0.
    HostTest::ScriptAlertAnswers ({2});
    Core ().UpdateValuesInPlan ();
    EXPECT_DOUBLE_EQ (PropertyValue (free, len).doubleValue, 0.0);
    const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
    ASSERT_EQ (alerts.size (), 1u);
    EXPECT_EQ (alerts[0].largeText, ResourceText (32550, 52));
    EXPECT_EQ (alerts[0].largeText.find ("reserved by other"), std::string::npos) << alerts[0].largeText;
    EXPECT_NE (alerts[0].largeText.find ("not reserved by you"), std::string::npos) << alerts[0].largeText;
    EXPECT_NE (alerts[0].smallText.find ("Reserve them"), std::string::npos) << alerts[0].smallText;
}

// Without hotlinks a two-part key writes to the element of its second part; Suspend Groups is switched
// off once and left off.
TEST_F (WriteBack, TwoPartKeyWithoutHotlinksAndSuspendGroups)
{
    // Without hotlinks, the second part of the key, the wall's GUID, is used directly and gives
    // 6.0.
    const API_Guid len = Definition ("Length", API_PropertyRealValueType);
    PropertyMapping ("len", "Length", len);
    const API_Guid wall = HostTest::AddElement ({});
    Core ().projectData.resourceValues.Put (
        Key (Uni ("AAAAAAAA-0000-4000-8000-000000000000|" + GuidText (wall)), "len"), Received (0, 6.0));
    // Suspend Groups starts on, and the write-back turns it off with a single grouping tool call.
    HostTest::SetSuspendGroups (true);
    HostTest::ClearCallRecords ();
    Core ().UpdateValuesInPlan ();
    EXPECT_DOUBLE_EQ (PropertyValue (wall, len).doubleValue, 6.0);
    EXPECT_FALSE (HostTest::SuspendGroupsOn ());
    ASSERT_EQ (HostTest::GroupingToolCalls ().size (), 1u);
    EXPECT_EQ (HostTest::GroupingToolCalls ()[0].tool, APITool_SuspendGroups);

    // A second write-back finds it already off and makes no further call.
    Core ().UpdateValuesInPlan ();
    EXPECT_FALSE (HostTest::SuspendGroupsOn ());
    EXPECT_EQ (HostTest::GroupingToolCalls ().size (), 1u);
}

}  // namespace
