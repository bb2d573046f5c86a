#include "HostTest/FileDialogs.hpp"

#include "DG/FileDialogState.hpp"

namespace HostTest {

void ScriptFileDialogAnswers (const std::vector<std::string>& paths)
{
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
	return HostFileDialogs::Get ().log;
}

void ClearFileDialogs ()
{
	HostFileDialogs::Get ().log.clear ();
	HostFileDialogs::Get ().answers.clear ();
}

}  // namespace HostTest
