// Property mappings page: the mappings of element properties to the service's properties.
// Not built yet: the palette builds no panel for this page and the operations below do nothing.
#ifndef PROPERTIES_ROLLDOWNPAGE_HPP
#define PROPERTIES_ROLLDOWNPAGE_HPP

#include "ACAPinc.h"
#include "DG.hpp"

class Properties_RollDownPage : public DG::TabPage {
public:
    explicit Properties_RollDownPage (const DG::TabControl& tabControl)
        : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), 32522) {}

    void RefreshPropertyList () {}
};

#endif
