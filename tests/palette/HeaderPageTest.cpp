// The header banner: grey-green without text on the production service, orange with the address on
// any other, logos at both ends; a reversed update rectangle; the banner follows the palette's width.
#include "PaletteFixture.hpp"

using namespace PaletteTest;
using HostTest::DrawCall;

namespace {

// The header dialog's user item 1 draws the banner. Each test reads the draw calls it records and
// checks their kinds and coordinates.
class HeaderPageTest : public PaletteFixture {
protected:
    // The config is written before StartAddOn so the address is in place when the add-on starts.
    // An ASSERT here returns only from this helper, so the calling test carries on.
    void OpenWithAddress (const std::string& address)
    {
        WriteFile ("OlvanterLCA.cfg", "ServerAddress " + address + "\n");
        StartAddOn ();
        OpenFromMenu ();
        ASSERT_NE (header, 0) << Dump ();
    }

    // Forces item 1 to redraw over rect and returns what was drawn. An EXPECT is used so that the
    // drawing is returned even if the update reports failure.
    std::vector<DrawCall> Draw (const DG::NativeRect& rect)
    {
        EXPECT_TRUE (HostTest::UpdateUserItem (header, 1, rect));
        return HostTest::GetDrawing (header, 1);
    }

    // Keeps the calls' order, so [0] and [1] are the first and second calls of that kind.
    static std::vector<DrawCall> OfKind (const std::vector<DrawCall>& calls, DrawCall::Kind kind)
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : calls) {
            if (call.kind == kind)
                found.push_back (call);
        }
        return found;
    }
};

