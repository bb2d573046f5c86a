// Test interface: what alerts and reports the add-on showed, and how they are answered.
#ifndef HOSTTEST_ALERTS_HPP
#define HOSTTEST_ALERTS_HPP

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace HostTest {

// One alert as shown by DGAlert; texts in UTF-8.
struct AlertRecord {
    short type = 0;
    std::string title;
    std::string largeText;
    std::string smallText;
    std::string button1;
    std::string button2;
    std::string button3;
    short answer = 0;  // the button number the alert returned
};

// Answers for the coming alerts, used in order; once they run out every alert answers 1.
void ScriptAlertAnswers (std::initializer_list<short> answers);
void PushAlertAnswer (short answer);
size_t PendingAlertAnswers ();

// A handler decides instead of the script (the runner uses it to print and ask). Passing an
// empty function removes it.
void SetAlertHandler (std::function<short (const AlertRecord&)> handler);

// Every alert shown since the last ClearAlerts, oldest first.
std::vector<AlertRecord> AlertLog ();
// Clears the log and the scripted answers.
void ClearAlerts ();

// One ACAPI_WriteReport call; shownAsAlert is its "with dialog" flag.
struct ReportRecord {
    std::string text;
    bool shownAsAlert = false;
};
std::vector<ReportRecord> ReportLog ();
void ClearReports ();
// Called for every report as it is written (the runner prints them).
void SetReportListener (std::function<void (const ReportRecord&)> listener);

}  // namespace HostTest

#endif
