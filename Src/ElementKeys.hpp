// The text key under which the received values of one model element are filed: the element's GUID text,
// followed for an element placed by a hotlink by "|" and the GUID text its hotlink's proxy table holds for it.
#ifndef ELEMENTKEYS_HPP
#define ELEMENTKEYS_HPP

#include "ACAPinc.h"
#include "API_Elements.h"
#include "GSRoot.hpp"

// Keeps each hotlink's proxy table once read, so one pass over many elements reads every table only once.
class ElementKeys {
public:
    GS::UniString KeyOf (const API_Elem_Head& head);
    // The GUID text the proxy table of the element's hotlink holds for it; empty outside a hotlink or
    // when the table has no entry for it (the exchange package's "SecondaryID").
    GS::UniString SecondaryOf (const API_Elem_Head& head);

private:
    GS::HashTable<API_Guid, GS::HashTable<API_Guid, API_Guid>> proxyTables;
};

#endif
