// Every engine reader of a file a script, a layout or a server can name refuses what is not a
// regular file, and returns at once: a FIFO's open would wait for a writer for ever and a
// device would be read without end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCBMFontConfiguration.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCTextRendererLinux.h"
#include "support/FileTestFolders.h"
#include "support/NonRegularFiles.h"
#include "support/zip_support/ZipUtils.h"
#include "tilemap_parallax_nodes/CCTMXMapInfo.h"

using lantern::CCFileUtils;
using lantern_test::FileTestFolders;
using lantern_test::NonRegularFiles;

namespace {

// Returns whether a reader made an object, and releases it so that no pass leaks; a null pointer
// counts as refused.
template <typename T>
bool releasedIfMade(T* object)
{
    if (!object)
    {
        return false;
    }
    object->release();
    return true;
}

class FileReadersTest : public FileTestFolders
{
};

TEST_F(FileReadersTest, EveryReaderRefusesWhatIsNotARegularFileAtOnce)
{
    NonRegularFiles files(m_documents);
    // Each entry pairs the name used in failure messages with a call that returns true only when
    // the reader produced something from the path.
    const struct
    {
        const char* reader;
        std::function<bool(const std::string&)> read;
    } readers[] = {
        {"getFileData",
         [this](const std::string& path) {
             unsigned long size = 0;
             // The buffer goes into a unique_ptr of an array, so it is freed with delete[]
             // whatever the reader returned.
             std::unique_ptr<unsigned char[]> data(fileUtils()->getFileData(path.c_str(), "rb", &size, true));
             return data != nullptr;
         }},
        {"getFileDataFromZip",
         [this](const std::string& path) {
             unsigned long size = 0;
             // The path is opened as an archive and "a.txt" is the entry asked for inside it; any
             // buffer at all counts as a read.
             std::unique_ptr<unsigned char[]> data(fileUtils()->getFileDataFromZip(path.c_str(), "a.txt", &size));
             return data != nullptr;
         }},
        {"image",
         [](const std::string& path) {
             lantern::CCImage* image = new lantern::CCImage();
             const bool read = image->initWithImageFile(path.c_str());
             image->release();
             return read;
         }},
        {"property list",
         [this](const std::string& path) {
             return releasedIfMade(fileUtils()->createCCDictionaryWithContentsOfFile(path));
         }},
        {"property list array",
         [this](const std::string& path) {
             lantern::CCArray* array = fileUtils()->createCCArrayWithContentsOfFile(path);
             // A refused array list still comes back as an empty array, so only a non-empty one
             // counts as read.
             const bool read = array && array->count() > 0;
             CC_SAFE_RELEASE(array);
             return read;
         }},
        {"text", [](const std::string& path) { return lantern::CCString::createWithContentsOfFile(path.c_str()) != nullptr; }},
        {"TMX map", [](const std::string& path) { return lantern::CCTMXMapInfo::formatWithTMXFile(path.c_str()) != nullptr; }},
        {"bitmap font", [](const std::string& path) { return lantern::FNTConfigLoadFile(path.c_str()) != nullptr; }},
        {"font face",
         [](const std::string& path) {
             lantern::CCTextRendererLinux renderer;
             return renderer.selectFontFile(path, 0, 12);
         }},
        {"gzip file",
         [](const std::string& path) {
             unsigned char* out = nullptr;
             // A negative length is taken as refusal; out starts null, so the delete[] is harmless
             // when nothing was inflated.
             const int length = lantern::ZipUtils::ccInflateGZipFile(path.c_str(), &out);
             delete[] out;
             return length >= 0;
         }},
        {"whole file",
         [](const std::string& path) {
             std::string contents;
             return lantern::CCFileSystem::readRegularFile(path, 1024, contents);
         }},
    };
    // Every reader is tried on every target from NonRegularFiles, so adding either one widens the
    // whole grid.
    for (const auto& reader : readers)
    {
        for (const NonRegularFiles::Target& target : files.targets())
        {
            const std::string what = std::string(reader.reader) + " of " + target.what;
            // The lambda captures reader and target by reference and is handed to readReturns
            // under the label "<reader> of <target>", whose result must be false for each pair.
            EXPECT_FALSE(files.readReturns(what, [&] { return reader.read(target.path); })) << what;
        }
    }
}

}
