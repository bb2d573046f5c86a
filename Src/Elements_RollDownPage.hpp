// Element list page: the model's elements with their sent and received values.
// Not built yet: the palette builds no panel for this page and the operations below do nothing.
#ifndef ELEMENTS_ROLLDOWNPAGE_HPP
#define ELEMENTS_ROLLDOWNPAGE_HPP

#include "ACAPinc.h"
#include "DG.hpp"

class Elements_RollDownPage : public DG::TabPage {
public:
    explicit Elements_RollDownPage (const DG::TabControl& tabControl)
        : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), 32523) {}

    void UpdateListColumns () {}
    // skipCollect: empty the list without collecting elements; rebuildTree: rebuild the group tree.
    void RefreshElementList (bool /*skipCollect*/, bool /*rebuildTree*/) {}
};

#endif
