// Internal state of the stand-in's file dialogs, shared with the test interface.
#ifndef HOST_DG_FILEDIALOGSTATE_HPP
#define HOST_DG_FILEDIALOGSTATE_HPP

#include <deque>
#include <string>
#include <vector>

#include "HostTest/FileDialogs.hpp"

namespace HostFileDialogs {

struct State {
	std::deque<std::string> answers;
	std::vector<HostTest::FileDialogRecord> log;
};

State& Get ();

}  // namespace HostFileDialogs

#endif
