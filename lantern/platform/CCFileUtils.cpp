/*
 * Resolves resource names to full paths and reads whole files or zip entries for the engine. A
 * name is normalized, replaced through the filename lookup dictionary, then probed through each
 * search path and, inside it, each resolution directory. The first candidate that exists is
 * normalized again and cached under the normalized name, behind a mutex. getFileData reads the
 * resolved file through readRegularFile, which checks the file's kind and size before reading. It
 * then XORs the bytes with the instance key when the caller asks and the process-wide switch
 * agrees. The set methods for search paths, resolution order and lookup empty the cache; the add
 * and remove methods leave it.
 */
#include "platform/CCFileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

#include <minizip/unzip.h>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCPathNormalizer.h"
#include "support/ccUtils.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCMappedZip.h"
#include "support/zip_support/ZipUtils.h"

NS_CC_BEGIN

namespace {

// Must match the key of the tool that scrambles the shipped resources.
const unsigned char kBuiltInDescrambleKey[CCFileUtils::kDescrambleKeyLength] = {
    0x5a, 0x13, 0xc7, 0x8e, 0x21, 0xf4, 0x6b, 0x90,
    0x3d, 0xa2, 0x57, 0xe8, 0x0f, 0xb6, 0x49, 0xd1,
};

// Size of the name buffer handed to minizip for an entry's information.
const unsigned int kZipEntryNameBufferSize = 260;

// Process-wide and read on every getFileData call. It is atomic, so a reader on another thread
// sees either null or a whole function pointer. Null keeps descrambling off.
std::atomic<CCFileUtils::DescrambleSwitch> s_descrambleSwitch{nullptr};

// unique_ptr calls its deleter only for a non-null pointer, so fclose never sees null. Closing the
// FILE also closes the descriptor that fdopen wrapped.
struct FileCloser
{
    void operator()(FILE* fp) const { fclose(fp); }
};
typedef std::unique_ptr<FILE, FileCloser> FilePtr;

bool endsWithSlash(const std::string& text)
{
    return !text.empty() && text[text.size() - 1] == '/';
}

// Everything up to and including the last "/"; empty when there is none.
std::string folderPart(const std::string& name)
{
    size_t pos = name.find_last_of('/');
    // pos + 1 keeps the slash, so folderPart and filePart joined give the name back: "ui/btn.png"
    // splits into "ui/" and "btn.png".
    return pos == std::string::npos ? std::string() : name.substr(0, pos + 1);
}

std::string filePart(const std::string& name)
{
    size_t pos = name.find_last_of('/');
    return pos == std::string::npos ? name : name.substr(pos + 1);
}

// The most bytes an entry can inflate to: a size claimed beyond it is refused before any
// allocation. Its compressed bytes lie inside the archive; a stored entry is its own size.
unsigned long maxEntrySize(size_t archiveSize, const unz_file_info& entryInfo)
{
    // The compressed size is capped at the archive's length, because an entry can not occupy more
    // bytes than the file holds. In a 4000-byte archive whose entry claims 9000 compressed bytes,
    // 4000 is used.
    const unsigned long compressed = std::min(static_cast<unsigned long>(entryInfo.compressed_size),
                                              static_cast<unsigned long>(archiveSize));
    // A stored entry gets ratio 1, so its uncompressed size may not exceed its compressed size.
    const unsigned long ratio = entryInfo.compression_method == Z_DEFLATED ? ZipUtils::kMaxDeflateRatio : 1;
    return compressed * ratio;
}


// Whether two lookup values are one replacement name.
bool sameName(CCObject* a, CCObject* b)
{
    // dynamic_cast gives null for a value that is not a CCString, so two non-string values count
    // as one name only when they are the same object.
    const CCString* first = dynamic_cast<CCString*>(a);
    const CCString* second = dynamic_cast<CCString*>(b);
    return a == b || (first && second && first->compare(second->getCString()) == 0);
}

// The lookup with its keys and values in their one spelling, so that every spelling of a
// name meets its key: the given dictionary when they already are, else a new one. Of keys
// that spell one name, the one spelt so is kept, else the first. An int-keyed one is as it is.
CCDictionary* lookupInOneSpelling(CCDictionary* lookup)
{
    // A null or int-keyed dictionary is returned as given, and no new reference is taken.
    if (!lookup || lookup->getDictType() != CCDictionary::kCCDictStr)
    {
        return lookup;
    }
    bool respell = false;
    CCDictElement* element = nullptr;
    // This first pass only decides whether any key or string value changes when normalized. When
    // none does, the caller's dictionary is used itself and no copy is made.
    CCDICT_FOREACH(lookup, element)
    {
        const CCString* value = dynamic_cast<CCString*>(element->getObject());
        respell = respell || CCPathNormalizer::normalized(element->getStrKey()) != element->getStrKey() ||
                  (value && CCPathNormalizer::normalized(value->getCString()) != value->getCString());
    }
    if (!respell)
    {
        return lookup;
    }
    // Created with one reference that the caller owns; setFilenameLookupDictionary releases it
    // after taking its own.
    CCDictionary* respelt = new CCDictionary();
    unsigned int shadowed = 0;
    std::string firstShadowed;
    // Keys already in their normalized spelling go in during the first pass. So when "X" is
    // normalized and "Y" normalizes to "X", "X" is kept whatever the iteration order. Within one
    // pass, the first key iterated wins.
    for (const bool spelt : {true, false})
    {
        CCDICT_FOREACH(lookup, element)
        {
            const std::string key = CCPathNormalizer::normalized(element->getStrKey());
            if ((key == element->getStrKey()) != spelt)
            {
                continue;
            }
            CCObject* value = element->getObject();
            if (const CCString* name = dynamic_cast<CCString*>(value))
            {
                // String values are respelt too, so a replacement name is probed in the same
                // spelling that fullPathForFilename uses. Non-string values are kept as they are.
                value = CCString::create(CCPathNormalizer::normalized(name->getCString()));
            }
            if (CCObject* kept = respelt->objectForKey(key))
            {
                // One that names what the kept one names says nothing new.
                if (!sameName(kept, value))
                {
                    // Counts every conflicting key but records only the first one's original
                    // spelling, for the log line.
                    firstShadowed = shadowed++ ? firstShadowed : element->getStrKey();
                }
                continue;
            }
            respelt->setObject(value, key);
        }
    }
    if (shadowed)
    {
        CCLog("filename lookup: %u keys spell a name another key has (the first: %s); each name keeps one", shadowed,
              firstShadowed.c_str());
    }
    return respelt;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    // tolower takes an unsigned char value, hence the cast; this way 'B' and 'b' both give 11.
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    return -1;
}

}

