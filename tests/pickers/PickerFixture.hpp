// Shared set-up of the picker tests: a small model (custom property groups of every value kind, a
// custom group named like a built-in one, project information, two classification systems of the same
// name, library parts placed as object, window, door, skylight and lamp) and the pickers opened the
// way the pages open them, driven by a modal script.
#ifndef PICKER_TESTS_PICKERFIXTURE_HPP
#define PICKER_TESTS_PICKERFIXTURE_HPP

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArchicadPropertyAndGDLPickerDialog.hpp"
#include "ClassificationItemPickerDialog.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/Dialogs.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"
#include "RS.hpp"

namespace PickerTest {

using Picker = ArchicadPropertyAndGDLPickerDialog;
using PickerItem = Picker::ElementPropertyOrGDLItem;

// RunPicker and RunItemPicker both register their scripts under this GUID, and ExpectPopup
// compares the open dialog's GUID with it.
inline const GS::Guid pickerGuid ("33B3484C-471F-4BBF-9022-8169D84B12D8");  // as the host knows the popups

// Item ids of the property picker.
enum PickerItemId : short {
    MappedLine = 1,
    Search = 2,
    // In the tests this list is visible only while the search field holds text, and the tree only
    // while it is empty.
    ResultList = 3,
    Tree = 4,
    TakeButton = 5,
    SecondButton = 6,
    RemoveButton = 7
};

// Converts to std::string so gtest can compare and print it.
inline std::string UTF8 (const GS::UniString& text)
{
    return text.ToUTF8 ();
}

// Builds GS::UniString values from literals.
inline GS::UniString U (const char* text)
{
    return GS::UniString (text);
}

using HostTest::CellText;
using HostTest::FindTreeNode;

// Reads with module argument 0. The expected captions in the tests come from here, while the
// dialogs receive theirs from the core or from the add-on's own module.
inline std::string ResourceText (short list, short item)
{
    return RSGetIndString (list, item, 0).ToUTF8 ();
}

// What the model holds, by name.
struct SmallModel {
    API_Guid olvanterGroup = APINULLGuid;
    API_Guid carbon = APINULLGuid;         // real, area
    API_Guid mass = APINULLGuid;           // real, default measure
    API_Guid thickness = APINULLGuid;      // real, length
    API_Guid volume = APINULLGuid;         // real, volume
    API_Guid slope = APINULLGuid;          // real, angle
    API_Guid layers = APINULLGuid;         // integer
    API_Guid reused = APINULLGuid;         // boolean
    API_Guid supplier = APINULLGuid;       // text
    API_Guid phase = APINULLGuid;          // custom group "Project Info"
    API_Guid projectNumber = APINULLGuid;  // built-in project information
    API_Guid uniclass2015 = APINULLGuid;
    API_Guid uniclass2021 = APINULLGuid;
    // ss > ss20 > ss2010 > ss2010_05 is one chain under the 2015 system; pr is a second root, and
    // a leaf.
    API_Guid ss = APINULLGuid, ss20 = APINULLGuid, ss2010 = APINULLGuid, ss2010_05 = APINULLGuid, pr = APINULLGuid;
    API_Guid ef = APINULLGuid;
    // Library part indices returned by HostTest::AddLibPart, used as libInd when placing elements
    // and by MappedParameter.
    Int32 desk = 0, casement = 0, entrance = 0, roofLight = 0, pendant = 0;
    // Placed elements; they stay null when parts are not placed.
    API_Guid wall = APINULLGuid, desk1 = APINULLGuid, desk2 = APINULLGuid, window = APINULLGuid, door = APINULLGuid,
             skylight = APINULLGuid, lamp = APINULLGuid;
};

// Adds one custom property definition to a group and returns its GUID. Without a measure the
// host's default measure type is used.
inline API_Guid AddProperty (const API_Guid& group, const char* name, API_VariantType type,
                             API_PropertyMeasureType measure = API_PropertyDefaultMeasureType)
{
    HostTest::PropertyDesc desc;
    desc.group = group;
    desc.name = U (name);
    desc.valueType = type;
    desc.measureType = measure;
    return HostTest::AddPropertyDefinition (desc);
}

// The description may be empty; the Desk's "finish" relies on that to test the name fallback.
inline HostTest::ParamDesc Param (const char* name, API_AddParID type, const char* description)
{
    HostTest::ParamDesc desc;
    desc.name = name;
    desc.type = type;
    desc.description = U (description);
    return desc;
}

// A part with one parameter.
inline Int32 AddPart (const char* name, API_LibTypeID type, const HostTest::ParamDesc& param)
{
    HostTest::LibPartDesc desc;
    desc.name = U (name);
    desc.type = type;
    desc.params = {param};
    return HostTest::AddLibPart (desc);
}

// Resets the host model first, so a test that calls it again discards what SetUp built. With
// placeParts false it returns after creating the library parts, leaving them unplaced.
inline SmallModel BuildSmallModel (bool placeParts = true)
{
    HostTest::ResetModel ();
    SmallModel m;
    m.olvanterGroup = HostTest::AddPropertyGroup (U ("Olvanter"));
    // One property per value kind, and for reals one per measure type; the value icon test expects
    // a separate icon for each.
    m.carbon = AddProperty (m.olvanterGroup, "Carbon", API_PropertyRealValueType, API_PropertyAreaMeasureType);
    m.mass = AddProperty (m.olvanterGroup, "Mass", API_PropertyRealValueType);
    m.thickness = AddProperty (m.olvanterGroup, "Thickness", API_PropertyRealValueType, API_PropertyLengthMeasureType);
    m.volume = AddProperty (m.olvanterGroup, "Net Volume", API_PropertyRealValueType, API_PropertyVolumeMeasureType);
    m.slope = AddProperty (m.olvanterGroup, "Slope", API_PropertyRealValueType, API_PropertyAngleMeasureType);
    m.layers = AddProperty (m.olvanterGroup, "Layers", API_PropertyIntegerValueType);
    m.reused = AddProperty (m.olvanterGroup, "Reused", API_PropertyBooleanValueType);
    m.supplier = AddProperty (m.olvanterGroup, "Supplier", API_PropertyStringValueType);
    // A custom group named like the built-in project information group.
    m.phase = AddProperty (HostTest::AddPropertyGroup (U ("Project Info")), "Phase", API_PropertyStringValueType);
    // Goes into the host's own project information group, beside the custom group of the same
    // name.
    m.projectNumber = AddProperty (HostTest::ProjectInfoGroup (), "Project Number", API_PropertyStringValueType);

    // Two systems of the same name; the first has three levels, an item without a name and a root leaf.
    m.uniclass2015 = HostTest::AddClassificationSystem (U ("Uniclass"), U ("2015"));
    // A null parent makes the item a root of its system.
    m.ss = HostTest::AddClassificationItem (m.uniclass2015, APINULLGuid, U ("Ss"), U ("Systems"));
    m.ss20 = HostTest::AddClassificationItem (m.uniclass2015, m.ss, U ("Ss_20"), U ("Structural systems"));
    m.ss2010 = HostTest::AddClassificationItem (m.uniclass2015, m.ss20, U ("Ss_20_10"), U ("Framing"));
    // The empty description leaves only the code as the node text.
    m.ss2010_05 = HostTest::AddClassificationItem (m.uniclass2015, m.ss2010, U ("Ss_20_10_05"), U (""));
    m.pr = HostTest::AddClassificationItem (m.uniclass2015, APINULLGuid, U ("Pr"), U ("Products"));
    // Same system name with another version, so the picker must tell the two systems apart by
    // GUID.
    m.uniclass2021 = HostTest::AddClassificationSystem (U ("Uniclass"), U ("2021"));
    m.ef = HostTest::AddClassificationItem (m.uniclass2021, APINULLGuid, U ("EF"), U ("Elements"));

    HostTest::LibPartDesc desk;
    desk.name = U ("Desk");
    // One parameter per scalar type, so the icon and type checks cover each kind.
    desk.params = {Param ("width", APIParT_Length, "Width"),      Param ("topArea", APIParT_RealNum, "Top Area"),
                   Param ("finish", APIParT_CString, ""),         Param ("legs", APIParT_Integer, "Legs"),
                   Param ("drawer", APIParT_Boolean, "Drawer"),   Param ("tilt", APIParT_Angle, "Tilt"),
                   Param ("share%s", APIParT_RealNum, "Share %s")};
    // dim1 times dim2 (3 × 1 = 3) matches the three reals given.
    HostTest::ParamDesc shelves = Param ("shelfHeights", APIParT_Length, "Shelf Heights");
    shelves.isArray = true;
    shelves.dim1 = 3;
    shelves.dim2 = 1;
    shelves.reals = {0.2, 0.5, 0.8};
    desk.params.push_back (shelves);
    m.desk = HostTest::AddLibPart (desk);

    m.casement = AddPart ("Casement", APILib_WindowID, Param ("sillHeight", APIParT_Length, "Sill Height"));
    m.entrance = AddPart ("Entrance", APILib_DoorID, Param ("leafWidth", APIParT_Length, "Leaf Width"));
    // A window-type part that is placed below as a skylight element.
    m.roofLight = AddPart ("Roof Light", APILib_WindowID, Param ("glazing", APIParT_CString, "Glazing"));
    // Placed below as a lamp; the pickers must leave it out.
    m.pendant = AddPart ("Pendant", APILib_LampID, Param ("power", APIParT_RealNum, "Power"));

    if (!placeParts)
        return m;
    HostTest::ElementDesc wall;
    // A default element description, used as the wall that hosts the window and the door.
    m.wall = HostTest::AddElement (wall);
    HostTest::ElementDesc object;
    object.type = API_ObjectID;
    object.libInd = m.desk;
    // The same description is placed twice, so two objects share one library part.
    m.desk1 = HostTest::AddElement (object);
    m.desk2 = HostTest::AddElement (object);
    HostTest::ElementDesc opening;
    opening.type = API_WindowID;
    opening.libInd = m.casement;
    // The door reuses this description and keeps the wall as its owner.
    opening.ownerElem = m.wall;
    m.window = HostTest::AddElement (opening);
    opening.type = API_DoorID;
    opening.libInd = m.entrance;
    m.door = HostTest::AddElement (opening);
    HostTest::ElementDesc skylight;
    skylight.type = API_SkylightID;
    skylight.libInd = m.roofLight;
    m.skylight = HostTest::AddElement (skylight);
    HostTest::ElementDesc lamp;
    lamp.type = API_LampID;
    lamp.libInd = m.pendant;
    m.lamp = HostTest::AddElement (lamp);
    return m;
}

// What a picker run left for its caller.
struct PickerOutcome {
    // `invoked` is Invoke's return value; `result` is the dialog's result. In the tests that value
    // is 1 after Take, 3 after Remove and 4 after the close box.
    bool invoked = false;
    Int32 result = 0;
    // Read from the dialog even when it was cancelled.
    PickerItem selected;
};

class PickerFixture : public ::testing::Test {
protected:
    // Each test starts from a new project, with no pending scripts and an empty debug log. The GDL
    // tests compare the log, so it must start empty.
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ClearModals ();
        HostTest::ClearDebugLog ();
        model = BuildSmallModel ();
    }

