// A trace on the host's debug output for a step that an exception ended where the add-on goes on without
// it (a palette page that could not be built): the failure is not shown to the user, but it is not lost.
#ifndef STEPTRACE_HPP
#define STEPTRACE_HPP

// Writes "<step> failed: <what>" as one line.
void TraceFailedStep (const char* step, const char* what);

#endif
