// Test interface: the answers of the host's file dialogs and what they were asked.
#ifndef HOSTTEST_FILEDIALOGS_HPP
#define HOSTTEST_FILEDIALOGS_HPP

#include <string>
#include <vector>

namespace HostTest {

// One file dialog as it was shown; texts in UTF-8.
struct FileDialogRecord {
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

// Answers for the coming file dialogs (open and save alike), in order: a path chooses that file, an empty
// text cancels. Once they run out every dialog is cancelled.
void ScriptFileDialogAnswers (const std::vector<std::string>& paths);
void PushFileDialogAnswer (const std::string& path);
size_t PendingFileDialogAnswers ();

// Every file dialog shown since the last ClearFileDialogs, oldest first.
std::vector<FileDialogRecord> FileDialogLog ();
// Clears the log and the scripted answers.
void ClearFileDialogs ();

}  // namespace HostTest

#endif