    // A dialog that opened without a script fails the test. Clearing afterwards keeps leftover
    // scripts out of the next test.
    void TearDown () override
    {
        EXPECT_TRUE (HostTest::UnscriptedModals ().empty ());
        HostTest::ClearModals ();
    }

    // The property picker as the pages open it: captions and icons from the core, the opening
    // button's screen rectangle, the mapped items, Invoke; the script drives the open popup.
    PickerOutcome RunPicker (Int16 flags, Picker::Mode::ID mode, std::vector<PickerItem> mapped,
                             const std::function<void (short)>& script,
                             const std::function<void (Picker&)>& prepare = nullptr)
    {
        GS::UniString captions[Picker::CaptionCount];
        DG::Icon icons[Picker::IconCount];
        // Captions and icons come from the core, the same way the production pages fetch them.
        OlvanterLCA::GetPickerIconsAndStrings (captions, icons);
        // Registered before Invoke, which runs the modal and hands the script the dialog id. The
        // reference captures stay valid because Invoke returns before this function does.
        HostTest::ScriptModal (pickerGuid, [&] (short dialog) {
            picker = dialog;
            script (dialog);
        });
        // 457 by 700 is the popup size; OpensBesideTheButtonThatOpenedIt checks it.
        auto dialog = std::make_unique<Picker> (anchor, flags, captions, icons, mode, 457, 700);
        // Copies the std::vector into the GS::Array that SetMappedItems takes.
        GS::Array<PickerItem> mappedItems;
        for (const PickerItem& item : mapped)
            mappedItems.Push (item);
        dialog->SetMappedItems (mappedItems);
        // Runs after the mapped items are set and before Invoke, so filters set here apply when
        // the tree is built.
        if (prepare)
            prepare (*dialog);
        PickerOutcome outcome;
        // Invoke blocks while the script drives the popup; the result and selection are read only
        // after it returns.
        outcome.invoked = dialog->Invoke ();
        outcome.result = dialog->result;
        outcome.selected = dialog->GetSelected ();
        return outcome;
    }

