// The stand-in's model through the host API: what one call writes the next reads.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "ACAPinc.h"
#include "HostTest/Memory.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

namespace {

// Each test starts from a new project and an empty model holding one library part. chair is that
// part's index, and AddObject places objects of it.
class ModelApi : public ::testing::Test {
protected:
    // This runs before every test, so elements, layers, properties and parts from an earlier test
    // are gone.
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ResetModel ();
        AddChairPart ();
    }

    // The part has three parameters the tests compare against: length A of 0.5, the string maker,
    // and names, a 2 by 1 string array holding "L" and "R".
    void AddChairPart ()
    {
        HostTest::LibPartDesc desc;
        desc.name = GS::UniString ("Chair");
        HostTest::ParamDesc width;
        width.name = "A";
        width.type = APIParT_Length;
        width.real = 0.5;
        HostTest::ParamDesc maker;
        maker.name = "maker";
        maker.type = APIParT_CString;
        maker.text = GS::UniString ("Nordwood");
        HostTest::ParamDesc list;
        list.name = "names";
        list.type = APIParT_CString;
        list.isArray = true;
        list.dim1 = 2;
        list.dim2 = 1;
        list.texts = {GS::UniString ("L"), GS::UniString ("R")};
        desc.params = {width, maker, list};
        chair = HostTest::AddLibPart (desc);
    }

    // This places an object of the chair part on the given layer (1 by default), optionally
    // locked, and returns its guid.
    API_Guid AddObject (Int32 layer = 1, bool locked = false)
    {
        HostTest::ElementDesc s;
        s.type = API_ObjectID;
        s.libInd = chair;
        s.layer = layer;
        s.locked = locked;
        return HostTest::AddElement (s);
    }

    // The handle holds a packed array of API_AddParType, so its byte size divided by the record
    // size gives the count. The method returns the first record whose name matches, or nullptr.
    // The pointer goes into the handle and is valid only until the handle is disposed.
    static API_AddParType* FindParam (API_AddParType** params, const char* name)
    {
        size_t n =
            static_cast<size_t> (BMGetHandleSize (reinterpret_cast<GSConstHandle> (params))) / sizeof (API_AddParType);
        for (size_t i = 0; i < n; ++i)
            if (std::strcmp ((*params)[i].name, name) == 0)
                return &(*params)[i];
        return nullptr;
    }

    Int32 chair = 0;
};

TEST_F (ModelApi, ParameterChangeIsReadBackAndStoredAsDifference)
{
    // The live handle count is taken here and compared at the end. That shows every handle
    // returned by GetMemo and GetParams was disposed.
    Int64 handlesBefore = HostTest::LiveHandleCount ();
    API_Guid obj = AddObject ();
    API_ElementMemo memo;
    std::memset (&memo, 0, sizeof memo);
    ASSERT_EQ (ACAPI_Element_GetMemo (obj, &memo, APIMemoMask_AddPars), NoError);
    ASSERT_NE (memo.params, nullptr);
    // There is one record per parameter, 1600 bytes each.
    EXPECT_EQ (BMGetHandleSize (reinterpret_cast<GSConstHandle> (memo.params)), 3 * 1600);
    API_AddParType* a = FindParam (memo.params, "A");
    ASSERT_NE (a, nullptr);
    EXPECT_DOUBLE_EQ (a->value.real, 0.5);
    API_AddParType* names = FindParam (memo.params, "names");
    ASSERT_NE (names, nullptr);
    EXPECT_EQ (names->typeMod, API_ParArray);
    EXPECT_EQ (BMGetHandleSize (names->value.array), 4 * 2);  // "L\0R\0"

    a->value.real = 0.75;
    GS::UniString ("Ekholm").CopyToUStr (FindParam (memo.params, "maker")->value.uStr, API_UAddParStrLen);
    EXPECT_EQ (ACAPI_Element_ChangeMemo (obj, APIMemoMask_AddPars | APIMemoMask_ParamScriptOff, &memo), NoError);
    // Only the two values that now differ from the part's defaults are stored.
    EXPECT_EQ (HostTest::StoredParamCount (obj), 2u);
    ACAPI_DisposeElemMemoHdls (&memo);

    ASSERT_EQ (ACAPI_Element_GetMemo (obj, &memo, APIMemoMask_All), NoError);
    EXPECT_DOUBLE_EQ (FindParam (memo.params, "A")->value.real, 0.75);
    EXPECT_EQ (GS::UniString (FindParam (memo.params, "maker")->value.uStr), GS::UniString ("Ekholm"));
    // Writing the default back leaves no difference stored.
    FindParam (memo.params, "A")->value.real = 0.5;
    EXPECT_EQ (ACAPI_Element_ChangeMemo (obj, APIMemoMask_AddPars, &memo), NoError);
    // Writing 0.5 back to A drops its stored difference, and maker's difference stays.
    EXPECT_EQ (HostTest::StoredParamCount (obj), 1u);
    ACAPI_DisposeElemMemoHdls (&memo);

    // Another object of the part reads the part's defaults, not the values changed in the first one's memo.
    API_Guid other = AddObject ();
    ASSERT_EQ (ACAPI_Element_GetMemo (other, &memo, APIMemoMask_AddPars), NoError);
    EXPECT_DOUBLE_EQ (FindParam (memo.params, "A")->value.real, 0.5);
    EXPECT_EQ (GS::UniString (FindParam (memo.params, "maker")->value.uStr), GS::UniString ("Nordwood"));
    EXPECT_EQ (BMGetHandleSize (FindParam (memo.params, "names")->value.array), 4 * 2);
    ACAPI_DisposeElemMemoHdls (&memo);
    ASSERT_EQ (ACAPI_Element_GetMemo (obj, &memo, APIMemoMask_AddPars), NoError);
    EXPECT_EQ (GS::UniString (FindParam (memo.params, "maker")->value.uStr), GS::UniString ("Ekholm"));
    ACAPI_DisposeElemMemoHdls (&memo);

    // The part's own list keeps its defaults.
    API_AddParType** defaults = nullptr;
    Int32 count = 0;
    ASSERT_EQ (ACAPI_LibraryPart_GetParams (chair, nullptr, nullptr, &count, &defaults), NoError);
    // count is the part's three parameters, and the defaults handle belongs to the caller.
    EXPECT_EQ (count, 3);
    EXPECT_EQ (GS::UniString (FindParam (defaults, "maker")->value.uStr), GS::UniString ("Nordwood"));
    ACAPI_DisposeAddParHdl (&defaults);
    // Every handle taken during the test has been disposed.
    EXPECT_EQ (HostTest::LiveHandleCount (), handlesBefore);
}

