#include "platform/linux/CCFileUtilsLinux.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include <plist/plist.h>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCPathNormalizer.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/CCPropertyListReader.h"
#include "script_support/CCScriptEngineManager.h"

NS_CC_BEGIN

namespace {

// Deeper nesting is refused: it only comes from a broken file or a container that holds itself.
const int kMaxPropertyListDepth = 256;

const char* const kInfoPlistName = "Info.plist";
const char* const kResourceKeySetting = "Resource_Key";

CCFileUtils* s_sharedFileUtils = nullptr;

struct PlistFree
{
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
typedef std::unique_ptr<void, PlistFree> PlistPtr;

// libplist's iterators are freed with free().
struct IteratorFree
{
    void operator()(void* iterator) const { free(iterator); }
};
typedef std::unique_ptr<void, IteratorFree> IteratorPtr;

// Where a relative resource lives in the bundle, in its one spelling: a ".." through a
// folder that is not there is taken as every lookup takes it. Empty when the name climbs out
// of the bundle.
std::string bundlePathFor(const std::string& relativePath)
{
    const std::string normalized = CCPathNormalizer::normalized(relativePath);
    // Only a name that climbs out keeps a "..", at its start, in its one spelling.
    if (normalized == ".." || normalized.compare(0, 3, "../") == 0)
    {
        CCLog("refusing resource name %s: it leaves the bundle", relativePath.c_str());
        return std::string();
    }
    return CCPlatformPaths::getBundleRoot() + "/" + normalized;
}

// The bundle's resource file in a folder (relative to the bundle root, may be empty).
std::string bundleResource(const std::string& directory, const std::string& filename)
{
    if (filename.empty())
    {
        return std::string();
    }
    // The directory is a bundle subfolder even without its trailing "/" (a resolution
    // added by addSearchResolutionsOrder has none).
    const bool needsSlash = !directory.empty() && directory[directory.size() - 1] != '/';
    std::string path = bundlePathFor(directory + (needsSlash ? "/" : "") + filename);
    return !path.empty() && CCFileSystem::exists(path) ? path : std::string();
}

// Unresolved (relative) names are not looked for in the working directory.
PlistPtr readPropertyList(const std::string& fullPath)
{
    if (fullPath.empty() || fullPath[0] != '/')
    {
        return PlistPtr();
    }
    return PlistPtr(CCPropertyListReader::parseFile(fullPath));
}

// An integer as its decimal digits, a boolean as 1 or 0, a real as the shortest text
// that reads back to the same value.
std::string numberText(plist_t node)
{
    char text[64];
    switch (plist_get_node_type(node))
    {
    case PLIST_BOOLEAN:
    {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value ? "1" : "0";
    }
    case PLIST_UINT:
    {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative integers arrive in two's complement.
        snprintf(text, sizeof(text), "%" PRId64, static_cast<int64_t>(value));
        return text;
    }
    default:
    {
        double value = 0;
        plist_get_real_val(node, &value);
        snprintf(text, sizeof(text), "%.15g", value);
        if (strtod(text, nullptr) != value)
        {
            snprintf(text, sizeof(text), "%.17g", value);
        }
        return text;
    }
    }
}

// libplist aborts (an assertion) when asked for the text of a key that holds a zero
// character, which a binary list can store as UTF-16. The key's XML form shows the zero.
bool keyHoldsZero(plist_t keyNode)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(keyNode, &xml, &length);
    const bool holdsZero = !xml || memchr(xml, '\0', length) != nullptr;
    plist_to_xml_free(xml);
    return holdsZero;
}

struct ObjectRelease
{
    void operator()(CCObject* pObject) const { pObject->release(); }
};
// A new engine object the converter holds until it hands it on.
template <class T>
using Owned = std::unique_ptr<T, ObjectRelease>;

// Turns a parsed list into engine containers. A key whose text can not be read refuses
// the whole list: every container then comes back null.
class ListConverter
{
public:
    explicit ListConverter(const std::string& path) : m_path(path), m_bRefused(false) {}

    bool refused() const { return m_bRefused; }

    // A new object for a property-list value, or null for a type the engine has no
    // counterpart for (data, date), for nesting deeper than the limit and once refused.
    Owned<CCObject> object(plist_t node, int depth)
    {
        if (depth > kMaxPropertyListDepth)
        {
            CCLog("property list nested deeper than %d levels: value skipped", kMaxPropertyListDepth);
            return nullptr;
        }
        switch (plist_get_node_type(node))
        {
        case PLIST_DICT:
            return dictionary(node, depth);
        case PLIST_ARRAY:
            return array(node, depth);
        case PLIST_STRING:
        {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return Owned<CCObject>(new CCString(std::string(text ? text : "", text ? length : 0)));
        }
        case PLIST_BOOLEAN:
        case PLIST_UINT:
        case PLIST_REAL:
            return Owned<CCObject>(new CCString(numberText(node)));
        default:
            return nullptr;
        }
    }

