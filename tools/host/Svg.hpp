// Pictures of dialogs: an SVG drawing of one dialog as a user sees it, made from the stand-in's dialog
// store. The canvas is the dialog's size (with a title bar only when the dialog has a caption); items
// lie at their rectangles, each text clipped to its item; lists show their header and the rows and
// columns their scroll positions leave in view, with cell shading; icons are the pictures of the
// add-on's icon resources (or small glyphs for the host's own icons); user items show what they
// drew, gradients included. A roll-down surface's pages lie where the host placed them, each under its
// panel's title: a roll-down dialog shows them above the strip of its own items (the host's OK and
// Cancel); a roll-down palette, which has no items of its own, is as large as its panels. A page named
// alone is drawn with its panel's title.
#ifndef OLVANTER_HOST_SVG_HPP
#define OLVANTER_HOST_SVG_HPP

#include <string>

namespace Runner {

// Empty when there is no such dialog.
std::string DialogSvg (short dialogId);

}  // namespace Runner

#endif
