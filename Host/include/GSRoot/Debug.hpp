// The host's debug output.
#ifndef GSROOT_DEBUG_HPP
#define GSROOT_DEBUG_HPP

void DBPrintf (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
void DBPrint (const char* text);

#endif
