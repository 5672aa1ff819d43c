/*
 * Typed settings for CCUserDefault, kept in the user-defaults store, with each key moved out of
 * the legacy XML file the first time it is read. A read loads the legacy file through LegacyFile;
 * if the key holds text there, ValueTraits parses it, the value goes into the store, and the
 * legacy element is deleted only after the store synchronises. Otherwise the store answers,
 * falling back to the caller's default. A write removes any legacy element and then sets the value
 * in the store, which flush synchronises. The legacy path lives in static members and is computed
 * once.
 */
#include "support/user_default/CCUserDefault.h"

#include <tinyxml2.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/CCUserDefaultsStore.h"
#include "script_support/CCScriptEngineManager.h"

NS_CC_BEGIN

const char* const CCUserDefault::kLegacyFileName = "UserDefault.xml";

// Created by the first sharedUserDefault call and deleted by purgeSharedUserDefault.
CCUserDefault* CCUserDefault::m_spUserDefault = nullptr;
std::string CCUserDefault::m_sFilePath;
// Set by initXMLFilePath so that the path is built only once.
bool CCUserDefault::m_sbIsFilePathInitialized = false;

namespace {

// The legacy XML store: a root element whose child elements are named by their key and
// hold the value as text.
class LegacyFile
{
public:
    // Whitespace is preserved so that string values keep their leading and trailing spaces.
    LegacyFile() : m_document(true, tinyxml2::PRESERVE_WHITESPACE) {}

    // Reads the file; false when there is none, it is unreadable or it holds nothing
    // (an empty one is deleted then).
    bool load(const std::string& path)
    {
        m_path = path;
        // This checks the shared legacy path, not m_path; the two match because every caller
        // passes getXMLFilePath.
        if (!CCUserDefault::isXMLFileExist())
        {
            return false;
        }
        // parse fails only when the file cannot be read. A parse error instead leaves no root
        // element, which the next check handles.
        if (!parse(true))
        {
            return false;
        }
        // We write the file back plain, so while descrambling is on a file we rewrote
        // only parses as stored.
        if (!m_document.RootElement() && !parse(false))
        {
            return false;
        }
        if (!m_document.RootElement())
        {
            CCLog("read root node error");
            return false;
        }
        // A root with no children means every key has moved to the store. The file is deleted so
        // that later calls stop at the existence check.
        if (!m_document.RootElement()->FirstChildElement())
        {
            CCClientFiles::remove(m_path);
            return false;
        }
        return true;
    }

    tinyxml2::XMLElement* find(const char* key)
    {
        // This requires a successful load, because the root element is dereferenced without a
        // check.
        return m_document.RootElement()->FirstChildElement(key);
    }

    // Removes every element of the key, so a later duplicate can never come back over a
    // newer value, and writes the file back; false when writing fails.
    bool remove(const char* key)
    {
        tinyxml2::XMLElement* root = m_document.RootElement();
        while (tinyxml2::XMLElement* element = root->FirstChildElement(key))
        {
            root->DeleteChild(element);
        }
        // With no FILE and compact mode off, the whole document is built as text in memory.
        tinyxml2::XMLPrinter printer(nullptr, false);
        m_document.Print(&printer);
        // The file is written back without scrambling, which is why load retries the parse without
        // descrambling.
        return CCClientFiles::write(m_path, printer.CStr(), strlen(printer.CStr()));
    }

private:
    bool parse(bool descramble)
    {
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> data(
            CCFileUtils::sharedFileUtils()->getFileData(m_path.c_str(), "rb", &size, descramble));
        if (!data)
        {
            CCLog("can not read xml file");
            return false;
        }
        // Parse errors are not logged here. A failed parse leaves RootElement null, which load
        // checks.
        m_document.Parse(reinterpret_cast<const char*>(data.get()), size);
        return true;
    }

