// Project properties page: the mappings of project properties to the service's properties.
// Not built yet: the palette builds no panel for this page and the operations below do nothing.
#ifndef PROJECTPROPERTIES_ROLLDOWNPAGE_HPP
#define PROJECTPROPERTIES_ROLLDOWNPAGE_HPP

#include "ACAPinc.h"
#include "DG.hpp"

class ProjectProperties_RollDownPage : public DG::TabPage {
public:
    explicit ProjectProperties_RollDownPage (const DG::TabControl& tabControl)
        : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), 32528) {}

    void RefreshPropertyList () {}
};

#endif
