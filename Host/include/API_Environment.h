// The host application's identification, tool commands and view switches.
#ifndef API_ENVIRONMENT_H
#define API_ENVIRONMENT_H

#include "APIdefs_Base.h"

struct API_ServerApplicationInfo {
    Int32 mainVersion;
    Int32 releaseVersion;
    Int32 buildNum;
    GS::uchar_t language[8];
};

GSErrCode ACAPI_AddOnIdentification_Application (API_ServerApplicationInfo* info);

// Tool commands of the grouping tool.
typedef GSType API_ToolCmdID;
constexpr API_ToolCmdID APITool_SuspendGroups = 0x53555350;  // 'SUSP': toggles Suspend Groups
constexpr API_ToolCmdID APITool_Unlock = 0x554C434B;         // 'ULCK'
constexpr API_ToolCmdID APITool_Lock = 0x4C4F434B;           // 'LOCK'
constexpr API_ToolCmdID APITool_Group = 0x47525550;          // 'GRUP'
constexpr API_ToolCmdID APITool_Ungroup = 0x55475250;        // 'UGRP'

// 'ULCK' / 'LOCK' unlock and lock the listed elements; 'SUSP' with an empty list toggles Suspend Groups.
GSErrCode ACAPI_Grouping_Tool (const GS::Array<API_Guid>& elements, API_ToolCmdID tool, void* params = nullptr);
GSErrCode ACAPI_View_IsSuspendGroupOn (bool* on);

#endif
