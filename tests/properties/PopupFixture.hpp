// Shared set-up of the popup tests: a small project (three stories, classification systems of
// which two share a name and one is named like the "all" entry, a few custom properties) and
// helpers to open a popup the way the elements page does and drive it by script.
#ifndef PROPERTIES_TESTS_POPUPFIXTURE_HPP
#define PROPERTIES_TESTS_POPUPFIXTURE_HPP

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostTest/Dialogs.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "HostTest/Resources.hpp"
#include "PickerDialogGuid.hpp"

namespace PopupTest {

// The pickers are built in code and share one dialog GUID.
inline const GS::Guid& PickerGuid = pickerDialogGuid;

// Where the elements page's buttons would be on the screen.
inline const DG::NativeRect ButtonRect (400, 120, 420, 140);

inline API_Guid AddCustomProperty (const API_Guid& group, const char* name, API_VariantType valueType,
                                   API_PropertyMeasureType measure)
{
    HostTest::PropertyDesc desc;
    desc.group = group;
    desc.name = name;
    desc.valueType = valueType;
    desc.measureType = measure;
    return HostTest::AddPropertyDefinition (desc);
}

inline std::string Dump (short dialogId)
{
    return HostTest::DumpDialog (dialogId);
}

class PopupFixture : public ::testing::Test {
protected:
    API_Guid uniclass2015 = APINULLGuid;
    API_Guid uniclass2020 = APINULLGuid;
    API_Guid namedAll = APINULLGuid;
    API_Guid productsItem = APINULLGuid;  // "Pr_20" of Uniclass 2020
    API_Guid propertyGroup = APINULLGuid;
    API_Guid thickness = APINULLGuid;
    API_Guid fireRating = APINULLGuid;
    API_Guid supplier = APINULLGuid;
    API_Guid colour = APINULLGuid;

    void SetUp () override
    {
        for (const std::string& error : HostTest::ResourceLoadErrors ())
            ADD_FAILURE () << "resource file: " << error;
        HostTest::NewProject ();
        HostTest::ClearModals ();
        HostTest::SetStories ({{-1, -3.0, "Basement"}, {0, 0.0, "Ground Floor"}, {1, 3.0, "First Floor"}});
    }

    void TearDown () override
    {
        EXPECT_EQ (HostTest::PendingModalScripts (), 0u) << "a scripted dialog never opened";
        HostTest::ClearModals ();
    }

    // Two systems named "Uniclass" (editions 2015 and 2020) and one named "All".
    void AddClassifications ()
    {
        uniclass2015 = HostTest::AddClassificationSystem ("Uniclass", "2015");
        HostTest::AddClassificationItem (uniclass2015, APINULLGuid, "Ss_25", "Wall systems");
        uniclass2020 = HostTest::AddClassificationSystem ("Uniclass", "2020");
        productsItem = HostTest::AddClassificationItem (uniclass2020, APINULLGuid, "Pr_20", "Products");
        HostTest::AddClassificationItem (uniclass2020, productsItem, "Pr_20_93", "Boards");
        namedAll = HostTest::AddClassificationSystem ("All", "");
    }

    // A custom group with four properties, the grouping popup's choices.
    void AddProperties ()
    {
        propertyGroup = HostTest::AddPropertyGroup ("Olvanter LCA");
        thickness = AddProperty ("Thickness", API_PropertyRealValueType, API_PropertyLengthMeasureType);
        fireRating = AddProperty ("Fire Rating", API_PropertyStringValueType, API_PropertyDefaultMeasureType);
        supplier = AddProperty ("Supplier", API_PropertyStringValueType, API_PropertyDefaultMeasureType);
        colour = AddProperty ("Colour", API_PropertyStringValueType, API_PropertyDefaultMeasureType);
    }

    API_Guid AddProperty (const char* name, API_VariantType valueType, API_PropertyMeasureType measure)
    {
        return AddCustomProperty (propertyGroup, name, valueType, measure);
    }

    // Opens a popup as the elements page does: the page's value goes into the popup's member and
    // comes back however the popup was closed.
    template <class Popup, class Value>
    static void RunWithMember (short resId, Value Popup::*member, Value& value, HostTest::ModalScript script)
    {
        HostTest::ScriptModal (resId, std::move (script));
        Popup* popup = new Popup (ButtonRect);
        popup->*member = value;
        popup->Invoke ();
        value = popup->*member;
        delete popup;
    }

    static API_PropertyDefinition Definition (const API_Guid& guid)
    {
        API_PropertyDefinition definition;
        definition.guid = guid;
        EXPECT_EQ (ACAPI_Property_GetPropertyDefinition (definition), NoError);
        return definition;
    }
};

}  // namespace PopupTest

#endif
