// The upload page's count of missing and new elements against the service double over two uploads: the
// upload replaces the model on the service, so the next upload no longer counts an element the model has lost.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../palette/PaletteFixture.hpp"
#include "HostTest/Model.hpp"

using nlohmann::json;
using namespace PaletteTest;

namespace {

const char* const Kept = "0E000002-0000-4000-8000-000000000001";
const char* const Added = "0E000002-0000-4000-8000-000000000002";
const char* const Lost = "0E000002-0000-4000-8000-0000000000A1";  // on the service, no longer in the model
const short UploadPage = 32326;

class UploadCount : public PaletteFixture {
protected:
    void SetUp () override
    {
        PaletteFixture::SetUp ();
        HostTest::ResetModel ();
        for (const char* guid : {Kept, Added}) {
            HostTest::ElementDesc desc;
            desc.guid = APIGuidFromString (guid);
            HostTest::AddElement (desc);
        }
    }

    // The palette's seed, with sub-project "Wing A" holding a model of the kept and the lost element, each
    // with a value of the service's.
    void StartServiceWithModel ()
    {
        json seed = json::parse (PaletteSeed ());
        json resources = json::array ();
        for (const char* id : {Kept, Lost})
            resources.push_back ({{"ProductionResourceID", id},
                                  {"SecondaryID", ""},
                                  {"ObjectType", 1},
                                  {"Properties", json::array ({{{"PropertyID", "CARBON-CLASS"}, {"Value", "A"}}})}});
        for (json& sub : seed["projects"][0]["subProjects"])
            if (sub["id"] == "S1")
                sub["package"] = {{"CreateDate", "2026-01-01T00:00:00.0"},
                                  {"Name", "Wing A"},
                                  {"PropertyMappings", json::array ()},
                                  {"Project",
                                   {{"ProjectID", "S1"},
                                    {"ProjectNo", "2024-01"},
                                    {"ProjectName", "School"},
                                    {"GroupSecondary", "Wing A"},
                                    {"ProjectProperties", json::array ()}}},
                                  {"ProductionResources", resources}};
        OlvService::ServiceDouble::Options options;
        options.seedJson = seed.dump ();
        options.caFile = folder.File ("service-ca.pem");
        service = std::make_unique<OlvService::ServiceDouble> (options);
        std::string error;
        ASSERT_TRUE (service->Start (&error)) << error;
        WriteFile ("OlvanterLCA.cfg",
                   "ServerAddress " + service->BaseURL () + "\nCAFile \"" + service->CAFile () + "\"\n");
    }

    // Clicks the upload button with the given answers; the large text of the count question.
    std::string Upload (std::initializer_list<short> answers)
    {
        HostTest::ClearAlerts ();
        HostTest::ScriptAlertAnswers (answers);
        EXPECT_TRUE (HostTest::Click (HostTest::FindDialog (UploadPage), 6));
        const std::vector<HostTest::AlertRecord> alerts = HostTest::AlertLog ();
        // The question on the uploaded model comes first, then the count.
        return alerts.size () >= 2 ? alerts[1].largeText : std::string ();
    }

    static std::string CountText (int missing, int added)
    {
        return ResourceText (32550, 47) + "\n" + std::to_string (missing) + " " +
               ResourceText (32550, missing == 1 ? 38 : 37) + std::to_string (added) + " " +
               ResourceText (32550, added == 1 ? 46 : 39);
    }
};

TEST_F (UploadCount, TheNextUploadCountsOnlyWhatTheUploadedModelHolds)
{
    StartServiceWithModel ();
    StartAddOn ();
    OpenFromMenu ();
    LogInByKeyboard ();
    ASSERT_TRUE (HostTest::ChoosePopupEntry (chooser, 3, Entry (chooser, 3, "School"))) << Dump ();
    ASSERT_TRUE (HostTest::ChoosePopupEntry (chooser, 7, Entry (chooser, 7, "Wing A"))) << Dump ();

    // The service holds the lost element; the model has a new one.
    EXPECT_EQ (Upload ({1, 1, 1}), CountText (1, 1));
    ASSERT_EQ (service->Uploads ("S1").size (), 1u);

    // The service now holds the model as uploaded: the lost element is gone, the kept one has the service's
    // value again, and the new one still brings none (nothing of it is mapped).
    EXPECT_EQ (Upload ({1, 2}), CountText (0, 1));
    EXPECT_EQ (service->Uploads ("S1").size (), 1u);
}

}  // namespace