TEST_F (ModelApi, FilterBitsAndElementLists)
{
    Int32 hidden = HostTest::AddLayer (GS::UniString ("Hidden"), APILay_Hidden);
    Int32 locked = HostTest::AddLayer (GS::UniString ("Locked"), APILay_Locked);
    HostTest::ElementDesc s;
    s.type = API_WallID;
    API_Guid plain = HostTest::AddElement (s);
    s.layer = hidden;
    API_Guid onHidden = HostTest::AddElement (s);
    s.layer = locked;
    API_Guid onLocked = HostTest::AddElement (s);
    s.layer = 1;
    s.locked = true;
    API_Guid lockedWall = HostTest::AddElement (s);
    s.locked = false;
    s.in3D = false;
    API_Guid not3D = HostTest::AddElement (s);
    s.in3D = true;
    s.owner = 5;
    API_Guid othersWall = HostTest::AddElement (s);
    s.owner = 0;
    // A hotlink node is placed as an instance, and the last wall is marked as belonging to that
    // instance.
    const API_Guid instance = HostTest::PlaceHotlink (HostTest::AddHotlinkNode ("/modules/core.pln"));
    s.hotlinkInstance = instance;
    API_Guid hotlinked = HostTest::AddElement (s);

    struct Case {
        API_Guid guid;
        bool editable, visible, in3D;
    };
    // othersWall is editable outside Teamwork; inside it belongs to member 5. An element of a hotlinked module
    // is changed in the module's file, not here.
    const Case cases[] = {{plain, true, true, true},     {onHidden, true, false, true},
                          {onLocked, false, true, true}, {lockedWall, false, true, true},
                          {not3D, true, true, false},    {othersWall, true, true, true},
                          {hotlinked, false, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ (ACAPI_Element_Filter (c.guid, APIFilt_IsEditable), c.editable);
        EXPECT_EQ (ACAPI_Element_Filter (c.guid, APIFilt_OnVisLayer), c.visible);
        EXPECT_EQ (ACAPI_Element_Filter (c.guid, APIFilt_In3D), c.in3D);
        // Adding the renovation and floor-plan bits to the visibility bit gives the layer's
        // visibility alone for these walls.
        EXPECT_EQ (
            ACAPI_Element_Filter (c.guid, APIFilt_OnVisLayer | APIFilt_IsVisibleByRenovation | APIFilt_FromFloorplan),
            c.visible);
    }
    // A null guid passes no filter, not even the empty mask.
    EXPECT_FALSE (ACAPI_Element_Filter (APINULLGuid, 0));
    EXPECT_TRUE (ACAPI_Element_Filter (instance, APIFilt_IsEditable)) << "the placed hotlink is this project's";

    // With Teamwork on as member 3, an element is editable only when 3 owns it. plain has no owner
    // yet, and othersWall belongs to member 5.
    HostTest::SetTeamwork (true, 3);
    EXPECT_FALSE (ACAPI_Element_Filter (othersWall, APIFilt_IsEditable));
    EXPECT_FALSE (ACAPI_Element_Filter (plain, APIFilt_IsEditable));  // nobody reserved it
    HostTest::SetElementOwner (plain, 3);
    EXPECT_TRUE (ACAPI_Element_Filter (plain, APIFilt_IsEditable));
    // Teamwork is switched off again, so the list below sees the non-Teamwork rules.
    HostTest::SetTeamwork (false, 0);

    // The list appends, in host order; an error leaves it unchanged.
    GS::Array<API_Guid> list;
    list.Push (APINULLGuid);
    ASSERT_EQ (ACAPI_Element_GetElemList (API_WallID, &list, APIFilt_OnVisLayer | APIFilt_IsVisibleByRenovation),
               NoError);
    // Only the wall on the hidden layer is left out. The locked, not-in-3D and hotlinked walls
    // stay, since only visibility was asked for. The null guid pushed first is still at the front.
    GS::Array<API_Guid> expected {APINULLGuid, plain, onLocked, lockedWall, not3D, othersWall, hotlinked};
    EXPECT_EQ (list, expected);
    // Element type 99 is refused, and the list keeps what it already held.
    EXPECT_NE (ACAPI_Element_GetElemList (static_cast<API_ElemTypeID> (99), &list), NoError);
    EXPECT_EQ (list, expected);
}

TEST_F (ModelApi, LockedLayerAndElementRefuseChangesWithTheirCodes)
{
    Int32 locked = HostTest::AddLayer (GS::UniString ("Locked"), APILay_Locked);
    struct Case {
        bool layerLocked, elemLocked;
        GSErrCode expected;
    };
    // When both the layer and the element are locked, the layer's code wins.
    const Case cases[] = {{false, false, NoError},
                          {true, false, APIERR_LAYERLOCKED},
                          {false, true, APIERR_ELEMLOCKED},
                          {true, true, APIERR_LAYERLOCKED}};
    for (const Case& c : cases) {
        API_Guid obj = AddObject (c.layerLocked ? locked : 1, c.elemLocked);
        API_ElementMemo memo;
        std::memset (&memo, 0, sizeof memo);
        ASSERT_EQ (ACAPI_Element_GetMemo (obj, &memo, APIMemoMask_AddPars), NoError);
        FindParam (memo.params, "A")->value.real = 2.0;
        EXPECT_EQ (ACAPI_Element_ChangeMemo (obj, APIMemoMask_AddPars, &memo), c.expected);
        // A refused change stores no difference.
        EXPECT_EQ (HostTest::StoredParamCount (obj), c.expected == NoError ? 1u : 0u);
        GS::Array<API_Guid> one {obj};
        // Deleting is refused with the same code as the change.
        EXPECT_EQ (ACAPI_Element_Delete (one), c.expected);
        ACAPI_DisposeElemMemoHdls (&memo);
    }
    // Unlocking through the grouping tool and the layer's flags lets the change through.
    API_Guid obj = AddObject (locked, true);
    API_Attribute layer;
    std::memset (&layer, 0, sizeof layer);
    layer.header.typeID = API_LayerID;
    layer.header.index = API_AttributeIndex (locked);
    // Get fills the layer from the typeID and index set beforehand.
    ASSERT_EQ (ACAPI_Attribute_Get (&layer), NoError);
    EXPECT_EQ (layer.header.flags, APILay_Locked);
    layer.header.flags = 0;
    ASSERT_EQ (ACAPI_Attribute_Modify (&layer), NoError);
    ASSERT_EQ (ACAPI_Grouping_Tool (GS::Array<API_Guid> {obj}, APITool_Unlock), NoError);
    API_Elem_Head head;
    std::memset (&head, 0, sizeof head);
    head.guid = obj;
    ASSERT_EQ (ACAPI_Element_GetHeader (&head), NoError);
    EXPECT_EQ (head.lockId, 0);
    API_ElementMemo memo;
    std::memset (&memo, 0, sizeof memo);
    ACAPI_Element_GetMemo (obj, &memo, APIMemoMask_AddPars);
    FindParam (memo.params, "A")->value.real = 2.0;
    EXPECT_EQ (ACAPI_Element_ChangeMemo (obj, APIMemoMask_AddPars, &memo), NoError);
    ACAPI_DisposeElemMemoHdls (&memo);
}

TEST_F (ModelApi, PropertiesWriteReadAndDefaults)
{
    API_Guid group = HostTest::AddPropertyGroup (GS::UniString ("LCA"));
    HostTest::PropertyDesc desc;
    desc.group = group;
    desc.name = GS::UniString ("Share");
    desc.valueType = API_PropertyRealValueType;
    // Every element without a value of its own reads this default of 0.25.
    desc.defaultValue.doubleValue = 0.25;
    API_Guid share = HostTest::AddPropertyDefinition (desc);
    API_Guid sys = HostTest::AddClassificationSystem (GS::UniString ("Sys"), GS::UniString ("1"));
    API_Guid furniture =
        HostTest::AddClassificationItem (sys, APINULLGuid, GS::UniString ("F"), GS::UniString ("Furniture"));
    desc.name = GS::UniString ("Furniture only");
    desc.valueType = API_PropertyStringValueType;
    // Availability limits the second definition to elements classified as furniture. desc is
    // reused, so it keeps the first definition's group.
    desc.availability = {furniture};
    API_Guid onlyFurniture = HostTest::AddPropertyDefinition (desc);
    API_Guid a = AddObject (), b = AddObject ();

    API_Property p;
    ASSERT_EQ (ACAPI_Element_GetPropertyValue (a, share, p), NoError);
    EXPECT_EQ (p.status, API_Property_HasValue);
    // a has no value of its own yet, so it reads as default.
    EXPECT_TRUE (p.isDefault);
    EXPECT_DOUBLE_EQ (p.value.singleVariant.variant.doubleValue, 0.25);

    // With isDefault cleared, SetProperty stores 0.8 as a's own value.
    p.isDefault = false;
    p.value.singleVariant.variant.doubleValue = 0.8;
    ASSERT_EQ (ACAPI_Element_SetProperty (a, p), NoError);
    API_Property back;
    ASSERT_EQ (ACAPI_Element_GetPropertyValue (a, share, back), NoError);
    EXPECT_FALSE (back.isDefault);
    EXPECT_DOUBLE_EQ (back.value.singleVariant.variant.doubleValue, 0.8);
    GS::UniString text;
    ACAPI_Property_GetPropertyValueString (back, &text);
    // The value string here carries two decimals, so 0.8 shows as "0.80".
    EXPECT_EQ (text, GS::UniString ("0.80"));
    // A property at its default is shown with its definition's default, whatever its own value holds.
    back.isDefault = true;
    text.Clear ();
    ACAPI_Property_GetPropertyValueString (back, &text);
    EXPECT_EQ (text, GS::UniString ("0.25"));
    // A property whose status is NotAvailable gives an empty string.
    back.status = API_Property_NotAvailable;
    text.Clear ();
    ACAPI_Property_GetPropertyValueString (back, &text);
    EXPECT_TRUE (text.IsEmpty ());

    // A changed default is what elements without their own value read.
    API_PropertyDefinition def;
    def.guid = share;
    ASSERT_EQ (ACAPI_Property_GetPropertyDefinition (def), NoError);
    def.defaultValue.basicValue.singleVariant.variant.doubleValue = 0.5;
    ASSERT_EQ (ACAPI_Property_ChangePropertyDefinition (def), NoError);
    // b has no value of its own and reads the new default 0.5; a keeps its own 0.8.
    ACAPI_Element_GetPropertyValue (b, share, back);
    EXPECT_DOUBLE_EQ (back.value.singleVariant.variant.doubleValue, 0.5);
    ACAPI_Element_GetPropertyValue (a, share, back);
    EXPECT_DOUBLE_EQ (back.value.singleVariant.variant.doubleValue, 0.8);

    // Availability follows the classification; an unavailable definition is refused.
    EXPECT_FALSE (ACAPI_Element_IsPropertyDefinitionAvailable (a, onlyFurniture));
    API_Property q;
    q.definition.guid = onlyFurniture;
    q.isDefault = false;
    EXPECT_NE (ACAPI_Element_SetProperty (a, q), NoError);
    // Reading an unavailable definition fails, yet it still sets status to NotAvailable.
    EXPECT_NE (ACAPI_Element_GetPropertyValue (a, onlyFurniture, q), NoError);
    EXPECT_EQ (q.status, API_Property_NotAvailable);
    // Classifying a as furniture makes the definition available.
    ASSERT_EQ (ACAPI_Element_AddClassificationItem (a, furniture), NoError);
    EXPECT_TRUE (ACAPI_Element_IsPropertyDefinitionAvailable (a, onlyFurniture));

    // Classification systems appear as GUID properties of the classification group.
    API_Property cls;
    ASSERT_EQ (ACAPI_Element_GetPropertyValue (a, sys, cls), NoError);
    EXPECT_EQ (cls.definition.groupGuid, APIPropertyGroup_Classification);
    EXPECT_EQ (cls.value.singleVariant.variant.guidValue, furniture);
    API_ClassificationItem item;
    // b has no item in sys, so the returned item's guid is null.
    ASSERT_EQ (ACAPI_Element_GetClassificationInSystem (b, sys, item), NoError);
    EXPECT_TRUE (IsNullGuid (item.guid));
}

TEST_F (ModelApi, UndoPutsTheModelBackAsItWas)
{
    HostTest::TempFolder folder;
    Int32 locked = HostTest::AddLayer (GS::UniString ("Locked"), APILay_Locked);
    API_Guid obj = AddObject ();
    API_Guid onLocked = AddObject (locked);
    HostTest::PropertyDesc desc;
    desc.group = HostTest::AddPropertyGroup (GS::UniString ("LCA"));
    desc.name = GS::UniString ("Class");
    desc.defaultValue.uniStringValue = GS::UniString ("C");
    API_Guid cls = HostTest::AddPropertyDefinition (desc);
    // The project is saved before the command so it can be compared with a save made after the
    // undo.
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("before.json")));
    // The count of changes made outside undoable commands is reset, so the later check sees only
    // what happened during the command.
    HostTest::ResetChangesOutsideCommands ();

    // Every change in the command forms one undo step: a parameter, a property value, a
    // definition's default, layer flags, an element lock, group suspension, a new hotspot and a
    // deletion. The lambda ignores the codes of its calls.
    GSErrCode result = ACAPI_CallUndoableCommand (GS::UniString (), [&] () -> GSErrCode {
        API_ElementMemo memo;
        std::memset (&memo, 0, sizeof memo);
        ACAPI_Element_GetMemo (obj, &memo, APIMemoMask_AddPars);
        FindParam (memo.params, "A")->value.real = 3.0;
        ACAPI_Element_ChangeMemo (obj, APIMemoMask_AddPars, &memo);
        ACAPI_DisposeElemMemoHdls (&memo);
        API_Property p;
        ACAPI_Element_GetPropertyValue (obj, cls, p);
        p.isDefault = false;
        p.value.singleVariant.variant.uniStringValue = GS::UniString ("A");
        ACAPI_Element_SetProperty (obj, p);
        API_PropertyDefinition d;
        d.guid = cls;
        ACAPI_Property_GetPropertyDefinition (d);
        d.defaultValue.basicValue.singleVariant.variant.uniStringValue = GS::UniString ("B");
        ACAPI_Property_ChangePropertyDefinition (d);
        API_Attribute layer;
        std::memset (&layer, 0, sizeof layer);
        layer.header.typeID = API_LayerID;
        layer.header.index = API_AttributeIndex (locked);
        ACAPI_Attribute_Get (&layer);
        layer.header.flags = 0;
        ACAPI_Attribute_Modify (&layer);
        ACAPI_Grouping_Tool (GS::Array<API_Guid> {onLocked}, APITool_Lock);
        ACAPI_Grouping_Tool (GS::Array<API_Guid> (), APITool_SuspendGroups);
        API_Element hotspot;
        std::memset (&hotspot, 0, sizeof hotspot);
        hotspot.header.type = API_ElemType (API_HotspotID);
        ACAPI_Element_GetDefaults (&hotspot, nullptr);
        hotspot.hotspot.pos = {1, 2};
        ACAPI_Element_Create (&hotspot, nullptr);
        ACAPI_Element_Delete (GS::Array<API_Guid> {obj});
        return NoError;
    });
    EXPECT_EQ (result, NoError);
    EXPECT_EQ (HostTest::ChangesOutsideCommands (), 0);
    EXPECT_EQ (HostTest::UndoStepCount (), 1u);
    EXPECT_FALSE (HostTest::ElementExists (obj));
    EXPECT_TRUE (HostTest::SuspendGroupsOn ());

    // After the undo, the saved project must match the earlier save byte for byte, and group
    // suspension is off again.
    ASSERT_TRUE (HostTest::UndoLastCommand ());
    ASSERT_TRUE (HostTest::SaveProject (folder.File ("after.json")));
    std::ifstream before (folder.File ("before.json")), after (folder.File ("after.json"));
    std::string b ((std::istreambuf_iterator<char> (before)), std::istreambuf_iterator<char> ());
    std::string a ((std::istreambuf_iterator<char> (after)), std::istreambuf_iterator<char> ());
    EXPECT_TRUE (a == b);
    EXPECT_FALSE (HostTest::SuspendGroupsOn ());
    // With the single step undone, nothing is left to undo.
    EXPECT_FALSE (HostTest::UndoLastCommand ());
}

