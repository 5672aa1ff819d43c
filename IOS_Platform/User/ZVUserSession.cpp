/*
 * Process-wide session store: one shared instance whose Values sit behind a mutex, read as copies
 * and written field by field through set. buildSessionFromCache fills the three persistent fields
 * from the standard user-defaults store, and persistSession writes them back. clearSessionAndCache
 * empties the login fields and can overwrite the stored entries with empty texts. Only the access
 * token, auth value and auth value type ever reach the store.
 */
#include "ZVUserSession.h"

#include "platform/linux/CCUserDefaultsStore.h"

using lantern::CCUserDefaultsStore;

const char* const ZVUserSession::kAccessTokenKey = "ACCESSTOKEN";
const char* const ZVUserSession::kAuthValueKey = "AUTHVALUE";
const char* const ZVUserSession::kAuthValueTypeKey = "AUTHVALUETYPE";

namespace {

ZVUserSession::Text storedText(CCUserDefaultsStore* store, const char* key)
{
    std::string value;
    if (!store->getString(key, &value))
    {
        // A missing key reads as absent. A stored empty string reads as an empty text, so keys
        // emptied by clearSessionAndCache come back as "" rather than nullopt.
        return std::nullopt;
    }
    return value;
}

void storeText(CCUserDefaultsStore* store, const char* key, const ZVUserSession::Text& value)
{
    if (value)
    {
        store->setString(key, *value);
    }
    else
    {
        // Removing the key makes the next storedText for it return nullopt.
        store->removeKey(key);
    }
}

}

ZVUserSession* ZVUserSession::sharedInstance()
{
    // Function-local static, built on the first call and initialised only once even if first calls
    // overlap (C++11 and later).
    static ZVUserSession s_instance;
    return &s_instance;
}

ZVUserSession* ZVUserSession::buildSessionFromCache()
{
    ZVUserSession* session = sharedInstance();
    CCUserDefaultsStore* store = CCUserDefaultsStore::standardStore();
    // The lock is held across the store reads. Only the three persistent fields change, and a
    // missing key resets its field to absent. userId, the SDK fields and the role fields are left
    // as they were.
    std::lock_guard<std::mutex> lock(session->m_valuesMutex);
    session->m_values.accessToken = storedText(store, kAccessTokenKey);
    session->m_values.authValue = storedText(store, kAuthValueKey);
    session->m_values.authValueType = storedText(store, kAuthValueTypeKey);
    return session;
}

ZVUserSession::Values ZVUserSession::values() const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    return m_values;
}

ZVUserSession::Text ZVUserSession::accessToken() const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    return m_values.accessToken;
}

ZVUserSession::Text ZVUserSession::roleId() const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    return m_values.roleId;
}

ZVUserSession::Text ZVUserSession::userId() const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    return m_values.userId;
}

// The one locked write behind every setter, picking the field by member pointer.
void ZVUserSession::set(Text Values::*field, const Text& value)
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    m_values.*field = value;
}

void ZVUserSession::setUserId(const Text& value) { set(&Values::userId, value); }
void ZVUserSession::setAccessToken(const Text& value) { set(&Values::accessToken, value); }
void ZVUserSession::setAuthValue(const Text& value) { set(&Values::authValue, value); }
void ZVUserSession::setAuthValueType(const Text& value) { set(&Values::authValueType, value); }
void ZVUserSession::setSdkUserId(const Text& value) { set(&Values::sdkUserId, value); }
void ZVUserSession::setSdkUsername(const Text& value) { set(&Values::sdkUsername, value); }
void ZVUserSession::setRoleId(const Text& value) { set(&Values::roleId, value); }
void ZVUserSession::setRoleName(const Text& value) { set(&Values::roleName, value); }

void ZVUserSession::persistSession()
{
    // Copied under the lock, then written without it, so the store writes and the flush run
    // without holding the mutex.
    const Values copy = values();
    CCUserDefaultsStore* store = CCUserDefaultsStore::standardStore();
    storeText(store, kAccessTokenKey, copy.accessToken);
    storeText(store, kAuthValueKey, copy.authValue);
    storeText(store, kAuthValueTypeKey, copy.authValueType);
    store->synchronize();
}

void ZVUserSession::clearSessionAndCache(bool persist)
{
    {
        std::lock_guard<std::mutex> lock(m_valuesMutex);
        m_values.userId.reset();
        m_values.accessToken.reset();
        m_values.authValue.reset();
        m_values.authValueType.reset();
        m_values.sdkUserId.reset();
        m_values.sdkUsername.reset();
        m_values.sdkNickname.reset();
    }
    // Without persist the stored entries stay, so a later buildSessionFromCache brings the old
    // login back.
    if (!persist)
    {
        return;
    }
    CCUserDefaultsStore* store = CCUserDefaultsStore::standardStore();
    // These are writes of empty strings, not removals, so the keys stay present in the store.
    store->setString(kAuthValueKey, "");
    store->setString(kAccessTokenKey, "");
    store->setString(kAuthValueTypeKey, "");
    store->synchronize();
}
