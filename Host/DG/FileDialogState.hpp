// Internal state of the stand-in's file dialogs, shared with the test interface.
#ifndef HOST_DG_FILEDIALOGSTATE_HPP
#define HOST_DG_FILEDIALOGSTATE_HPP

#include <deque>
#include <string>
#include <vector>

namespace HostFileDialogs {

// One file dialog as it was shown; texts in UTF-8.
struct Record {
    bool save = false;  // DGGetSaveFile (else DGGetOpenFile)
    std::string title;
    struct Type {
        std::string description;
        std::string extension;
        unsigned int macType = 0;
    };
    std::vector<Type> types;
    std::string start;   // proposed location; empty when none
    std::string answer;  // the path chosen; empty when cancelled
};

struct State {
    std::deque<std::string> answers;
    std::vector<Record> log;
};

State& Get ();

}  // namespace HostFileDialogs

#endif
