// Stories of the project.
#ifndef API_STORIES_H
#define API_STORIES_H

#include "APIdefs_Base.h"

struct API_StoryType {
    short index;
    double level;
    GS::uchar_t uName[256];
};

// Story settings; the host allocates data (a handle of nStories records) and the caller releases it with BMKillHandle.
struct API_StoryInfo {
    short firstStory;
    short lastStory;
    short actStory;
    bool skipNullFloor;  // story numbering skips story 0
    API_StoryType** data;
};

enum API_StoryCmdID { APIStory_GoTo = 0, APIStory_SetHeight = 1, APIStory_Rename = 2 };

struct API_StoryCmdType {
    API_StoryCmdID action;
    short index;
    double height;
    GS::uchar_t uName[256];
};

GSErrCode ACAPI_ProjectSetting_GetStorySettings (API_StoryInfo* info, UInt32 mask = 0);
// Action 0: the given story becomes the current one.
GSErrCode ACAPI_ProjectSetting_ChangeStorySettings (API_StoryCmdType* cmd);

// Reference levels of the project preferences (preference kind 1).
enum API_PreferencesKind { APIPrefs_ReferenceLevelsID = 1 };
struct API_RefLevelsPrefs {
    double level1;
    double level2;
    GS::uchar_t level1Name[256];
    GS::uchar_t level2Name[256];
};
GSErrCode ACAPI_ProjectSetting_GetPreferences (void* prefs, API_PreferencesKind kind);

#endif