TEST_F (ModelApi, LibraryPartSearchAndSubtypes)
{
    HostTest::LibPartDesc base;
    base.name = GS::UniString ("Base");
    Int32 baseInd = HostTest::AddLibPart (base);
    std::string baseUnID = HostTest::LibPartUnID (baseInd);
    HostTest::LibPartDesc child;
    child.name = GS::UniString ("Child");
    // The ancestor is the base's main GUID, taken from characters 1 to 36 of its unique id, just
    // past the opening brace.
    child.ancestors = {APIGuidFromString (baseUnID.substr (1, 36).c_str ())};
    Int32 childInd = HostTest::AddLibPart (child);
    std::string childUnID = HostTest::LibPartUnID (childInd);
    // 77 characters are two braced GUIDs of 38 each plus the hyphen between them.
    ASSERT_EQ (childUnID.size (), 77u);

    // The main GUID with a null revision finds any revision, in any letter case.
    API_LibPart lp;
    std::memset (&lp, 0, sizeof lp);
    // The key is the child's main GUID with a null revision GUID, all lowercase. The search must
    // still fill in the full, original id.
    std::string key = "{" + childUnID.substr (1, 36) + "}-{00000000-0000-0000-0000-000000000000}";
    for (char& ch : key)
        ch = static_cast<char> (std::tolower (static_cast<unsigned char> (ch)));
    std::strcpy (lp.ownUnID, key.c_str ());
    ASSERT_EQ (ACAPI_LibraryPart_Search (&lp, false, true), NoError);
    EXPECT_EQ (lp.index, childInd);
    EXPECT_EQ (std::string (lp.ownUnID), childUnID);
    // A successful search leaves location for the caller to delete.
    delete lp.location;

    std::memset (&lp, 0, sizeof lp);
    // With ownUnID empty after the memset, the search goes by name.
    GS::UniString ("Base").CopyToUStr (lp.docu_UName, 256);
    ASSERT_EQ (ACAPI_LibraryPart_Search (&lp, false, true), NoError);
    EXPECT_EQ (lp.index, baseInd);
    delete lp.location;
    std::memset (&lp, 0, sizeof lp);
    GS::UniString ("Nothing").CopyToUStr (lp.docu_UName, 256);
    EXPECT_NE (ACAPI_LibraryPart_Search (&lp, false, true), NoError);

    char subtype[128] = {};
    std::strcpy (subtype, baseUnID.c_str ());
    // Child names base as its ancestor by main GUID; the chair part was given no ancestors.
    EXPECT_TRUE (ACAPI_LibraryPart_CheckLibPartSubtypeOfbyMain (childUnID.c_str (), subtype));
    EXPECT_FALSE (ACAPI_LibraryPart_CheckLibPartSubtypeOfbyMain (HostTest::LibPartUnID (chair).c_str (), subtype));

    // The unique id of a placed object is read in the floor plan only.
    HostTest::ElementDesc s;
    s.type = API_ObjectID;
    s.libInd = childInd;
    API_Elem_Head head;
    std::memset (&head, 0, sizeof head);
    head.guid = HostTest::AddElement (s);
    char unID[128];
    HostTest::SetCurrentDatabase (APIDb_SectionID);
    // In the section database this call fails; only the floor plan gives the id.
    EXPECT_NE (ACAPI_LibraryPart_GetElemLibPartUnId (&head, unID), NoError);
    HostTest::SetCurrentDatabase (APIDb_FloorPlanID);
    ASSERT_EQ (ACAPI_LibraryPart_GetElemLibPartUnId (&head, unID), NoError);
    EXPECT_EQ (std::string (unID), childUnID);
}

