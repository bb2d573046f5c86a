// The host API: every record and function the add-on may call. One header per area.
#ifndef ACAPINC_H
#define ACAPINC_H

#include "APIdefs_Base.h"
// area headers (one line each):
#include "API_Geometry.h"
#include "API_Attributes.h"
#include "API_Elements.h"
#include "API_LibraryParts.h"
#include "API_Properties.h"
#include "API_Classification.h"
#include "API_Stories.h"
#include "API_Hotlinks.h"
#include "API_Selection.h"
#include "API_Teamwork.h"
#include "API_Undo.h"
#include "API_Process.h"
#include "API_Environment.h"
#include "API_Project.h"
#include "API_AddOn.h"
#include "API_RecordExtras.h"

#endif
