// Teamwork: connection, members and element reservation.
#ifndef API_TEAMWORK_H
#define API_TEAMWORK_H

#include "APIdefs_Base.h"

struct API_UserInfo {
    short userId;
    GS::uchar_t fullName[256];
    GS::uchar_t loginName[256];
    bool connected;
};

// Members of a shared project; users is a handle of nUsers records that the caller releases with BMKillHandle.
struct API_SharingInfo {
    Int32 nUsers;
    API_UserInfo** users;
};

bool ACAPI_Teamwork_HasConnection ();
bool ACAPI_Teamwork_IsOnline ();
GSErrCode ACAPI_Teamwork_ProjectSharing (API_SharingInfo* info);
// Requests the reservation of elements; conflicts (element -> holder) are added when the table is given.
GSErrCode ACAPI_Teamwork_ReserveElements (const GS::Array<API_Guid>& elements,
                                          GS::HashTable<API_Guid, short>* conflicts = nullptr,
                                          bool enableDialogs = true);

#endif
