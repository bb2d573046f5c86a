// Writers and readers of host structures over the record stream: geometry, colours, variants,
// properties, classifications, element parts, whole elements, attributes and GDL parameters.
// Every record is the plain encodings of CDataRecorder one after another.
//
// Results: writers and readers are true only when every part was written or read. A reader that
// fails leaves its target as it was (whole structures are read into a copy first). Counts read from
// a record are checked against the bytes the stream still holds before anything is allocated.
//
// Record versions: the stream's record version (-17 when a record carries none) tells the readers
// which layout they read; -N labels a record written for host interface version N.
#ifndef CDATARECORDERHOST_HPP
#define CDATARECORDERHOST_HPP

#include "ACAPinc.h"
#include "CDataRecorder.hpp"

// The version that records without one stand for, and the version these writers write.
constexpr Int8 RecordVersionNone = -17;
constexpr Int8 RecordVersionCurrent = -27;
// The version byte of property, attribute and attribute definition records.
constexpr unsigned char PropertyRecordVersion = 27;
// The first 32-bit value of a parameter record.
constexpr Int32 ParamRecordVersion = -23;
// A parameter list of more records than this is refused as damaged.
constexpr Int32 MaxParamListCount = 39999;

Int8 GetRecordVersion (CDataRecorder& rec);
void SetRecordVersion (CDataRecorder& rec, Int8 version);

// Writes 229 (-27) when negative is set, else 27; returns the byte written.
unsigned char SaveACVersion (CDataRecorder& rec, bool negative);
// Reads one byte and returns it (0 when the data ends).
unsigned char LoadACVersion (CDataRecorder& rec);

// Attribute type numbers: the host's and the extended numbering stored in attribute records.
short ConvertToExtendedAttributeType (short type);
short ConvertFromExtendedAttributeType (short extendedType);

bool operator<< (CDataRecorder& rec, const API_Coord& c);
bool operator>> (CDataRecorder& rec, API_Coord& c);
bool operator<< (CDataRecorder& rec, const API_Coord3D& c);
bool operator>> (CDataRecorder& rec, API_Coord3D& c);
bool operator<< (CDataRecorder& rec, const API_RGBColor& c);
bool operator>> (CDataRecorder& rec, API_RGBColor& c);
bool operator<< (CDataRecorder& rec, const API_Tranmat& t);
bool operator>> (CDataRecorder& rec, API_Tranmat& t);
bool operator<< (CDataRecorder& rec, const API_Polygon& p);
bool operator>> (CDataRecorder& rec, API_Polygon& p);
bool operator<< (CDataRecorder& rec, const API_StoryVisibility& v);
bool operator>> (CDataRecorder& rec, API_StoryVisibility& v);
bool operator<< (CDataRecorder& rec, const API_ExtendedPenType& p);
bool operator>> (CDataRecorder& rec, API_ExtendedPenType& p);
bool operator<< (CDataRecorder& rec, const API_LinkToSettings& l);
bool operator>> (CDataRecorder& rec, API_LinkToSettings& l);
bool operator<< (CDataRecorder& rec, const APIOptional<short>& o);
bool operator>> (CDataRecorder& rec, APIOptional<short>& o);
// 32-bit index.
bool operator<< (CDataRecorder& rec, const API_AttributeIndex& i);
bool operator>> (CDataRecorder& rec, API_AttributeIndex& i);
// 32-bit index and the has-value flag; records before version -23 hold a 16-bit index.
bool operator<< (CDataRecorder& rec, const APIOptional<API_AttributeIndex>& o);
bool operator>> (CDataRecorder& rec, APIOptional<API_AttributeIndex>& o);
bool operator<< (CDataRecorder& rec, const API_MarkerData& m);
bool operator>> (CDataRecorder& rec, API_MarkerData& m);
bool operator<< (CDataRecorder& rec, const API_HatchOrientation& h);
bool operator>> (CDataRecorder& rec, API_HatchOrientation& h);
bool operator<< (CDataRecorder& rec, const API_Variant& v);
bool operator>> (CDataRecorder& rec, API_Variant& v);
bool operator<< (CDataRecorder& rec, const API_NoteType& n);
bool operator>> (CDataRecorder& rec, API_NoteType& n);
bool operator<< (CDataRecorder& rec, const API_DimBase& d);
bool operator>> (CDataRecorder& rec, API_DimBase& d);
bool operator<< (CDataRecorder& rec, const API_PropertyGroup& g);
bool operator>> (CDataRecorder& rec, API_PropertyGroup& g);
bool operator<< (CDataRecorder& rec, const API_ClassificationSystem& s);
bool operator>> (CDataRecorder& rec, API_ClassificationSystem& s);
bool operator<< (CDataRecorder& rec, const API_ClassificationItem& i);
bool operator>> (CDataRecorder& rec, API_ClassificationItem& i);
bool operator<< (CDataRecorder& rec, const API_PropertyValue& v);
bool operator>> (CDataRecorder& rec, API_PropertyValue& v);
bool operator<< (CDataRecorder& rec, const API_PropertyDefinition& d);
bool operator>> (CDataRecorder& rec, API_PropertyDefinition& d);
// Sets the stream's record version to the current one.
bool operator<< (CDataRecorder& rec, const API_Element& e);
bool operator>> (CDataRecorder& rec, API_Element& e);
bool operator<< (CDataRecorder& rec, const API_Attribute& a);
bool operator>> (CDataRecorder& rec, API_Attribute& a);
bool operator<< (CDataRecorder& rec, const API_AttributeDef& d);
bool operator>> (CDataRecorder& rec, API_AttributeDef& d);
// One parameter record. The reader makes the record's value and description handles; on failure
// it makes none and leaves the record as it was.
bool operator<< (CDataRecorder& rec, const API_AddParType& p);
bool operator>> (CDataRecorder& rec, API_AddParType& p);
// A parameter list: its record count (0 for a null handle), then the records. The reader refuses a
// count of 0 or above MaxParamListCount and makes nothing then; on success *params is a new list
// (free it with ACAPI_DisposeAddParHdl) and the handle held before is left to the caller.
bool operator<< (CDataRecorder& rec, API_AddParType** const& params);
bool operator>> (CDataRecorder& rec, API_AddParType**& params);

#endif
