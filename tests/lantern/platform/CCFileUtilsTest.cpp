/*
 * Checks CCFileUtils, the shared file resolver and reader, against real files that the
 * FileTestFolders fixture lays out in a bundle folder and a documents folder. Some tests cover how
 * search paths and resolution orders are normalised and then combined to turn a relative name into
 * a full path, and which changes drop the cache of resolved names. Others cover how a filename
 * lookup dictionary, set from code or loaded from a versioned plist, renames names. The rest read
 * files through getFileData, with and without descrambling by a sixteen-byte XOR key taken from
 * Info.plist or built in, and check null, empty, missing and folder inputs. Each test reaches the
 * shared instance through fileUtils().
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/FileTestFolders.h"
#include "support/LogLines.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCPoolManager.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

using lantern::CCDictionary;
using lantern::CCSetDebugLogEnabled;
using lantern::CCFileUtils;
using lantern::CCString;
using lantern_test::FileTestFolders;
using lantern_test::LogLines;
using lantern_test::ScopedDescrambleSwitch;
using lantern_test::xorWith;

namespace {

// Expected lists for getSearchPaths and getSearchResolutionsOrder; they are compared whole, so
// order counts.
typedef std::vector<std::string> Strings;

// Owns a getFileData buffer.
struct FileData
{
    std::unique_ptr<unsigned char[]> bytes;
    unsigned long size = 0;

    // Tells a null buffer from an empty one, which text() cannot do because both give an empty
    // string.
    bool isNull() const { return !bytes; }
    std::string text() const
    {
        return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
    }
};

// Hands the returned buffer to FileData's unique_ptr, so it is released when the result goes out
// of scope; descramble passes straight through to getFileData.
FileData readData(const char* name, bool descramble)
{
    FileData data;
    // 12345 is only a marker: a test that expects 0 afterwards proves getFileData wrote the size
    // instead of leaving it.
    data.size = 12345;
    data.bytes.reset(CCFileUtils::sharedFileUtils()->getFileData(name, "rb", &data.size, descramble));
    return data;
}

// An XML property list with a lookup dictionary of the given version.
std::string lookupFileXml(const std::string& metadata, const std::string& filenames)
{
    // metadata is pasted in as given before the filenames dictionary; the no-metadata case passes
    // nothing, so that plist has no metadata key at all.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + metadata
           + "<key>filenames</key><dict>" + filenames + "</dict></dict></plist>\n";
}

std::string versionMetadata(const std::string& version)
{
    // Builds the metadata entry that loadFilenameLookupDictionaryFromFile checks;
    // LookupFileAppliesOnlyAtVersionOne shows only version 1 is applied.
    return "<key>metadata</key><dict><key>version</key><integer>" + version + "</integer></dict>";
}

std::string infoPlistWithKey(const std::string& key)
{
    // Info.plist body whose Resource_Key string the descrambling tests take their key from; key is
    // inserted unescaped.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>Resource_Key</key><string>" + key + "</string></dict></plist>\n";
}

// 40 bytes, so the key wraps around twice and the last block is partial.
const std::string kPlainText = "The quick brown fox jumps over a lazy do";

}

// Adds nothing of its own; each test uses the inherited fileUtils(), m_root, m_bundle, m_documents
// and file writers.
class FileUtilsTest : public FileTestFolders
{
};

// Before any setter runs, both lists hold a single empty entry: the root that names resolve
// against, and the plain resolution with no subfolder.
TEST_F(FileUtilsTest, StartsWithTheDefaultRootAndTheEmptyResolution)
{
    EXPECT_EQ(fileUtils()->getSearchPaths(), Strings({""}));
    EXPECT_EQ(fileUtils()->getSearchResolutionsOrder(), Strings({""}));
}

TEST_F(FileUtilsTest, SetSearchPathsNormalisesAndKeepsTheDefaultRoot)
{
    struct Case
    {
        Strings given;
        Strings stored;
    };
    // Each setSearchPaths call replaces the list. Entries get a trailing slash, and the empty root
    // is appended last unless the caller already placed it: {"", "/abs"} keeps "" first, and an
    // empty list still yields {""}.
    const Case cases[] = {
        {{"res"}, {"res/", ""}},
        {{"/abs/dir/", ""}, {"/abs/dir/", ""}},
        {{"/abs/dir", "res/"}, {"/abs/dir/", "res/", ""}},
        {{"", "/abs"}, {"", "/abs/"}},
        {{}, {""}},
    };
    for (const Case& c : cases)
    {
        fileUtils()->setSearchPaths(c.given);
        // The streamed first entry labels a failing case; '-' stands for an empty list.
        EXPECT_EQ(fileUtils()->getSearchPaths(), c.stored) << "first given: "
                                                            << (c.given.empty() ? "-" : c.given[0]);
    }
}

TEST_F(FileUtilsTest, SetSearchResolutionsOrderNormalisesAndKeepsTheEmptyEntry)
{
    struct Case
    {
        Strings given;
        Strings stored;
    };
    // Same rules as search paths: {"hd"} becomes {"hd/", ""}, a given empty entry keeps its place,
    // and an entry already ending in a slash gets no second one.
    const Case cases[] = {
        {{}, {""}},
        {{"hd"}, {"hd/", ""}},
        {{"", "hd"}, {"", "hd/"}},
        {{"zh_CN", "zh/"}, {"zh_CN/", "zh/", ""}},
    };
    for (const Case& c : cases)
    {
        fileUtils()->setSearchResolutionsOrder(c.given);
        EXPECT_EQ(fileUtils()->getSearchResolutionsOrder(), c.stored);
    }
}

TEST_F(FileUtilsTest, AddAndRemoveSearchPathNormalise)
{
    // Unlike setSearchPaths, addSearchPath appends after the existing empty root, so the order
    // becomes root, res/, /abs/dir/.
    fileUtils()->addSearchPath("res");
    fileUtils()->addSearchPath("/abs/dir");
    EXPECT_EQ(fileUtils()->getSearchPaths(), Strings({"", "res/", "/abs/dir/"}));
    fileUtils()->removeSearchPath("/abs/dir/");
    // Removal normalises too, so "res" removes the stored "res/", and a path not in the list
    // changes nothing.
    fileUtils()->removeSearchPath("res");
    fileUtils()->removeSearchPath("not/there");
    EXPECT_EQ(fileUtils()->getSearchPaths(), Strings({""}));
}

TEST_F(FileUtilsTest, DocumentsFolderWinsOverTheBundle)
{
    writeBundleFile("res/ui/a.txt", "bundle");
    std::string patched = writeDocumentsFile("res/ui/a.txt", "patched");
    // The search paths become {documents/, root}, so the documents copy is probed before the
    // bundle's copy of the same relative name.
    fileUtils()->setSearchPaths({m_documents});

    EXPECT_EQ(fileUtils()->fullPathForFilename("res/ui/a.txt"), patched);
    EXPECT_EQ(readData("res/ui/a.txt", false).text(), "patched");
}

TEST_F(FileUtilsTest, BundleAnswersWhatTheDocumentsFolderLacks)
{
    std::string bundled = writeBundleFile("res/ui/b.txt", "bundle");
    fileUtils()->setSearchPaths({m_documents});

    // With nothing under documents, the empty root entry reaches the bundle.
    EXPECT_EQ(fileUtils()->fullPathForFilename("res/ui/b.txt"), bundled);
}

TEST_F(FileUtilsTest, LocaleResolutionTriesFullLocaleThenLanguageThenNone)
{
    writeBundleFile("res/zh_CN/all.txt", "zh_CN");
    writeBundleFile("res/zh/all.txt", "zh");
    writeBundleFile("res/all.txt", "none");
    writeBundleFile("res/zh/two.txt", "zh");
    writeBundleFile("res/two.txt", "none");
    writeBundleFile("res/one.txt", "none");
    // Stored as {zh_CN/, zh/, ""}; each resolution is inserted, in order, between the name's
    // folder and its file name.
    fileUtils()->setSearchResolutionsOrder({"zh_CN", "zh"});

    struct Case
    {
        const char* name;
        const char* expected;
    };
    // all.txt exists in every folder, so zh_CN wins; two.txt has no zh_CN copy, so zh answers;
    // one.txt has only the plain copy.
    const Case cases[] = {
        {"res/all.txt", "/bundle/res/zh_CN/all.txt"},
        {"res/two.txt", "/bundle/res/zh/two.txt"},
        {"res/one.txt", "/bundle/res/one.txt"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(fileUtils()->fullPathForFilename(c.name), m_root + c.expected) << c.name;
    }
}

TEST_F(FileUtilsTest, SearchPathsComeBeforeResolutions)
{
    writeBundleFile("res/zh/a.txt", "bundle zh");
    std::string plainInDocuments = writeDocumentsFile("res/a.txt", "documents");
    fileUtils()->setSearchPaths({m_documents});
    // The resolutions {zh/, ""} are all tried within one search path before the next path:
    // documents with "" answers before the bundle's zh copy is reached.
    fileUtils()->setSearchResolutionsOrder({"zh"});

    EXPECT_EQ(fileUtils()->fullPathForFilename("res/a.txt"), plainInDocuments);
}

TEST_F(FileUtilsTest, AddedResolutionIsUsedWithoutASlash)
{
    std::string glued = writeDocumentsFile("res/hda.txt", "hd");
    fileUtils()->setSearchPaths({m_documents});
    // addSearchResolutionsOrder stores "hd" with no slash, so under documents the probe is
    // documents/res/ + hd + a.txt, that is res/hda.txt.
    fileUtils()->addSearchResolutionsOrder("hd");

    // The folder "res/hd" and the file name "a.txt" are glued together.
    EXPECT_EQ(fileUtils()->fullPathForFilename("res/a.txt"), glued);
}

TEST_F(FileUtilsTest, AddedResolutionIsABundleSubfolder)
{
    // The bundle takes the probed directory as a subfolder, slash or not.
    std::string inFolder = writeBundleFile("res/hd/a.txt", "hd");
    fileUtils()->addSearchResolutionsOrder("hd");

    // The added entry goes after the empty one and is not normalised.
    EXPECT_EQ(fileUtils()->getSearchResolutionsOrder(), Strings({"", "hd"}));
    EXPECT_EQ(fileUtils()->fullPathForFilename("res/a.txt"), inFolder);
}

TEST_F(FileUtilsTest, AbsoluteNameIsReturnedUnchangedEvenWhenMissing)
{
    std::string missing = m_root + "/nowhere/x.png";
    // Absolute names skip the search and come back even though no file exists.
    EXPECT_EQ(fileUtils()->fullPathForFilename(missing.c_str()), missing);
}

TEST_F(FileUtilsTest, NameFoundNowhereIsReturnedAndNotCached)
{
    // An unresolved name comes back as given and is not remembered, so the file written next is
    // found on the second call.
    EXPECT_EQ(fileUtils()->fullPathForFilename("res/late.txt"), "res/late.txt");
    std::string created = writeBundleFile("res/late.txt", "now here");
    EXPECT_EQ(fileUtils()->fullPathForFilename("res/late.txt"), created);
}

TEST_F(FileUtilsTest, CachedAnswerIsKeptOrDroppedAsEachChangeSays)
{
    struct Case
    {
        const char* change;
        std::function<void(CCFileUtils*, const std::string&)> apply;
        bool dropsCache;
    };
    // The four setters that replace state drop cached answers; the add and remove calls keep them,
    // so a stale path survives those.
    const Case cases[] = {
        {"purgeCachedEntries", [](CCFileUtils* f, const std::string&) { f->purgeCachedEntries(); }, true},
        {"setSearchPaths", [](CCFileUtils* f, const std::string& docs) { f->setSearchPaths({docs}); }, true},
        {"setSearchResolutionsOrder", [](CCFileUtils* f, const std::string&) { f->setSearchResolutionsOrder({}); }, true},
        {"setFilenameLookupDictionary", [](CCFileUtils* f, const std::string&) { f->setFilenameLookupDictionary(nullptr); }, true},
        {"addSearchPath", [](CCFileUtils* f, const std::string&) { f->addSearchPath("/elsewhere"); }, false},
        {"removeSearchPath", [](CCFileUtils* f, const std::string& docs) { f->removeSearchPath(docs.c_str()); }, false},
        {"addSearchResolutionsOrder", [](CCFileUtils* f, const std::string&) { f->addSearchResolutionsOrder("hd/"); }, false},
    };
    std::string bundled = writeBundleFile("res/c.txt", "bundle");
    for (const Case& c : cases)
    {
        // Rewritten each round because the previous round deleted it; setSearchPaths then clears
        // what the previous case cached, and the first lookup caches the documents path.
        std::string patched = writeDocumentsFile("res/c.txt", "patch");
        fileUtils()->setSearchPaths({m_documents});
        ASSERT_EQ(fileUtils()->fullPathForFilename("res/c.txt"), patched);
        // The patch goes away: only a dropped cache notices.
        unlink(patched.c_str());

        c.apply(fileUtils(), m_documents);
        // A dropped cache resolves again and falls through to the bundle; a kept cache still
        // returns the deleted documents file.
        EXPECT_EQ(fileUtils()->fullPathForFilename("res/c.txt"), c.dropsCache ? bundled : patched)
            << c.change;
    }
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesAndCachesUnderTheCallersName)
{
    std::string target = writeBundleFile("b.png", "b");
    writeBundleFile("c.png", "c");
    CCDictionary* pLookup = CCDictionary::create();
    // setObject takes the value first and the key second, so a.png is renamed to b.png.
    pLookup->setObject(CCString::create("b.png"), "a.png");
    pLookup->setObject(CCString::create(""), "c.png");
    fileUtils()->setFilenameLookupDictionary(pLookup);

    EXPECT_EQ(fileUtils()->fullPathForFilename("a.png"), target);
    EXPECT_EQ(fileUtils()->fullPathForFilename("c.png"), m_bundle + "/c.png");
    EXPECT_EQ(fileUtils()->getNewFilename("a.png"), "b.png");
    EXPECT_EQ(fileUtils()->getNewFilename("c.png"), "c.png");

    // With b.png gone, a.png still gives the old path: the answer was cached under the caller's
    // name a.png, not under b.png.
    unlink(target.c_str());
    EXPECT_EQ(fileUtils()->fullPathForFilename("a.png"), target);
}

TEST_F(FileUtilsTest, LookupKeysAndValuesMeetEverySpellingOfTheirNames)
{
    const std::string dot = writeBundleFile("res/dot-hd.png", "dot");
    const std::string two = writeBundleFile("res/two-hd.png", "two");
    const std::string three = writeBundleFile("res/three-hd.png", "three");
    // Keys and values are spelt with ./, doubled slashes and x/.., so both sides must be
    // normalised before they can meet.
    const std::vector<std::pair<std::string, std::string>> filenames = {
        {"./dot.png", "res/dot-hd.png"},
        {"res//two.png", "res/nosuch/../two-hd.png"},
        {"res/sub/../three.png", "./res//three-hd.png"},
    };
    // Every spelling of a name, once normalised, must resolve to the -hd file that its key maps
    // to.
    const struct
    {
        const char* name;
        std::string fullPath;
    } calls[] = {
        {"./dot.png", dot},
        {"dot.png", dot},
        {".//./dot.png", dot},
        {"res/two.png", two},
        {"res//two.png", two},
        {"./res/x/../two.png", two},
        {"res/three.png", three},
        {"res/sub/../three.png", three},
    };
    std::string xml;
    CCDictionary* lookup = CCDictionary::create();
    for (const auto& name : filenames)
    {
        xml += "<key>" + name.first + "</key><string>" + name.second + "</string>";
        lookup->setObject(CCString::create(name.second), name.first);
    }
    writeBundleFile("lookup.plist", lookupFileXml(versionMetadata("1"), xml));
    // Both ways of installing a lookup must give the same answers: a version 1 plist loaded from
    // the bundle, and the in-memory dictionary.
    const std::function<void()> setters[] = {
        [&] { fileUtils()->loadFilenameLookupDictionaryFromFile("lookup.plist"); },
        [&] { fileUtils()->setFilenameLookupDictionary(lookup); },
    };
    for (const auto& set : setters)
    {
        // Cleared first so that neither setter's result leans on the other's.
        fileUtils()->setFilenameLookupDictionary(nullptr);
        set();
        for (const auto& call : calls)
        {
            EXPECT_EQ(fileUtils()->fullPathForFilename(call.name), call.fullPath) << call.name;
            // Reading through the caller's name gives the same bytes as reading the resolved path
            // directly, so getFileData applies the lookup too.
            EXPECT_EQ(readData(call.name, false).text(), readData(call.fullPath.c_str(), false).text()) << call.name;
        }
    }
    // The dictionary given is left as it was.
    EXPECT_NE(lookup->objectForKey("./dot.png"), nullptr);
}

// When several keys normalise to a.png, the key spelt exactly a.png wins wherever it sits; with
// none spelt so, c.png is expected. One log line is expected when the competing values differ, and
// none when they normalise alike, as b.png and ./b.png do.
TEST_F(FileUtilsTest, OfLookupKeysSpellingOneNameTheOneSpeltSoIsKeptWithALine)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> filenames;
        const char* kept;
        size_t lines;
    } cases[] = {
        {"spelt so first", {{"a.png", "b.png"}, {"./a.png", "c.png"}}, "b.png", 1},
        {"spelt so last", {{"./a.png", "c.png"}, {"x/../a.png", "d.png"}, {"a.png", "b.png"}}, "b.png", 1},
        {"none spelt so", {{"./a.png", "c.png"}, {"x/../a.png", "d.png"}}, "c.png", 1},
        {"alike", {{"a.png", "b.png"}, {"./a.png", "./b.png"}}, "b.png", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCDictionary* lookup = CCDictionary::create();
        for (const auto& name : c.filenames)
        {
            lookup->setObject(CCString::create(name.second), name.first);
        }
        LogLines log;
        fileUtils()->setFilenameLookupDictionary(lookup);
        // Both spellings of the name must reach the same kept value.
        EXPECT_EQ(fileUtils()->getNewFilename("./a.png"), c.kept);
        EXPECT_EQ(fileUtils()->getNewFilename("a.png"), c.kept);
        // log is created just before setFilenameLookupDictionary, so the count covers that call
        // and the two lookups.
        EXPECT_EQ(log.lines().size(), c.lines);
    }
}

TEST_F(FileUtilsTest, LookupFileAppliesOnlyAtVersionOne)
{
    struct Case
    {
        const char* what;
        std::string metadata;
        bool applies;
    };
    // Only an integer version of 1 applies the file; a different version, no metadata, or metadata
    // without a version each leave old.png unrenamed.
    const Case cases[] = {
        {"version 1", versionMetadata("1"), true},
        {"version 2", versionMetadata("2"), false},
        {"no metadata", "", false},
        {"no version", "<key>metadata</key><dict/>", false},
    };
    writeBundleFile("new.png", "new");
    for (const Case& c : cases)
    {
        // Cleared each round so that an earlier round's lookup cannot make a refused file look
        // applied.
        fileUtils()->setFilenameLookupDictionary(nullptr);
        writeBundleFile("lookup.plist",
                        lookupFileXml(c.metadata, "<key>old.png</key><string>new.png</string>"));
        fileUtils()->loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(fileUtils()->getNewFilename("old.png"), c.applies ? "new.png" : "old.png") << c.what;
    }
}

TEST_F(FileUtilsTest, UnreadableLookupFileKeepsThePreviousLookup)
{
    writeBundleFile("lookup.plist",
                    lookupFileXml(versionMetadata("1"), "<key>old.png</key><string>new.png</string>"));
    fileUtils()->loadFilenameLookupDictionaryFromFile("lookup.plist");
    writeBundleFile("broken.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key></plist>");

    // Neither a missing file nor a plist cut off mid-dictionary replaces the lookup already loaded
    // from lookup.plist.
    fileUtils()->loadFilenameLookupDictionaryFromFile("missing.plist");
    fileUtils()->loadFilenameLookupDictionaryFromFile("broken.plist");

    EXPECT_EQ(fileUtils()->getNewFilename("old.png"), "new.png");
}

TEST_F(FileUtilsTest, FullPathFromRelativeFileTakesTheRelativeFilesFolder)
{
    struct Case
    {
        const char* name;
        const char* relativeTo;
        const char* expected;
    };
    // The folder part of relativeTo, up to its last slash, is put before name: maps/level1.tmx
    // gives maps/, a bare level1.tmx adds nothing, and a path ending in a slash counts whole.
    const Case cases[] = {
        {"b.png", "maps/level1.tmx", "maps/b.png"},
        {"b.png", "level1.tmx", "b.png"},
        {"b.png", "/abs/maps/", "/abs/maps/b.png"},
    };
    for (const Case& c : cases)
    {
        // fullPathFromRelativeFile returns a C string, hence STREQ.
        EXPECT_STREQ(fileUtils()->fullPathFromRelativeFile(c.name, c.relativeTo), c.expected);
    }
}

TEST_F(FileUtilsTest, GetFileDataReadsTheWholeFile)
{
    // Four bytes including a NUL and 0xff: the size, not a terminator, bounds the read.
    writeBundleFile("res/data.bin", std::string("a\0b\xff", 4));
    FileData data = readData("res/data.bin", false);
    ASSERT_FALSE(data.isNull());
    EXPECT_EQ(data.text(), std::string("a\0b\xff", 4));
}

TEST_F(FileUtilsTest, EmptyFileGivesABufferOfSizeZero)
{
    writeBundleFile("empty.txt", "");
    // Even when asked to descramble, an empty file yields a non-null buffer with size 0, unlike a
    // missing file.
    FileData data = readData("empty.txt", true);
    EXPECT_FALSE(data.isNull());
    EXPECT_EQ(data.size, 0u);
}

// A file that is not there is the debug log's line only: scripts and loaders probe for files.
TEST_F(FileUtilsTest, MissingFileGivesNullSizeZeroAndADebugLogLine)
{
    // Tries every pairing of debug log flag and open mode: the result is null with size 0, stdout
    // stays silent, and the failure line reaches stderr only when the debug log is on.
    for (bool debugLog : {false, true})
    {
        CCSetDebugLogEnabled(debugLog);
        for (const char* mode : {"rb", "r", "rt", "w"})
        {
            // 99 makes a size left untouched fail the check.
            unsigned long size = 99;
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            unsigned char* pData = fileUtils()->getFileData("res/nope.txt", mode, &size, true);
            const std::string errors = testing::internal::GetCapturedStderr();
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(pData, nullptr) << mode;
            EXPECT_EQ(size, 0u) << mode;
            EXPECT_EQ(log, "") << mode;
            EXPECT_EQ(errors.find("Lantern: Get data from file(res/nope.txt) failed!") != std::string::npos, debugLog)
                << errors;
        }
    }
    // The flag is global, so it is turned off again to keep debug lines away from later tests.
    CCSetDebugLogEnabled(false);
}

TEST_F(FileUtilsTest, FolderIsNotReadAsAFile)
{
    writeBundleFile("res/folder/inside.txt", "x");
    testing::internal::CaptureStdout();
    // A directory path exists but is not a regular file: the read gives null and size 0, and a
    // line goes to stdout.
    FileData data = readData((m_bundle + "/res/folder").c_str(), false);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(data.size, 0u);
    EXPECT_NE(log.find("not a regular file"), std::string::npos) << log;
}

TEST_F(FileUtilsTest, NullArgumentsAreRefused)
{
    unsigned long size = 5;
    // A null name gives null and still zeroes size; a null size pointer is refused even for a file
    // that exists; a null name passed to fullPathForFilename gives an empty string.
    EXPECT_EQ(fileUtils()->getFileData(nullptr, "rb", &size, true), nullptr);
    EXPECT_EQ(size, 0u);
    writeBundleFile("a.txt", "a");
    EXPECT_EQ(fileUtils()->getFileData("a.txt", "rb", nullptr, true), nullptr);
    EXPECT_EQ(fileUtils()->fullPathForFilename(nullptr), "");
}

TEST_F(FileUtilsTest, DescramblingUsesTheKeyFromInfoPlist)
{
    const unsigned char key[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                   0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    // The Resource_Key string, with mixed-case hex digits, must give the same sixteen bytes as key
    // for the scrambled file to read back as kPlainText.
    writeBundleFile("Info.plist", infoPlistWithKey("00112233445566778899AABBCCddeeff"));
    writeBundleFile("res/scrambled.fnt", xorWith(kPlainText, key));
    // Turns descrambling on for this scope only; the descramble argument to getFileData is not
    // enough by itself, as the next test shows.
    ScopedDescrambleSwitch on(true);

    EXPECT_EQ(readData("res/scrambled.fnt", true).text(), kPlainText);
    // Readers that do not ask get the bytes as stored.
    EXPECT_EQ(readData("res/scrambled.fnt", false).text(), xorWith(kPlainText, key));
}

TEST_F(FileUtilsTest, DescramblingNeedsTheSwitch)
{
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    writeBundleFile("Info.plist", infoPlistWithKey("0102030405060708090a0b0c0d0e0f10"));
    writeBundleFile("res/scrambled.fnt", xorWith(kPlainText, key));

    {
        ScopedDescrambleSwitch off(false);
        // With the switch off, a request to descramble returns the stored bytes.
        EXPECT_EQ(readData("res/scrambled.fnt", true).text(), xorWith(kPlainText, key));
    }
    // No switch installed at all (no director yet) is off too.
    EXPECT_EQ(readData("res/scrambled.fnt", true).text(), xorWith(kPlainText, key));
}

TEST_F(FileUtilsTest, BuiltInKeyIsASixteenByteXorStartingAtEachFile)
{
    // XOR with zeros gives the key stream itself, so the descrambled read exposes the built-in
    // key.
    std::string zeros(40, '\0');
    writeBundleFile("zeros.bin", zeros);
    ScopedDescrambleSwitch on(true);

    std::string key = readData("zeros.bin", true).text();
    ASSERT_EQ(key.size(), zeros.size());
    // Bytes 16 to 31 repeat bytes 0 to 15, and the last 8 repeat bytes 0 to 7, so the key restarts
    // at offset 0 of each file and wraps every 16 bytes.
    EXPECT_NE(key.substr(0, 16), std::string(16, '\0'));
    EXPECT_EQ(key.substr(16, 16), key.substr(0, 16));
    EXPECT_EQ(key.substr(32), key.substr(0, 8));

    // Applying it twice gives the plain bytes back.
    writeBundleFile("scrambled.bin", key);
    EXPECT_EQ(readData("scrambled.bin", true).text(), zeros);
}

TEST_F(FileUtilsTest, MalformedResourceKeyKeepsTheBuiltInKey)
{
    // Sixteen zeros read with the built-in key give that key back; it is captured before this test
    // writes any Info.plist.
    writeBundleFile("zeros.bin", std::string(16, '\0'));
    std::string builtIn;
    {
        ScopedDescrambleSwitch on(true);
        builtIn = readData("zeros.bin", true).text();
    }
    // Keys of the wrong length, with non-hex characters, or empty are each rejected with a log
    // line, and the built-in key stays in use.
    for (const char* badKey : {"0011223344556677889900aabbccddeeff", "0011", "zz112233445566778899aabbccddeeff", ""})
    {
        // The shared instance is dropped each round, so the round checks the rewritten Info.plist
        // rather than a key taken in an earlier round.
        CCFileUtils::purgeFileUtils();
        writeBundleFile("Info.plist", infoPlistWithKey(badKey));
        testing::internal::CaptureStdout();
        ScopedDescrambleSwitch on(true);
        std::string read = readData("zeros.bin", true).text();
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(read, builtIn) << badKey;
        EXPECT_NE(log.find("Resource_Key must be 32 hex digits"), std::string::npos) << log;
    }
}

TEST_F(FileUtilsTest, PopupNotifyIsClassWideAndOnAtStart)
{
    EXPECT_TRUE(fileUtils()->isPopupNotify());
    fileUtils()->setPopupNotify(false);
    // The flag survives purgeFileUtils, so it belongs to the class rather than the instance; it is
    // set back to true for the tests that follow.
    CCFileUtils::purgeFileUtils();
    EXPECT_FALSE(fileUtils()->isPopupNotify());
    fileUtils()->setPopupNotify(true);
}

TEST_F(FileUtilsTest, ClassTypeInfoIsStable)
{
    long id = fileUtils()->getClassTypeInfo();
    EXPECT_NE(id, 0);
    // A new shared instance must report the same nonzero id.
    CCFileUtils::purgeFileUtils();
    EXPECT_EQ(fileUtils()->getClassTypeInfo(), id);
}
