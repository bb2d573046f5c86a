// The host's process window (progress and cancel). Every call is harmless when no window is open.
#ifndef API_PROCESS_H
#define API_PROCESS_H

#include "APIdefs_Base.h"

enum API_ProcessControlTypeID { API_MenuCommandEnabled = 0, API_MenuCommandDisabled = 1 };

GSErrCode ACAPI_ProcessWindow_InitProcessWindow (const GS::UniString* title = nullptr, Int32 nPhase = 1,
                                                 API_ProcessControlTypeID controlType = API_MenuCommandEnabled);
GSErrCode ACAPI_ProcessWindow_CloseProcessWindow ();
GSErrCode ACAPI_ProcessWindow_SetNextProcessPhase (const GS::UniString* title, Int32 maxValue, bool showPercent = true);
// Values may exceed the phase's maximum.
GSErrCode ACAPI_ProcessWindow_SetProcessValue (Int32 value);
bool ACAPI_ProcessWindow_IsProcessCanceled ();

#endif
