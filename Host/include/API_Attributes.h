// Attributes of the project: layers, fills, materials, pens; attribute user data.
#ifndef API_ATTRIBUTES_H
#define API_ATTRIBUTES_H

#include "APIdefs_Base.h"
#include "API_Geometry.h"

// Index of an attribute within its type; settable from an int.
class API_AttributeIndex {
public:
    API_AttributeIndex () = default;
    API_AttributeIndex (Int32 value) : index (value) {}
    Int32 ToInt32 () const { return index; }
    bool operator== (const API_AttributeIndex& o) const { return index == o.index; }
    bool operator!= (const API_AttributeIndex& o) const { return index != o.index; }
    bool operator<(const API_AttributeIndex& o) const { return index < o.index; }

private:
    Int32 index;
};

inline API_AttributeIndex ACAPI_CreateAttributeIndex (Int32 value)
{
    return API_AttributeIndex (value);
}

enum API_AttrTypeID {
    API_ZombieAttrID = 0,
    API_LayerID = 1,
    API_LinetypeID = 2,
    API_FilltypeID = 3,
    API_CompWallID = 4,
    API_MaterialID = 5,
    API_PenID = 6,
    API_BuildingMaterialID = 7
};

// Layer flags.
constexpr GSFlags APILay_Hidden = 0x0001;
constexpr GSFlags APILay_Locked = 0x0002;

struct API_Attr_Head {
    API_AttrTypeID typeID;
    API_AttributeIndex index;
    GSFlags flags;
    char name[256];
    API_Guid guid;
    GS::uchar_t uniName[256];
};

struct API_LayerType {
    API_Attr_Head head;
    short conClassId;
};

struct API_FilltypeType {
    API_Attr_Head head;
    UInt8 bitPat[8];  // the fill's 8 × 8 bit pattern
};

struct API_MaterialType {
    API_Attr_Head head;
    API_RGBColor surfaceRGB;
};

struct API_PenType {
    API_Attr_Head head;
    API_RGBColor rgb;
    double width;
};

// Cut-fill pens of a building material.
struct API_BuildingMaterialType {
    API_Attr_Head head;
    short cutFillPen;
    short cutFillBackgroundPen;
    API_AttributeIndex cutFill;
};

union API_Attribute {
    API_Attr_Head header;
    API_LayerType layer;
    API_FilltypeType filltype;
    API_MaterialType material;
    API_PenType pen;
    API_BuildingMaterialType buildingMaterial;
};

// Reads the attribute named by header.typeID and header.index (or by header.name when the index is 0).
GSErrCode ACAPI_Attribute_Get (API_Attribute* attribute);
// Writes the attribute's flags, name and type-specific data back.
GSErrCode ACAPI_Attribute_Modify (API_Attribute* attribute, void* defs = nullptr);
GSErrCode ACAPI_Attribute_GetNum (API_AttrTypeID typeID, UInt32& count);

// Pens: count of the pen table, and one pen's colour (components 0-1).
GSErrCode ACAPI_Attribute_GetPenNum (Int32* count);
GSErrCode ACAPI_Attribute_GetPen (short penIndex, API_PenType* pen);

// User data attached to an attribute.
struct API_UserData {
    Int32 dataVersion;
    unsigned short platformSign;
    GSFlags flags;
    GSHandle dataHdl;
};

// Stores a copy of the data; the caller keeps its handle.
GSErrCode ACAPI_UserData_SetUserData (const API_Attr_Head* attr, const API_UserData* data);
// Gives a new handle (caller releases it) with the data version and platform sign stored.
GSErrCode ACAPI_UserData_GetUserData (const API_Attr_Head* attr, API_UserData* data);

#endif
