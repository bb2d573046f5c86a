// ZEVUzid: values of GDL parameters (single values, number and text arrays), whole parameter lists
// (compare, copy, transfer, bring up to date with the library part) and the tool defaults kept aside.
//
// A parameter list is a host handle of consecutive 1,600-byte API_AddParType records. An array has
// dim1 rows of max (dim2, 1) cells, row by row; its value handle holds the doubles of all cells or the
// 0-terminated texts of all cells, its description handle one 0-terminated text per cell. Readers never
// read past a handle, whatever its dimensions say.
#ifndef ZEVUZIDPARAMVALUES_HPP
#define ZEVUZIDPARAMVALUES_HPP

#include <cstddef>

#include "ACAPinc.h"
#include "GSRoot/PagedArray.hpp"

namespace ZEVUzid {

// ---- values ------------------------------------------------------------------------------------

// Replaces out with the doubles of all cells, row by row (none for a single value).
void GetParamArray (API_AddParType* par, GS::PagedArray<double, 8>& out);
// Appends the texts of all cells, in order, to out.
void GetParamArray (API_AddParType* par, GS::PagedArray<GS::UniString, 8>& out);
// The same for the parameter of that name; false, out untouched, when the list has none.
bool GetParamArray (char const* name, API_AddParType** params, GS::PagedArray<double, 8>& out);
bool GetParamArray (char const* name, API_AddParType** params, GS::PagedArray<GS::UniString, 8>& out);

// Stores the values as the parameter's array: dim2 (when not 0) gives the columns, dim1 becomes
// count / columns. With width not 0 and fewer than the columns, room for the extra columns of each
// width values is left zero. Nothing happens for no values or when the array would have no columns.
void SetParamArray (API_AddParType* par, GS::PagedArray<double, 8>& values, int dim2, int width);
void SetParamArray (API_AddParType* par, GS::PagedArray<GS::UniString, 8>& values, int dim2, int width);

// The double of a cell; 0.0 for a cell the value handle does not hold.
double GetDimReal (API_AddParType const* par, int row, int column);
// The text of a cell into text, which holds textSize units (a longer text is cut); empty when the
// array has no value handle or the cell lies outside it.
void GetDimText (API_AddParType const* par, int row, int column, unsigned short* text, std::size_t textSize);

// Index of the first row whose first (first set) or second text equals text; -1 when none.
int GetAutoTextIndex (GS::Array<GS::ArrayFB<GS::UniString, 3>> const& table, GS::UniString const& text, bool first);

// Copies source's value (and with copyFlags its flags) into target when both have the same kind; the
// value description is copied too. An array value is copied only between two arrays.
void SetParamValue (API_AddParType* target, API_AddParType const* source, bool copyFlags);
// Numbers compare equal within 1e-5, texts exactly. Arrays of different columns compare over the
// columns both have when columnsMayDiffer is set, else they differ.
bool IsSameParamValue (API_AddParType const* a, API_AddParType const* b, bool columnsMayDiffer);

// ---- lists -------------------------------------------------------------------------------------

// *target becomes a deep copy of source (null for null): the records, their description handles and
// the value handles of arrays. The handle *target held before stays the caller's.
void BMAddParHandleToAddParHandle (API_AddParType** source, API_AddParType*** target);
// Same count and, record by record, the same index, kind, array kind, columns and name (any case).
bool IsSameAddParams (API_AddParType** a, API_AddParType** b);
// One index per name (appended to indexes): the first record of that name, -1 when there is none or
// an earlier equal name took it.
void GetParamIndexes (GS::Array<GS::UniString> const& names, GS::Array<int>& indexes, API_AddParType** params);
void GetParamIndexes (char const (*names)[32], int count, int* indexes, API_AddParType** params);
// Copies the values of from's parameters into to's parameters of the same name, kind and array kind;
// true when a single value changed (arrays are copied without counting as a change).
bool TransferParameters (API_AddParType** from, API_AddParType** to, bool includeHidden, bool includeArrays);
// Puts source's value into the first record of target at or after start with its name; the record's
// position, or -1 when there is none or its kind differs.
int SetParamValToParams (API_AddParType** target, API_AddParType* source, int start);
// Copies each library part parameter's description into the record at the same position of target.
void FillDescription (int libInd, API_AddParType** target);
// Clears the description handles of number arrays that do not hold one text per cell.
void FixArrayDescriptions (API_AddParType*** params);
// Brings *params up to the library part's current parameter list, keeping the values it held.
void UpdateParamsToActualLibrary (int libInd, API_AddParType*** params, bool skipArrays);
// Updates *params to the library part, optionally sets one parameter (to *realValue or textValue, or
// its own value), and replaces *params by the actual values the part's script gives, through the
// object tool's defaults, which are put back afterwards. True when the parameter editing opened.
bool UpdateParameters2 (int libInd, API_ElemTypeID type, API_AddParType*** params, char const* name, double* realValue,
                        unsigned short* textValue);

// ---- tool defaults -----------------------------------------------------------------------------

extern bool defElemInitialized;
extern bool defElemStored;
extern API_Element defElem;
extern API_ElementMemo defElemMemo;
extern API_Element defElemMask;

// Keeps the tool's current default element aside; the host's error code.
int StoreDefaultElem (API_ElemTypeID type);
// Puts the kept default back and forgets it.
void RestoreDefaultElem ();
// The default element of the tool named by elem's type; objects get plain size ratios and placement.
int GetDefaultElement (API_Element* elem, API_ElementMemo* memo);

}  // namespace ZEVUzid

#endif
