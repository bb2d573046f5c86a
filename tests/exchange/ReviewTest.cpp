// Faults found on a second reading of the exchange road, each pinned by a case.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ExportFixture.hpp"

using json = nlohmann::ordered_json;
using ExportTest::ExportFixture;

namespace {

class ReviewExport : public ExportFixture {};

// An array parameter holds its cells in a handle: reading it as a single number or text would send the bits
// of that handle. Such a parameter gives no value; the single ones beside it still do.
TEST_F (ReviewExport, ArrayGDLParametersGiveNoValue)
{
	HostTest::ParamDesc texts;
	texts.name = "names";
	texts.type = APIParT_CString;
	texts.isArray = true;
	texts.dim1 = 2;
	texts.dim2 = 1;
	texts.texts = {"Oak", "Ash"};
	HostTest::ParamDesc lengths;
	lengths.name = "sizes";
	lengths.type = APIParT_Length;
	lengths.isArray = true;
	lengths.dim1 = 2;
	lengths.dim2 = 1;
	lengths.reals = {1.5, 2.5};
	HostTest::ParamDesc single;
	single.name = "len";
	single.type = APIParT_Length;
	single.real = 2.0;
	HostTest::LibPartDesc part;
	part.name = "Shelf";
	part.params = {texts, lengths, single};
	const Int32 libInd = HostTest::AddLibPart (part);
	const API_Guid mainGuid = GSGuid2APIGuid (GS::Guid (HostTest::LibPartUnID (libInd).substr (0, 38).c_str ()));
	HostTest::ElementDesc shelf;
	shelf.type = API_ObjectID;
	shelf.libInd = libInd;
	HostTest::AddElement (shelf);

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
	ASSERT_EQ (props.size (), 1u) << props.dump ();
	EXPECT_EQ (props[0]["PropertyID"], "len");
	EXPECT_EQ (props[0]["Value"], json (2.0));
}

}  // namespace
