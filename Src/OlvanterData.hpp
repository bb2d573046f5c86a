// Everything the add-on keeps per open project, and its versioned record in the add-on object
// "OLVANTERLCADATA".
#ifndef OLVANTERDATA_HPP
#define OLVANTERDATA_HPP

#include "ACAPinc.h"
#include "API_Properties.h"
#include "CDataRecorder.hpp"
#include "ClassificationObjectTypeMappings.hpp"
#include "GSRoot.hpp"
#include "IFileIO.hpp"
#include "OlvanterElementGrouping.hpp"
#include "OlvanterMapping.hpp"

class OlvanterData : public IFileIO {
public:
    // Version written by Save; records from MinReadVersion on are read.
    static constexpr Int32 CurrentVersion = 14;
    static constexpr Int32 MinReadVersion = 4;
    static const char* const AddOnObjectName;  // "OLVANTERLCADATA"

    GS::UniString loginName;
    GS::UniString password;   // never stored
    GS::UniString spareText;  // never stored
    GS::UniString reservedText;
    bool isLoggedIn = false;  // never stored
    GS::UniString selectedProjectId;
    GS::UniString selectedProjectName;
    GS::UniString selectedProjectNo;
    GS::UniString selectedSubProjectId;
    GS::UniString selectedSubProjectParentId;
    GS::UniString selectedSubProjectNo;
    GS::UniString selectedSubProjectName;
    bool selectedSubProjectHasCadFile = false;
    OlvanterMappingList mappings;
    ClassificationObjectTypeMappings classificationMappings;
    GS::UniString packageName;
    GS::HashTable<GS::UniString, API_Variant> projectValues;                            // in memory only
    GS::HashTable<GS::Pair<GS::UniString, GS::UniString>, API_Variant> resourceValues;  // in memory only
    OlvanterElementGrouping grouping;

    OlvanterData () = default;
    OlvanterData (const OlvanterData& other) = default;
    // Copies every field except the grouping.
    OlvanterData& operator= (const OlvanterData& other);
    virtual ~OlvanterData ();

    bool Save (CDataRecorder& recorder) override;
    // Reads a record of version 4 or later. A record whose layout the stream does not hold in full
    // (too short, negative or implausible counts) is refused with false and the data stays as it was.
    bool Load (CDataRecorder& recorder) override;

    // Stores the record in the project. False on a host error; true without storing when another
    // Teamwork member holds the object.
    bool SaveToAddOnObject ();
    // Reads the record from the project when the object exists; false when it does not or the record is refused.
    bool LoadFromAddOnObject ();

    void Reset ();
    void LogOut ();

private:
    // Checks that the stream holds a whole record of its version; leaves the position where it was.
    static bool CheckRecordLayout (CDataRecorder& recorder);
    void ReadRecord (CDataRecorder& recorder);
};

#endif
