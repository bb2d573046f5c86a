// Guards that change a limit of the add-on's service requests for one test and put it back afterwards, so
// that a test reaches a limit with a small body or a short stall instead of real size and real time.
#ifndef CORE_TESTS_TRANSFERLIMITS_HPP
#define CORE_TESTS_TRANSFERLIMITS_HPP

#include <cstddef>

#include "OlvanterLCA_Request.hpp"
#include "UcURL.hpp"

namespace CoreTest {

class ScopedStallLimits {
public:
    explicit ScopedStallLimits (const OlvanterServiceRequest::StallLimits& limits)
        : saved (OlvanterServiceRequest::GetStallLimits ())
    {
        OlvanterServiceRequest::SetStallLimitsForTesting (limits);
    }
    ~ScopedStallLimits () { OlvanterServiceRequest::SetStallLimitsForTesting (saved); }
    ScopedStallLimits (const ScopedStallLimits&) = delete;
    ScopedStallLimits& operator= (const ScopedStallLimits&) = delete;

private:
    OlvanterServiceRequest::StallLimits saved;
};

// Limits under which a request that stops moving ends within a second or two: the shortest time libcurl
// takes, and a rate that the few bytes a request has just sent do not keep it above.
inline OlvanterServiceRequest::StallLimits QuickStallLimits ()
{
    OlvanterServiceRequest::StallLimits limits;
    limits.connectSeconds = 5;
    limits.lowSpeedSeconds = 1;
    limits.lowSpeedBytes = 1024 * 1024;
    return limits;
}

class ScopedReplyCap {
public:
    explicit ScopedReplyCap (size_t bytes) : saved (UcURL::ReplyCap ()) { UcURL::SetReplyCapForTesting (bytes); }
    ~ScopedReplyCap () { UcURL::SetReplyCapForTesting (saved); }
    ScopedReplyCap (const ScopedReplyCap&) = delete;
    ScopedReplyCap& operator= (const ScopedReplyCap&) = delete;

private:
    size_t saved;
};

}  // namespace CoreTest

#endif