TEST_F (ModelApi, HotlinksAndProcessWindow)
{
    API_Guid node = HostTest::AddHotlinkNode ("/modules/pod.pln");
    API_Guid i1 = HostTest::PlaceHotlink (node), i2 = HostTest::PlaceHotlink (node);
    API_Guid e1 = AddObject (), e2 = AddObject (), src = AddObject ();
    // Each instance gets one pair with its own element and a shared source, so the table ends with
    // two entries.
    HostTest::AddProxyPair (i1, e1, src);
    HostTest::AddProxyPair (i2, e2, src);
    GS::Array<API_Guid> nodes, instances;
    ACAPI_Hotlink_GetHotlinkNodes (APIHotlink_Module, &nodes);
    ASSERT_EQ (nodes.GetSize (), 1u);
    ACAPI_Hotlink_GetHotlinkInstances (node, &instances);
    ASSERT_EQ (instances.GetSize (), 2u);
    GS::HashTable<API_Guid, API_Guid> table;
    for (const API_Guid& i : instances)
        ACAPI_Hotlink_GetHotlinkProxyElementTable (i, &table);
    EXPECT_EQ (table.GetSize (), 2u);  // pairs of both instances: the table is not cleared
    API_Element inst;
    std::memset (&inst, 0, sizeof inst);
    inst.header.guid = i2;
    ASSERT_EQ (ACAPI_Element_Get (&inst), NoError);
    EXPECT_EQ (inst.hotlink.hotlinkNodeGuid, node);
    API_HotlinkNode hn;
    std::memset (&hn, 0, sizeof hn);
    hn.guid = node;
    ASSERT_EQ (ACAPI_Hotlink_GetHotlinkNode (&hn), NoError);
    ASSERT_NE (hn.sourceLocation, nullptr);
    GS::UniString path;
    // The source location gives back the path the node was added with; the caller deletes it
    // afterwards.
    hn.sourceLocation->ToPath (&path);
    EXPECT_EQ (path, GS::UniString ("/modules/pod.pln"));
    delete hn.sourceLocation;

    // Without a window every call is harmless; with one, the script cancels at the third poll.
    EXPECT_FALSE (ACAPI_ProcessWindow_IsProcessCanceled ());
    // Before a window opens, setting a value still returns NoError.
    EXPECT_EQ (ACAPI_ProcessWindow_SetProcessValue (5), NoError);
    // The script cancels from the third poll on, so polls three and four report a cancel.
    HostTest::ScriptProcessCancelAtPoll (3);
    GS::UniString title ("Export");
    ACAPI_ProcessWindow_InitProcessWindow (&title, 1);
    ACAPI_ProcessWindow_SetNextProcessPhase (&title, 10, true);
    bool canceled[4];
    for (int k = 0; k < 4; ++k) {
        ACAPI_ProcessWindow_SetProcessValue (k + 1);
        canceled[k] = ACAPI_ProcessWindow_IsProcessCanceled ();
    }
    ACAPI_ProcessWindow_CloseProcessWindow ();
    EXPECT_FALSE (canceled[0]);
    EXPECT_FALSE (canceled[1]);
    EXPECT_TRUE (canceled[2]);
    EXPECT_TRUE (canceled[3]);
    auto phases = HostTest::ProcessPhases ();
    ASSERT_EQ (phases.size (), 1u);
    EXPECT_EQ (phases[0].maxValue, 10);
    // One phase is recorded with its maximum of 10 and the four values set inside the window; the
    // 5 set before opening is not among them.
    EXPECT_EQ (phases[0].values, (std::vector<Int32> {1, 2, 3, 4}));
    EXPECT_FALSE (HostTest::ProcessWindowOpen ());
    // The scripted cancel is cleared.
    HostTest::ScriptProcessCancelAtPoll (0);
}

