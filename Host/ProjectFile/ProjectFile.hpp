// Saving the stand-in's project to one JSON file and opening it again.
#ifndef HOST_PROJECTFILE_PROJECTFILE_HPP
#define HOST_PROJECTFILE_PROJECTFILE_HPP

#include <string>

namespace HostProject {

// Both return false with a message in *error on failure. A failed open leaves the current project
// as it was; a successful save or open makes `path` the project's file.
bool SaveProjectFile (const std::string& path, std::string* error);
// The text a save would write now, without writing it or changing the project's file.
std::string ProjectFileText ();
bool OpenProjectFile (const std::string& path, std::string* error);

}  // namespace HostProject

#endif
