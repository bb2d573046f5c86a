// GDL parameter look-ups and forced element changes over the stand-in's model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BoxPartFixture.hpp"
#include "ZEVUzid.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

namespace {

// One recorded grouping-tool call cut down to the tool and its elements, so whole call lists can
// be compared with EXPECT_EQ against an expected vector.
struct ToolStep {
    API_ToolCmdID tool;
    std::vector<API_Guid> elements;
    // Two steps are equal only when the tool matches and the element lists match in content and
    // order.
    bool operator== (const ToolStep& o) const { return tool == o.tool && elements == o.elements; }
};

// Copies HostTest's recorded grouping-tool calls in recorded order; the record is emptied by
// HostTest::ClearCallRecords, so tests clear it just before the call they check.
std::vector<ToolStep> ToolSteps ()
{
    std::vector<ToolStep> steps;
    for (const HostTest::ToolCall& call : HostTest::GroupingToolCalls ())
        steps.push_back ({call.tool, call.elements});
    return steps;
}

// Returns the lockId read from the element's header, which the tests treat as locked when above
// zero; a failed read is only a non-fatal expectation failure, and whatever lockId the head then
// holds is returned.
short LockOf (const API_Guid& guid)
{
    API_Elem_Head head = {};
    head.guid = guid;
    EXPECT_EQ (ACAPI_Element_GetHeader (&head, 0), NoError);
    return head.lockId;
}

// Fixture for the forced-change tests; boxPart and AddObject come from BoxPartFixture.
class ForcedChangeTest : public BoxPartFixture {
protected:
    // Returns the real value of the element's parameter "A", or -1.0 when the memo has no
    // parameter of that name; the memo handles are disposed on both paths before returning.
    double ParamA (const API_Guid& guid)
    {
        API_ElementMemo memo = {};
        EXPECT_EQ (ACAPI_Element_GetMemo (guid, &memo, APIMemoMask_AddPars), NoError);
        const int i = ZEVUzid::GetParamIndex ("A", memo);
        // GetParamIndex gives -1 for a missing name, and the check keeps that from being used as
        // an index.
        const double value = i >= 0 ? (*memo.params)[i].value.real : -1.0;
        ACAPI_DisposeElemMemoHdls (&memo);
        return value;
    }
};

}  // namespace

// ---- Parameter look-up -------------------------------------------------------------------------------

TEST (ZEVUzidParams, GetParamIndexNeverReadsPastTheHandle)
{
    // Three cleared records and nothing else: the test expects GetParamIndex to scan no further
    // than the records this handle holds.
    API_AddParType** params =
        reinterpret_cast<API_AddParType**> (BMAllocateHandle (3 * sizeof (API_AddParType), ALLOCATE_CLEAR, 0));
    ASSERT_NE (params, nullptr);
    std::strcpy ((*params)[0].name, "Width");
    std::strcpy ((*params)[1].name, "");
    std::memset ((*params)[2].name, 'N', API_NameLen);  // a full name field without a terminating zero
    API_ElementMemo memo = {};
    memo.params = params;

    // Both the memo overload and the bare-handle overload are used; the empty name matches the
    // cleared record 1 exactly, not record 0.
    EXPECT_EQ (ZEVUzid::GetParamIndex ("Width", memo), 0);
    EXPECT_EQ (ZEVUzid::GetParamIndex ("", memo), 1);
    // A query of exactly API_NameLen characters matches the unterminated field, so the comparison
    // has to stop at the field length instead of running on for a terminator.
    EXPECT_EQ (ZEVUzid::GetParamIndex (std::string (API_NameLen, 'N').c_str (), params), 2);
    EXPECT_EQ (ZEVUzid::GetParamIndex ("width", params), -1);  // case matters
    std::strcpy ((*params)[2].name, "Width");
    // With "Width" now in records 0 and 2, the lowest index wins.
    EXPECT_EQ (ZEVUzid::GetParamIndex ("Width", params), 0);  // the first of two

    // The third argument is a record count; 1000 is far beyond the three records, and a missing
    // name still gives -1 without reading past the handle.
    EXPECT_EQ (ZEVUzid::GetParamIndex ("Missing", memo, 1000), -1);  // count beyond the handle
    std::strcpy ((*params)[0].name, "X");
    // After record 0 is renamed the only "Width" is record 2: found with count 1000, missed with
    // count 2 (records 0 and 1 only), and count 0 searches nothing.
    EXPECT_EQ (ZEVUzid::GetParamIndex ("Width", memo, 1000), 2);
    EXPECT_EQ (ZEVUzid::GetParamIndex ("Width", memo, 2), -1);
    EXPECT_EQ (ZEVUzid::GetParamIndex ("X", memo, 0), -1);

    // A memo whose params handle is null gives -1 with or without a count.
    API_ElementMemo empty = {};
    EXPECT_EQ (ZEVUzid::GetParamIndex ("X", empty), -1);
    EXPECT_EQ (ZEVUzid::GetParamIndex ("X", empty, 5), -1);
    // BMKillHandle takes the address of the handle, hence the cast of &params to GSHandle*.
    BMKillHandle (reinterpret_cast<GSHandle*> (&params));
}

