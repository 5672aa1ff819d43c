#ifndef LANTERN_CCFILEUTILS_H
#define LANTERN_CCFILEUTILS_H

// The engine's single gateway to resource files: resolves names through the search
// paths, the resolution order and the filename lookup dictionary, caches each answer,
// and reads whole files (descrambled on request while the descrambling switch is on).
// The platform subclass decides where files live and converts property lists.

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CCArray;
class CCDictionary;

class CC_DLL CCFileUtils
{
public:
    // Bytes of the resource descrambling key; the key is given as twice as many hex digits.
    static const unsigned int kDescrambleKeyLength = 16;
    // Files and archive entries larger than this are refused rather than read whole.
    static const unsigned long kMaxFileDataSize = 512ul * 1024 * 1024;

    // Asked by getFileData whether resource descrambling is on; the director's switch.
    typedef bool (*DescrambleSwitch)();

    // The platform's instance, created and initialised on first use.
    static CCFileUtils* sharedFileUtils();
    // Deletes the instance; the next sharedFileUtils makes a new one.
    static void purgeFileUtils();

    // Where getFileData asks whether descrambling is on; null (the default) means off.
    // Set once at start-up, before any reader runs.
    static void setDescrambleSwitch(DescrambleSwitch query);

    CCFileUtils(const CCFileUtils&) = delete;
    CCFileUtils& operator=(const CCFileUtils&) = delete;

    // Stable per class, computed from the class's type name on first use.
    virtual long getClassTypeInfo();
    virtual ~CCFileUtils();

    // Forgets every full path found so far.
    virtual void purgeCachedEntries();

    // The whole file found through fullPathForFilename, allocated with new[] (the caller
    // frees it with delete[]), and its size. The mode is ignored: files are read as bytes.
    // With bDescramble set and the descrambling switch on, the bytes are descrambled.
    // Null and size 0 when the file can not be read.
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode,
                                       unsigned long* pSize, bool bDescramble);

    // A regular file (full path) of at most maxSize bytes, whole, in a new[] buffer; null
    // (size 0) with a log line for anything else. Nothing is read before the kind and size
    // are checked.
    static unsigned char* readRegularFile(const std::string& fullPath, unsigned long maxSize,
                                          unsigned long* pSize);

    // True for a name that stays below the folder it is taken in: not empty, not absolute
    // and without a ".." component.
    static bool isContainedRelativeName(const std::string& name);

    // The named entry of a zip archive, uncompressed, allocated with new[]; never descrambled.
    // The archive is found as fullPathForFilename finds it (not in the working directory when
    // found nowhere); entry names that are absolute or climb out with ".." are refused.
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);

    // The name in its one spelling (CCPathNormalizer), so that every spelling of a file gives
    // one answer: an absolute name as such; otherwise the full path found through the first
    // search path / resolution directory pair that holds the (looked-up) name, cached; the
    // name itself when none does.
    virtual std::string fullPathForFilename(const char* pszFileName);

    // Reads a lookup file (root keys "metadata" with "version" 1, and "filenames").
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    // Retains the dictionary (null removes the lookup) and empties the cache. Its keys and
    // values are taken in their one spelling (a copy is kept when some are not), so that
    // every spelling of a key finds its value; of keys spelling one name, one is kept.
    virtual void setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict);

    // The relative file's folder followed by the (looked-up) name; valid until the
    // autorelease pool is drained.
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    // Appended as given, without adding "/"; the cache stays.
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();

    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    // Normalised and appended; the cache stays.
    virtual void addSearchPath(const char* path);
    // Removes the first entry that is the same folder, however spelt; the cache stays.
    virtual void removeSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();

    // The folder the application may write to, ending with "/".
    virtual std::string getWritablePath() = 0;
    // Takes the path in its one spelling, as fullPathForFilename does.
    virtual bool isFileExist(const std::string& strFilePath) = 0;
    virtual bool isAbsolutePath(const std::string& strPath);

    // Class-wide; nothing here consults it (the particle system switches it around a load).
    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();

    virtual bool init();

    // The lookup dictionary's non-empty replacement for the name (any spelling of its key),
    // or the name itself.
    virtual std::string getNewFilename(const char* pszFileName);
    // The full path of one candidate: search path + name's folder + resolution directory,
    // then the name's file part; empty when the file is not there.
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    // Directory followed by file name when that file exists, else empty.
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);

    // Property lists; the generic versions give null, null and false. The readers return
    // a container with one reference owned by the caller (not autoreleased).
    virtual CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename);
    virtual bool writeToFile(CCDictionary* dict, const std::string& fullPath);
    virtual CCArray* createCCArrayWithContentsOfFile(const std::string& filename);

protected:
    CCFileUtils();

    // Sets the descrambling key from 32 hex digits; false (key unchanged) for other text.
    bool setDescrambleKey(const std::string& hexKey);

    // Prefix of relative search paths; empty on this platform and never changed.
    std::string m_strDefaultResRootPath;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    CCDictionary* m_pFilenameLookupDict;

private:
    std::string normalizeSearchPath(const char* path);
    bool findCachedFullPath(const std::string& name, std::string& fullPath);
    void storeCachedFullPath(const std::string& name, const std::string& fullPath);
    void descramble(unsigned char* pBuffer, unsigned long size) const;

    std::array<unsigned char, kDescrambleKeyLength> m_descrambleKey;

    // The texture loader may resolve names while the main thread does.
    std::mutex m_fullPathCacheMutex;
    std::map<std::string, std::string> m_fullPathCache;

    long m_nClassTypeInfo;
    static bool s_bPopupNotify;
};

NS_CC_END

#endif
