// The host's file dialogs: choose a file to open or a place to save one.
#ifndef DGFILEDIALOG_HPP
#define DGFILEDIALOG_HPP

#include "GSRoot.hpp"
#include "InputOutput.hpp"

// One file type offered by a file dialog.
struct DGFileType {
    GS::UniString description;  // shown to the user, e.g. "JSON file"
    GS::UniString extension;    // without the dot, e.g. "json"
    GSType macType = 0;         // four-character file type code, e.g. 'JSON'
};

// Asks the user for an existing file. True with *chosen set when a file was chosen; false when the
// user cancelled (*chosen untouched). start may be null (no proposed location).
bool DGGetOpenFile (IO::Location* chosen, const GS::Array<DGFileType>& fileTypes, const IO::Location* start,
                    const GS::UniString& title);

// Asks the user where to save a file. True with *chosen set when a place was chosen; false when the
// user cancelled (*chosen untouched).
bool DGGetSaveFile (IO::Location* chosen, const GS::Array<DGFileType>& fileTypes, const IO::Location* start,
                    const GS::UniString& title);

#endif