TEST_F (ModelApi, SelectionAndStories)
{
    API_Guid a = AddObject ();
    API_Neig n (a);
    EXPECT_EQ (ACAPI_Selection_Select (GS::Array<API_Neig> {n}, true), NoError);
    API_Neig gone (APIGuidFromString ("11111111-2222-3333-4444-555555555555"));
    // A guid not in the model cannot be selected and fails with the code checked here.
    EXPECT_EQ (ACAPI_Selection_Select (GS::Array<API_Neig> {gone}, true), -7001);
    API_SelectionInfo info;
    GS::Array<API_Neig> sel;
    ASSERT_EQ (ACAPI_Selection_Get (&info, &sel, false, true), NoError);
    ASSERT_EQ (sel.GetSize (), 1u);
    EXPECT_EQ (sel[0].guid, a);
    EXPECT_EQ (info.sel_nElem, 1);
    ACAPI_Selection_DeselectAll ();
    // With a null list, only the info is filled.
    ACAPI_Selection_Get (&info, nullptr, false, true);
    EXPECT_EQ (info.sel_nElem, 0);

    HostTest::SetStories (
        {{-1, -3.0, GS::UniString ("B")}, {0, 0.0, GS::UniString ("G")}, {1, 3.0, GS::UniString ("F")}}, 0, true);
    Int64 handles = HostTest::LiveHandleCount ();
    API_StoryInfo si;
    ASSERT_EQ (ACAPI_ProjectSetting_GetStorySettings (&si), NoError);
    EXPECT_EQ (si.firstStory, -1);
    EXPECT_EQ (si.lastStory, 1);
    EXPECT_TRUE (si.skipNullFloor);
    // data is indexed from 0 while stories run from firstStory, so "F", story 1, sits at index 2.
    EXPECT_EQ (GS::UniString ((*si.data)[2].uName), GS::UniString ("F"));
    // The story data handle belongs to the caller; killing it brings the live count back to what
    // it was.
    BMKillHandle (reinterpret_cast<GSHandle*> (&si.data));
    EXPECT_EQ (HostTest::LiveHandleCount (), handles);
    API_StoryCmdType cmd;
    std::memset (&cmd, 0, sizeof cmd);
    cmd.action = APIStory_GoTo;
    cmd.index = -1;
    EXPECT_EQ (ACAPI_ProjectSetting_ChangeStorySettings (&cmd), NoError);
    EXPECT_EQ (HostTest::CurrentStory (), -1);
    // There is no story 7, so GoTo is refused.
    cmd.index = 7;
    EXPECT_NE (ACAPI_ProjectSetting_ChangeStorySettings (&cmd), NoError);
}

}  // namespace

