// The palette's footer page in a Teamwork project: who holds the add-on's project data, and one
// button to reserve it, release it or ask its holder for it. The palette writes the status.
#ifndef TEAMWORK_ROLLDOWNPAGE_HPP
#define TEAMWORK_ROLLDOWNPAGE_HPP

#include "DG.hpp"
#include "DGPanelResizer.hpp"

class Teamwork_RollDownPage : public DG::TabPage,
                              public DG::PanelObserver,
                              private DG::ButtonItemObserver,
                              private DG::TextEditBaseObserver {
public:
    // Items of the page's layout; the palette writes the first two.
    enum ItemIds : short { StatusIconItem = 1, StatusTextItem = 2, ButtonItem = 3 };

    explicit Teamwork_RollDownPage (const DG::TabControl& tabControl);
    ~Teamwork_RollDownPage () override;

    // Reserves, releases or requests the project data, then refreshes the palette's status.
    void RequestOrReleaseTw ();

private:
    void ButtonClicked (const DG::ButtonClickEvent& ev) override;
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelResized (const DG::PanelResizeEvent& ev) override;

    DG::Button button;
    DGPanelResizer resizer;
};

#endif
