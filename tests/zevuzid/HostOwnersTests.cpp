// The owners of host handles: each gives back what it holds on every way out, once, and a moved-from
// owner gives back nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "BoxPartFixture.hpp"
#include "HostOwners.hpp"
#include "ZEVUzid.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

namespace {

// Each test starts with one object, added after BoxPartFixture::SetUp has made the box part.
class HostOwnersTest : public BoxPartFixture {
protected:
    void SetUp () override
    {
        BoxPartFixture::SetUp ();
        object = AddObject ();
    }

    API_Guid object = APINULLGuid;
};

// Tells whether a library-part parameter session is open by whether its actual parameters can be
// read; a returned handle is disposed so the check itself leaks nothing.
bool SessionOpen ()
{
    API_GetParamsType actual = {};
    const bool open = ACAPI_LibraryPart_GetActParameters (&actual) == NoError;
    if (actual.params != nullptr)
        ACAPI_DisposeAddParHdl (&actual.params);
    return open;
}

}  // namespace

TEST_F (HostOwnersTest, HandlesAreGivenBackOnceOnEveryWayOut)
{
    // Live handles are counted before and after each scope, so an owner that fails to give back,
    // or gives back twice, shows as a difference.
    const Int64 before = HostTest::LiveHandleCount ();
    {
        HostOwners::ElemMemo memo;
        ASSERT_EQ (ACAPI_Element_GetMemo (object, memo.Get (), APIMemoMask_AddPars), NoError);
        ASSERT_NE (memo->params, nullptr);
        // The move leaves the source's params null, so only moved gives the memo back.
        HostOwners::ElemMemo moved (std::move (memo));
        EXPECT_EQ (memo->params, nullptr);
        EXPECT_GE (ZEVUzid::GetParamIndex ("A", *moved), 0);

        HostOwners::ParamList params;
        double a = 0.0;
        double b = 0.0;
        Int32 count = 0;
        ASSERT_EQ (ACAPI_LibraryPart_GetParams (boxPart, &a, &b, &count, params.Out ()), NoError);
        EXPECT_EQ (params.RecordCount (), 1);
        // Writing again through Out disposes the list held before.
        ASSERT_EQ (ACAPI_LibraryPart_GetParams (boxPart, &a, &b, &count, params.Out ()), NoError);
        // TakeParams moves the memo's params into a ParamList, so they are given back once, by
        // taken.
        HostOwners::ParamList taken (moved.TakeParams ());
        EXPECT_FALSE (taken.IsEmpty ());

        HostOwners::MemHandle handle (BMAllocateHandle (16, ALLOCATE_CLEAR, 0));
        EXPECT_EQ (handle.Size (), 16);
        HostOwners::MemHandle other;
        // Move assignment leaves handle empty and other holding the 16-byte block.
        other = std::move (handle);
        EXPECT_TRUE (handle.IsEmpty ());
        EXPECT_FALSE (other.IsEmpty ());
        // Inside the scope the owners still hold their handles.
        EXPECT_GT (HostTest::LiveHandleCount (), before);
    }
    EXPECT_EQ (HostTest::LiveHandleCount (), before);

    // An exception between taking and giving back loses nothing either.
    try {
        HostOwners::MemHandle handle (BMAllocateHandle (8, 0, 0));
        HostOwners::ElemMemo memo;
        // The GetMemo result is ignored; whatever the memo holds is given back by its destructor
        // while the exception unwinds.
        ACAPI_Element_GetMemo (object, memo.Get (), APIMemoMask_AddPars);
        throw std::runtime_error ("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ (HostTest::LiveHandleCount (), before);

    // A handle handed over is the caller's.
    GSHandle kept = HostOwners::MemHandle (BMAllocateHandle (8, 0, 0)).Release ();
    EXPECT_EQ (HostTest::LiveHandleCount (), before + 1);
    BMKillHandle (&kept);
}

TEST_F (HostOwnersTest, LocationsOfHostRecordsGoWithTheOwner)
{
    // Under the address sanitizer a location left behind shows as a leak.
    HostOwners::LibPart libPart;
    libPart->index = boxPart;
    ASSERT_EQ (ACAPI_LibraryPart_Get (libPart.Get ()), NoError);
    ASSERT_NE (libPart->location, nullptr);
    // WithoutLocations returns a copy of the record with location null, so the copy shares nothing
    // the owner gives back; the owner keeps its own location.
    const API_LibPart record = libPart.WithoutLocations ();
    EXPECT_EQ (record.location, nullptr);
    EXPECT_EQ (record.index, boxPart);
    HostOwners::LibPart moved (std::move (libPart));
    EXPECT_EQ (libPart->location, nullptr);
    EXPECT_NE (moved->location, nullptr);

    HostOwners::HotlinkNode node;
    node->guid = HostTest::AddHotlinkNode ("/projects/module.pln");
    ASSERT_EQ (ACAPI_Hotlink_GetHotlinkNode (node.Get ()), NoError);
    EXPECT_NE (node->sourceLocation, nullptr);

    HostOwners::ProjectInfo info;
    // The project info owner gives back the locations the project query fills in when it ends.
    ASSERT_EQ (ACAPI_ProjectOperation_Project (info.Get ()), NoError);
}

TEST_F (HostOwnersTest, StorySettingsAndTheFloorPlanSwitchGoWithTheOwner)
{
    // The stories are set before counting, so only the handle taken below is counted.
    HostTest::SetStories ({{0, 0.0, GS::UniString ("Ground")}, {1, 3.0, GS::UniString ("First")}}, 0, false);
    const Int64 before = HostTest::LiveHandleCount ();
    {
        HostOwners::StoryInfo stories;
        ASSERT_EQ (ACAPI_ProjectSetting_GetStorySettings (stories.Get (), 0), NoError);
        ASSERT_NE (stories->data, nullptr);
        HostOwners::StoryInfo moved (std::move (stories));
        EXPECT_EQ (stories->data, nullptr);
        // The story data is one handle, given back once, by moved.
        EXPECT_EQ (HostTest::LiveHandleCount (), before + 1);
    }
    EXPECT_EQ (HostTest::LiveHandleCount (), before);

    // From a section view the owner goes to the floor plan and back, once; in the floor plan it
    // switches nothing.
    HostTest::SetCurrentDatabase (APIDb_SectionID, object);
    const int switches = HostTest::DatabaseSwitchCount ();
    {
        // The outer owner switches to the floor plan; the nested one finds it already current and
        // switches nothing.
        HostOwners::FloorPlanDatabase floorPlan;
        EXPECT_EQ (HostTest::CurrentDatabase (), APIDb_FloorPlanID);
        {
            HostOwners::FloorPlanDatabase nested;
        }
        EXPECT_EQ (HostTest::CurrentDatabase (), APIDb_FloorPlanID);
        // Only the moved-to owner switches back at scope end, so there are two switches in all.
        HostOwners::FloorPlanDatabase moved (std::move (floorPlan));
    }
    EXPECT_EQ (HostTest::CurrentDatabase (), APIDb_SectionID);
    EXPECT_EQ (HostTest::DatabaseSwitchCount (), switches + 2);
}

TEST_F (HostOwnersTest, ParameterSessionClosesOnlyWhatItOpened)
{
    API_ParamOwnerType owner = {};
    owner.guid = object;
    {
        HostOwners::ParamSession first (owner);
        ASSERT_TRUE (first.IsOpen ());
        {
            // A second open is refused while the first runs: its end must not close the first.
            HostOwners::ParamSession second (owner);
            // The refused owner reports IsOpen false, and its end leaves the first session open.
            EXPECT_FALSE (second.IsOpen ());
        }
        EXPECT_TRUE (SessionOpen ());
        // After the move only moved closes the session.
        HostOwners::ParamSession moved (std::move (first));
        EXPECT_TRUE (moved.IsOpen ());
        EXPECT_FALSE (first.IsOpen ());
    }
    EXPECT_FALSE (SessionOpen ());
}

TEST_F (HostOwnersTest, ProcessWindowClosesWithItsOwner)
{
    const int opened = HostTest::ProcessWindowOpenCount ();
    {
        // A default-constructed window opens nothing and so closes nothing.
        HostOwners::ProcessWindow closed;
        EXPECT_FALSE (HostTest::ProcessWindowOpen ());
    }
    EXPECT_EQ (HostTest::ProcessWindowOpenCount (), opened);
    try {
        // A named window opens one process window, closed again as the exception leaves the scope.
        HostOwners::ProcessWindow window (GS::UniString ("Export"));
        EXPECT_TRUE (HostTest::ProcessWindowOpen ());
        throw std::runtime_error ("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE (HostTest::ProcessWindowOpen ());
    EXPECT_EQ (HostTest::ProcessWindowOpenCount (), opened + 1);
}

TEST_F (HostOwnersTest, LiftedLayerAndElementLockRestoreThemselves)
{
    // 0x10 is kept next to the lock and hidden bits to show that lifting touches only those two.
    const GSFlags flags = APILay_Locked | APILay_Hidden | 0x10;
    const Int32 layer = HostTest::AddLayer ("L", flags);
    const Int32 open = HostTest::AddLayer ("Open");
    try {
        HostOwners::LiftedLayer lifted;
        // Lift clears the lock and hidden bits, leaving 0x10, and reports true.
        ASSERT_TRUE (lifted.Lift (API_AttributeIndex (layer)));
        EXPECT_EQ (HostTest::LayerFlags (layer), GSFlags (0x10));
        // After the move only moved restores the flags, which it does while the exception unwinds.
        HostOwners::LiftedLayer moved (std::move (lifted));
        EXPECT_FALSE (lifted.IsLifted ());
        throw std::runtime_error ("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ (HostTest::LayerFlags (layer), flags);
    {
        HostOwners::LiftedLayer nothing;
        // A layer without the lock bit is not lifted, so nothing is restored later either.
        EXPECT_FALSE (nothing.Lift (API_AttributeIndex (open)));  // no lock bit to lift
        EXPECT_FALSE (nothing.IsLifted ());
    }
    EXPECT_EQ (HostTest::LayerFlags (open), GSFlags (0));

    GS::Array<API_Guid> elements;
    elements.Push (object);
    ASSERT_TRUE (HostTest::SetElementLocked (object, true));
    HostTest::ClearCallRecords ();
    {
        // Unlock without Keep: the element is locked again when the owner ends.
        HostOwners::UnlockedElements unlocked;
        unlocked.Unlock (elements);
    }
    {
        HostOwners::UnlockedElements kept;
        kept.Unlock (elements);
        // Keep leaves the elements unlocked when the owner ends.
        kept.Keep ();
    }
    const std::vector<HostTest::ToolCall> calls = HostTest::GroupingToolCalls ();
    // Three calls: Unlock and Lock from the first owner, Unlock alone from the second.
    ASSERT_EQ (calls.size (), 3u);
    EXPECT_EQ (calls[0].tool, APITool_Unlock);
    EXPECT_EQ (calls[1].tool, APITool_Lock);
    EXPECT_EQ (calls[2].tool, APITool_Unlock);
    EXPECT_EQ (calls[1].elements, std::vector<API_Guid> {object});
}
