// The one trace, on the host's debug output, of a step that failed where the add-on goes on without it: a palette
// page that could not be built, a package that could not be read, a record that could not be stored, a request
// that was not sent. What the user is told (an alert, or nothing) is said elsewhere; this keeps which step it was
// and why, so the failure is not lost. Debug output that is no failure (progress, the addresses requested) is
// written directly.
#ifndef STEPTRACE_HPP
#define STEPTRACE_HPP

// Writes "<step> failed: <what>" as one line; `what` is the exception's text or the reason found.
void TraceFailedStep (const char* step, const char* what);

#endif
