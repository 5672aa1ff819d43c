#ifndef TALVOK_ZVUSERSESSION_H
#define TALVOK_ZVUSERSESSION_H

// The signed-in player's session. Its token, account name and account type persist in the
// standard user defaults ("ACCESSTOKEN", "AUTHVALUE", "AUTHVALUETYPE"); the password is
// never part of it. Background requests read it while the main thread writes it: the
// values sit behind one lock and are handed out as copies.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class ZVUserSession
{
public:
    typedef std::optional<std::string> Text;

    struct Values
    {
        Text userId;
        Text accessToken;
        Text authValue;
        // A number or a text in the reply; kept as its text, used as an integer.
        Text authValueType;
        Text sdkUserId;
        Text sdkUsername;
        Text sdkNickname;
        Text roleId;
        Text roleName;
    };

    static const char* const kAccessTokenKey;
    static const char* const kAuthValueKey;
    static const char* const kAuthValueTypeKey;

    static ZVUserSession* sharedInstance();
    // The shared session after the persistent part was loaded from the user defaults.
    static ZVUserSession* buildSessionFromCache();

    Values values() const;
    Text accessToken() const;
    Text roleId() const;
    Text userId() const;

    void setUserId(const Text& value);
    void setAccessToken(const Text& value);
    void setAuthValue(const Text& value);
    void setAuthValueType(const Text& value);
    void setSdkUserId(const Text& value);
    void setSdkUsername(const Text& value);
    void setRoleId(const Text& value);
    void setRoleName(const Text& value);

    int areaId() const { return m_areaId.load(); }
    void setAreaId(int areaId) { m_areaId.store(areaId); }

    // Writes the persistent part (an absent value removes its entry) and flushes.
    void persistSession();
    // Empties the login fields; role and area stay. With persist set, empty texts are
    // stored under the three keys and flushed.
    void clearSessionAndCache(bool persist);

private:
    void set(Text Values::*field, const Text& value);

    std::atomic<int> m_areaId{0};
    mutable std::mutex m_valuesMutex;
    Values m_values;
};

#endif
