// The records of the property and GDL parameter picker's items: what the picker offers and returns, and
// the placed library parts and parameters it gathers. The core object gathers the same records, so they
// stand apart from the dialog.
#ifndef PICKERITEMS_HPP
#define PICKERITEMS_HPP

#include "ACAPinc.h"
#include "API_Elements.h"
#include "API_LibraryParts.h"
#include "API_Properties.h"
#include "GSRoot.hpp"

namespace PickerItems {

// One offered or mapped item: a property definition or a GDL parameter of a placed library part.
struct ElementPropertyOrGDLItem {
    bool isGDL = false;
    API_Guid guid = APINULLGuid;         // property definition, or the library part's main GUID
    GS::UniString typeCaption;           // caption of the group kind, or "GDL"
    GS::UniString groupName;             // property group, or library part name
    GS::UniString name;                  // property name, or parameter name (the model's key)
    GS::UniString parameterDescription;  // GDL: the text shown
    API_VariantType valueType = API_PropertyUndefinedValueType;
    API_PropertyMeasureType measureType = API_PropertyUndefinedMeasureType;
    API_AddParID parameterType = APIParT_Undefined;
    API_ElemTypeID elementType = API_ZombieElemID;  // GDL: type of the element the part was found through
};

// A library part placed in the model.
struct LibPartGroup {
    Int32 elementType = 0;
    API_Guid guid = APINULLGuid;  // main GUID from the part's unique ID
    GS::UniString name;
};

// One parameter of a placed library part.
struct LibPartParam {
    API_Guid guid = APINULLGuid;  // the part's main GUID
    GS::UniString libPartName;
    GS::UniString paramName;
    GS::UniString description;  // the parameter's description, else its name
    API_AddParID paramType = APIParT_Undefined;
};

}  // namespace PickerItems

#endif
