// What lies at a location, for the file and folder objects of the file layer.
#ifndef IO_PATHPROBE_HPP
#define IO_PATHPROBE_HPP

#include "IO/Location.hpp"

namespace IO {

// The file-layer error for a system error number.
GSErrCode ErrnoToError (int error);

// NoError when something exists at the location (isFolder tells what), else the location's own error or
// the system's answer (FileNotFound when nothing is there).
GSErrCode ProbeLocation (const Location& location, bool* isFolder);

}  // namespace IO

#endif
