// The dialog GUID that both pickers (property and GDL parameter, classification item) share: the host
// keeps one placement and size for popups of this GUID.
#ifndef PICKERDIALOGGUID_HPP
#define PICKERDIALOGGUID_HPP

#include "GSRoot.hpp"

inline const GS::Guid pickerDialogGuid ("33B3484C-471F-4BBF-9022-8169D84B12D8");

#endif
