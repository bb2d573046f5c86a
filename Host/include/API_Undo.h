// Undoable commands: model changes happen inside one.
#ifndef API_UNDO_H
#define API_UNDO_H

#include <functional>

#include "APIdefs_Base.h"

// Runs the command once, synchronously, as one undo step; gives the command's result.
GSErrCode ACAPI_CallUndoableCommand (const GS::UniString& undoString, const std::function<GSErrCode ()>& command);

#endif
