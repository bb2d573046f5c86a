// Library parts and their GDL parameters.
#ifndef API_LIBRARYPARTS_H
#define API_LIBRARYPARTS_H

#include "APIdefs_Base.h"
#include "API_Elements.h"

namespace IO {
class Location;
}

// Kinds of GDL parameters.
enum API_AddParID {
    APIParT_Undefined = 0,
    APIParT_Integer = 1,
    APIParT_Length = 2,
    APIParT_Angle = 3,
    APIParT_RealNum = 4,
    APIParT_LightSw = 5,
    APIParT_ColRGB = 6,
    APIParT_Intens = 7,
    APIParT_LineTyp = 8,
    APIParT_Mater = 9,
    APIParT_FillPat = 10,
    APIParT_PenCol = 11,
    APIParT_CString = 12,
    APIParT_Boolean = 13,
    APIParT_Separator = 14,
    APIParT_Title = 15,
    APIParT_BuildingMaterial = 16,
    APIParT_Profile = 17,
    APIParT_Dictionary = 18
};

// typeMod values.
constexpr short API_ParSimple = 0;
constexpr short API_ParArray = 2;

// flags bits.
constexpr short API_ParFlg_Child = 0x02;
constexpr short API_ParFlg_BoldName = 0x04;
constexpr short API_ParFlg_Fixed = 0x10;
constexpr short API_ParFlg_Hidden = 0x80;

constexpr Int32 API_NameLen = 32;
constexpr Int32 API_UAddParStrLen = 256;
constexpr Int32 API_UAddParDescLen = 256;

// One GDL parameter: exactly 1,600 bytes; a parameter list is a handle of consecutive records.
struct API_AddParType {
    API_AddParID typeID;
    Int32 index;
    short typeMod;  // API_ParSimple or API_ParArray
    short flags;    // API_ParFlg_*
    char name[API_NameLen];
    GS::uchar_t uDescname[API_UAddParDescLen];
    GS::uchar_t valueDescription[API_UAddParStrLen];
    Int32 dim1;  // rows of an array
    Int32 dim2;  // columns of an array
    Int32 filler;
    union {
        double real;                          // single number kinds
        GS::uchar_t uStr[API_UAddParStrLen];  // single text kinds (12, 15)
        GSHandle array;                       // arrays: doubles, or 0-terminated texts one after another
    } value;
    GSHandle arrayDescriptions;  // arrays: one 0-terminated text per cell
};
static_assert (sizeof (API_AddParType) == 1600, "API_AddParType is 1,600 bytes");

// Library part types.
enum API_LibTypeID {
    API_ZombieLibID = 0,
    APILib_SpecID = 1,
    APILib_WindowID = 2,
    APILib_DoorID = 3,
    APILib_ObjectID = 4,
    APILib_LampID = 5,
    APILib_RoomID = 6,
    APILib_PropertyID = 7,
    APILib_LabelID = 8,
    APILib_MacroID = 9
};

constexpr Int32 API_UniqueIDLen = 128;

// A library part; location is allocated by the host and released by the caller.
struct API_LibPart {
    API_LibTypeID typeID;
    Int32 index;                    // 1-based index in the loaded library
    char ownUnID[API_UniqueIDLen];  // "{main}-{revision}", 77 characters
    char parentUnID[API_UniqueIDLen];
    GS::uchar_t docu_UName[256];
    GS::uchar_t file_UName[256];
    IO::Location* location;
    bool isTemplate;
    bool isPlaceable;
};

// Owner of a parameter editing session: a placed element (guid), a library part (libInd)
// or a tool's default (type set, libInd 0).
struct API_ParamOwnerType {
    Int32 libInd;
    API_ElemType type;
    API_Guid guid;
};

struct API_GetParamsType {
    double a;
    double b;
    API_AddParType** params;  // owned by the caller
};

struct API_ChangeParamType {
    Int32 index;
    char name[API_NameLen];
    Int32 ind1;
    Int32 ind2;
    double realValue;
    GS::uchar_t* uStrValue;
};

// Finds a library part by ownUnID (a null revision matches any revision) or by docu_UName.
GSErrCode ACAPI_LibraryPart_Search (API_LibPart* libPart, bool warnIfNotFound = false, bool onlyPlaceable = true);
// Reads the library part named by libPart->index.
GSErrCode ACAPI_LibraryPart_Get (API_LibPart* libPart);
// The part's parameters with their defaults: a new handle owned by the caller.
GSErrCode ACAPI_LibraryPart_GetParams (Int32 libInd, double* a, double* b, Int32* addParNum, API_AddParType*** addPars);
// Frees a parameter list together with each array record's value and description handles.
GSErrCode ACAPI_DisposeAddParHdl (API_AddParType*** addPars);

GSErrCode ACAPI_LibraryPart_OpenParameters (API_ParamOwnerType* owner);
GSErrCode ACAPI_LibraryPart_GetActParameters (API_GetParamsType* params);
GSErrCode ACAPI_LibraryPart_ChangeAParameter (API_ChangeParamType* change);
GSErrCode ACAPI_LibraryPart_CloseParameters ();

// Writes the unique id text of a placed element's library part into unID (128 bytes).
GSErrCode ACAPI_LibraryPart_GetElemLibPartUnId (API_Elem_Head* head, char* unID);
// True when the part named by unID is (or descends from) the part named by the subtype unique id.
bool ACAPI_LibraryPart_CheckLibPartSubtypeOfbyMain (const char* unID, const char* subtypeUnID);

// Runs the element's parameter script.
GSErrCode ACAPI_LibraryManagement_RunGDLParScript (const API_Elem_Head* head, UInt32 mode = 0);

#endif