TEST_F (ForcedChangeTest, ParameterCountAndActualParameters)
{
    // boxPart has one parameter, while the unknown library-part index 999 gives -1 instead of a
    // count.
    EXPECT_EQ (ZEVUzid::GetParamsNum (boxPart), 1);
    EXPECT_EQ (ZEVUzid::GetParamsNum (999), -1);

    const API_Guid object = AddObject (1, false);
    ASSERT_TRUE (HostTest::SetElementParam (object, "A", 4.0));
    API_AddParType** params = nullptr;
    // GetParameters fills params with the element's actual values and reports true; the test then
    // owns the handle and disposes it with ACAPI_DisposeAddParHdl.
    EXPECT_TRUE (ZEVUzid::GetParameters (object, &params));
    ASSERT_NE (params, nullptr);
    const int i = ZEVUzid::GetParamIndex ("A", params);
    ASSERT_GE (i, 0);
    EXPECT_DOUBLE_EQ ((*params)[i].value.real, 4.0);
    ACAPI_DisposeAddParHdl (&params);
}

TEST_F (ForcedChangeTest, ActualParametersLeaveAnotherCallersSessionOpen)
{
    const API_Guid object = AddObject (1, false);
    ASSERT_TRUE (HostTest::SetElementParam (object, "A", 4.0));
    API_ParamOwnerType owner = {};
    owner.guid = object;
    // The test opens this session itself, playing another caller, and it has to survive the call
    // to ZEVUzid::GetParameters.
    ASSERT_EQ (ACAPI_LibraryPart_OpenParameters (&owner), NoError);

    // Its own open is refused while the other session runs: the memo's values, and the session stays.
    API_AddParType** params = nullptr;
    // false reports that GetParameters could not open its own session; params is still filled from
    // the memo, so "A" still reads 4.0.
    EXPECT_FALSE (ZEVUzid::GetParameters (object, &params));
    ASSERT_NE (params, nullptr);
    EXPECT_DOUBLE_EQ ((*params)[ZEVUzid::GetParamIndex ("A", params)].value.real, 4.0);
    ACAPI_DisposeAddParHdl (&params);

    API_GetParamsType actual = {};
    // Reading actual parameters succeeds only while a session is open, so this proves
    // GetParameters did not close a session it had not opened.
    EXPECT_EQ (ACAPI_LibraryPart_GetActParameters (&actual), NoError) << "the other caller's session was closed";
    ACAPI_DisposeAddParHdl (&actual.params);
    // The session is closed by the one who opened it, the test.
    EXPECT_EQ (ACAPI_LibraryPart_CloseParameters (), NoError);
}

// ---- Forced memo change --------------------------------------------------------------------------------

