/*
 * Tests the Linux CCFileUtils: how relative names resolve against the bundle and the search paths,
 * how names that climb out of the bundle are refused, how XML and binary property lists become
 * CCDictionary and CCArray trees, and how dictionaries are written back. Read trees are compared
 * through describe, which prints them in container order so that key order is checked as well.
 * readDictionary and readArray create, describe and release in one step, so a failed read shows up
 * as "null" for a dictionary or "[]" for an array. Binary lists are built with
 * BinaryPropertyListWriter to make shared references, cycles and zero-character keys. Refusals are
 * checked through captured stdout or LogLines.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/BinaryPropertyList.h"
#include "support/FileTestFolders.h"
#include "support/LogLines.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCPlatformPaths.h"

using lantern::CCArray;
using lantern::CCBool;
using lantern::CCDictElement;
using lantern::CCDictionary;
using lantern::CCFileUtils;
using lantern::CCInteger;
using lantern::CCObject;
using lantern::CCString;
using lantern_test::BinaryPropertyListWriter;
using lantern_test::FileTestFolders;
using lantern_test::LogLines;
using lantern_test::ScopedDescrambleSwitch;

namespace {

// A compact text of a converted tree, in container order: {k=v,...} and [a,...].
std::string describe(CCObject* pObject)
{
    // Read lists hold numbers and booleans as CCString, so they print as their text: 30, 0.5, and
    // 1 or 0.
    if (CCString* pString = dynamic_cast<CCString*>(pObject))
    {
        return pString->getCString();
    }
    std::string text;
    if (CCArray* pArray = dynamic_cast<CCArray*>(pObject))
    {
        text = "[";
        for (unsigned int i = 0; i < pArray->count(); ++i)
        {
            // A comma goes before every item except the first.
            text += (i ? "," : "") + describe(pArray->objectAtIndex(i));
        }
        return text + "]";
    }
    if (CCDictionary* pDict = dynamic_cast<CCDictionary*>(pObject))
    {
        text = "{";
        CCDictElement* pElement = nullptr;
        CCDICT_FOREACH(pDict, pElement)
        {
            // A size above 1 means something has already followed the opening brace, so a comma is
            // needed.
            text += (text.size() > 1 ? "," : "") + std::string(pElement->getStrKey()) + "="
                    + describe(pElement->getObject());
        }
        return text + "}";
    }
    // Any other object prints as "?", and a null pointer as "null".
    return pObject ? "?" : "null";
}

std::string plistXml(const std::string& body)
{
    // Wraps a body in the standard XML plist header and plist element.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>\n";
}

// Keys deliberately out of alphabetical order: the reader must keep document order.
const std::string kDictionaryBody =
    "<dict>"
    "<key>zeta</key><true/>"
    "<key>alpha</key><false/>"
    "<key>count</key><integer>30</integer>"
    "<key>negative</key><integer>-7</integer>"
    "<key>ratio</key><real>0.5</real>"
    "<key>tenth</key><real>0.1</real>"
    "<key>whole</key><real>2</real>"
    "<key>name</key><string>h\xc3\xa9llo &amp; co</string>"
    "<key>when</key><date>2020-01-01T00:00:00Z</date>"
    "<key>blob</key><data>AAEC</data>"
    "<key>grid</key><array>"
    "<array><integer>1</integer><integer>2</integer></array>"
    "<array/>"
    "<dict><key>b</key><string>x</string><key>a</key><string>y</string></dict>"
    "<date>2020-01-01T00:00:00Z</date>"
    "<true/>"
    "</array>"
    "<key>nested</key><dict><key>m</key><dict><key>deep</key><string>yes</string></dict></dict>"
    "</dict>";

// Booleans become 1 and 0, reals take their shortest form (whole=2, tenth=0.1), and &amp; is
// decoded. Both date entries and the data entry are dropped, including the date inside grid, so
// grid keeps four items.
const std::string kDictionaryDescription =
    "{zeta=1,alpha=0,count=30,negative=-7,ratio=0.5,tenth=0.1,whole=2,name=h\xc3\xa9llo & co,"
    "grid=[[1,2],[],{b=x,a=y},1],nested={m={deep=yes}}}";

// The binary form of an XML list, made with libplist's writer.
std::string binaryFrom(const std::string& xml)
{
    // An empty result means the conversion failed; the expectation flags this before an empty file
    // is written and read.
    const std::string data = lantern_test::binaryOfXml(xml);
    EXPECT_FALSE(data.empty());
    return data;
}

// The length 3 is given explicitly because, without it, the literal would stop at the zero.
const std::u16string kKeyWithZero(u"a\u0000b", 3);

bool existsOnDisk(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

}

class FileUtilsLinuxTest : public FileTestFolders
{
protected:
    std::string readDictionary(const std::string& name)
    {
        // CC_SAFE_RELEASE accepts null, so a refused file still gives a description: "null".
        CCDictionary* pDict = fileUtils()->createCCDictionaryWithContentsOfFile(name);
        std::string text = describe(pDict);
        CC_SAFE_RELEASE(pDict);
        return text;
    }

    std::string readArray(const std::string& name)
    {
        CCArray* pArray = fileUtils()->createCCArrayWithContentsOfFile(name);
        std::string text = describe(pArray);
        CC_SAFE_RELEASE(pArray);
        return text;
    }
};

TEST_F(FileUtilsLinuxTest, IsFileExistLooksInTheBundleForRelativeNames)
{
    writeBundleFile("res/nd", "");
    writeBundleFile("top.txt", "");
    std::string outside = writeFile(m_root, "outside.txt", "");
    struct Case
    {
        std::string path;
        bool exists;
    };
    // "nd" is not found although res/nd exists, because only the given path under the bundle
    // counts. "res/" and "" are false. An absolute path to a bundle folder counts as existing.
    const Case cases[] = {
        {"res/nd", true},
        {"top.txt", true},
        {"nd", false},
        {"res/missing", false},
        {"res/", false},
        {"", false},
        {outside, true},
        {m_bundle + "/res", true},
        {m_root + "/missing.txt", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(fileUtils()->isFileExist(c.path), c.exists) << c.path;
    }
}

TEST_F(FileUtilsLinuxTest, RelativeNamesNeverLeaveTheBundle)
{
    writeFile(m_root, "secret.txt", "secret");
    writeBundleFile("top.txt", "top");
    writeBundleFile("res/inside.txt", "");

    testing::internal::CaptureStdout();
    // "res/../.." climbs one level above the bundle, to where secret.txt sits.
    bool exists = fileUtils()->isFileExist("res/../../secret.txt");
    std::string fullPath = fileUtils()->fullPathForFilename("../secret.txt");
    // size is preset to 3 to show that a refused read resets it to 0.
    unsigned long size = 3;
    unsigned char* pData = fileUtils()->getFileData("../secret.txt", "rb", &size, false);
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(exists);
    // A refused name comes back exactly as given.
    EXPECT_EQ(fullPath, "../secret.txt");
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_NE(log.find("leaves the bundle"), std::string::npos) << log;
    // Climbing back down inside the bundle is fine.
    EXPECT_TRUE(fileUtils()->isFileExist("res/../top.txt"));
}

TEST_F(FileUtilsLinuxTest, EverySpellingOfANameResolvesToOneFullPath)
{
    // A name that climbs out of the bundle still does, whatever its spelling.
    writeFile(m_root, "secret.txt", "secret");
    {
        LogLines log;
        EXPECT_EQ(fileUtils()->fullPathForFilename("./res/../../secret.txt"), "../secret.txt");
        // Exactly one log line per refused lookup.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("leaves the bundle"), std::string::npos);
    }
    const std::string bundled = writeBundleFile("res/t.webp", "");
    const std::string documented = writeDocumentsFile("d.webp", "");
    // Adding the documents folder as a search path lets "d.webp" resolve there.
    fileUtils()->addSearchPath(m_documents.c_str());
    const struct
    {
        std::string name;
        std::string fullPath;
    } cases[] = {
        {"res/t.webp", bundled},
        {"./res/t.webp", bundled},
        {"././res/t.webp", bundled},
        {"res//t.webp", bundled},
        {"res/maps/../t.webp", bundled},
        {m_bundle + "/./res//t.webp", bundled},
        {"d.webp", documented},
        {".//d.webp", documented},
        {m_documents + "/res/../d.webp", documented},
        // Unresolved names come back as given, in their one spelling.
        {"./res/missing.webp", "res/missing.webp"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(fileUtils()->fullPathForFilename(c.name.c_str()), c.fullPath) << c.name;
        // Asked again, through the cache.
        EXPECT_EQ(fileUtils()->fullPathForFilename(c.name.c_str()), c.fullPath) << c.name;
    }
}

TEST_F(FileUtilsLinuxTest, EveryLookupAnswersAlikeForEverySpellingOfAName)
{
    const std::string list = plistXml("<dict><key>k</key><string>v</string></dict>");
    const std::string bundled = writeBundleFile("res/a.plist", list);
    writeBundleFile("res/sub/other.plist", list);
    writeFile(m_root, "outside.plist", list);
    const struct
    {
        std::string name;
        bool found;
    } cases[] = {
        {"res/a.plist", true},
        {"./res/a.plist", true},
        {"res//a.plist", true},
        {"res/./a.plist", true},
        {"res/sub/../a.plist", true},
        // Through folders that are not there, and through a file.
        {"res/nosuch/../a.plist", true},
        {"nosuch/../res/a.plist", true},
        {"res/no/such/../../a.plist", true},
        {"res/sub/other.plist/../../a.plist", true},
        {m_bundle + "/res/nosuch/../a.plist", true},
        {m_bundle + "//res/./a.plist", true},
        {"res/nosuch/../b.plist", false},
        {"res/a.plist/../nosuch.plist", false},
        // Out of the bundle, however it climbs.
        {"res/../../outside.plist", false},
        {"res/nosuch/../../../outside.plist", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogLines log;
        const std::string fullPath = fileUtils()->fullPathForFilename(c.name.c_str());
        // A name counts as found only when it resolves to the bundled file itself.
        EXPECT_EQ(fullPath == bundled, c.found) << fullPath;
        EXPECT_EQ(fileUtils()->isFileExist(c.name), c.found);
        // The answer of the one is a question the other answers alike.
        EXPECT_EQ(fileUtils()->isFileExist(fullPath), c.found);
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> data(fileUtils()->getFileData(c.name.c_str(), "rb", &size, false));
        // The bytes read must equal the list text when the name is found, and be empty otherwise.
        EXPECT_EQ(data ? std::string(reinterpret_cast<const char*>(data.get()), size) : "", c.found ? list : "");
        EXPECT_EQ(readDictionary(c.name), c.found ? "{k=v}" : "null");
    }
}

TEST_F(FileUtilsLinuxTest, SearchPathsAndResolutionsOfAnySpellingAreProbedAsTheirFolders)
{
    // The patch lives in the documents folder, and the localised file only under the bundle's
    // res/zh.
    const std::string patched = writeDocumentsFile("res/d.txt", "d");
    const std::string localised = writeBundleFile("res/zh/z.txt", "z");
    const struct
    {
        std::string searchPath;
        std::string resolution;
    } cases[] = {
        {m_documents, "zh"},
        {m_documents + "/nosuch/..", "zh/nosuch/.."},
        {m_documents + "/./", "./zh"},
        {m_documents + "//", "zh//"},
        {m_root + "/nosuch/../Documents", "nosuch/../zh/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.searchPath + " " + c.resolution);
        fileUtils()->setSearchPaths({c.searchPath});
        fileUtils()->setSearchResolutionsOrder({c.resolution});
        EXPECT_EQ(fileUtils()->fullPathForFilename("res/d.txt"), patched);
        EXPECT_EQ(fileUtils()->fullPathForFilename("res/z.txt"), localised);
        // Any spelling of the folder takes it out again.
        fileUtils()->removeSearchPath((m_documents + "/.").c_str());
        // Removal leaves the list holding a single empty entry.
        EXPECT_EQ(fileUtils()->getSearchPaths(), std::vector<std::string>({""}));
    }
}

TEST_F(FileUtilsLinuxTest, UnresolvedNamesAreNotReadFromTheWorkingDirectory)
{
    // getcwd with a null buffer allocates the string, which is why it is released with free below.
    char* cwd = getcwd(nullptr, 0);
    // With the working directory at m_root, a plain relative open would find res/only_in_cwd.txt,
    // so a null result shows that no such fallback happens.
    ASSERT_EQ(chdir(m_root.c_str()), 0);
    writeFile(m_root, "res/only_in_cwd.txt", "cwd");

    unsigned long size = 3;
    unsigned char* pData = fileUtils()->getFileData("res/only_in_cwd.txt", "rb", &size, false);
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] pData;

    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
}

TEST_F(FileUtilsLinuxTest, AbsoluteDirectoryAndFileNameAreJoinedAsGiven)
{
    std::string glued = writeFile(m_root, "dir/prefix.txt", "");
    // Directory and file name are joined without a slash: ".../dir/pre" plus "fix.txt" names
    // ".../dir/prefix.txt".
    EXPECT_EQ(fileUtils()->getFullPathForDirectoryAndFilename(m_root + "/dir/pre", "fix.txt"), glued);
    EXPECT_EQ(fileUtils()->getFullPathForDirectoryAndFilename(m_root + "/dir/", "none.txt"), "");
}

TEST_F(FileUtilsLinuxTest, RelativeDirectoryIsABundleFolder)
{
    std::string bundled = writeBundleFile("res/a.txt", "");
    EXPECT_EQ(fileUtils()->getFullPathForDirectoryAndFilename("res/", "a.txt"), bundled);
    EXPECT_EQ(fileUtils()->getFullPathForDirectoryAndFilename("res", "a.txt"), bundled);
    // A relative directory, with or without a trailing slash, is looked up in the bundle; an empty
    // directory gives "".
    EXPECT_EQ(fileUtils()->getFullPathForDirectoryAndFilename("", "a.txt"), "");
}

TEST_F(FileUtilsLinuxTest, AbsolutePathsStartWithASlash)
{
    EXPECT_TRUE(fileUtils()->isAbsolutePath("/a"));
    EXPECT_FALSE(fileUtils()->isAbsolutePath("a/b"));
    EXPECT_FALSE(fileUtils()->isAbsolutePath(""));
}

TEST_F(FileUtilsLinuxTest, WritablePathIsTheDocumentsFolderMadeOnFirstUse)
{
    EXPECT_EQ(fileUtils()->getWritablePath(), m_documents + "/");

    std::string fresh = m_root + "/new/Docs";
    // The new root does not exist yet; getWritablePath must create it.
    lantern::CCPlatformPaths::setDocumentsRoot(fresh + "/");
    EXPECT_EQ(fileUtils()->getWritablePath(), fresh + "/");
    EXPECT_TRUE(existsOnDisk(fresh));
}

TEST_F(FileUtilsLinuxTest, XmlAndBinaryListsGiveTheSameDictionaryInDocumentOrder)
{
    writeBundleFile("res/list.plist", plistXml(kDictionaryBody));
    writeBundleFile("res/list.bplist", binaryFrom(plistXml(kDictionaryBody)));

    EXPECT_EQ(readDictionary("res/list.plist"), kDictionaryDescription);
    EXPECT_EQ(readDictionary("res/list.bplist"), kDictionaryDescription);
}

TEST_F(FileUtilsLinuxTest, ArrayListConvertsItemsAndSkipsDatesAndData)
{
    std::string body = "<array><string>a</string><integer>3</integer><data>AAEC</data>"
                       "<dict><key>k</key><true/><key>d</key><date>2020-01-01T00:00:00Z</date></dict>"
                       "<array><real>1.25</real></array></array>";
    writeBundleFile("a.plist", plistXml(body));
    writeBundleFile("a.bplist", binaryFrom(plistXml(body)));

    // The data item and the date inside the dictionary are dropped; integers and reals come back
    // as text.
    EXPECT_EQ(readArray("a.plist"), "[a,3,{k=1},[1.25]]");
    EXPECT_EQ(readArray("a.bplist"), "[a,3,{k=1},[1.25]]");
}

TEST_F(FileUtilsLinuxTest, MissingOrMismatchedListsGiveNullDictionaryAndEmptyArray)
{
    writeBundleFile("array.plist", plistXml("<array><string>a</string></array>"));
    writeBundleFile("dict.plist", plistXml("<dict><key>a</key><string>b</string></dict>"));
    writeBundleFile("broken.plist", plistXml("<dict><key>a</key>"));
    writeBundleFile("empty.plist", "");
    // "bplist00" followed by junk, so it must be refused as a broken binary list.
    writeBundleFile("garbage.plist", "bplist00\x01\x02garbage");
    // A list whose root is an array is refused as a dictionary, just like a missing, broken, empty
    // or garbage file.
    for (const char* name : {"missing.plist", "array.plist", "broken.plist", "empty.plist", "garbage.plist"})
    {
        EXPECT_EQ(fileUtils()->createCCDictionaryWithContentsOfFile(name), nullptr) << name;
    }
    for (const char* name : {"missing.plist", "dict.plist", "broken.plist", "empty.plist", "garbage.plist"})
    {
        EXPECT_EQ(readArray(name), "[]") << name;
    }
}

TEST_F(FileUtilsLinuxTest, ListsAreReadPlainWhileDescramblingIsOn)
{
    writeBundleFile("res/list.plist", plistXml(kDictionaryBody));
    ScopedDescrambleSwitch on(true);
    EXPECT_EQ(readDictionary("res/list.plist"), kDictionaryDescription);
}

TEST_F(FileUtilsLinuxTest, ListsResolveThroughTheSearchPaths)
{
    writeBundleFile("res/list.plist", plistXml("<dict><key>from</key><string>bundle</string></dict>"));
    writeDocumentsFile("res/list.plist", plistXml("<dict><key>from</key><string>patch</string></dict>"));
    // The documents copy must win over the bundled one.
    fileUtils()->setSearchPaths({m_documents});
    EXPECT_EQ(readDictionary("res/list.plist"), "{from=patch}");
}

TEST_F(FileUtilsLinuxTest, NestingDeeperThanTheLimitIsCutWithALogLine)
{
    std::string body;
    // 2000 nested arrays; the reader cuts the nesting at its limit with a log line but still reads
    // the key "ok" that follows.
    for (int i = 0; i < 2000; ++i)
    {
        body += "<array>";
    }
    for (int i = 0; i < 2000; ++i)
    {
        body += "</array>";
    }
    writeBundleFile("deep.plist", plistXml("<dict><key>deep</key>" + body + "<key>ok</key><string>1</string></dict>"));

    testing::internal::CaptureStdout();
    std::string text = readDictionary("deep.plist");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("ok=1"), std::string::npos);
    EXPECT_NE(log.find("nested deeper than"), std::string::npos) << log;
}

TEST_F(FileUtilsLinuxTest, WrittenDictionaryReadsBackWithoutUnsupportedValues)
{
    CCDictionary* pDict = CCDictionary::create();
    pDict->setObject(CCString::create("v"), "z");
    pDict->setObject(CCInteger::create(7), "integer");
    CCDictionary* pInner = CCDictionary::create();
    pInner->setObject(CCString::create("2"), "b");
    pInner->setObject(CCBool::create(true), "flag");
    pDict->setObject(pInner, "inner");
    CCArray* pArray = CCArray::create();
    pArray->addObject(CCString::create("s"));
    pArray->addObject(CCInteger::create(1));
    pArray->addObject(CCArray::createWithObject(CCString::create("t")));
    pArray->addObject(pInner);
    pDict->setObject(pArray, "list");
    pDict->setObject(CCString::create("last"), "a");

    std::string path = m_documents + "/saved.plist";
    EXPECT_TRUE(fileUtils()->writeToFile(pDict, path));
    // The integer and the boolean values are gone after the round trip, and so is the integer 1 in
    // the list. Keys keep their insertion order: z, inner, list, a. The shared inner dictionary is
    // written both times it is held.
    EXPECT_EQ(readDictionary(path), "{z=v,inner={b=2},list=[s,[t],{b=2}],a=last}");
}

TEST_F(FileUtilsLinuxTest, WriteReplacesTheFileAndLeavesNoTemporaryFile)
{
    std::string path = writeDocumentsFile("saved.plist", "old contents");
    CCDictionary* pDict = CCDictionary::create();
    pDict->setObject(CCString::create("new"), "k");

    EXPECT_TRUE(fileUtils()->writeToFile(pDict, path));
    EXPECT_EQ(readDictionary(path), "{k=new}");
    // Only saved.plist is left in the folder, with no temporary file beside it.
    EXPECT_EQ(lantern_test::listFolderNames(m_documents), std::vector<std::string>({"saved.plist"}));
}

TEST_F(FileUtilsLinuxTest, NullDictionaryWritesAnEmptyOne)
{
    std::string path = m_documents + "/empty.plist";
    // A null dictionary is written as an empty one.
    EXPECT_TRUE(fileUtils()->writeToFile(nullptr, path));
    EXPECT_EQ(readDictionary(path), "{}");
}

TEST_F(FileUtilsLinuxTest, FailedWriteIsReportedAndLeavesNothingBehind)
{
    CCDictionary* pDict = CCDictionary::create();
    pDict->setObject(CCString::create("v"), "k");
    mkdir((m_documents + "/taken.plist").c_str(), 0700);
    struct Case
    {
        std::string path;
    };
    // A missing parent, a folder in the way, and an empty path: each must fail and log something.
    const Case cases[] = {
        {m_documents + "/missing/folder/saved.plist"},
        {m_documents + "/taken.plist"},
        {""},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        bool written = fileUtils()->writeToFile(pDict, c.path);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(written) << c.path;
        EXPECT_FALSE(log.empty()) << c.path;
    }
    EXPECT_EQ(lantern_test::listFolderNames(m_documents), std::vector<std::string>({"taken.plist"}));
}

TEST_F(FileUtilsLinuxTest, DictionaryThatHoldsItselfIsNotWritten)
{
    CCDictionary* pDict = CCDictionary::create();
    pDict->setObject(CCString::create("v"), "k");
    pDict->setObject(pDict, "self");
    std::string path = m_documents + "/loop.plist";

    testing::internal::CaptureStdout();
    bool written = fileUtils()->writeToFile(pDict, path);
    std::string log = testing::internal::GetCapturedStdout();
    // Removed after the write so that the dictionary no longer holds itself.
    pDict->removeObjectForKey("self");

    EXPECT_FALSE(written);
    EXPECT_FALSE(existsOnDisk(path));
    EXPECT_NE(log.find("nested deeper than"), std::string::npos) << log;
}

// Forty levels each holding the next twice: 2^40 values to write out, refused at the budget.
TEST_F(FileUtilsLinuxTest, DictionaryHoldingAnotherManyTimesOverIsNotWritten)
{
    CCObject* below = CCString::create("leaf");
    for (int level = 0; level < 40; ++level)
    {
        CCDictionary* pDict = CCDictionary::create();
        pDict->setObject(below, "a");
        pDict->setObject(below, "b");
        below = pDict;
    }
    std::string path = m_documents + "/fan.plist";

    testing::internal::CaptureStdout();
    bool written = fileUtils()->writeToFile(static_cast<CCDictionary*>(below), path);
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(written);
    EXPECT_FALSE(existsOnDisk(path));
    // This refusal is logged with a message about the number of values, not about depth.
    EXPECT_NE(log.find("values"), std::string::npos) << log;
}

TEST_F(FileUtilsLinuxTest, KeyHoldingAZeroCharacterRefusesTheListWithALogLine)
{
    struct Case
    {
        const char* what;
        std::string list;
        bool isArray;
    };
    std::vector<Case> cases;
    {
        BinaryPropertyListWriter w;
        // Each case gets its own writer; w.dict returns an object index, and w.bytes serialises
        // the list with that index as the root.
        cases.push_back({"top-level key", w.bytes(w.dict({{w.utf16(kKeyWithZero), w.ascii("x")}})), false});
    }
    {
        BinaryPropertyListWriter w;
        const int inner = w.dict({{w.ascii("k"), w.ascii("v")}, {w.utf16(kKeyWithZero), w.ascii("x")}});
        cases.push_back({"nested dictionary", w.bytes(w.dict({{w.ascii("ok"), w.ascii("1")}, {w.ascii("in"), inner}})),
                         false});
    }
    {
        BinaryPropertyListWriter w;
        const int inner = w.dict({{w.utf16(kKeyWithZero), w.ascii("x")}});
        cases.push_back({"dictionary in an array of a dictionary",
                         w.bytes(w.dict({{w.ascii("list"), w.array({w.ascii("a"), inner})}})), false});
    }
    {
        BinaryPropertyListWriter w;
        const int inner = w.dict({{w.utf16(kKeyWithZero), w.ascii("x")}});
        cases.push_back({"dictionary in an array list", w.bytes(w.array({w.ascii("a"), w.array({inner})})), true});
    }
    for (const Case& c : cases)
    {
        writeBundleFile("zero.plist", c.list);
        testing::internal::CaptureStdout();
        const std::string text = c.isArray ? readArray("zero.plist") : readDictionary("zero.plist");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(text, c.isArray ? "[]" : "null") << c.what;
        // The log names the file, and the whole list is refused even when the key is deep inside
        // it.
        EXPECT_NE(log.find("zero.plist: a dictionary key holds a zero character"), std::string::npos)
            << c.what << ": " << log;
    }
}

TEST_F(FileUtilsLinuxTest, Utf16KeysAndZeroCharactersInValuesStillRead)
{
    BinaryPropertyListWriter w;
    const int zeroValue = w.utf16(std::u16string(u"p\u0000q", 3));
    // The UTF-16 key must come back under its UTF-8 bytes, as looked up below.
    const int root = w.dict({{w.utf16(u"\u00e9t\u00e9"), w.ascii("summer")}, {w.ascii("v"), zeroValue}});
    writeBundleFile("utf16.plist", w.bytes(root));

    CCDictionary* pDict = fileUtils()->createCCDictionaryWithContentsOfFile("utf16.plist");
    ASSERT_NE(pDict, nullptr);
    EXPECT_EQ(describe(pDict->objectForKey("\xc3\xa9t\xc3\xa9")), "summer");
    CCString* pValue = dynamic_cast<CCString*>(pDict->objectForKey("v"));
    ASSERT_NE(pValue, nullptr);
    // length() is used rather than the C string's end, so the zero inside the value is kept.
    EXPECT_EQ(std::string(pValue->getCString(), pValue->length()), std::string("p\0q", 3));
    pDict->release();
}

TEST_F(FileUtilsLinuxTest, InfoListWithAZeroCharacterKeyIsRefusedAtStartUp)
{
    BinaryPropertyListWriter w;
    writeBundleFile("Info.plist", w.bytes(w.dict({{w.utf16(kKeyWithZero), w.ascii("x")}})));
    writeBundleFile("res/a.txt", "a");
    // Dropping the shared instance makes the next sharedFileUtils build a new one that reads this
    // Info.plist.
    CCFileUtils::purgeFileUtils();

    testing::internal::CaptureStdout();
    CCFileUtils* pUtils = CCFileUtils::sharedFileUtils();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(pUtils, nullptr);
    EXPECT_NE(log.find("Info.plist: a dictionary key holds a zero character"), std::string::npos) << log;
    // Start-up goes on despite the refused list, and names still resolve in the bundle.
    EXPECT_EQ(pUtils->fullPathForFilename("res/a.txt"), m_bundle + "/res/a.txt");
}

namespace {

// Texts reached from a value, each reference counted again.
size_t textsUnder(CCObject* pObject)
{
    // Counts every CCString reached, once per reference, so a text shared by many references adds
    // up as often as it is held.
    if (CCArray* pArray = dynamic_cast<CCArray*>(pObject))
    {
        size_t count = 0;
        for (unsigned int i = 0; i < pArray->count(); ++i)
        {
            count += textsUnder(pArray->objectAtIndex(i));
        }
        return count;
    }
    if (CCDictionary* pDict = dynamic_cast<CCDictionary*>(pObject))
    {
        size_t count = 0;
        CCDictElement* pElement = nullptr;
        CCDICT_FOREACH(pDict, pElement)
        {
            count += textsUnder(pElement->getObject());
        }
        return count;
    }
    return dynamic_cast<CCString*>(pObject) ? 1 : 0;
}

// One text of length bytes referenced count times from the array under "k".
std::string sharedTextList(size_t length, size_t count)
{
    BinaryPropertyListWriter w;
    const int text = w.ascii(std::string(length, 't'));
    // One text object, referenced count times by the same array.
    const int list = w.array(std::vector<int>(count, text));
    return w.bytes(w.dict({{w.ascii("k"), list}}));
}

}

TEST_F(FileUtilsLinuxTest, SharedReferencesExpandingPastTheBudgetAreRefusedBeforeTheyAreCopied)
{
    BinaryPropertyListWriter cycle;
    const int key = cycle.ascii("k");
    // Objects are numbered in the order made: key 0, dictionary 1, array 2. The dictionary maps
    // "k" to the array, and the array holds itself.
    cycle.dict({{key, 2}});
    cycle.array({2});
    const struct
    {
        const char* name;
        std::string bytes;
        size_t texts;  // 0: refused
    } cases[] = {
        {"eleven levels of four", lantern_test::sharedReferencesList(11, 4, true), 0},
        {"nine levels of four", lantern_test::sharedReferencesList(9, 4, true), 0},
        {"one text copied past the bytes", sharedTextList(4096, 20000), 0},
        // 61 KB standing for 60 MB of text: more than a byte of the file may stand for.
        {"one long text copied past the bytes of its file", sharedTextList(1000, 60000), 0},
        {"an array holding itself", cycle.bytes(1), 0},
        {"five levels of four", lantern_test::sharedReferencesList(5, 4, true), 1024},
        {"seven levels of four", lantern_test::sharedReferencesList(7, 4, true), 0},
        {"one text shared by many", sharedTextList(64, 20000), 20000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = writeBundleFile(std::string(c.name) + ".plist", c.bytes);
        LogLines log;
        CCDictionary* pDict = fileUtils()->createCCDictionaryWithContentsOfFile(path);
        // A refusal must give a null dictionary and exactly one log line that names the file.
        if (c.texts == 0)
        {
            EXPECT_EQ(pDict, nullptr);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
        }
        else
        {
            ASSERT_NE(pDict, nullptr);
            EXPECT_EQ(textsUnder(pDict), c.texts);
        }
        CC_SAFE_RELEASE(pDict);
    }
}

TEST_F(FileUtilsLinuxTest, ListThatIsNotARegularFileOrTooLargeIsRefusedUnread)
{
    // A sparse file: larger than any list without taking the disk space.
    const std::string large = m_root + "/large.plist";
    // Truncation makes the file one byte past 64 MiB, which must be refused as "more than the
    // limit".
    ASSERT_EQ(truncate(writeFile(m_root, "large.plist", "").c_str(), 64l * 1024 * 1024 + 1), 0);
    struct Case
    {
        std::string path;
        const char* logged;
    };
    const Case cases[] = {
        {"/dev/zero", "not a regular file"},
        {m_bundle, "not a regular file"},
        {large, "more than the limit"},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        const std::string dictionary = readDictionary(c.path);
        const std::string array = readArray(c.path);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dictionary, "null") << c.path;
        EXPECT_EQ(array, "[]") << c.path;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.path << ": " << log;
    }
}
