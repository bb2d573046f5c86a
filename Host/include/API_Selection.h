// Selection, windows, databases and the view.
#ifndef API_SELECTION_H
#define API_SELECTION_H

#include "APIdefs_Base.h"
#include "API_Geometry.h"
#include "API_Elements.h"

enum API_SelTypeID {
    API_SelEmpty = 0,
    API_SelElems = 1,
    API_MarqueePoly = 2,
    API_MarqueeHorBox = 3,
    API_MarqueeRotBox = 4
};

struct API_SelectionInfo {
    API_SelTypeID typeID;
    Int32 sel_nElem;      // selected elements
    Int32 sel_nElemEdit;  // of them editable
    API_Box marquee;
};

// The selection in order (only guid and neigID are meaningful). The whole selection is given whatever
// the partial-selection flag says; onlyEditable drops elements that are not editable.
GSErrCode ACAPI_Selection_Get (API_SelectionInfo* info, GS::Array<API_Neig>* neigs, bool onlyEditable,
                               bool inclPartialSelection = true, Int32 relativePosition = 0);
GSErrCode ACAPI_Selection_DeselectAll ();
// Selects (adds to the selection when add is set, else removes); -7001 when an element does not exist.
GSErrCode ACAPI_Selection_Select (const GS::Array<API_Neig>& neigs, bool add = true);
constexpr GSErrCode APIERR_SELECTION_NOTEXISTS = -7001;

GSErrCode ACAPI_View_ZoomToSelected ();
GSErrCode ACAPI_View_Zoom (const API_Box* box = nullptr, const API_Tranmat* tranmat = nullptr,
                           const void* reserved = nullptr);

// Window types.
enum API_WindowTypeID {
    APIWind_FloorPlanID = 1,
    APIWind_SectionID = 2,
    APIWind_DetailID = 3,
    APIWind_3DModelID = 4,
    APIWind_LayoutID = 5,
    APIWind_DrawingID = 6,
    APIWind_MyTextID = 7,
    APIWind_MyDrawID = 8,
    APIWind_ElevationID = 10,
    APIWind_InteriorElevationID = 11,
    APIWind_WorksheetID = 12
};

struct API_WindowInfo {
    API_WindowTypeID typeID;
    Int32 index;
    API_Guid databaseUnId;
};

GSErrCode ACAPI_Window_GetCurrentWindow (API_WindowInfo* info);
GSErrCode ACAPI_Window_ChangeWindow (const API_WindowInfo* info);

// Database types: 1 floor plan, 2 section, 10 elevation, 11 interior elevation (and the others).
enum API_DatabaseTypeID {
    APIWind_NoDatabase = 0,
    APIDb_FloorPlanID = 1,
    APIDb_SectionID = 2,
    APIDb_DetailID = 3,
    APIDb_3DModelID = 4,
    APIDb_LayoutID = 5,
    APIDb_ElevationID = 10,
    APIDb_InteriorElevationID = 11,
    APIDb_WorksheetID = 12
};

struct API_DatabaseInfo {
    API_DatabaseTypeID typeID;
    Int32 index;
    API_Guid databaseUnId;
    API_Guid linkedElement;  // the section / elevation element of the view; null for the floor plan
};

GSErrCode ACAPI_Database_GetCurrentDatabase (API_DatabaseInfo* info);
// A zeroed record of type 1 switches to the floor plan; a record read before switches back.
GSErrCode ACAPI_Database_ChangeCurrentDatabase (API_DatabaseInfo* info);

#endif