bool CCFileUtils::s_bPopupNotify = true;

void CCFileUtils::setDescrambleSwitch(DescrambleSwitch query)
{
    s_descrambleSwitch.store(query);
}

CCFileUtils::CCFileUtils()
    : m_pFilenameLookupDict(nullptr)
    , m_nClassTypeInfo(0)
{
    // Every instance starts with the built-in key; setDescrambleKey can replace it for that
    // instance only.
    std::copy(std::begin(kBuiltInDescrambleKey), std::end(kBuiltInDescrambleKey),
              m_descrambleKey.begin());
}

CCFileUtils::~CCFileUtils()
{
    CC_SAFE_RELEASE(m_pFilenameLookupDict);
}

long CCFileUtils::getClassTypeInfo()
{
    // 0 marks a value not yet computed. The value comes from the dynamic type, so a subclass gets
    // its own id.
    if (m_nClassTypeInfo == 0)
    {
        m_nClassTypeInfo = ccTypeInfoId(typeid(*this).name());
    }
    return m_nClassTypeInfo;
}

bool CCFileUtils::init()
{
    // With the default root and one empty resolution, a search starts as a single probe of the
    // name under m_strDefaultResRootPath.
    m_searchPathArray.push_back(m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.push_back("");
    return true;
}

void CCFileUtils::purgeCachedEntries()
{
    std::lock_guard<std::mutex> lock(m_fullPathCacheMutex);
    m_fullPathCache.clear();
}

// Copies the cached path out while the lock is held, so the caller never keeps a reference into a
// map that another thread may change.
bool CCFileUtils::findCachedFullPath(const std::string& name, std::string& fullPath)
{
    std::lock_guard<std::mutex> lock(m_fullPathCacheMutex);
    auto it = m_fullPathCache.find(name);
    if (it == m_fullPathCache.end())
    {
        return false;
    }
    fullPath = it->second;
    return true;
}

void CCFileUtils::storeCachedFullPath(const std::string& name, const std::string& fullPath)
{
    std::lock_guard<std::mutex> lock(m_fullPathCacheMutex);
    m_fullPathCache[name] = fullPath;
}

unsigned char* CCFileUtils::getFileData(const char* pszFileName, const char* pszMode,
                                        unsigned long* pSize, bool bDescramble)
{
    // The size out-argument is checked first, so that every later failure can leave it at 0.
    if (!pSize)
    {
        CCLog("getFileData: no size out argument for %s", pszFileName ? pszFileName : "(null)");
        return nullptr;
    }
    *pSize = 0;
    if (!pszFileName)
    {
        CCLog("getFileData: null file name");
        return nullptr;
    }
    std::string fullPath = fullPathForFilename(pszFileName);
    // A name that resolved nowhere stays relative: it is not looked for in the working directory.
    unsigned char* pBuffer =
        isAbsolutePath(fullPath) ? readRegularFile(fullPath, kMaxFileDataSize, pSize) : nullptr;
    if (!pBuffer)
    {
        // Scripts and loaders probe for files that may not be there: the debug log's line.
        // A file that is there but refused has been logged by readRegularFile.
        CCDebugLog("Get data from file(%s) failed!", pszFileName);
        return nullptr;
    }
    // The switch is asked on each call, after the read. With bDescramble false it is not called at
    // all.
    DescrambleSwitch isOn = s_descrambleSwitch.load();
    if (bDescramble && isOn && isOn())
    {
        descramble(pBuffer, *pSize);
    }
    return pBuffer;
}

unsigned char* CCFileUtils::readRegularFile(const std::string& fullPath, unsigned long maxSize,
                                            unsigned long* pSize)
{
    *pSize = 0;
    // Kind and size first: a FIFO would block the open, a device such as /dev/zero would be
    // read without end.
    struct stat info;
    std::string refusal;
    // A negative result means the file is refused or absent. ENOENT is left unlogged because
    // callers probe for optional files.
    const int fd = CCFileSystem::openRegularFile(fullPath, info, refusal);
    if (fd < 0)
    {
        if (errno != ENOENT)
        {
            CCLog("can not read %s: %s", fullPath.c_str(), refusal.c_str());
        }
        return nullptr;
    }
    // Once fdopen succeeds, the FILE owns the descriptor and FilePtr closes it on every return
    // below. If fdopen fails, the descriptor is still open, hence the explicit close.
    FilePtr fp(fdopen(fd, "rb"));
    if (!fp)
    {
        close(fd);
        CCLog("can not read %s: %s", fullPath.c_str(), strerror(errno));
        return nullptr;
    }
    // The size comes from the stat taken at open, not from reading, so the limit is enforced
    // before any allocation.
    unsigned long size = static_cast<unsigned long>(info.st_size);
    if (size > maxSize)
    {
        CCLog("can not read %s: %lu bytes is more than the limit of %lu", fullPath.c_str(), size, maxSize);
        return nullptr;
    }
    // nothrow turns an allocation failure into a logged null instead of an exception. A zero-byte
    // file yields a non-null buffer with size 0.
    unsigned char* pBuffer = new (std::nothrow) unsigned char[size];
    if (!pBuffer)
    {
        CCLog("can not read %s: no memory for %lu bytes", fullPath.c_str(), size);
        return nullptr;
    }
    // A file that grows meanwhile is read only up to the size checked.
    *pSize = static_cast<unsigned long>(fread(pBuffer, 1, size, fp.get()));
    // A short read is not treated as an error: the buffer is returned with *pSize set to the bytes
    // actually read.
    return pBuffer;
}

void CCFileUtils::descramble(unsigned char* pBuffer, unsigned long size) const
{
    // The key repeats every kDescrambleKeyLength bytes, so byte 17 is XORed with key byte 1. XOR
    // is its own inverse, so the same pass scrambles and descrambles.
    for (unsigned long i = 0; i < size; ++i)
    {
        pBuffer[i] ^= m_descrambleKey[i % kDescrambleKeyLength];
    }
}

bool CCFileUtils::setDescrambleKey(const std::string& hexKey)
{
    if (hexKey.size() != kDescrambleKeyLength * 2)
    {
        return false;
    }
    // The key is built in a local copy and assigned only after every digit is valid, so a bad
    // digit halfway through leaves the old key whole.
    std::array<unsigned char, kDescrambleKeyLength> key;
    for (unsigned int i = 0; i < kDescrambleKeyLength; ++i)
    {
        int high = hexDigitValue(hexKey[2 * i]);
        int low = hexDigitValue(hexKey[2 * i + 1]);
        if (high < 0 || low < 0)
        {
            return false;
        }
        // The first digit of each pair is the high nibble: "3c" gives 3 * 16 + 12 = 60.
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    m_descrambleKey = key;
    return true;
}

bool CCFileUtils::isContainedRelativeName(const std::string& name)
{
    // A leading backslash is refused just as a leading slash is.
    if (name.empty() || name[0] == '/' || name[0] == '\\')
    {
        return false;
    }
    size_t start = 0;
    // The <= lets a trailing separator produce a final empty component. Both separators split:
    // "a\..\b" yields "a", "..", "b" and is refused. "a..b" and "..a" pass, because only a whole
    // ".." component climbs.
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
        {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0)
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

unsigned char* CCFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize)
{
    if (!pSize)
    {
        CCLog("getFileDataFromZip: no size out argument");
        return nullptr;
    }
    *pSize = 0;
    // An empty entry name is left to isContainedRelativeName, which refuses it.
    if (!pszZipFilePath || !pszFileName || !*pszZipFilePath)
    {
        CCLog("getFileDataFromZip: no archive path or entry name");
        return nullptr;
    }
    if (!isContainedRelativeName(pszFileName))
    {
        CCLog("refusing zip entry %s: it is absolute or leaves its folder", pszFileName);
        return nullptr;
    }
    // Found as every other file is, and not in the working directory when found nowhere.
    const std::string archivePath = fullPathForFilename(pszZipFilePath);
    CCMappedZip archive(isAbsolutePath(archivePath) ? archivePath.c_str() : "");
    unzFile zip = archive.handle();
    if (!zip)
    {
        CCLog("can not open zip file %s", pszZipFilePath);
        return nullptr;
    }
    char szEntryName[kZipEntryNameBufferSize];
    unz_file_info entryInfo;
    // The 1 asks minizip for a case-sensitive name match. The checks below use the sizes and
    // method in entryInfo, not szEntryName.
    if (unzLocateFile(zip, pszFileName, 1) != UNZ_OK
        || unzGetCurrentFileInfo(zip, &entryInfo, szEntryName, sizeof(szEntryName), nullptr, 0,
                                 nullptr, 0) != UNZ_OK)
    {
        CCLog("can not find %s in zip file %s", pszFileName, pszZipFilePath);
        return nullptr;
    }
    if (!CCMappedZip::readsMethod(entryInfo.compression_method))
    {
        CCLog("zip entry %s of %s: compression method %lu is not read, only stored and deflate", pszFileName,
              pszZipFilePath, static_cast<unsigned long>(entryInfo.compression_method));
        return nullptr;
    }
    // uncompressed_size is only what the archive claims. It is checked against the absolute limit
    // and against what the compressed bytes could inflate to, both before allocating.
    unsigned long size = entryInfo.uncompressed_size;
    if (size > kMaxFileDataSize)
    {
        CCLog("zip entry %s of %s: %lu bytes is more than the limit of %lu", pszFileName,
              pszZipFilePath, size, kMaxFileDataSize);
        return nullptr;
    }
    if (size > maxEntrySize(archive.size(), entryInfo))
    {
        CCLog("zip entry %s of %s claims %lu bytes, more than the archive can hold", pszFileName,
              pszZipFilePath, size);
        return nullptr;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK)
    {
        CCLog("can not open %s in zip file %s", pszFileName, pszZipFilePath);
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size]);
    // A failed allocation becomes nRead -1, so it takes the single failure path below. The read
    // asks for exactly the claimed size.
    int nRead = buffer ? unzReadCurrentFile(zip, buffer.get(), static_cast<unsigned>(size)) : -1;
    // Closing checks the CRC, which catches an entry whose stored size is too small.
    int nClose = unzCloseCurrentFile(zip);
    // A short read, a read error or a bad CRC each reject the entry; unique_ptr frees the buffer
    // on this return.
    if (nRead < 0 || static_cast<unsigned long>(nRead) != size || nClose != UNZ_OK)
    {
        CCLog("zip entry %s of %s is broken", pszFileName, pszZipFilePath);
        return nullptr;
    }
    *pSize = size;
    // release hands the new[] buffer to the caller, who frees it with delete[].
    return buffer.release();
}

std::string CCFileUtils::fullPathForFilename(const char* pszFileName)
{
    if (!pszFileName)
    {
        CCLog("fullPathForFilename: null file name");
        return std::string();
    }
    // One spelling per file: the texture, sound and list caches key what this answers.
    const std::string name = CCPathNormalizer::normalized(pszFileName);
    // An absolute name is returned normalized without probing and is not cached.
    if (isAbsolutePath(name))
    {
        return name;
    }
    std::string fullPath;
    // The cache holds answers found with the current lookup, so setFilenameLookupDictionary must
    // purge it.
    if (findCachedFullPath(name, fullPath))
    {
        return fullPath;
    }
    std::string newFilename = getNewFilename(name.c_str());
    // Search paths form the outer loop, so every resolution of the first path is tried before the
    // second path. With paths "/res/" and "/dlc/", resolutions "hd/" and "", and name "ui/b.png",
    // the probes are /res/ui/hd/b.png, /res/ui/b.png, /dlc/ui/hd/b.png and /dlc/ui/b.png.
    for (const std::string& searchPath : m_searchPathArray)
    {
        for (const std::string& resolution : m_searchResolutionsOrderArray)
        {
            fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty())
            {
                fullPath = CCPathNormalizer::normalized(fullPath);
                storeCachedFullPath(name, fullPath);
                return fullPath;
            }
        }
    }
    // A miss is not cached, so the same name is probed again on every later call.
    return name;
}

