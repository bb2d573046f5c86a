// ZEVUzid: helper functions over the host API: model element queries, GDL parameters,
// forced element changes, stories, project information, and small text and number helpers.
// None of them raises or alerts (except InfoAlert, whose job it is): they return the host's
// error code, -1 for "not found", an empty text, a null GUID or false.
//
// Functions that write into a caller's char buffer take the buffer's capacity (in bytes, or in
// UTF-16 units for the Unicode form) right after the buffer; they never write past it and always
// terminate the text when the capacity is at least 1. A text that does not fit is cut.
#ifndef ZEVUZID_HPP
#define ZEVUZID_HPP

#include <cstddef>
#include <string>

#include "ACAPinc.h"
#include "GSRoot/PagedArray.hpp"
#include "TypVektor.hpp"

namespace ZEVUzid {

// ---- Model element queries ---------------------------------------------------------------------

// Appends the GUIDs of the model's 3D elements that pass the filter bits, type by type in
// ascending type order. Openings and placed objects are kept only when their owner passes too;
// objects of the excluded subtype are dropped.
void GetModelElementList (GS::Array<API_Guid>& list, bool mainOnly, short filterBits);

bool IsMainElement (API_ElemTypeID type);
bool Is3DElement (API_ElemTypeID type);
bool HasParameters (API_ElemTypeID type);
int GetLibType (API_ElemTypeID type);
int GetDefaultDrawIndex (API_ElemTypeID type);
GS::UniString ElemType_To_ElemName (API_ElemTypeID const& type);
API_NeigID ElemType_To_NeigID (API_ElemTypeID const& type);
API_ElemTypeID Neig_To_ElemID (API_NeigID neig);
API_NeigID ElemID_To_NeigID (API_ElemTypeID type);
int ConvertElemType (short code);

int GetLibraryIndex (API_Element& element);
int GetLibraryIndex (GS::UniString* docuName);
void GetLibPartUnID (API_Elem_Head const* head, char* unID, std::size_t unIDSize);
void GetElementOwner (API_ElemTypeID type, API_Guid const& elem, API_Guid& owner);
bool GetSubPartGuids (API_Element const& element, API_ElementMemo const& memo, GS::Array<API_Guid>& guids);
bool GetSubPartGuids (API_Guid const& elem, GS::Array<API_Guid>& guids);
bool IsRoofTrimmed (API_Element& element);
bool IsAnySelected (API_ElemTypeID type, API_ElemVariationID variation);
void SelectAndZoom (TypVektor<API_Guid> const& guids, bool zoom, bool goToStory);

// ---- Stories -----------------------------------------------------------------------------------

double GetFloorHeight (short story);
void GetFloorName (short story, char* name, std::size_t nameSize);
void GetFloorFullName (short story, char* name, std::size_t nameSize);
GS::UniString GetFloorFullName (short story, bool nameOnly);
double GetLevelToReference (short which);

// ---- Project and add-on ------------------------------------------------------------------------

void GetProjectInfo (API_ProjectInfo* info, bool releaseLocations);
// 0 no such object (or an unknown owner state), 1 held by another member, 2 free, 3 mine (or no
// Teamwork user), 4 and 5 the host's special owner states -1 and -2.
short GetAddOnObjectTWStatus (GS::UniString const& name, short* userId, bool unique);
void GetAddOnPath (char* path, std::size_t pathSize, bool folderOnly);

// ---- Property and classification text ----------------------------------------------------------

void Property2UniString (API_Property& property, GS::UniString& text);
API_Guid FindClassificationItem (API_ClassificationItem& item, GS::UniString const& id);
API_Guid FindClassificationItem (API_Guid const& system, GS::UniString const& id);
API_Guid FindPropertyGroup (GS::UniString const& name);
API_Guid FindPropertyDefinition (API_Guid const& group, GS::UniString const& name);

// ---- GDL parameters ----------------------------------------------------------------------------

int GetParamIndex (char const* name, API_ElementMemo& memo);
int GetParamIndex (char const* name, API_AddParType const** params);
int GetParamIndex (char const* name, API_AddParType** params);
// Searches the first count records only (never more than the handle holds).
int GetParamIndex (char const* name, API_ElementMemo& memo, int count);
int GetParamsNum (int libInd);
// The element's actual parameters into *params (the caller disposes them): true when read
// through parameter editing, false when taken from the element's memo after its script ran.
bool GetParameters (API_Guid const& elem, API_AddParType*** params);

// ---- Forced element change ---------------------------------------------------------------------
// These lift a locked or hidden layer and an element lock for one retry and restore them exactly.

bool ForceChangeMemo (API_Guid* elem, API_ElementMemo const* memo, long long memoMask, bool runScript,
                      bool* layerChanged);
bool ForceChangeParameters (API_Guid* elem, API_ElementMemo const* memo, long long memoMask, bool runScript,
                            bool* layerChanged);
bool ForceChangeElem (API_Element* elem, API_Element* mask, API_ElementMemo* memo, unsigned long long memoMask);
bool ForceCreateElem (API_Element* elem, API_ElementMemo* memo, bool runScript);
bool ForceDeleteElem (API_Elem_Head const* head);
bool ForceDeleteElems (GS::Array<API_Guid> const& elems, bool unlockLayers);
int SetElemLayer (API_Guid const& elem, API_AttributeIndex layer);
void ElementTool (API_Elem_Head* head, API_ToolCmdID cmd);
void ElementTool (API_Guid const& elem, API_ToolCmdID cmd);

API_Guid UndoElemChange (API_NotifyElementType const* event, API_ActTranPars* tran, API_Element* parent,
                         API_ElementMemo* parentMemo);
void TranToEdit (API_ActTranPars* tran, API_EditPars* edit);

extern int undoNum;
void OpenUndoableSession (char const* title);
int CloseUndoableSession ();

// ---- Texts -------------------------------------------------------------------------------------

bool GetTextAtColumn (char const* text, char* out, std::size_t outSize, short column, char separator);
bool GetTextAtColumn (unsigned short const* text, unsigned short* out, std::size_t outSize, short column,
                      char separator);
bool GetTextBetweenDelimiters (char const* text, char* out, std::size_t outSize, char const* begin, char const* end,
                               bool);
// Each part holds partSize bytes.
void GetZoneNumbers (char const* text, char* part1, char* part2, char* part3, char* part4, std::size_t partSize);
void RemoveWhiteSpaces (GS::UniString& text, bool leading, bool trailing);
void SplitString (GS::UniString const& text, GS::UniString const& separator, GS::Array<GS::UniString>& parts);
void SplitStringWhiteSpace (GS::UniString const& text, GS::PagedArray<GS::UniString, 8>& words);
void GetParts (GS::UniString const& text, GS::UniString const& separators, TypVektor<GS::UniString>& parts);
void UniString2wstring (GS::UniString const& text, std::wstring& out);
void wstring2UniString (std::wstring const& text, GS::UniString& out);

template <class T>
GS::UniString ValueToUniString (T const& value)
{
    return GS::ValueToUniString (value);
}

GS::UniString GSTime2UniString (GSTime time);
GSTime UniString2GSTime (GS::UniString const& text);
void InfoAlert (char const* format, ...) __attribute__ ((format (printf, 1, 2)));
bool GetLocStr (char* text, std::size_t textSize, short resId, short index, long long module);

// ---- Numbers -----------------------------------------------------------------------------------

void DotToComa (char* text);
// Removes trailing zeroes after a decimal separator, and the separator when nothing follows it.
void RemoveTrailingZeroes (char* text);
bool ConvertToNum (char const* text, double* value);
// Percent shares of the values with the given number of decimals (at most 7), adjusted to sum to 100.
void GetPercentsFromValues (TypVektor<double> const& values, TypVektor<double>& percents, int decimals);

// ---- Pens, colours, text width, hotspot --------------------------------------------------------

short SearchPen (double red, double green, double blue);
void SetColorBColorW (API_BuildingMaterialType const& material, unsigned char& r1, unsigned char& g1, unsigned char& b1,
                      unsigned char& a1, unsigned char& r2, unsigned char& g2, unsigned char& b2, unsigned char& a2);
void SetAttributeIndex (API_AttributeIndex& index, int value);
double DetermineTextWidth (short font, double size, short style, char const* text);
void CutLeftTextInto (short font, double size, short style, double width, char* text);
API_Guid CreateHotspot (double x, double y);
double GetMToPixelFactor ();

}  // namespace ZEVUzid

#include "ZEVUzidParamValues.hpp"

#include "ZEVUzidGeometry.hpp"

#endif
