// The runner: plays the host around the add-on module and carries out a script's steps through the
// stand-in's test interface, writing a transcript of what the add-on showed.
#ifndef OLVANTER_HOST_RUNNER_HPP
#define OLVANTER_HOST_RUNNER_HPP

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Script.hpp"

namespace HostTest {
class LaunchRecorder;
}

namespace Runner {

struct Options {
    std::string modulePath;      // the add-on module to load
    std::string addOnFolder;     // the add-on's own folder (its configuration file lies there)
    std::string workFolder;      // the host's work-files folder
    std::string picturesFolder;  // where "picture" steps write their SVG files; empty: no pictures
    std::string projectPath;     // opened after the add-on started; empty: a new project
};

struct StepTime {
    std::string title;
    double seconds = 0.0;
};

struct Summary {
    long elementsExported = -1;  // from the last "count-exported"; -1: not counted
    long valuesChanged = -1;     // model values shown differently at "count-changed-values" than at "mark-values"
    std::vector<StepTime> steps;
    std::vector<std::string> pictures;
    int alerts = 0;
};

class Host {
public:
    Host (const Options& options, std::ostream& out);
    ~Host ();

    // Loads and starts the add-on, then opens the project. False with a message when anything fails.
    bool Start (std::string* error);
    // Runs the script; stops at the first failing step. False with "file:line: message".
    bool Run (const Script& script, std::string* error);
    const Summary& GetSummary () const { return summary; }

private:
    friend struct Call;
    friend const Verb* FindVerb (const std::string& name);
    // The verbs of the script language with what each does (Runner.cpp).
    static const std::vector<Verb>& Verbs ();

    bool RunSteps (const std::vector<Step>& steps, short modalId);
    bool RunStep (const Step& step, short modalId);
    bool Fail (const Step& step, const std::string& message);
    // Prints the programs the add-on asked the host to start since the last call (none is started).
    void ShowLaunches ();
    short Dialog (const Step& step, const std::string& word, short modalId, bool mustExist = true);
    void EndStepTimer ();

    Options options;
    std::ostream& out;
    std::string scriptFile;
    std::string failure;  // the first failure, "file:line: message"
    std::vector<short> alertAnswers;
    Summary summary;
    std::string markedModel;  // the saved model at "mark-values"
    bool started = false;
    std::chrono::steady_clock::time_point stepStart;
    bool stepOpen = false;
    std::unique_ptr<HostTest::LaunchRecorder> launches;  // what the add-on asked the host to start
    size_t launchesShown = 0;
};

// A word of a command line as the transcript shows it: as it is when it has no blank, quote, backslash or control
// character, otherwise in double quotes with \" \\ \n \t and \xNN (\u00NN for a C1 control), so that every word
// stays one word on one line and no control character reaches the terminal.
std::string TranscriptWord (const std::string& word);

// Values of a project file's "model" section that differ between two saves: each value whose content changed,
// added or removed, once. An element's property or GDL parameter counts by what the element shows: its own value,
// else the definition's or the library part's default, so a value made the element's own with the content it
// already showed does not count. The add-on's stored records are left out.
long CountChangedValues (const std::string& before, const std::string& after);

}  // namespace Runner

#endif
