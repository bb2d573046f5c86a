// Pictures of dialogs: an SVG drawing of what a dialog shows, made from the stand-in's dialog store:
// items at their layout rectangles with their texts, list rows with their cells, icons and colours
// as labelled boxes, and what user items drew. Pages of a roll-down dialog are stacked under it.
#ifndef OLVANTER_HOST_SVG_HPP
#define OLVANTER_HOST_SVG_HPP

#include <string>

namespace Runner {

std::string DialogSvg (short dialogId);

}  // namespace Runner

#endif
