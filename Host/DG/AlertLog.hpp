// Internal state of the stand-in's alerts and reports, shared with the test interface.
#ifndef HOST_DG_ALERTLOG_HPP
#define HOST_DG_ALERTLOG_HPP

#include <deque>
#include <functional>
#include <vector>

#include "HostTest/Alerts.hpp"

namespace HostAlerts {

struct State {
	std::vector<HostTest::AlertRecord> alerts;
	std::deque<short> answers;
	std::function<short (const HostTest::AlertRecord&)> handler;
	std::vector<HostTest::ReportRecord> reports;
	std::function<void (const HostTest::ReportRecord&)> reportListener;
};

State& Get ();

}  // namespace HostAlerts

#endif