std::string CCFileUtils::getNewFilename(const char* pszFileName)
{
    if (!pszFileName)
    {
        return std::string();
    }
    // The key is normalized because setFilenameLookupDictionary stored keys in their one spelling.
    // An empty or non-string replacement falls back to the name.
    if (m_pFilenameLookupDict)
    {
        CCString* pNewName = dynamic_cast<CCString*>(
            m_pFilenameLookupDict->objectForKey(CCPathNormalizer::normalized(pszFileName)));
        if (pNewName && pNewName->length() > 0)
        {
            return pNewName->getCString();
        }
    }
    return pszFileName;
}

std::string CCFileUtils::getPathForFilename(const std::string& filename,
                                            const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    // The resolution directory goes between the name's folder and its file part, not in front of
    // the whole name.
    std::string directory = searchPath + folderPart(filename) + resolutionDirectory;
    return getFullPathForDirectoryAndFilename(directory, filePart(filename));
}

std::string CCFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename)
{
    std::string fullPath = strDirectory + strFilename;
    return isFileExist(fullPath) ? fullPath : std::string();
}

bool CCFileUtils::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '/';
}

void CCFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename)
{
    if (!filename)
    {
        CCLog("loadFilenameLookupDictionaryFromFile: null file name");
        return;
    }
    std::string fullPath = fullPathForFilename(filename);
    // fullPathForFilename returns the name itself when it finds nothing, so only an empty name
    // stops here. A name found nowhere goes on to the reader still relative.
    if (fullPath.empty())
    {
        return;
    }
    CCDictionary* pDict = createCCDictionaryWithContentsOfFile(fullPath);
    if (!pDict)
    {
        CCLog("can not read filename lookup file %s", fullPath.c_str());
        return;
    }
    CCDictionary* pMetadata = dynamic_cast<CCDictionary*>(pDict->objectForKey("metadata"));
    // A missing metadata dictionary counts as version 0 and is refused, like any version other
    // than 1.
    int version = pMetadata ? pMetadata->valueForKey("version")->intValue() : 0;
    CCObject* pFilenames = pDict->objectForKey("filenames");
    if (version != 1)
    {
        CCLog("filename lookup file %s: unsupported version %d", fullPath.c_str(), version);
    }
    else if (pFilenames && !dynamic_cast<CCDictionary*>(pFilenames))
    {
        CCLog("filename lookup file %s: \"filenames\" is not a dictionary", fullPath.c_str());
    }
    else
    {
        // A missing "filenames" key reaches this point as null and so removes the lookup.
        setFilenameLookupDictionary(static_cast<CCDictionary*>(pFilenames));
    }
    // The reader's reference is dropped here; the lookup kept by setFilenameLookupDictionary holds
    // its own.
    pDict->release();
}

