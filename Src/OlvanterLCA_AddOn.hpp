// The one core object of the add-on, created by Initialize and destroyed by FreeData; null outside that time.
#ifndef OLVANTERLCA_ADDON_HPP
#define OLVANTERLCA_ADDON_HPP

#include "OlvanterLCA.hpp"

extern OlvanterLCA* addOn;

#endif