    tinyxml2::XMLDocument m_document;
    std::string m_path;
};

// How each type is read from legacy text and kept in the store.
template <typename T>
struct ValueTraits;

template <>
struct ValueTraits<bool>
{
    // Only the exact text "true" reads as true, so "1" or "TRUE" both become false.
    static bool fromLegacyText(const char* text) { return strcmp(text, "true") == 0; }
    static void set(CCUserDefaultsStore* store, const char* key, bool value) { store->setBool(key, value); }
    static bool get(CCUserDefaultsStore* store, const char* key, bool* value) { return store->getBool(key, value); }
};

template <>
struct ValueTraits<int>
{
    // Text that is not a number becomes 0 through atoi.
    static int fromLegacyText(const char* text) { return atoi(text); }
    static void set(CCUserDefaultsStore* store, const char* key, int value) { store->setInteger(key, value); }
    static bool get(CCUserDefaultsStore* store, const char* key, int* value) { return store->getInteger(key, value); }
};

template <>
struct ValueTraits<float>
{
    static float fromLegacyText(const char* text) { return static_cast<float>(atof(text)); }
    static void set(CCUserDefaultsStore* store, const char* key, float value) { store->setFloat(key, value); }
    static bool get(CCUserDefaultsStore* store, const char* key, float* value) { return store->getFloat(key, value); }
};

template <>
struct ValueTraits<double>
{
    static double fromLegacyText(const char* text) { return atof(text); }
    static void set(CCUserDefaultsStore* store, const char* key, double value) { store->setDouble(key, value); }
    static bool get(CCUserDefaultsStore* store, const char* key, double* value) { return store->getDouble(key, value); }
};

template <>
struct ValueTraits<std::string>
{
    static std::string fromLegacyText(const char* text) { return text; }
    static void set(CCUserDefaultsStore* store, const char* key, const std::string& value) { store->setString(key, value); }
    static bool get(CCUserDefaultsStore* store, const char* key, std::string* value) { return store->getString(key, value); }
};

template <typename T>
T getValue(const char* key, const T& defaultValue)
{
    if (!key)
    {
        CCLog("user defaults: a null key is not allowed");
        return defaultValue;
    }
    CCUserDefaultsStore* store = CCUserDefaultsStore::standardStore();
    LegacyFile legacy;
    if (legacy.load(CCUserDefault::getXMLFilePath()))
    {
        const tinyxml2::XMLElement* element = legacy.find(key);
        // An element with no child node, such as <key/>, holds no value. It is deleted below and
        // the store answers instead.
        if (element && element->FirstChild())
        {
            const T value = ValueTraits<T>::fromLegacyText(element->FirstChild()->Value());
            ValueTraits<T>::set(store, key, value);
            // The legacy entry goes only once the store holds the value on disk.
            if (store->synchronize())
            {
                legacy.remove(key);
            }
            else
            {
                CCLog("user defaults: %s stays in the legacy file until the store can be written", key);
            }
            // The parsed value is returned even when the store could not be written, so the caller
            // sees it either way.
            return value;
        }
        if (element)
        {
            legacy.remove(key);
        }
    }
    T value = defaultValue;
    // value starts as a copy of the default for get to overwrite. If the key is missing, the
    // default is returned unchanged.
    return ValueTraits<T>::get(store, key, &value) ? value : defaultValue;
}

template <typename T>
void setValue(const char* key, const T& value)
{
    if (!key)
    {
        CCLog("user defaults: a null key is not allowed");
        return;
    }
    LegacyFile legacy;
    // The legacy element goes first, so that a later read cannot take it in place of the newer
    // store value.
    if (legacy.load(CCUserDefault::getXMLFilePath()) && legacy.find(key))
    {
        legacy.remove(key);
    }
    // The store is not synchronised here; flush or a migrating read does that.
    ValueTraits<T>::set(CCUserDefaultsStore::standardStore(), key, value);
}

}

CCUserDefault::CCUserDefault()
{
}

CCUserDefault::~CCUserDefault()
{
}

// The one-argument getters pass false, 0, 0.0f, 0.0 or an empty string as the default.
bool CCUserDefault::getBoolForKey(const char* pKey)
{
    return getBoolForKey(pKey, false);
}

bool CCUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    return getValue<bool>(pKey, defaultValue);
}

int CCUserDefault::getIntegerForKey(const char* pKey)
{
    return getIntegerForKey(pKey, 0);
}

int CCUserDefault::getIntegerForKey(const char* pKey, int defaultValue)
{
    return getValue<int>(pKey, defaultValue);
}

float CCUserDefault::getFloatForKey(const char* pKey)
{
    return getFloatForKey(pKey, 0.0f);
}

float CCUserDefault::getFloatForKey(const char* pKey, float defaultValue)
{
    return getValue<float>(pKey, defaultValue);
}

double CCUserDefault::getDoubleForKey(const char* pKey)
{
    return getDoubleForKey(pKey, 0.0);
}

double CCUserDefault::getDoubleForKey(const char* pKey, double defaultValue)
{
    return getValue<double>(pKey, defaultValue);
}

std::string CCUserDefault::getStringForKey(const char* pKey)
{
    return getStringForKey(pKey, std::string());
}

std::string CCUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue)
{
    return getValue<std::string>(pKey, defaultValue);
}

void CCUserDefault::setBoolForKey(const char* pKey, bool value)
{
    setValue<bool>(pKey, value);
}

void CCUserDefault::setIntegerForKey(const char* pKey, int value)
{
    setValue<int>(pKey, value);
}

void CCUserDefault::setFloatForKey(const char* pKey, float value)
{
    setValue<float>(pKey, value);
}

void CCUserDefault::setDoubleForKey(const char* pKey, double value)
{
    setValue<double>(pKey, value);
}

void CCUserDefault::setStringForKey(const char* pKey, const std::string& value)
{
    setValue<std::string>(pKey, value);
}

bool CCUserDefault::flush()
{
    // This returns the store's synchronize result, so a failed write shows up as false.
    return CCUserDefaultsStore::standardStore()->synchronize();
}

CCUserDefault* CCUserDefault::sharedUserDefault()
{
    // The legacy path is fixed before any instance exists, so getters that reach getValue always
    // have it.
    initXMLFilePath();
    if (!m_spUserDefault)
    {
        m_spUserDefault = new CCUserDefault();
    }
    return m_spUserDefault;
}

void CCUserDefault::purgeSharedUserDefault()
{
    // What scripts hold of the instance reads as null from here on.
    CCScriptEngineManager::removeScriptObjectByAddress(m_spUserDefault);
    // CC_SAFE_DELETE also resets the pointer to null, so the next sharedUserDefault call builds a
    // fresh instance.
    CC_SAFE_DELETE(m_spUserDefault);
}

const std::string& CCUserDefault::getXMLFilePath()
{
    initXMLFilePath();
    return m_sFilePath;
}

bool CCUserDefault::isXMLFileExist()
{
    // Only a regular file counts: a FIFO would block the read, a device would never end it.
    return CCFileSystem::isRegularFile(getXMLFilePath());
}

void CCUserDefault::initXMLFilePath()
{
    if (m_sbIsFilePathInitialized)
    {
        return;
    }
    // A caches root of "/x/Caches" gives "/x/Caches/UserDefault.xml". The root is read once and
    // not again if it changes later.
    m_sFilePath = CCPlatformPaths::getCachesRoot() + "/" + kLegacyFileName;
    m_sbIsFilePathInitialized = true;
}

NS_CC_END
