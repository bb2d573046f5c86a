// Set-up shared by the writer and upload tests: a fresh project and model, a work folder, a core object
// with a selected sub-project.
#ifndef EXCHANGE_TESTS_EXPORTFIXTURE_HPP
#define EXCHANGE_TESTS_EXPORTFIXTURE_HPP

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HostTest/Alerts.hpp"
#include "HostTest/Clock.hpp"
#include "HostTest/Debug.hpp"
#include "HostTest/Model.hpp"
#include "HostTest/Project.hpp"
#include "OlvanterLCA.hpp"

namespace ExportTest {

// Each test gets a fresh project, model and alert list and its own temporary work folder, so a
// file or mapping left by one test never reaches the next.
class ExportFixture : public ::testing::Test {
protected:
    // The four project fields set here are the values the project section of an exported document
    // is expected to echo. Tests that need other values overwrite them after SetUp.
    void SetUp () override
    {
        HostTest::NewProject ();
        HostTest::ResetModel ();
        HostTest::ClearAlerts ();
        // Poll 0 is the state CancelWritesNothingButDuplicatesStayRemoved returns to after its
        // scripted cancels, so each test starts from it.
        HostTest::ScriptProcessCancelAtPoll (0);
        // The assignment stores the created folder's path in work, which every helper below joins
        // file names onto.
        HostTest::SetWorkFilesFolder (work = folder.MakeFolder ("work"));
        core.projectData.selectedSubProjectId = "SUB-1";
        core.projectData.selectedProjectNo = "2024-01";
        core.projectData.selectedProjectName = "School";
        core.projectData.selectedSubProjectName = "Wing A";
    }

    IO::Location WorkLocation (const std::string& name) const { return IO::Location ((work + "/" + name).c_str ()); }

    // The file is read in binary so its bytes are compared exactly as written. A missing file
    // gives an empty string.
    std::string RawText (const std::string& name = "package.json") const
    {
        std::ifstream in (work + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf ();
        return text.str ();
    }

    void WriteWorkFile (const std::string& name, const std::string& bytes) const
    {
        std::ofstream out (work + "/" + name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // Parsing with exceptions off turns a malformed package into a discarded value, so the
    // caller's is_object check fails instead of the test throwing.
    nlohmann::ordered_json Export (OlvanterLCA::UploadType::ID type)
    {
        EXPECT_TRUE (core.CreateProjectJSON (WorkLocation ("package.json"), type));
        return nlohmann::ordered_json::parse (RawText (), nullptr, false);
    }

    HostTest::TempFolder folder;
    std::string work;
    OlvanterLCA core;
};

}  // namespace ExportTest

#endif
