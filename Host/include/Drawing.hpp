// The host's drawing modules in one include: colours, fonts, user item drawing, pixel maps.
#ifndef DRAWING_HPP
#define DRAWING_HPP

#include "Gfx.hpp"
#include "TE.hpp"
#include "NewDisplay.hpp"
#include "GX.hpp"

#endif
