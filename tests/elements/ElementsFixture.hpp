// Set-up of the elements page tests: a small model built per test, a core object logged in to the service
// double with a chosen sub-project, and the palette opened from the add-on's menu command as a user opens it.
#ifndef ELEMENTS_TESTS_ELEMENTSFIXTURE_HPP
#define ELEMENTS_TESTS_ELEMENTSFIXTURE_HPP

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/CoreFixture.hpp"
#include "HostTest/Alerts.hpp"
#include "HostTest/Dialogs.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "MainPalette.hpp"
#include "OlvanterLCA.hpp"
#include "OlvanterLCA_AddOn.hpp"
#include "RS.hpp"

namespace ElementsTest {

// Resource ID by which FindDialog locates the elements page after the menu command. The item
// constants that follow are that page's dialog items, as the tests click, read and drag them.
constexpr short PageResId = 32523;
constexpr short TypePopup = 2;
constexpr short GroupsText = 4;
constexpr short GroupingButton = 5;
constexpr short ColumnsButton = 6;
constexpr short FilterText = 8;
constexpr short FilterButton = 9;
constexpr short List = 10;
constexpr short SplitterItem = 11;
constexpr short Tree = 12;
constexpr short SelectButton = 13;
constexpr short PickUpButton = 14;
constexpr short RefreshButton = 15;

// Entries of the type popup: "All", then the element types in the core's table order.
constexpr short AllTypesEntry = 1;
// Each value must equal the popup position of that type. If the core's type table changes order,
// ChoosePopupEntry silently picks another type and the type-filter tests check the wrong rows.
constexpr short WallEntry = 2;
constexpr short WindowEntry = 5;
constexpr short SlabEntry = 9;

// Reads entry `item` of the add-on's own string list resource as UTF-8. Tests compare dialog
// texts, tool tips and alerts against these strings rather than literals, so they follow the
// resource's wording.
inline std::string Text (short item)
{
    return RSGetIndString (32550, item, ACAPI_GetOwnResModule ()).ToUTF8 ();
}

// A value of the given type with one field set.
template <class T>
API_Variant Typed (API_VariantType type, T API_Variant::*field, T v)
{
    // Only `type` and the one member named by the pointer-to-member are set. One helper thus
    // builds every value kind; for example, Int (5) yields the integer type with intValue 5.
    API_Variant value;
    value.type = type;
    value.*field = v;
    return value;
}

inline API_Variant Int (Int32 v)
{
    return Typed (API_PropertyIntegerValueType, &API_Variant::intValue, v);
}
inline API_Variant Real (double v)
{
    return Typed (API_PropertyRealValueType, &API_Variant::doubleValue, v);
}
inline API_Variant Bool (bool v)
{
    return Typed (API_PropertyBooleanValueType, &API_Variant::boolValue, v);
}
// The UniString is built explicitly because Typed deduces T from both the member pointer and the
// value. Passing the raw `const char*` would make the two deductions conflict and fail to compile.
inline API_Variant String (const char* v)
{
    return Typed (API_PropertyStringValueType, &API_Variant::uniStringValue, GS::UniString (v));
}

// Whatever add-par type is given, the number goes into `real`, so one helper serves every numeric
// parameter.
inline HostTest::ParamDesc NumberParam (const char* name, API_AddParID type, double value)
{
    HostTest::ParamDesc param;
    param.name = name;
    param.type = type;
    param.real = value;
    return param;
}

inline HostTest::ParamDesc TextParam (const char* name, const char* text)
{
    HostTest::ParamDesc param;
    param.name = name;
    param.type = APIParT_CString;
    param.text = text;
    return param;
}

class ElementsPage : public CoreTest::CoreFixture {
protected:
    // The base fixture is set up first, then the host double's reports, modals and call records
    // are cleared so nothing from an earlier test is counted. Four stories from -1 to 2, 3 apart,
    // are defined. The "LCA" group exists before login, and AddProperty puts every definition into
    // it. Mappings are cleared after login so each test sees only the ones it maps. A project and
    // sub-project are chosen so the page opens enabled; PanelIsEnabledOnceASubProjectIsChosen
    // clears them to test the other case.
    void SetUp () override
    {
        CoreTest::CoreFixture::SetUp ();
        HostTest::ClearReports ();
        HostTest::ClearModals ();
        HostTest::ClearCallRecords ();
        HostTest::SetStories (
            {{-1, -3.0, "Basement"}, {0, 0.0, "Ground Floor"}, {1, 3.0, "First Floor"}, {2, 6.0, "Second Floor"}});
        group = HostTest::AddPropertyGroup ("LCA");
        LoggedInCore ();
        addOn = core.get ();
        Data ().mappings.Clear ();
        Data ().selectedProjectId = "P1";
        Data ().selectedSubProjectId = "S1";
    }

    void TearDown () override
    {
        // Cleared before the base TearDown, so `addOn` is never left pointing at the core once the
        // base fixture has torn it down.
        addOn = nullptr;
        CoreTest::CoreFixture::TearDown ();
        HostTest::ClearModals ();
        HostTest::ScriptProcessCancelAtPoll (0);
    }

    OlvanterData& Data () { return core->projectData; }

