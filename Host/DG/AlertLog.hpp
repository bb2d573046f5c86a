// Internal state of the stand-in's alerts and reports; the test interface scripts and reads it.
#ifndef HOST_DG_ALERTLOG_HPP
#define HOST_DG_ALERTLOG_HPP

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace HostAlerts {

// One alert as shown by DGAlert; texts in UTF-8.
struct Alert {
    short type = 0;
    std::string title;
    std::string largeText;
    std::string smallText;
    std::string button1;
    std::string button2;
    std::string button3;
    short answer = 0;  // the button number the alert returned
};

// One ACAPI_WriteReport call; shownAsAlert is its "with dialog" flag.
struct Report {
    std::string text;
    bool shownAsAlert = false;
};

struct State {
    std::vector<Alert> alerts;
    std::deque<short> answers;
    std::function<short (const Alert&)> handler;
    std::vector<Report> reports;
    std::function<void (const Report&)> reportListener;
};

State& Get ();

}  // namespace HostAlerts

#endif
