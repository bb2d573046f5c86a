// Undo of a reported change when the host cannot give the element's earlier state.
#include <gtest/gtest.h>

#include "ZEVUzid.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"

TEST (ZEVUzidUndo, ChangeWithoutEarlierStateLeavesTheElementAlone)
{
	HostTest::NewProject ();
	HostTest::ResetModel ();
	HostTest::LibPartDesc box;
	box.name = "Box";
	HostTest::ParamDesc a;
	a.name = "A";
	a.real = 1.0;
	box.params.push_back (a);
	const Int32 boxPart = HostTest::AddLibPart (box);

	HostTest::ElementDesc desc;
	desc.type = API_ObjectID;
	desc.libInd = boxPart;
	desc.bounds = { 1, 1, 0, 2, 2, 1 };
	const API_Guid object = HostTest::AddElement (desc);

	// No change was reported for the element, so the host has no earlier state of it.
	for (const Int32 kind : { APINotifyElement_Change, APINotifyElement_Undo_Deleted }) {
		SCOPED_TRACE (kind);
		API_NotifyElementType event = {};
		event.notifID = kind;
		event.elemHead.guid = object;
		event.elemHead.type = API_ElemType (API_ObjectID);
		EXPECT_EQ (ZEVUzid::UndoElemChange (&event, nullptr, nullptr, nullptr), object);

		API_Element element = {};
		element.header.guid = object;
		ASSERT_EQ (ACAPI_Element_Get (&element, 0), NoError);
		EXPECT_EQ (element.object.libInd, boxPart);
		API_Box3D bounds = {};
		ASSERT_EQ (ACAPI_Element_CalcBounds (&element.header, &bounds), NoError);
		EXPECT_DOUBLE_EQ (bounds.xMin, 1.0);
		EXPECT_DOUBLE_EQ (bounds.yMax, 2.0);
		EXPECT_EQ (HostTest::ElementCount (), 1u);
	}
}
