#ifndef LANTERN_CCUSERDEFAULTSSTORE_H
#define LANTERN_CCUSERDEFAULTSSTORE_H

// The application's persistent store of typed values under text keys (the system user
// defaults of other platforms). One file, mode 0600, rewritten whole into a temporary
// file that is renamed into place, so a crash never leaves a half-written store.
// Reads convert between types as the system store does: a stored number reads back as
// its text, a text as the number it starts with. Safe to use from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCUserDefaultsStore
{
public:
    // Name of the store file inside the configuration folder.
    static const char* const kFileName;

    // The application's store, loaded from defaultStorePath() on first use.
    static CCUserDefaultsStore* standardStore();
    // Writes pending changes and forgets the store; the next standardStore() reads the
    // file again (as at a new launch). Main thread only.
    static void purgeStandardStore();

    // The configuration folder (CCPlatformPaths::getConfigRoot) followed by kFileName.
    static std::string defaultStorePath();

    // Loads the file at path when there is one; a damaged line is skipped and logged.
    explicit CCUserDefaultsStore(const std::string& path);
    // Writes pending changes.
    ~CCUserDefaultsStore();
    CCUserDefaultsStore(const CCUserDefaultsStore&) = delete;
    CCUserDefaultsStore& operator=(const CCUserDefaultsStore&) = delete;

    const std::string& getPath() const { return m_path; }

    bool hasKey(const std::string& key) const;
    // Each false, leaving the value untouched, when the key is absent.
    bool getBool(const std::string& key, bool* value) const;
    bool getInteger(const std::string& key, int* value) const;
    bool getFloat(const std::string& key, float* value) const;
    bool getDouble(const std::string& key, double* value) const;
    bool getString(const std::string& key, std::string* value) const;

    // Kept in memory until synchronize.
    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void removeKey(const std::string& key);

    // Writes the store when it changed since the last write, making missing folders
    // (0700) first; false (logged, changes kept for the next try, the old file left as it
    // was) when the write fails.
    bool synchronize();

    // One stored value, with the type it was set with.
    typedef std::variant<bool, int, float, double, std::string> Value;

private:
    void load();
    void store(const std::string& key, Value value);
    template <typename Reader, typename Result>
    bool read(const std::string& key, Result* value) const;
    std::string serialize() const;

    // Destroyed at exit, which writes what was never flushed.
    static std::unique_ptr<CCUserDefaultsStore> s_pStandardStore;
    static std::mutex s_standardStoreMutex;

    const std::string m_path;
    mutable std::mutex m_valuesMutex;
    std::map<std::string, Value> m_values;
    bool m_bDirty;
};

NS_CC_END

#endif
