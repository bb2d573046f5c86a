/*
 * Writes the failure line, filling in fixed text for null arguments.
 */
#include "StepTrace.hpp"

#include "GSRoot.hpp"

void TraceFailedStep (const char* step, const char* what)
{
    DBPrintf ("%s failed: %s\n", step != nullptr ? step : "A step", what != nullptr ? what : "no reason given");
}