    Owned<CCDictionary> dictionary(plist_t node, int depth)
    {
        Owned<CCDictionary> pDict(new CCDictionary());
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        IteratorPtr iteratorOwner(iterator);
        while (iterator)
        {
            // The key is fetched apart from the value so that it can be checked first.
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, nullptr, &value);
            if (!value)
            {
                break;
            }
            std::string key;
            if (!readKey(plist_dict_item_get_key(value), key))
            {
                break;
            }
            Owned<CCObject> pObject = object(value, depth + 1);
            if (m_bRefused)
            {
                break;
            }
            if (pObject)
            {
                pDict->setObject(pObject.get(), key);
            }
        }
        return m_bRefused ? nullptr : std::move(pDict);
    }

    Owned<CCArray> array(plist_t node, int depth)
    {
        Owned<CCArray> pArray(new CCArray());
        pArray->init();
        // Walked in one pass: libplist finds an item by its index by walking the list to it.
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        IteratorPtr iteratorOwner(iterator);
        while (iterator && !m_bRefused)
        {
            plist_t item = nullptr;
            plist_array_next_item(node, iterator, &item);
            if (!item)
            {
                break;
            }
            Owned<CCObject> pObject = object(item, depth + 1);
            if (pObject)
            {
                pArray->addObject(pObject.get());
            }
        }
        return m_bRefused ? nullptr : std::move(pArray);
    }

private:
    bool readKey(plist_t keyNode, std::string& key)
    {
        if (!keyNode || keyHoldsZero(keyNode))
        {
            CCLog("can not read property list %s: a dictionary key holds a zero character", m_path.c_str());
            m_bRefused = true;
            return false;
        }
        char* text = nullptr;
        plist_get_key_val(keyNode, &text);
        key = text ? text : "";
        free(text);
        return true;
    }

    const std::string& m_path;
    bool m_bRefused;
};

// The converter's result for a parsed list; null, with a log line, when converting it
// fails (memory) rather than ending the process.
template <class Container, class Convert>
Container* converted(const std::string& fullPath, Convert convert)
{
    try
    {
        return convert(ListConverter(fullPath)).release();
    }
    catch (const std::exception& e)
    {
        CCLog("can not read property list %s: %s", fullPath.c_str(), e.what());
        return nullptr;
    }
}

// The property-list form of a dictionary. A container that holds itself ends at the nesting
// limit, one that holds another many times over (each level twice the next, forty deep) at
// the value budget; either fails the whole write rather than writing part of it.
class PlistBuilder
{
public:
    static const unsigned int kMaxValues = 1u << 20;

    // Null with refusal() given when the dictionary can not be written.
    plist_t fromDictionary(CCDictionary* pDict, int depth = 0)
    {
        PlistPtr node(plist_new_dict());
        CCDictElement* pElement = nullptr;
        CCDICT_FOREACH(pDict, pElement)
        {
            plist_t value = fromObject(pElement->getObject(), depth + 1);
            if (!m_refusal.empty())
            {
                return nullptr;
            }
            if (value)
            {
                plist_dict_set_item(node.get(), keyText(pElement, pDict).c_str(), value);
            }
        }
        return node.release();
    }

    const std::string& refusal() const { return m_refusal; }

private:
    // Null for classes that are not written, or with m_refusal set.
    plist_t fromObject(CCObject* pObject, int depth)
    {
        if (depth > kMaxPropertyListDepth)
        {
            m_refusal = "dictionary nested deeper than " + std::to_string(kMaxPropertyListDepth) + " levels";
            return nullptr;
        }
        if (++m_values > kMaxValues)
        {
            m_refusal = "dictionary holding more than " + std::to_string(kMaxValues) + " values, counted as written";
            return nullptr;
        }
        if (CCDictionary* pDict = dynamic_cast<CCDictionary*>(pObject))
        {
            return fromDictionary(pDict, depth);
        }
        if (CCArray* pArray = dynamic_cast<CCArray*>(pObject))
        {
            return fromArray(pArray, depth);
        }
        if (CCString* pString = dynamic_cast<CCString*>(pObject))
        {
            return plist_new_string(pString->getCString());
        }
        return nullptr;
    }

    plist_t fromArray(CCArray* pArray, int depth)
    {
        PlistPtr node(plist_new_array());
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(pArray, pObject)
        {
            plist_t value = fromObject(pObject, depth + 1);
            if (!m_refusal.empty())
            {
                return nullptr;
            }
            if (value)
            {
                plist_array_append_item(node.get(), value);
            }
        }
        return node.release();
    }

