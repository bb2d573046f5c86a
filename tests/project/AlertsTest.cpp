// Alerts answer by script (first button by default) and are logged; reports are logged.
#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "DG.hpp"
#include "HostTest/Alerts.hpp"

namespace {

TEST (Alerts, AnsweredByScriptThenFirstButton)
{
    HostTest::ClearAlerts ();
    HostTest::ScriptAlertAnswers ({2, 3});
    // The script holds two answers and each call takes the next one in order, so this call returns
    // 2 whichever button it has.
    EXPECT_EQ (DGAlert (DG_ERROR, "Title", "Large", "", "OK", "Stop"), 2);
    EXPECT_EQ (DGAlert (DG_INFORMATION, "T",
                        GS::UniString ("Gr\xC3\xBC\xC3\x9F"
                                       "e",
                                       CC_UTF8),
                        "small", "A", "B", "C"),
               3);
    // The script ran out after two calls, so the alert falls back to its first button and returns
    // 1.
    EXPECT_EQ (DGAlert (-1, "T", "L", "S", "OK"), 1);
    EXPECT_EQ (HostTest::PendingAlertAnswers (), 0u);

    const std::vector<HostTest::AlertRecord> log = HostTest::AlertLog ();
    ASSERT_EQ (log.size (), 3u);
    // The log keeps the type as a number: the DG_ERROR call is recorded as -1 and the
    // DG_INFORMATION call as -3, the same form the third call passes directly.
    EXPECT_EQ (log[0].type, -1);
    EXPECT_EQ (log[0].title, "Title");
    EXPECT_EQ (log[0].largeText, "Large");
    EXPECT_EQ (log[0].smallText, "");
    EXPECT_EQ (log[0].button1, "OK");
    EXPECT_EQ (log[0].button2, "Stop");
    EXPECT_EQ (log[0].button3, "");
    EXPECT_EQ (log[0].answer, 2);
    EXPECT_EQ (log[1].type, -3);
    // The UniString built from UTF-8 is logged back as the same UTF-8 bytes, so non-ASCII text
    // survives the round trip.
    EXPECT_EQ (log[1].largeText, "Gr\xC3\xBC\xC3\x9F"
                                 "e");
    EXPECT_EQ (log[1].button3, "C");
    EXPECT_EQ (log[2].answer, 1);

    HostTest::ClearAlerts ();
    EXPECT_TRUE (HostTest::AlertLog ().empty ());
}

TEST (Alerts, HandlerDecidesWhenSet)
{
    HostTest::ClearAlerts ();
    HostTest::ScriptAlertAnswers ({3});
    HostTest::SetAlertHandler (
        [] (const HostTest::AlertRecord& a) { return static_cast<short> (a.title == "second" ? 2 : 1); });
    EXPECT_EQ (DGAlert (-1, "first", "", ""), 1);
    EXPECT_EQ (DGAlert (-1, "second", "", ""), 2);
    HostTest::SetAlertHandler (nullptr);
    EXPECT_EQ (DGAlert (-1, "third", "", ""), 3);  // the script is used again
    HostTest::ClearAlerts ();
}

// Reports are stored exactly as given, together with whether they were shown as an alert, and a
// listener sees each one as it is written.
TEST (Reports, WrittenAsGivenAndLogged)
{
    HostTest::ClearReports ();
    std::vector<std::string> seen;
    HostTest::SetReportListener ([&] (const HostTest::ReportRecord& r) { seen.push_back (r.text); });
    EXPECT_EQ (ACAPI_WriteReport ("The element cannot be found, please refresh the list!", true), NoError);
    EXPECT_EQ (ACAPI_WriteReport ("100% done %s %n", false), NoError);  // not a format
    HostTest::SetReportListener (nullptr);

    const std::vector<HostTest::ReportRecord> log = HostTest::ReportLog ();
    ASSERT_EQ (log.size (), 2u);
    EXPECT_EQ (log[0].text, "The element cannot be found, please refresh the list!");
    EXPECT_TRUE (log[0].shownAsAlert);
    EXPECT_EQ (log[1].text, "100% done %s %n");
    EXPECT_FALSE (log[1].shownAsAlert);
    EXPECT_EQ (seen.size (), 2u);
    HostTest::ClearReports ();
}

}  // namespace