    // The palette from the add-on's menu command; the page shows an empty list until it is refreshed.
    void OpenPalette ()
    {
        // The params are zero-initialised, and only the menu reference is filled. MenuHandler is
        // called directly, the way the host calls it for the add-on's menu item.
        API_MenuParams params {};
        params.menuItemRef.menuResID = 32500;
        params.menuItemRef.itemIndex = 1;
        core->MenuHandler (&params);
        page = HostTest::FindDialog (PageResId);
        // ASSERT_NE in a void helper returns only from this helper. The calling test goes on with
        // `page` still 0 unless it checks for the fatal failure.
        ASSERT_NE (page, 0) << HostTest::DumpDialogs ();
    }

    // Opens the palette and presses the page's refresh button.
    void OpenAndRefresh ()
    {
        OpenPalette ();
        // Click returns false when the button cannot be pressed, for example while the panel is
        // disabled.
        ASSERT_TRUE (HostTest::Click (page, RefreshButton)) << Dump ();
    }

    std::string Dump () const { return HostTest::DumpDialog (page); }
    HostTest::ListInfo ListState () const { return HostTest::GetList (page, List); }
    // Rows and tab fields are numbered from 1, as in the list item itself.
    std::string Cell (short row, short field) const { return HostTest::CellText (page, List, row, field); }

    std::vector<std::string> Headers () const
    {
        std::vector<std::string> texts;
        for (const HostTest::HeaderInfo& h : ListState ().header)
            texts.push_back (h.text);
        return texts;
    }

    // The texts of one tab field, row by row.
    std::vector<std::string> Column (short field) const
    {
        std::vector<std::string> texts;
        const HostTest::ListInfo list = ListState ();
        // Vector index r holds list row r + 1. An empty list gives an empty vector.
        for (size_t r = 0; r < list.rows.size (); ++r)
            texts.push_back (Cell (static_cast<short> (r + 1), field));
        return texts;
    }

    API_Guid AddProperty (const char* name, API_VariantType type = API_PropertyStringValueType)
    {
        HostTest::PropertyDesc desc;
        desc.group = group;
        desc.name = name;
        desc.valueType = type;
        return HostTest::AddPropertyDefinition (desc);
    }

    // A mapping of the project's list, exported with the elements: set, name and GUID of its Archicad source.
    OlvanterMapping& Map (const char* id, const char* displayName, const char* set, const char* name,
                          const API_Guid& guid)
    {
        // The returned reference points into the mappings array and is good only until the next
        // Map call, because Push may move the array's storage. Callers such as MapClassification
        // therefore change the mapping right away.
        OlvanterMapping m;
        m.PropertyID = id;
        m.DisplayName = displayName;
        m.PropertySet = set;
        m.PropertyName = name;
        m.SystemID = guid;
        m.System = "Olvanter";
        Data ().mappings.Push (m);
        // The element at size - 1 is the mapping just pushed.
        return Data ().mappings[Data ().mappings.GetSize () - 1];
    }

    OlvanterMapping& MapProperty (const char* id, const char* displayName, const API_Guid& definition, const char* name)
    {
        return Map (id, displayName, "LCA", name, definition);
    }

    OlvanterMapping& MapParameter (const char* id, const char* displayName, const API_Guid& libPartMain,
                                   const char* parameter)
    {
        // For library part parameters, SystemID holds the part's main GUID and PropertyName the
        // parameter name, under the fixed set name.
        return Map (id, displayName, "GDL_Library_Part_Parameter", parameter, libPartMain);
    }

    OlvanterMapping& MapClassification (const char* id, const API_Guid& system)
    {
        // Display name and set are left empty. useType marks the mapping as a classification
        // system whose GUID is SystemID.
        OlvanterMapping& m = Map (id, "", "", "Classification", system);
        m.useType = OlvanterMapping::ClassificationSystem;
        return m;
    }

    API_Guid AddElement (API_ElemTypeID type, short story = 0, Int32 layer = 1)
    {
        HostTest::ElementDesc desc;
        desc.type = type;
        desc.story = story;
        desc.layer = layer;
        return HostTest::AddElement (desc);
    }

    void Receive (const API_Guid& element, const char* propertyID, const API_Variant& value)
    {
        // Values are keyed by the element's GUID string and the mapping's PropertyID. An element
        // without an entry has no received value for that property.
        Data ().resourceValues.Put (
            GS::Pair<GS::UniString, GS::UniString> (APIGuid2GSGuid (element).ToUniString (), propertyID), value);
    }

    // An element with its name in the "Name" property; MapNames makes that the first column.
    API_Guid Named (API_ElemTypeID type, const char* name, short story = 0, Int32 layer = 1)
    {
        // The "Name" definition is created at most once per test, because gtest builds a new
        // fixture for each test and `nameDefinition` starts as the null GUID. Named and MapNames
        // may therefore be called in either order.
        if (nameDefinition == APINULLGuid)
            nameDefinition = AddProperty ("Name");
        const API_Guid guid = AddElement (type, story, layer);
        HostTest::SetElementProperty (guid, nameDefinition, String (name));
        return guid;
    }

    OlvanterMapping& MapNames ()
    {
        if (nameDefinition == APINULLGuid)
            nameDefinition = AddProperty ("Name");
        return MapProperty ("name", "Name", nameDefinition, "Name");
    }

    API_Guid group = APINULLGuid;
    API_Guid nameDefinition = APINULLGuid;
    // Stays 0 until OpenPalette finds the page dialog. Every helper that reads the page depends on
    // OpenPalette having run first.
    short page = 0;
};

}  // namespace ElementsTest

#endif