    static std::string keyText(const CCDictElement* pElement, CCDictionary* pDict)
    {
        if (pDict->getDictType() == CCDictionary::kCCDictInt)
        {
            return std::to_string(pElement->getIntKey());
        }
        return pElement->getStrKey();
    }

    std::string m_refusal;
    unsigned int m_values = 0;
};

}

CCFileUtils* CCFileUtils::sharedFileUtils()
{
    if (!s_sharedFileUtils)
    {
        s_sharedFileUtils = new CCFileUtilsLinux();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

void CCFileUtils::purgeFileUtils()
{
    // What scripts hold of the instance reads as null from here on.
    CCScriptEngineManager::removeScriptObjectByAddress(s_sharedFileUtils);
    CC_SAFE_DELETE(s_sharedFileUtils);
}

CCFileUtilsLinux::CCFileUtilsLinux()
{
}

CCFileUtilsLinux::~CCFileUtilsLinux()
{
}

bool CCFileUtilsLinux::init()
{
    if (!CCFileUtils::init())
    {
        return false;
    }
    loadDescrambleKeySetting();
    return true;
}

void CCFileUtilsLinux::loadDescrambleKeySetting()
{
    std::string infoPath = CCPlatformPaths::getBundleRoot() + "/" + kInfoPlistName;
    if (!CCFileSystem::exists(infoPath))
    {
        return;
    }
    CCDictionary* pInfo = createCCDictionaryWithContentsOfFile(infoPath);
    if (!pInfo)
    {
        return;
    }
    CCString* pKey = dynamic_cast<CCString*>(pInfo->objectForKey(kResourceKeySetting));
    if (pKey && !setDescrambleKey(pKey->getCString()))
    {
        CCLog("%s: %s must be %u hex digits; the built-in key stays", infoPath.c_str(),
              kResourceKeySetting, kDescrambleKeyLength * 2);
    }
    pInfo->release();
}

std::string CCFileUtilsLinux::getWritablePath()
{
    std::string documents = CCPlatformPaths::getDocumentsRoot();
    if (!CCFileSystem::exists(documents))
    {
        CCClientFiles::makeFolders(documents);
    }
    return documents + "/";
}

bool CCFileUtilsLinux::isFileExist(const std::string& strFilePath)
{
    if (strFilePath.empty())
    {
        return false;
    }
    if (strFilePath[0] == '/')
    {
        return CCFileSystem::exists(CCPathNormalizer::normalized(strFilePath));
    }
    // A relative path names a bundle resource: its folder part is the bundle subfolder.
    return !getPathForFilename(strFilePath, "", "").empty();
}

bool CCFileUtilsLinux::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '/';
}

std::string CCFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename)
{
    if (!strDirectory.empty() && strDirectory[0] == '/')
    {
        const std::string fullPath = CCPathNormalizer::normalized(strDirectory + strFilename);
        return CCFileSystem::exists(fullPath) ? fullPath : std::string();
    }
    return bundleResource(strDirectory, strFilename);
}

CCDictionary* CCFileUtilsLinux::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename.c_str());
    PlistPtr root = readPropertyList(fullPath);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
    {
        return nullptr;
    }
    return converted<CCDictionary>(fullPath, [&](ListConverter converter) { return converter.dictionary(root.get(), 0); });
}

CCArray* CCFileUtilsLinux::createCCArrayWithContentsOfFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename.c_str());
    PlistPtr root = readPropertyList(fullPath);
    CCArray* pArray = nullptr;
    if (root && plist_get_node_type(root.get()) == PLIST_ARRAY)
    {
        pArray = converted<CCArray>(fullPath, [&](ListConverter converter) { return converter.array(root.get(), 0); });
    }
    if (!pArray)
    {
        pArray = new CCArray();
        pArray->init();
    }
    return pArray;
}

bool CCFileUtilsLinux::writeToFile(CCDictionary* dict, const std::string& fullPath)
{
    if (fullPath.empty())
    {
        CCLog("writeToFile: empty path");
        return false;
    }
    PlistBuilder builder;
    PlistPtr root(dict ? builder.fromDictionary(dict) : plist_new_dict());
    if (!root)
    {
        CCLog("can not write %s: %s", fullPath.c_str(), builder.refusal().c_str());
        return false;
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
    {
        CCLog("can not write %s: property list conversion failed", fullPath.c_str());
        return false;
    }
    bool ok = CCClientFiles::write(fullPath, xml, length);
    plist_to_xml_free(xml);
    return ok;
}

NS_CC_END