void CCFileUtils::setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict)
{
    // Purged first, because the cached paths were found with the old replacements.
    purgeCachedEntries();
    CCDictionary* lookup = lookupInOneSpelling(pFilenameLookupDict);
    ccReplaceRetained(m_pFilenameLookupDict, lookup);
    // A respelt copy came with one reference of its own; dropping it leaves only the one taken by
    // ccReplaceRetained.
    if (lookup != pFilenameLookupDict)
    {
        lookup->release();
    }
}

const char* CCFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile)
{
    // Probes nothing: "maps/level1.tmx" and "tiles.png" give "maps/tiles.png" whether or not that
    // file exists.
    std::string folder = pszRelativeFile ? folderPart(pszRelativeFile) : std::string();
    // The autoreleased CCString keeps the returned characters alive until the pool drains.
    return CCString::create(folder + getNewFilename(pszFilename))->getCString();
}

std::string CCFileUtils::normalizeSearchPath(const char* path)
{
    std::string normalized = path ? path : "";
    if (!isAbsolutePath(normalized))
    {
        // Relative paths get the default root in front. With the empty root, "assets" becomes
        // "assets/", and an empty path stays empty, so names are probed as given.
        normalized = m_strDefaultResRootPath + normalized;
    }
    if (!normalized.empty() && !endsWithSlash(normalized))
    {
        normalized += "/";
    }
    return normalized;
}

void CCFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    purgeCachedEntries();
    m_searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    // Taken by value so the slash can be added to the copy: {"hd"} becomes {"hd/", ""}. The empty
    // entry is appended when none was given, so the unqualified folder is tried last.
    for (std::string order : searchResolutionsOrder)
    {
        hasEmpty = hasEmpty || order.empty();
        if (!order.empty() && !endsWithSlash(order))
        {
            order += "/";
        }
        m_searchResolutionsOrderArray.push_back(order);
    }
    if (!hasEmpty)
    {
        m_searchResolutionsOrderArray.push_back("");
    }
}

void CCFileUtils::addSearchResolutionsOrder(const char* order)
{
    m_searchResolutionsOrderArray.push_back(order ? order : "");
}

const std::vector<std::string>& CCFileUtils::getSearchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    purgeCachedEntries();
    m_searchPathArray.clear();
    // The default root is appended last when the caller did not list it, so files under it are
    // still found after the given paths.
    bool hasDefaultRoot = false;
    for (const std::string& path : searchPaths)
    {
        std::string normalized = normalizeSearchPath(path.c_str());
        hasDefaultRoot = hasDefaultRoot || normalized == m_strDefaultResRootPath;
        m_searchPathArray.push_back(normalized);
    }
    if (!hasDefaultRoot)
    {
        m_searchPathArray.push_back(m_strDefaultResRootPath);
    }
}

