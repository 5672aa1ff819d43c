#include "LayoutTestSupport.h"

#include "CCBReader/CCData.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace lantern_test {

void LayoutTest::SetUp()
{
    FileTestFolders::SetUp();
    CCDirector::sharedDirector()->setWinSizeInPoints(CCSize(480, 320));
}

void LayoutTest::TearDown()
{
    m_reader = nullptr;
    CCNodeLoaderLibrary::purgeSharedCCNodeLoaderLibrary();
    CCDirector::sharedDirector()->purgeDirector();
    FileTestFolders::TearDown();
}

CCNode* LayoutTest::read(const std::vector<uint8_t>& bytes, CCObject* owner, CCNodeLoaderLibrary* library)
{
    if (!library)
    {
        library = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    }
    m_reader = new CCBReader(library);
    m_reader->autorelease();
    CCData* data = new CCData(bytes.data(), bytes.size());
    CCNode* node = m_reader->readNodeGraphFromData(data, owner, CCSize(480, 320));
    data->release();
    return node;
}

void LayoutTest::writeLayout(const std::string& relativePath, const std::vector<uint8_t>& bytes)
{
    writeBundleFile(relativePath, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> documentOf(const CCBNodeSpec& root, bool controlled)
{
    CCBWriter writer(controlled);
    writer.writeSequences({}, -1);
    writer.writeNode(root);
    return writer.document();
}

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
    {
        if (line.find(text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

}
