/*
 * Keys and paths shared by the account-server calls and the reply reader. Each path starts with a
 * slash because urlFor joins it straight to the host.
 */
#ifndef TALVOK_ZVWEBAPICONSTANTS_H
#define TALVOK_ZVWEBAPICONSTANTS_H

// The account server's paths, parameter and reply keys, and fixed values.

inline constexpr const char* HTTP_ACTIVE = "/user/active";
inline constexpr const char* HTTP_CREATE_URL = "/user/create";
inline constexpr const char* HTTP_LOGIN_URL = "/user/login";
inline constexpr const char* HTTP_LOGIN_ACCESSTOKEN = "/user/tokenLogin";
inline constexpr const char* HTTP_AUTOLOGIN_URL = "/user/autoLogin";
inline constexpr const char* HTTP_GET_ROLE = "/game/get_role";
inline constexpr const char* HTTP_CHECKROLE_NAME_URL = "/game/check_role_name";
inline constexpr const char* HTTP_SHARE_SUCCESS_URL = "/game/share";
inline constexpr const char* HTTP_ANNOUNCE_URL = "/game/announce";

inline constexpr const char* ACCESS_TOKEN = "accessToken";
inline constexpr const char* GAMECODE = "gameCode";
inline constexpr const char* SITE = "site";
inline constexpr const char* CHANNEL = "channel";
// The area id is sent under "area", not under a key spelled like the constant.
inline constexpr const char* AREAID = "area";
inline constexpr const char* ROLEID = "roleId";
inline constexpr const char* ROLENAME = "roleName";
inline constexpr const char* LOGINSIGN = "loginSign";
inline constexpr const char* USERID = "userId";
inline constexpr const char* AUTH_VALUE = "authValue";
inline constexpr const char* AUTH_VALUE_TYPE = "authValueType";
inline constexpr const char* PASSWD = "passwd";
inline constexpr const char* UNIQUE_KEY = "uniqueKey";
inline constexpr const char* SYSTEM_VERSION = "systemVersion";
inline constexpr const char* GAME_VERSION = "gameVersion";
inline constexpr const char* APP_VERSION = "appVersion";
inline constexpr const char* APP_ID = "appId";
inline constexpr const char* APP_KEY = "appKey";
inline constexpr const char* NETWORK_TYPE = "networkType";
inline constexpr const char* PLATFORM = "platform";
inline constexpr const char* MODEL = "model";
inline constexpr const char* MODE = "mode";
inline constexpr const char* SDK_USERID = "sdkUserId";
inline constexpr const char* SDK_USERNAME = "sdkUsername";
inline constexpr const char* SDK_VERSION = "sdkVersion";
inline constexpr const char* ERROR_CODE = "errorCode";
inline constexpr const char* ERROR_MSG = "errorMessage";
// The reply reader treats a value of 0 under this key, as in RETURN_STATUS_OK, as success;
// otherwise it throws with the error code and message keys above.
inline constexpr const char* RETURN_STATUS = "returnStatus";

inline constexpr int RETURN_STATUS_OK = 0;
// Transport failures are reported with this code, which equals RETURN_STATUS_OK. A
// ServiceException's code alone therefore does not tell a failed connection from a server error
// sent with code 0.
inline constexpr int OTHER_EXCEPTION_CODE = 0;
// Sent as the mode parameter on every request, whatever the build.
inline constexpr const char* MODEVALUE = "release";

#endif