TEST_F (ForcedChangeTest, ForceChangeParametersLiftsLocksAndRestoresThem)
{
    // Each case sets the layer flags and the element lock before the forced change and expects
    // both exactly as before afterwards.
    struct Case {
        const char* what;
        GSFlags layerFlags;
        bool locked;
    };
    const Case cases[] = {
        {"neither", 0, false},
        {"locked layer", APILay_Locked, false},
        {"locked element", 0, true},
        {"both", APILay_Locked | APILay_Hidden, true},
        {"hidden layer only", APILay_Hidden, false},
        {"other layer bits kept", APILay_Locked | 0x10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        // A fresh layer per case, so flags from one case never carry into the next.
        const Int32 layer = HostTest::AddLayer ("L", c.layerFlags);
        const API_Guid object = AddObject (layer, c.locked);
        // Cleared after setup, so ToolSteps and ParamScriptRuns show only what
        // ForceChangeParameters did.
        HostTest::ClearCallRecords ();

        API_ElementMemo memo = {};
        ASSERT_EQ (ACAPI_Element_GetMemo (object, &memo, APIMemoMask_AddPars), NoError);
        (*memo.params)[ZEVUzid::GetParamIndex ("A", memo)].value.real = 2.5;
        API_Guid guid = object;
        bool layerChanged = false;
        // The mask 0x40000000 and true are passed as given; the change is expected to succeed in
        // every case, and layerChanged tells whether a layer lock had to be lifted.
        EXPECT_TRUE (ZEVUzid::ForceChangeParameters (&guid, &memo, 0x40000000, true, &layerChanged));
        // The memo stays the test's after the call and is disposed here.
        ACAPI_DisposeElemMemoHdls (&memo);

        EXPECT_DOUBLE_EQ (ParamA (object), 2.5);
        EXPECT_EQ (HostTest::LayerFlags (layer), c.layerFlags);
        EXPECT_EQ (LockOf (object) > 0, c.locked);
        // Only the lock bit matters: the hidden-only case leaves layerChanged false, both
        // locked-layer cases set it.
        EXPECT_EQ (layerChanged, (c.layerFlags & APILay_Locked) != 0);
        std::vector<ToolStep> expectedTools;
        // A locked element is expected to be unlocked and then locked again, each call for that
        // element alone; an unlocked element sees no tool call at all.
        if (c.locked)
            expectedTools = {{APITool_Unlock, {object}}, {APITool_Lock, {object}}};
        EXPECT_EQ (ToolSteps (), expectedTools);
        // The parameter script is expected to run exactly once, for the changed object, in every
        // case.
        EXPECT_EQ (HostTest::ParamScriptRuns (), std::vector<API_Guid> {object});
    }
}

TEST_F (ForcedChangeTest, OnlyTheTwoLockErrorsRetry)
{
    // Refused for another reason (no memo) on a locked layer: nothing is lifted.
    const Int32 locked = HostTest::AddLayer ("Locked", APILay_Locked);
    API_Guid object = AddObject (locked, true);
    HostTest::ClearCallRecords ();
    bool layerChanged = false;
    // A null memo fails for a reason other than a lock, so neither the locked layer nor the locked
    // element is lifted and no script runs.
    EXPECT_FALSE (ZEVUzid::ForceChangeMemo (&object, nullptr, APIMemoMask_AddPars, true, &layerChanged));
    EXPECT_FALSE (layerChanged);
    EXPECT_EQ (HostTest::LayerFlags (locked), APILay_Locked);
    EXPECT_TRUE (ToolSteps ().empty ());
    EXPECT_TRUE (HostTest::ParamScriptRuns ().empty ());

    // An element reserved by another member: not a lock error, so no retry either.
    HostTest::SetTeamwork (true, 5);
    const Int32 hidden = HostTest::AddLayer ("Hidden", APILay_Hidden);
    API_Guid reserved = AddObject (hidden, false, 7);
    API_ElementMemo memo = {};
    ASSERT_EQ (ACAPI_Element_GetMemo (reserved, &memo, APIMemoMask_AddPars), NoError);
    HostTest::ClearCallRecords ();
    // The reserved element fails with an error outside the two lock errors, so no layer is lifted
    // and no tool is called.
    EXPECT_FALSE (ZEVUzid::ForceChangeParameters (&reserved, &memo, 0, true, &layerChanged));
    ACAPI_DisposeElemMemoHdls (&memo);
    EXPECT_FALSE (layerChanged);
    EXPECT_EQ (HostTest::LayerFlags (hidden), APILay_Hidden);
    EXPECT_TRUE (ToolSteps ().empty ());
}

// ---- Forced element change, creation and deletion ------------------------------------------------------

TEST_F (ForcedChangeTest, ForceChangeElemMovesALockedElementToAnotherLayer)
{
    // The source layer is locked and hidden and the element is locked too, so the move needs both
    // locks lifted.
    const Int32 locked = HostTest::AddLayer ("Locked", APILay_Locked | APILay_Hidden);
    const Int32 target = HostTest::AddLayer ("Target");
    const API_Guid object = AddObject (locked, true);
    // SetElemLayer does no lock handling, so it is expected to fail on this element.
    EXPECT_NE (ZEVUzid::SetElemLayer (object, target), NoError);  // no lock handling there

    API_Element element = {};
    element.header.guid = object;
    ASSERT_EQ (ACAPI_Element_Get (&element, 0), NoError);
    element.header.layer = target;
    // The mask has every byte of header.layer set and all else zero, so ForceChangeElem changes
    // only the layer.
    API_Element mask;
    std::memset (static_cast<void*> (&mask), 0, sizeof (mask));
    std::memset (static_cast<void*> (&mask.header.layer), 0xFF, sizeof (mask.header.layer));
    HostTest::ClearCallRecords ();
    // No memo and 0 as the last argument; afterwards the element is expected on the target layer,
    // still locked, with the source layer's flags unchanged.
    EXPECT_TRUE (ZEVUzid::ForceChangeElem (&element, &mask, nullptr, 0));

    API_Elem_Head head = {};
    head.guid = object;
    ASSERT_EQ (ACAPI_Element_GetHeader (&head, 0), NoError);
    EXPECT_EQ (head.layer.ToInt32 (), target);
    EXPECT_GT (head.lockId, 0);
    EXPECT_EQ (HostTest::LayerFlags (locked), APILay_Locked | APILay_Hidden);
    // The element is expected to be unlocked and locked again, once each, for itself alone.
    const std::vector<ToolStep> expected = {{APITool_Unlock, {object}}, {APITool_Lock, {object}}};
    EXPECT_EQ (ToolSteps (), expected);

    // Refused while neither the layer nor the element is locked: no retry.
    API_Element plain = {};
    plain.header.guid = AddObject (target, false);
    ASSERT_EQ (ACAPI_Element_Get (&plain, 0), NoError);
    // 999 is no layer of this project, so the change fails without any lock being involved.
    plain.header.layer = 999;
    HostTest::ClearCallRecords ();
    // Without a lock error ForceChangeElem does not retry: no tool call, and the target layer's
    // flags stay 0.
    EXPECT_FALSE (ZEVUzid::ForceChangeElem (&plain, &mask, nullptr, 0));
    EXPECT_TRUE (ToolSteps ().empty ());
    EXPECT_EQ (HostTest::LayerFlags (target), 0u);
}

TEST_F (ForcedChangeTest, ForceCreateElemRunsTheScriptOnlyForACreatedElement)
{
    const Int32 locked = HostTest::AddLayer ("Locked", APILay_Locked);
    API_Element element = {};
    element.header.type = API_ElemType (API_ObjectID);
    element.header.layer = locked;
    element.object.libInd = boxPart;
    HostTest::ClearCallRecords ();
    // Creating on a locked layer is expected to succeed, fill header.guid with the new element,
    // run its parameter script once and leave the layer locked again.
    EXPECT_TRUE (ZEVUzid::ForceCreateElem (&element, nullptr, true));
    EXPECT_TRUE (HostTest::ElementExists (element.header.guid));
    EXPECT_EQ (HostTest::ParamScriptRuns (), std::vector<API_Guid> {element.header.guid});
    EXPECT_EQ (HostTest::LayerFlags (locked), APILay_Locked);

    // Fails on the retry too (unknown library part): no script, the layer is locked again.
    const size_t before = HostTest::ElementCount ();
    API_Element bad = {};
    bad.header.type = API_ElemType (API_ObjectID);
    bad.header.layer = locked;
    // 999 names no library part, so the create fails even after the layer lock is lifted.
    bad.object.libInd = 999;
    HostTest::ClearCallRecords ();
    EXPECT_FALSE (ZEVUzid::ForceCreateElem (&bad, nullptr, true));
    EXPECT_TRUE (HostTest::ParamScriptRuns ().empty ());
    EXPECT_EQ (HostTest::ElementCount (), before);
    EXPECT_EQ (HostTest::LayerFlags (locked), APILay_Locked);
}

TEST_F (ForcedChangeTest, ForceDeleteElemsReportsTheResult)
{
    const Int32 locked = HostTest::AddLayer ("Locked", APILay_Locked | APILay_Hidden);
    GS::Array<API_Guid> elems;
    for (int i = 0; i < 10; ++i)
        elems.Push (AddObject (locked, i % 2 == 0));
    HostTest::ClearCallRecords ();
    // All ten are expected gone, with one Unlock call and no Lock call after the successful
    // delete.
    EXPECT_TRUE (ZEVUzid::ForceDeleteElems (elems, true));
    for (const API_Guid& g : elems)
        EXPECT_FALSE (HostTest::ElementExists (g));
    EXPECT_EQ (HostTest::LayerFlags (locked), APILay_Locked | APILay_Hidden);
    ASSERT_EQ (ToolSteps ().size (), 1u);
    EXPECT_EQ (ToolSteps ()[0].tool, APITool_Unlock);

    // A deletion that fails (one element reserved by another member) is reported, and the
    // elements that were locked before are locked again.
    HostTest::SetTeamwork (true, 5);
    const API_Guid lockedMine = AddObject (locked, true, 5);
    const API_Guid freeMine = AddObject (locked, false, 5);
    const API_Guid theirs = AddObject (locked, false, 7);
    GS::Array<API_Guid> mixed;
    mixed.Push (lockedMine);
    mixed.Push (freeMine);
    mixed.Push (theirs);
    // The whole delete fails because of theirs; lockedMine survives and is locked again, and
    // freeMine, never locked, stays unlocked.
    EXPECT_FALSE (ZEVUzid::ForceDeleteElems (mixed, true));
    EXPECT_TRUE (HostTest::ElementExists (lockedMine));
    EXPECT_GT (LockOf (lockedMine), 0);
    EXPECT_EQ (LockOf (freeMine), 0);
    EXPECT_EQ (HostTest::LayerFlags (locked), APILay_Locked | APILay_Hidden);

    // The single-element form: also locked again when its deletion fails.
    API_Elem_Head head = {};
    head.guid = theirs;
    ASSERT_EQ (ACAPI_Element_GetHeader (&head, 0), NoError);
    // theirs is locked first so the test can see it locked again after its delete fails; the head
    // gets a nonzero lockId to match.
    HostTest::SetElementLocked (theirs, true);
    head.lockId = 1;
    EXPECT_FALSE (ZEVUzid::ForceDeleteElem (&head));
    EXPECT_GT (LockOf (theirs), 0);
    head.guid = lockedMine;
    ASSERT_EQ (ACAPI_Element_GetHeader (&head, 0), NoError);
    // lockedMine is still locked from before, and the single-element delete removes it while the
    // layer flags come back unchanged.
    EXPECT_TRUE (ZEVUzid::ForceDeleteElem (&head));
    EXPECT_FALSE (HostTest::ElementExists (lockedMine));
    EXPECT_EQ (HostTest::LayerFlags (locked), APILay_Locked | APILay_Hidden);
}

// ---- Undo of reported changes --------------------------------------------------------------------------

TEST_F (ForcedChangeTest, UndoOfADragMovesTheElementBack)
{
    HostTest::ElementDesc desc;
    desc.type = API_SlabID;
    desc.bounds = {0, 0, 0, 2, 2, 1};
    const API_Guid slab = HostTest::AddElement (desc);
    API_ActTranPars tran = {};
    tran.typeID = APIEdit_Drag;
    // A drag by 3 along x, -1 along y and 0.5 upwards.
    tran.theDisp = {3.0, -1.0};
    tran.theDispZ = 0.5;
    // Reporting the change first gives the host an earlier state of the slab, which the undo below
    // moves it back to.
    ASSERT_TRUE (HostTest::ReportElementChange (slab, tran));
    API_EditPars edit;
    // TranToEdit turns the transformation into edit parameters so the same drag can be applied
    // with ACAPI_Element_Edit.
    ZEVUzid::TranToEdit (&tran, &edit);
    GS::Array<API_Neig> neigs;
    neigs.Push (API_Neig (slab));
    ASSERT_EQ (ACAPI_Element_Edit (&neigs, edit), NoError);

    API_NotifyElementType event = {};
    event.notifID = APINotifyElement_Edit;
    event.elemHead.guid = slab;
    // The undo is expected to return the slab's guid; the three null arguments are passed as
    // given.
    EXPECT_EQ (ZEVUzid::UndoElemChange (&event, nullptr, nullptr, nullptr), slab);
    API_Elem_Head head = {};
    head.guid = slab;
    API_Box3D box = {};
    // The bounds are the original ones again: xMin 0, yMax 2, zMin 0, not shifted by 3, -1 and
    // 0.5.
    ASSERT_EQ (ACAPI_Element_CalcBounds (&head, &box), NoError);
    EXPECT_DOUBLE_EQ (box.xMin, 0.0);
    EXPECT_DOUBLE_EQ (box.yMax, 2.0);
    EXPECT_DOUBLE_EQ (box.zMin, 0.0);
}

TEST_F (ForcedChangeTest, UndoOfAChangeWithoutEarlierStateLeavesTheElementAlone)
{
    HostTest::ElementDesc desc;
    desc.type = API_ObjectID;
    desc.libInd = boxPart;
    desc.bounds = {1, 1, 0, 2, 2, 1};
    const API_Guid object = HostTest::AddElement (desc);

    // No change was reported for the element, so the host has no earlier state of it.
    for (const Int32 kind : {APINotifyElement_Change, APINotifyElement_Undo_Deleted}) {
        SCOPED_TRACE (kind);
        API_NotifyElementType event = {};
        event.notifID = kind;
        event.elemHead.guid = object;
        event.elemHead.type = API_ElemType (API_ObjectID);
        // The guid comes back even though nothing is restored.
        EXPECT_EQ (ZEVUzid::UndoElemChange (&event, nullptr, nullptr, nullptr), object);

        API_Element element = {};
        element.header.guid = object;
        ASSERT_EQ (ACAPI_Element_Get (&element, 0), NoError);
        EXPECT_EQ (element.object.libInd, boxPart);
        API_Box3D bounds = {};
        ASSERT_EQ (ACAPI_Element_CalcBounds (&element.header, &bounds), NoError);
        EXPECT_DOUBLE_EQ (bounds.xMin, 1.0);
        EXPECT_DOUBLE_EQ (bounds.yMax, 2.0);
        // Nothing is added or deleted: the model still holds the one object.
        EXPECT_EQ (HostTest::ElementCount (), 1u);
    }
}

TEST (ZEVUzidParams, TranToEditAndUndoCounter)
{
    API_ActTranPars tran = {};
    tran.typeID = APIEdit_Rotate;
    tran.theOrigo = {1.0, 2.0};
    // cos 0 and sin 1 make a quarter turn about (1, 2).
    tran.theCosA = 0.0;
    tran.theSinA = 1.0;
    API_EditPars edit;
    ZEVUzid::TranToEdit (&tran, &edit);
    EXPECT_EQ (edit.typeID, APIEdit_Rotate);
    EXPECT_TRUE (edit.withDelete);
    // begC.x 2 and endC.y 3 are each one unit from the origin (1, 2); only these two coordinates
    // are checked.
    EXPECT_DOUBLE_EQ (edit.begC.x, 2.0);
    EXPECT_DOUBLE_EQ (edit.endC.y, 3.0);
    tran.typeID = APIEdit_General;
    ZEVUzid::TranToEdit (&tran, &edit);
    // APIEdit_General comes out as typeID 0, with withDelete still true.
    EXPECT_EQ (edit.typeID, 0u);
    EXPECT_TRUE (edit.withDelete);

    // Closing with no open session gives 0 and leaves undoNum at 0, not below.
    EXPECT_EQ (ZEVUzid::CloseUndoableSession (), 0);
    EXPECT_EQ (ZEVUzid::undoNum, 0);
    ZEVUzid::OpenUndoableSession ("x");
    ZEVUzid::OpenUndoableSession ("y");
    // After two opens the first close gives 1 and the second 0: each close returns how many
    // sessions are still open.
    EXPECT_EQ (ZEVUzid::CloseUndoableSession (), 1);
    EXPECT_EQ (ZEVUzid::CloseUndoableSession (), 0);
}