// Only the exact host, in any letter case, over https counts as production. A longer subdomain, a
// host suffix, the host inside a path or a query, and plain http all give the other look.
TEST_F (HeaderPageTest, ProductionOnlyForTheProductionHostOverHttps)
{
    struct Case {
        const char* address;
        bool production;
    };
    const Case cases[] = {
        {"https://lca.olvanter.example/api", true},
        {"https://LCA.olvanter.EXAMPLE/other/path", true},
        {"https://staging.lca.olvanter.example/api", false},
        {"https://lca.olvanter.example.other.test/api", false},
        {"https://other.test/lca.olvanter.example/api", false},
        {"https://other.test/api?host=lca.olvanter.example", false},
        {"http://lca.olvanter.example/api", false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE (t.address);
        // Each case writes its own config and starts the add-on again. The runtime.Stop at the end
        // lets the next case start fresh.
        OpenWithAddress (t.address);
        const std::vector<DrawCall> calls = Draw (DG::NativeRect (0, 0, 300, 56));
        const std::vector<DrawCall> gradient = OfKind (calls, DrawCall::SetFillEffect);
        ASSERT_EQ (gradient.size (), 1u) << HostTest::DumpDialog (header);
        // Exactly one gradient fill is drawn; its start colour alone tells the two looks apart.
        EXPECT_EQ (gradient[0].color, t.production ? Gfx::Color (110, 118, 96, 255) : Gfx::Color (205, 112, 0, 255));
        const std::vector<DrawCall> texts = OfKind (calls, DrawCall::Text);
        // The production look draws no text; any other look writes the configured address
        // verbatim.
        ASSERT_EQ (texts.size (), t.production ? 0u : 1u);
        if (!t.production) {
            EXPECT_EQ (texts[0].text, t.address);
        }
        runtime.Stop ();
    }
}

// The staging switch file beside the add-on points it at the staging service: the orange banner names it.
TEST_F (HeaderPageTest, StagingSwitchShowsTheStagingAddress)
{
    // The file is empty: its presence alone switches the service.
    WriteFile ("Olvanter stagingapi.txt", "");
    StartAddOn ();
    OpenFromMenu ();
    const std::vector<DrawCall> calls = Draw (DG::NativeRect (0, 0, 300, 56));
    const std::vector<DrawCall> gradient = OfKind (calls, DrawCall::SetFillEffect);
    ASSERT_EQ (gradient.size (), 1u);
    EXPECT_EQ (gradient[0].color, Gfx::Color (205, 112, 0, 255));
    const std::vector<DrawCall> texts = OfKind (calls, DrawCall::Text);
    ASSERT_EQ (texts.size (), 1u);
    EXPECT_EQ (texts[0].text, "https://staging.lca.olvanter.example/api");
}

TEST_F (HeaderPageTest, OtherServiceDrawing)
{
    const std::string address = "https://staging.lca.olvanter.example/api";
    OpenWithAddress (address);
    const std::vector<DrawCall> calls = Draw (DG::NativeRect (0, 0, 300, 80));

    const std::vector<DrawCall> images = OfKind (calls, DrawCall::Image);
    ASSERT_EQ (images.size (), 2u);
    EXPECT_EQ (images[0].imageIconId, 32603);
    EXPECT_EQ (images[1].imageIconId, 32604);
    // The right logo's full width. Both logos are drawn at half scale, so on screen it takes w /
    // 2.
    const Int32 w = images[1].imageWidth;
    ASSERT_GT (w, 0);

    const std::vector<DrawCall> gradient = OfKind (calls, DrawCall::SetFillEffect);
    ASSERT_EQ (gradient.size (), 1u);
    EXPECT_EQ (gradient[0].x, 0);
    EXPECT_EQ (gradient[0].y, 0);
    // The gradient runs horizontally (y2 is 0) from the left edge to where the right logo starts.
    // With w = 100 it ends at 300 - 50 = 250, fading to white.
    EXPECT_EQ (gradient[0].x2, 300 - w / 2);
    EXPECT_EQ (gradient[0].y2, 0);
    EXPECT_EQ (gradient[0].color2, Gfx::Color (255, 255, 255, 255));

    std::vector<std::pair<double, double>> polygon;
    for (const DrawCall& call : calls) {
        if (call.kind == DrawCall::MoveTo || call.kind == DrawCall::LineTo)
            polygon.emplace_back (call.x, call.y);
    }
    // One polygon traced around the corners bottom-left, bottom-right, top-right, top-left covers
    // the whole 300 by 80 rectangle.
    EXPECT_EQ (polygon, (std::vector<std::pair<double, double>> {{0, 80}, {300, 80}, {300, 0}, {0, 0}}));
    EXPECT_EQ (OfKind (calls, DrawCall::EndPolygon).size (), 1u);

    // A banner 80 pixels high writes the address in a 20-point font, half-transparent white.
    const std::vector<DrawCall> texts = OfKind (calls, DrawCall::Text);
    ASSERT_EQ (texts.size (), 1u);
    EXPECT_EQ (texts[0].text, address);
    EXPECT_EQ (texts[0].fontFamily, "Arial");
    EXPECT_EQ (texts[0].fontStyle, 16);
    EXPECT_EQ (texts[0].fontSize, 20);
    EXPECT_EQ (texts[0].justification, 2);
    EXPECT_EQ (texts[0].x, 10);
    EXPECT_EQ (texts[0].y, 10);
    EXPECT_EQ (texts[0].width, 260);
    EXPECT_DOUBLE_EQ (texts[0].height, 32);
    const std::vector<DrawCall> colours = OfKind (calls, DrawCall::SetForeColor);
    ASSERT_FALSE (colours.empty ());
    // The last foreground colour set is the one the address text is drawn in.
    EXPECT_EQ (colours.back ().color, Gfx::Color (255, 255, 255, 140));

    // Logos at half size, centred vertically, at the left and against the right edge.
    for (const DrawCall& image : images) {
        EXPECT_EQ (image.scaleX, 0.5);
        EXPECT_EQ (image.scaleY, 0.5);
        EXPECT_EQ (image.filtering, 2);
        // Centred on the half-scale height: an image 60 high becomes 30, so y = (80 - 30) / 2 =
        // 25.
        EXPECT_EQ (image.y, (80 - image.imageHeight / 2) / 2);
    }
    EXPECT_EQ (images[0].x, 0);
    // The right logo's right edge meets the banner's right edge at 300.
    EXPECT_EQ (images[1].x, 300 - w / 2);
}

// A rectangle delivered reversed gives the same gradient and logos; only the text, placed from the
// raw values, moves.
TEST_F (HeaderPageTest, ReversedRectangleDrawsTheSameBanner)
{
    OpenWithAddress ("https://other.test/api");
    const std::vector<DrawCall> normal = Draw (DG::NativeRect (0, 0, 300, 56));
    // The same rectangle with its corners swapped: left 300, top 56, right 0, bottom 0.
    const std::vector<DrawCall> reversed = Draw (DG::NativeRect (300, 56, 0, 0));
    // Compares the positions of every shape call kind in order; only text is left out.
    for (DrawCall::Kind kind : {DrawCall::SetFillEffect, DrawCall::MoveTo, DrawCall::LineTo, DrawCall::Image}) {
        const std::vector<DrawCall> a = OfKind (normal, kind);
        const std::vector<DrawCall> b = OfKind (reversed, kind);
        ASSERT_EQ (a.size (), b.size ());
        for (size_t i = 0; i < a.size (); ++i) {
            EXPECT_EQ (a[i].x, b[i].x);
            EXPECT_EQ (a[i].y, b[i].y);
            EXPECT_EQ (a[i].x2, b[i].x2);
        }
    }
    ASSERT_EQ (OfKind (reversed, DrawCall::Text).size (), 1u);
    // The text is offset from the raw left and top. Left 300 plus the 10-pixel margin gives 310,
    // and top 56 plus an eighth of the 56-pixel height gives 63. At 80 high the same eighth gave y
    // = 10.
    EXPECT_EQ (OfKind (reversed, DrawCall::Text)[0].x, 310);
    EXPECT_EQ (OfKind (reversed, DrawCall::Text)[0].y, 56 + 56 / 8);
}

TEST_F (HeaderPageTest, BannerFollowsThePaletteWidth)
{
    OpenWithAddress ("https://other.test/api");
    const short width = HostTest::GetItem (header, 1).rect.GetWidth ();
    // Widening the palette by 45 must widen the banner item by the same 45 and keep it as wide as
    // the header dialog.
    ASSERT_TRUE (HostTest::ResizeDialog (palette, 45, 30, 4));
    EXPECT_EQ (HostTest::GetItem (header, 1).rect.GetWidth (), width + 45) << Dump ();
    EXPECT_EQ (HostTest::GetItem (header, 1).rect.GetWidth (), HostTest::GetDialog (header).width);
}

}  // namespace
