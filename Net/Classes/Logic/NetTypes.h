#ifndef TALVOK_NETTYPES_H
#define TALVOK_NETTYPES_H

// The network client's enumerations and the constants scripts see beside them.

// The byte of the scripts' byte vectors (vector<BYTE>).
typedef unsigned char BYTE;

enum sendMsgType
{
    eSMsgNone = 0,
    eSConnect = 1,
    eSLogin = 2,
    eSReLogin = 3,
    eSNormalMsg = 4,
    eSShareWeiBo = 5,
    eSMsgMax = 6,
};

enum sendMsgState
{
    eMSNone = 0,
    eMSLoading = 1,
    eMSUnLoading = 2,
    eMSReconnect = 3,
    eMSMax = 4,
};

enum netState
{
    eNET_STATE_NOT_CREATED = 0,
    eNET_STATE_CLOSED = 1,
    eNET_STATE_CONNECTING = 2,
    eNET_STATE_CONNECTED = 3,
    eNET_STATE_CONNECTED_RW = 4,
};

// Offered to scripts; the native code does not read them.
const double SENDDURTIME = 0.1;
const double RESENDDURTIME = 3.0;
const int RESENDMAXCOUNT = 65535;
const int SENDWAITTIME = 0;
const int SMALL_MSG_LEN = 64;
const int MID_MSG_LEN = 256;
const int LONG_MSG_LEN = 1024;
const int SUPER_MSG_LEN = 4096;

#endif
