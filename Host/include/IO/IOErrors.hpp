// Error codes of the file layer. Every code keeps its two lowest bits clear, so that callers which
// compare a status after clearing those bits never mistake another error for "cannot be found".
#ifndef IO_IOERRORS_HPP
#define IO_IOERRORS_HPP

#include "GSRoot/Types.hpp"

namespace IO {

constexpr GSErrCode FileNotFound = static_cast<GSErrCode> (0x81010100u);      // no such file or folder
constexpr GSErrCode AccessDenied = static_cast<GSErrCode> (0x81010104u);      // permission refused
constexpr GSErrCode EndOfFile = static_cast<GSErrCode> (0x81010108u);         // fewer bytes than asked for
constexpr GSErrCode NotOpen = static_cast<GSErrCode> (0x8101010Cu);           // the file is not open (in this mode)
constexpr GSErrCode BadName = static_cast<GSErrCode> (0x81010110u);           // refused path component
constexpr GSErrCode BadLocation = static_cast<GSErrCode> (0x81010114u);       // empty or invalid location
constexpr GSErrCode IsFolder = static_cast<GSErrCode> (0x81010118u);          // a folder where a file was expected
constexpr GSErrCode NotFolder = static_cast<GSErrCode> (0x8101011Cu);         // a file where a folder was expected
constexpr GSErrCode WriteFailed = static_cast<GSErrCode> (0x81010120u);       // short or failed write
constexpr GSErrCode ReadFailed = static_cast<GSErrCode> (0x81010124u);        // failed read
constexpr GSErrCode CloseFailed = static_cast<GSErrCode> (0x81010128u);       // the system refused the close
constexpr GSErrCode GeneralFileError = static_cast<GSErrCode> (0x8101012Cu);  // any other system error

}  // namespace IO

#endif