namespace {

TEST_F (ModelApi, BoxBodyAndUserData)
{
    HostTest::ElementDesc s;
    s.type = API_SlabID;
    // The bounds span 1 by 2 by 3, so the box's volume is 6.
    s.bounds = {1, 1, 0, 2, 3, 3};
    API_Elem_Head head;
    std::memset (&head, 0, sizeof head);
    head.guid = HostTest::AddElement (s);

    // The body is the bounding box: summing A · (B × C) / 6 over the faces' fans gives its volume.
    API_ElemInfo3D info;
    ASSERT_EQ (ACAPI_ModelAccess_Get3DInfo (head, &info), NoError);
    ASSERT_GT (info.fbody, 0);
    API_Component3D c;
    std::memset (&c, 0, sizeof c);
    c.header.typeID = API_BodyID;
    c.header.index = info.fbody;
    ASSERT_EQ (ACAPI_ModelAccess_GetComponent (&c), NoError);
    Int32 nPgon = c.body.nPgon;
    // This reads one vertex of the body by its index.
    auto vertex = [&] (Int32 index) {
        API_Component3D v;
        std::memset (&v, 0, sizeof v);
        v.header.typeID = API_VertID;
        v.header.index = index;
        v.header.bodyIndex = info.fbody;
        ACAPI_ModelAccess_GetComponent (&v);
        return API_Coord3D {v.vert.x, v.vert.y, v.vert.z};
    };
    double volume = 0.0;
    for (Int32 p = 1; p <= nPgon; ++p) {
        Int32** pieces = nullptr;
        ASSERT_EQ (ACAPI_ModelAccess_DecomposePgon (p, &pieces), NoError);
        // These asserts fix the layout the loop relies on: -1 and -4 in the first two entries,
        // then four vertex indices from entry 2.
        ASSERT_EQ ((*pieces)[0], -1);
        ASSERT_EQ ((*pieces)[1], -4);
        API_Coord3D a = vertex ((*pieces)[2]);
        // The quad fans out from its first vertex a into two triangles, (a, v1, v2) and (a, v2,
        // v3).
        for (int k = 1; k + 1 < 4; ++k) {
            API_Coord3D b = vertex ((*pieces)[2 + k]), d = vertex ((*pieces)[3 + k]);
            // det(a, b, d) / 6 is the signed volume of the tetrahedron from the origin to the
            // triangle. Summed over every triangle of a closed, consistently oriented surface, it
            // gives the enclosed volume whatever the origin.
            volume +=
                (a.x * (b.y * d.z - b.z * d.y) - a.y * (b.x * d.z - b.z * d.x) + a.z * (b.x * d.y - b.y * d.x)) / 6.0;
        }
        BMKillHandle (reinterpret_cast<GSHandle*> (&pieces));
    }
    // 1 × 2 × 3 = 6.
    EXPECT_NEAR (volume, 6.0, 1e-9);

    // User data: stored as a copy, refused on a locked layer or element.
    char bytes[] = "abc";
    API_ElementUserData data;
    std::memset (&data, 0, sizeof data);
    data.dataVersion = 3;
    data.platformSign = 28013;
    data.flags = 8;
    // The handle holds the three bytes "abc" without a terminating NUL.
    ASSERT_EQ (BMPtrToHandle (bytes, &data.dataHdl, 3), NoError);
    ASSERT_EQ (ACAPI_Element_SetUserData (&head, &data), NoError);
    // The element keeps its own copy, so the caller's handle is freed right after setting and the
    // data still reads back.
    BMKillHandle (&data.dataHdl);
    API_ElementUserData back;
    std::memset (&back, 0, sizeof back);
    ASSERT_EQ (ACAPI_Element_GetUserData (&head, &back), NoError);
    EXPECT_EQ (back.dataVersion, 3);
    EXPECT_EQ (back.platformSign, 28013);
    ASSERT_EQ (BMGetHandleSize (back.dataHdl), 3);
    EXPECT_EQ (std::string (*back.dataHdl, 3), "abc");
    // With layer 1, where the slab lies, locked, the element refuses the layer code. Unlocking the
    // layer and locking the element gives the element code instead.
    HostTest::SetLayerFlags (1, APILay_Locked);
    EXPECT_EQ (ACAPI_Element_SetUserData (&head, &back), APIERR_LAYERLOCKED);
    HostTest::SetLayerFlags (1, 0);
    HostTest::SetElementLocked (head.guid, true);
    EXPECT_EQ (ACAPI_Element_SetUserData (&head, &back), APIERR_ELEMLOCKED);
    BMKillHandle (&back.dataHdl);
}

}  // namespace
