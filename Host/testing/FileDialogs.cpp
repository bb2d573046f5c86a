/*
 * Gives tests access to the shared file-dialog state. Tests can queue scripted answers, ask how
 * many are still pending, and read a copy of the log of dialogs shown.
 */
#include "HostTest/FileDialogs.hpp"

#include "DG/FileDialogState.hpp"

namespace HostTest {

void ScriptFileDialogAnswers (const std::vector<std::string>& paths)
{
    // Replaces whatever answers were still queued instead of adding to them. PushFileDialogAnswer
    // appends a single answer.
    HostFileDialogs::Get ().answers.assign (paths.begin (), paths.end ());
}

void PushFileDialogAnswer (const std::string& path)
{
    HostFileDialogs::Get ().answers.push_back (path);
}

size_t PendingFileDialogAnswers ()
{
    return HostFileDialogs::Get ().answers.size ();
}

std::vector<FileDialogRecord> FileDialogLog ()
{
    std::vector<FileDialogRecord> records;
    // The log is copied field by field into FileDialogRecord values, so the returned vector
    // outlives a later ClearFileDialogs.
    for (const HostFileDialogs::Record& shown : HostFileDialogs::Get ().log) {
        FileDialogRecord record;
        record.save = shown.save;
        record.title = shown.title;
        for (const HostFileDialogs::Record::Type& type : shown.types)
            record.types.push_back ({type.description, type.extension, type.macType});
        record.start = shown.start;
        record.answer = shown.answer;
        records.push_back (record);
    }
    return records;
}

void ClearFileDialogs ()
{
    // Both the log and the queue are emptied, so no scripted answer from one test is left for the
    // next.
    HostFileDialogs::Get ().log.clear ();
    HostFileDialogs::Get ().answers.clear ();
}

}  // namespace HostTest
