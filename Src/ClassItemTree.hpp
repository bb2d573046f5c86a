// Tree of the items of one classification system, as the host orders them.
#ifndef CLASSITEMTREE_HPP
#define CLASSITEMTREE_HPP

#include "ACAPinc.h"
#include "API_Classification.h"
#include "GSRoot.hpp"

class ClassItemTreeElem {
public:
    API_ClassificationItem item;
    GS::Array<ClassItemTreeElem> children;

    ClassItemTreeElem () = default;
    ClassItemTreeElem (const ClassItemTreeElem&) = default;
    ClassItemTreeElem& operator= (const ClassItemTreeElem&) = default;

    // Depth-first search below this node (the node itself is not tested).
    bool FindClassItemTreeElem (const API_Guid& itemGuid, ClassItemTreeElem& found) const;
    // Depth-first search below this node; depth is the found node's depth below the start node (1 = a child).
    bool FindChild (const API_Guid& itemGuid, int& depth, bool start = true) const;
};

class ClassItemTree : public GS::Array<ClassItemTreeElem> {
public:
    virtual ~ClassItemTree ();

    void GenerateClassItemTree (const API_Guid& systemGuid);
    bool FindClassItemTreeElem (const API_Guid& itemGuid, ClassItemTreeElem& found) const;

private:
    static void AddClassItemTreeChildrens (ClassItemTreeElem& parent);
};

#endif