    // The classification item picker as the filter popup and the settings dialog open it.
    bool RunItemPicker (const API_Guid& system, API_Guid& selected, const std::function<void (short)>& script)
    {
        // Registered before Invoke for the same reason as in RunPicker.
        HostTest::ScriptModal (pickerGuid, [&] (short dialog) {
            picker = dialog;
            script (dialog);
        });
        // Caption from string list 32550 and two icons (32601, 32602) from the add-on's own
        // module; 365 by 466 is the popup size.
        auto dialog = std::make_unique<ClassificationItemPickerDialog> (
            anchor, system, RSGetIndString (32550, 10, ACAPI_GetOwnResModule ()),
            DG::Icon (ACAPI_GetOwnResModule (), 32601), DG::Icon (ACAPI_GetOwnResModule (), 32602), 365, 466);
        // The caller's current item is the preselection.
        dialog->selectedItemGuid = selected;
        const bool accepted = dialog->Invoke ();
        // Copies back only on accept, so a cancelled run leaves the caller's GUID as it was.
        if (accepted)
            selected = dialog->selectedItemGuid;
        return accepted;
    }

    // Only the GUID is set; the other fields keep their defaults.
    static PickerItem MappedProperty (const API_Guid& guid)
    {
        PickerItem item;
        item.guid = guid;
        return item;
    }