void CCFileUtils::addSearchPath(const char* path)
{
    m_searchPathArray.push_back(normalizeSearchPath(path));
}

void CCFileUtils::removeSearchPath(const char* path)
{
    // Any spelling of the folder: the lookups probe every entry in its one spelling.
    const std::string normalized = CCPathNormalizer::normalized(normalizeSearchPath(path));
    for (auto it = m_searchPathArray.begin(); it != m_searchPathArray.end(); ++it)
    {
        // Only the first match is erased, and the loop returns at once, so the erased iterator is
        // never advanced.
        if (CCPathNormalizer::normalized(*it) == normalized)
        {
            m_searchPathArray.erase(it);
            return;
        }
    }
}

const std::vector<std::string>& CCFileUtils::getSearchPaths()
{
    return m_searchPathArray;
}

void CCFileUtils::setPopupNotify(bool bNotify)
{
    s_bPopupNotify = bNotify;
}

bool CCFileUtils::isPopupNotify()
{
    return s_bPopupNotify;
}

CCDictionary* CCFileUtils::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    // The generic reader reads nothing; a platform subclass supplies property list parsing.
    return nullptr;
}

bool CCFileUtils::writeToFile(CCDictionary* dict, const std::string& fullPath)
{
    return false;
}

CCArray* CCFileUtils::createCCArrayWithContentsOfFile(const std::string& filename)
{
    return nullptr;
}

NS_CC_END
