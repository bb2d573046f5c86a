// The host's dialog framework: alerts, file dialogs, the dialog objects (panels, items, events,
// observers), icons, keys and, when present, the C dialog interface. Includes the drawing modules.
#ifndef DG_HPP
#define DG_HPP

#include "GSRoot.hpp"

// Alert kinds (the caller's value is passed on unchanged).
enum DGAlertType : short { DG_ERROR = -1, DG_WARNING = -2, DG_INFORMATION = -3 };

// Shows a modal alert with up to three buttons (an empty text means no such button; an alert
// with no button text offers one default button). Returns the number (1-3) of the button chosen.
short DGAlert (short type, const GS::UniString& title, const GS::UniString& largeText, const GS::UniString& smallText,
               const GS::UniString& button1 = GS::UniString (), const GS::UniString& button2 = GS::UniString (),
               const GS::UniString& button3 = GS::UniString ());

#include "DGFileDialog.hpp"
#include "DGBase.hpp"
#include "DGEvents.hpp"
#include "DGItems.hpp"
#include "DGPanels.hpp"
#if __has_include("DGDialog.h")
#include "DGDialog.h"
#endif
#include "Drawing.hpp"

#endif