    // Builds a mapped GDL parameter: the GUID is the part's unique ID without its first character
    // (36 characters), and the name is the parameter's name, not its description.
    static PickerItem MappedParameter (Int32 libInd, const char* name)
    {
        const std::string unID = HostTest::LibPartUnID (libInd);
        PickerItem item;
        item.isGDL = true;
        item.guid = APIGuidFromString (GS::UniString (unID.substr (1, 36).c_str ()));
        item.name = U (name);
        return item;
    }

    // The tree as one line down to a depth: node texts, children in brackets.
    static std::string Outline (short dialog, short tree, int depth = 99, Int32 parent = 0)
    {
        // Every recursive call reads the whole tree again and filters it by parent id.
        const HostTest::TreeInfo info = HostTest::GetTree (dialog, tree);
        std::string text;
        for (const HostTest::NodeInfo& node : info.nodes) {
            if (node.parent != parent)
                continue;
            if (!text.empty ())
                text += ", ";
            text += node.text;
            // A node without children adds nothing, so leaves appear without brackets.
            const std::string children = depth > 1 ? Outline (dialog, tree, depth - 1, node.id) : std::string ();
            if (!children.empty ())
                text += "[" + children + "]";
        }
        return text;
    }

    // Falls back to a default NodeInfo when no node has the id, so callers read default fields
    // rather than failing.
    static HostTest::NodeInfo Node (short dialog, short tree, Int32 id)
    {
        for (const HostTest::NodeInfo& node : HostTest::GetTree (dialog, tree).nodes)
            if (node.id == id)
                return node;
        return HostTest::NodeInfo ();
    }

    // A leaf under a group node (texts may repeat in other groups).
    static Int32 FindLeaf (short dialog, short tree, const std::string& group, const std::string& leaf)
    {
        const HostTest::TreeInfo info = HostTest::GetTree (dialog, tree);
        for (const HostTest::NodeInfo& node : info.nodes) {
            if (node.text != leaf)
                continue;
            for (const HostTest::NodeInfo& parent : info.nodes)
                if (parent.id == node.parent && parent.text == group)
                    return node.id;
        }
        return 0;
    }

    // The popup's frame: popup style, its size, its top left corner on the screen.
    static void ExpectPopup (short dialog, short width, short height, short x, short y)
    {
        const HostTest::DialogInfo info = HostTest::GetDialog (dialog);
        EXPECT_TRUE (info.popupStyle);
        EXPECT_EQ (info.guid, UTF8 (pickerGuid.ToUniString ()));
        EXPECT_EQ (std::make_pair (info.width, info.height), std::make_pair (width, height));
        EXPECT_EQ (std::make_pair (info.x, info.y), std::make_pair (x, y));
    }

    // Returns one column of the result list, top to bottom. Rows are addressed from 1, hence r +
    // 1. In the tests column 2 holds the names, 3 the group and 4 the kind.
    static std::vector<std::string> ListColumn (short dialog, short column)
    {
        std::vector<std::string> texts;
        const HostTest::ListInfo list = HostTest::GetList (dialog, ResultList);
        for (size_t r = 0; r < list.rows.size (); ++r)
            texts.push_back (HostTest::CellText (dialog, ResultList, static_cast<short> (r + 1), column));
        return texts;
    }

    // Rebuilt by SetUp for every test.
    SmallModel model;
    // Id of the last popup a script received; 0 until one runs.
    short picker = 0;
    // Screen rectangle of the button that opens the pickers. The property picker opens at its
    // right and top, the item picker at its left and bottom.
    DG::NativeRect anchor {300, 200, 320, 220};
};

}  // namespace PickerTest

#endif
