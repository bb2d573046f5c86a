// Grouping of model elements by the values of chosen properties.
#ifndef OLVANTERELEMENTGROUPING_HPP
#define OLVANTERELEMENTGROUPING_HPP

#include "ACAPinc.h"
#include "API_Properties.h"
#include "GSRoot.hpp"

class OlvanterElementGrouping {
public:
    // One property definition for each tree level, in order from the top level down.
    GS::Array<API_PropertyDefinition> levels;

    OlvanterElementGrouping () = default;
    OlvanterElementGrouping (const OlvanterElementGrouping&) = default;
    OlvanterElementGrouping& operator= (const OlvanterElementGrouping& other);
};

// A node of the grouping tree: the value shared by its elements at its level, plus its subgroups.
class OlvanterElementGroup {
public:
    API_Guid propertyGuid = APINULLGuid;
    GS::UniString valueText;
    // 0 for the root; BuildFromElemGuids numbers the other nodes from 1.
    Int32 id = 0;
    GS::Array<OlvanterElementGroup> children;
    // Filled only on the deepest level, or on the root when there are no levels.
    GS::Array<API_Guid> elementGuids;

    OlvanterElementGroup () = default;
    OlvanterElementGroup (const OlvanterElementGroup&) = default;
    OlvanterElementGroup& operator= (const OlvanterElementGroup& other);
    ~OlvanterElementGroup ();

    void Initialize ();
    void BuildFromElemGuids (OlvanterElementGrouping& grouping, const GS::Array<API_Guid>& elements);
    void GetElemList (GS::Array<API_Guid>& list) const;
    void GetElemList (int id, GS::Array<API_Guid>& list) const;
    bool GetPropertyGuid (int id, API_Guid& guid) const;
};

#endif
