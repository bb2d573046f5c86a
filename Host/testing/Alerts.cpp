/*
 * Connects the test interface to the host's alert state from HostAlerts::Get (): the answers
 * queued for coming alerts, the logs of alerts shown and reports made, an alert handler and a
 * report listener. Host records are copied field by field into the test's AlertRecord and
 * ReportRecord. A function given by a test is wrapped, so each host record is converted before the
 * call.
 */
#include "HostTest/Alerts.hpp"

#include "DG/AlertLog.hpp"

namespace HostTest {

namespace {

AlertRecord ToRecord (const HostAlerts::Alert& alert)
{
    AlertRecord record;
    record.type = alert.type;
    record.title = alert.title;
    record.largeText = alert.largeText;
    record.smallText = alert.smallText;
    record.button1 = alert.button1;
    record.button2 = alert.button2;
    record.button3 = alert.button3;
    record.answer = alert.answer;
    return record;
}

ReportRecord ToRecord (const HostAlerts::Report& report)
{
    ReportRecord record;
    record.text = report.text;
    record.shownAsAlert = report.shownAsAlert;
    return record;
}

template <class Record, class Item>
std::vector<Record> ToRecords (const std::vector<Item>& items)
{
    std::vector<Record> records;
    for (const Item& item : items)
        records.push_back (ToRecord (item));
    return records;
}

}  // namespace

void ScriptAlertAnswers (std::initializer_list<short> answers)
{
    // Replaces any answers still queued. PushAlertAnswer appends one instead.
    HostAlerts::Get ().answers.assign (answers.begin (), answers.end ());
}

void PushAlertAnswer (short answer)
{
    HostAlerts::Get ().answers.push_back (answer);
}

size_t PendingAlertAnswers ()
{
    return HostAlerts::Get ().answers.size ();
}

void SetAlertHandler (std::function<short (const AlertRecord&)> handler)
{
    // An empty function empties the slot rather than being wrapped, so the slot never holds a
    // wrapper whose call would throw std::bad_function_call.
    if (!handler) {
        HostAlerts::Get ().handler = nullptr;
        return;
    }
    HostAlerts::Get ().handler = [handler = std::move (handler)] (const HostAlerts::Alert& alert) {
        return handler (ToRecord (alert));
    };
}

std::vector<AlertRecord> AlertLog ()
{
    return ToRecords<AlertRecord> (HostAlerts::Get ().alerts);
}

void ClearAlerts ()
{
    HostAlerts::Get ().alerts.clear ();
    // Queued answers are dropped too, so answers a test did not use cannot answer a later test's
    // alerts.
    HostAlerts::Get ().answers.clear ();
}

std::vector<ReportRecord> ReportLog ()
{
    return ToRecords<ReportRecord> (HostAlerts::Get ().reports);
}

void ClearReports ()
{
    HostAlerts::Get ().reports.clear ();
}

void SetReportListener (std::function<void (const ReportRecord&)> listener)
{
    if (!listener) {
        HostAlerts::Get ().reportListener = nullptr;
        return;
    }
    HostAlerts::Get ().reportListener = [listener = std::move (listener)] (const HostAlerts::Report& report) {
        listener (ToRecord (report));
    };
}

}  // namespace HostTest
