// The add-on's resources as the stand-in host holds them: string lists and typed resources
// (icons, 'FILE' data, dialog layouts...) read from the resource files of one folder.
// The file format is described in Resources/README.md.
#ifndef HOST_RESOURCES_RESOURCESTORE_HPP
#define HOST_RESOURCES_RESOURCESTORE_HPP

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GSRoot/Types.hpp"
#include "GSRoot/UniString.hpp"

namespace HostResources {

// A resource other than a string list: its bytes and where they came from.
struct Resource {
    GSType type = 0;
    Int32 id = 0;
    std::string name;        // optional label after the id on the header line
    std::string bytes;       // inline body or the referenced file's content
    std::string path;        // absolute path of the referenced file; empty for an inline body
    std::string sourceFile;  // resource file that declared it
};

class Store {
public:
    // Reads every "*.res" file of the folder, in name order. Problems are collected in Errors(); a folder that
    // cannot be read or holds no resource file also gives FolderProblem().
    void Load (const std::string& folder);
    // Parses one resource file's text; relative "@" paths are resolved against baseFolder.
    void LoadText (const std::string& text, const std::string& fileName, const std::string& baseFolder);
    void Clear ();

    const std::string& Folder () const { return folder; }
    // Null when the list or the item does not exist.
    const GS::UniString* FindString (Int32 listId, Int32 item) const;
    bool HasStringList (Int32 listId) const { return strings.count (listId) != 0; }
    const Resource* Find (GSType type, Int32 id) const;
    std::vector<Int32> Ids (GSType type) const;
    const std::vector<std::string>& Errors () const { return errors; }
    // Why nothing could be read from the folder (it cannot be read, or holds no resource file); empty otherwise.
    const std::string& FolderProblem () const { return folderProblem; }

private:
    void AddError (const std::string& file, int line, const std::string& message);

    std::string folder;
    std::map<Int32, std::map<Int32, GS::UniString>> strings;
    std::map<std::pair<GSType, Int32>, Resource> resources;
    std::vector<std::string> errors;
    std::string folderProblem;
};

// The process's store, loaded on first use from the chosen folder (see SetFolder).
Store& Current ();
// Chooses the folder and reloads the store from it. An empty folder restores the default:
// $OLV_RESOURCES_DIR when set, else the source tree's Resources folder.
void SetFolder (const std::string& folder);
std::string DefaultFolder ();

// Text rules of the resource files, also used by dialog layouts: blanks and tabs trimmed at both
// ends; \n, \r, \t and \\ in a text read as a line feed, a carriage return, a tab and a backslash.
std::string TrimText (const std::string& s);
std::string UnescapeText (const std::string& s);

// Four-character resource type code, e.g. TypeCode ("FILE") == 0x46494C45.
GSType TypeCode (const char* fourChars);
std::string TypeText (GSType type);

}  // namespace HostResources

#endif
