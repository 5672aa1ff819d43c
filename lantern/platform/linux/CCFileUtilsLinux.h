#ifndef LANTERN_CCFILEUTILSLINUX_H
#define LANTERN_CCFILEUTILSLINUX_H

// The Linux file utilities: relative names are looked up in the application bundle,
// absolute ones on disk; the writable folder is the Documents folder; property lists
// (XML or binary) are read and written through libplist.

#include "platform/CCFileUtils.h"

NS_CC_BEGIN

class CC_DLL CCFileUtilsLinux : public CCFileUtils
{
public:
    ~CCFileUtilsLinux() override;

    // Also takes the descrambling key from the bundle's Info.plist ("Resource_Key").
    bool init() override;

    std::string getWritablePath() override;
    bool isFileExist(const std::string& strFilePath) override;
    bool isAbsolutePath(const std::string& strPath) override;
    // The joined path in its one spelling when the file is there, else empty.
    std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                   const std::string& strFilename) override;

    CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename) override;
    // Writes atomically (temporary file, then rename); true only when the file was written.
    bool writeToFile(CCDictionary* dict, const std::string& fullPath) override;
    CCArray* createCCArrayWithContentsOfFile(const std::string& filename) override;

private:
    friend class CCFileUtils;
    CCFileUtilsLinux();

    void loadDescrambleKeySetting();
};

NS_CC_END

#endif
