// The palette's header banner: a colour gradient with a logo at each end. On the production service
// the gradient is grey-green; on any other service it is orange and shows the service's address.
#ifndef HEADER_TABPAGE_HPP
#define HEADER_TABPAGE_HPP

#include "DG.hpp"
#include "DGPanelResizer.hpp"

class Header_TabPage : public DG::TabPage, public DG::PanelObserver, public DG::UserItemObserver {
public:
    explicit Header_TabPage (const DG::TabControl& tabControl);
    ~Header_TabPage () override;

    // Whether the service address is the production service: https and exactly its host.
    static bool IsProductionURL (const GS::UniString& baseURL);

private:
    void UserItemUpdate (const DG::UserItemUpdateEvent& ev) override;
    void PanelOpened (const DG::PanelOpenEvent& ev) override;
    void PanelResizeEntered (const DG::PanelResizeEvent&) override {}
    void PanelResized (const DG::PanelResizeEvent& ev) override;
    void PanelResizeExited (const DG::PanelResizeEvent& ev) override;

    DGPanelResizer resizer;
    NewDisplay::NativeImage leftLogo;
    NewDisplay::NativeImage rightLogo;
    DG::UserItem banner;
};

#endif
