/*
 * Draws the palette's header banner in a user item: a gradient from a service-dependent colour to
 * white with a logo near each end, plus the service address when it is not the production service.
 * The logos are loaded once at the banner's resolution factor, the panel resizer stretches the
 * banner with the page, and each redraw repaints it in UserItemUpdate. IsProductionURL compares
 * only the https hosts of the add-on's address and the production address.
 */
#include "Header_TabPage.hpp"

#include <algorithm>
#include <cstdlib>

#include "ACAPinc.h"
#include "OlvanterLCA_AddOn.hpp"
#include "OlvanterResources.hpp"
#include "ServiceURLs.hpp"

namespace {

constexpr short BannerItem = 1;

NewDisplay::NativeImage Logo (short iconId, double resolutionFactor)
{
    // The icon comes from the add-on's own resources, rendered at the given resolution factor.
    return DG::NativeImage (DG::Icon (ACAPI_GetOwnResModule (), iconId), resolutionFactor).GetNativeImage ();
}

// The host part of an https address, lower-cased; empty for any other scheme.
GS::UniString HttpsHost (const GS::UniString& url)
{
    const GS::UniString scheme ("https://");
    const GS::UniString lower = url.ToLowerCase ();
    if (!lower.BeginsWith (scheme))
        return GS::UniString ();
    GS::UniString rest = lower.GetSubstring (scheme.GetLength (), lower.GetLength () - scheme.GetLength ());
    const UIndex slash = rest.FindFirst ('/');
    if (slash != MaxUIndex)
        rest.Truncate (slash);
    return rest;
}

}  // namespace

Header_TabPage::Header_TabPage (const DG::TabControl& tabControl)
    : DG::TabPage (tabControl, 1, ACAPI_GetOwnResModule (), Res::Layout::HeaderPage), banner (*this, BannerItem)
{
    // The factor is read before the logos are made, so they match the banner's display scale.
    const double factor = DGGetItemResolutionFactor (GetId (), BannerItem);
    leftLogo = Logo (Res::Icon::BannerLeftLogo, factor);
    rightLogo = Logo (Res::Icon::BannerRightLogo, factor);
    banner.Attach (*this);
    Attach (static_cast<DG::PanelObserver&> (*this));
}

Header_TabPage::~Header_TabPage ()
{
    Detach (static_cast<DG::PanelObserver&> (*this));
    banner.Detach (*this);
}

bool Header_TabPage::IsProductionURL (const GS::UniString& baseURL)
{
    const GS::UniString host = HttpsHost (baseURL);
    // An empty host, which any non-https address gives, is never production, even when the
    // production address itself is not https.
    return !host.IsEmpty () && host == HttpsHost (OlvanterServiceURLs::Production);
}

void Header_TabPage::PanelOpened (const DG::PanelOpenEvent& /*ev*/)
{
    resizer.SetUpPage (*this, {{BannerItem, 0.0, 0.0, 1.0, 0.0}});
    banner.Redraw (false, false);
}

void Header_TabPage::PanelResized (const DG::PanelResizeEvent& ev)
{
    resizer.AdjustItems (ev.GetHorizontalChange (), ev.GetVerticalChange ());
    banner.Redraw (false, true);
}

void Header_TabPage::PanelResizeExited (const DG::PanelResizeEvent& /*ev*/)
{
    // The steps round; the end of the resize makes the banner cover the page exactly.
    banner.Resize (static_cast<short> (GetWidth () - banner.GetWidth ()),
                   static_cast<short> (GetHeight () - banner.GetHeight ()));
    banner.Redraw (false, true);
}

void Header_TabPage::UserItemUpdate (const DG::UserItemUpdateEvent& ev)
{
    NewDisplay::UserItemUpdateNativeContext context (ev);
    const Int32 left = ev.GetLeft ();
    const Int32 top = ev.GetTop ();
    const Int32 right = ev.GetRight ();
    const Int32 bottom = ev.GetBottom ();
    // The event's corners may come in either order; L, R, T and B are the ordered edges.
    const Int32 L = std::min (left, right);
    const Int32 R = std::max (left, right);
    const Int32 T = std::min (top, bottom);
    const Int32 B = std::max (top, bottom);
    const Int32 W = std::abs (right - left);
    const Int32 H = std::abs (bottom - top);

    const bool production = addOn != nullptr && IsProductionURL (addOn->baseURL);
    const Gfx::Color start = production ? Gfx::Color (110, 118, 96, 255) : Gfx::Color (205, 112, 0, 255);
    const Int32 rightLogoWidth = rightLogo.GetWidth ();

    // The gradient reaches white half a right-logo width before the right edge, where the right
    // logo is placed.
    context.SetFillEffect (NewDisplay::LinearGradientFillEffect (NewDisplay::Point (L, T), start,
                                                                 NewDisplay::Point (R - rightLogoWidth / 2, T),
                                                                 Gfx::Color (255, 255, 255, 255)));
    context.BeginPolygon ();
    context.MoveTo (L, B);
    context.LineTo (R, B);
    context.LineTo (R, T);
    context.LineTo (L, T);
    context.EndPolygon ();

    // The address is drawn in semi-transparent white with a font height a quarter of the banner's:
    // for a banner 80 high that is 20, starting 10 below the top and 10 in from the left.
    if (!production && addOn != nullptr) {
        GSCharCode charCode = CC_Default;
        const GS::UniString family = TE::TextEngine::GetSimpleFontName ("Arial", &charCode);
        const TE::Font font (family, charCode, 16, std::abs (H / 4));
        context.SetForeColor (255, 255, 255, 140);
        context.DrawPlainMLText (addOn->baseURL, font, 2, top + H / 8, left + 10, W - 40, 0.4 * H, 0);
    }

    // Each logo is centred vertically by half its height: a banner 60 high and a logo 40 high give
    // y = (60 - 20) / 2 = 20.
    context.DrawImage (leftLogo, 0.5, 0.5, 0.0, 0, ((B - T) - leftLogo.GetHeight () / 2) / 2, true, 1.0, 2, 0);
    context.DrawImage (rightLogo, 0.5, 0.5, 0.0, (R - L) - rightLogoWidth / 2,
                       ((B - T) - rightLogo.GetHeight () / 2) / 2, true, 1.0, 2, 0);
}
