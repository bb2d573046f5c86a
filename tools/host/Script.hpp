// The runner's script: one step a line, words separated by blanks, texts in double quotes, comments
// from '#' to the end of a line, and blocks in braces for the steps a modal dialog runs while it is open.
#ifndef OLVANTER_HOST_SCRIPT_HPP
#define OLVANTER_HOST_SCRIPT_HPP

#include <string>
#include <vector>

namespace Runner {

struct Step {
    int line = 0;  // line of the script the step stands on, from 1
    std::string verb;
    std::vector<std::string> args;
    std::vector<Step> block;  // the steps of a "modal" block
};

struct Script {
    std::string file;  // as named by the caller, for messages
    std::vector<Step> steps;
};

// Reads a script from its text. False with "file:line: message" in `error` on the first bad line;
// every verb is known and has the number of words it takes.
bool ParseScript (const std::string& text, const std::string& file, Script& script, std::string* error);
bool LoadScript (const std::string& path, Script& script, std::string* error);

// Splits one line into words (quotes removed, escapes \" \\ \n \t resolved, comment dropped). False
// with a message for an unclosed quote or an unknown escape.
bool SplitWords (const std::string& line, std::vector<std::string>& words, std::string* error);

struct Call;  // a step being carried out (Runner.cpp)

// A verb of the script language: how its step is written and what carrying it out does. One table
// holds every verb (Runner.cpp): the reader checks each line against it and the runner looks up there
// what to do, so a new verb is one entry.
struct Verb {
    enum Flags : unsigned {
        Block = 1,     // the line ends with "{" and opens a block (a modal dialog's steps)
        InModal = 2,   // only inside a block
        Quiet = 4,     // not echoed into the transcript
        OnDialog = 8,  // the first word names an open dialog
        OnItem = 16,   // ... and the second one of its items (implies OnDialog)
    };
    const char* name;
    const char* usage;  // "verb ARGS", for the messages
    int minArgs;
    int maxArgs;  // -1: any number
    unsigned flags;
    bool (*run) (Call& call);  // false when the step failed (the call says why)
};

// The verb of that name, or null.
const Verb* FindVerb (const std::string& name);

}  // namespace Runner

#endif
