#include "HostTest/Alerts.hpp"

#include "DG/AlertLog.hpp"

namespace HostTest {

void ScriptAlertAnswers (std::initializer_list<short> answers)
{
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
	HostAlerts::Get ().handler = std::move (handler);
}

std::vector<AlertRecord> AlertLog ()
{
	return HostAlerts::Get ().alerts;
}

void ClearAlerts ()
{
	HostAlerts::Get ().alerts.clear ();
	HostAlerts::Get ().answers.clear ();
}

std::vector<ReportRecord> ReportLog ()
{
	return HostAlerts::Get ().reports;
}

void ClearReports ()
{
	HostAlerts::Get ().reports.clear ();
}

void SetReportListener (std::function<void (const ReportRecord&)> listener)
{
	HostAlerts::Get ().reportListener = std::move (listener);
}

}  // namespace HostTest
