#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <string>

#include <plist/plist.h>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "support/BinaryPropertyList.h"
#include "support/FileTestFolders.h"

using lantern::CCArray;
using lantern::CCDictionary;
using lantern::CCString;

namespace {

std::atomic<unsigned long> s_positionalLookups(0);

}

// Stands in for libplist's getter, which walks an array read from a binary list item by item
// to the one asked for: a reader asking for every item in turn costs the square of the count.
extern "C" plist_t plist_array_get_item(plist_t node, uint32_t n)
{
    typedef plist_t (*Getter)(plist_t, uint32_t);
    static const Getter real = reinterpret_cast<Getter>(dlsym(RTLD_NEXT, "plist_array_get_item"));
    s_positionalLookups.fetch_add(1, std::memory_order_relaxed);
    return real(node, n);
}

namespace {

// The size: one text referenced 65,000 times, 65 KB of one-byte references.
const int kReferences = 65000;

class PropertyListCostTest : public lantern_test::FileTestFolders
{
};

TEST_F(PropertyListCostTest, ArraysOfABinaryListAreReadInOnePass)
{
    const struct
    {
        const char* name;
        bool inDictionary;
    } cases[] = {
        {"array under a key", true},
        {"array at the root", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path =
            writeBundleFile("shared.plist", lantern_test::sharedReferencesList(1, kReferences, c.inDictionary));
        s_positionalLookups = 0;
        CCArray* pArray = nullptr;
        CCDictionary* pDict = nullptr;
        if (c.inDictionary)
        {
            pDict = fileUtils()->createCCDictionaryWithContentsOfFile(path);
            ASSERT_NE(pDict, nullptr);
            pArray = dynamic_cast<CCArray*>(pDict->objectForKey("k"));
        }
        else
        {
            pArray = fileUtils()->createCCArrayWithContentsOfFile(path);
        }
        EXPECT_EQ(s_positionalLookups.load(), 0u);
        ASSERT_NE(pArray, nullptr);
        ASSERT_EQ(pArray->count(), static_cast<unsigned int>(kReferences));
        EXPECT_STREQ(static_cast<CCString*>(pArray->lastObject())->getCString(), "x");
        if (pDict)
        {
            pDict->release();
        }
        else
        {
            pArray->release();
        }
    }
}

// A sheet of 1,000 frames as a binary list: libplist's writer stores each text once and
// refers to it from every frame that holds it.
std::string binarySheet(int frames)
{
    std::string entries;
    for (int i = 0; i < frames; ++i)
    {
        entries += "<key>frame" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{0,0},{8,8}}"
                   "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize"
                   "</key><string>{8,8}</string></dict>";
    }
    return lantern_test::binaryOfXml("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                                     entries + "</dict></dict></plist>");
}

TEST_F(PropertyListCostTest, ASheetOfAThousandFramesReadsWhole)
{
    const std::string path = writeBundleFile("sheet.plist", binarySheet(1000));
    CCDictionary* pDict = fileUtils()->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(pDict, nullptr);
    CCDictionary* frames = dynamic_cast<CCDictionary*>(pDict->objectForKey("frames"));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->count(), 1000u);
    CCDictionary* last = dynamic_cast<CCDictionary*>(frames->objectForKey("frame999.png"));
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->valueForKey("frame")->getCString(), "{{0,0},{8,8}}");
    pDict->release();
}

}
