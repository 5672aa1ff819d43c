/*
 * Test fixtures and helpers for reading CCB layout documents. LayoutTest gives each test a 480x320
 * director window and reads node graphs from bytes or bundle files through a CCBReader held in
 * m_reader. Its TearDown clears actions, the loader library and the director. LayoutTextureTest
 * adds a headless GL context and writes solid-color PNGs into the bundle. Free helpers build
 * documents with CCBWriter, advance the scheduler, count nodes and search captured log lines.
 */
#include "LayoutTestSupport.h"

#include "CCBReader/CCData.h"
#include "CCConfiguration.h"
#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "support/GLPixels.h"
#include "support/HeadlessGL.h"
#include "support/LogLines.h"
#include "textures/CCTexture2D.h"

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
    // Elements of the action manager retain their nodes, and nodes retain the manager.
    CCDirector::sharedDirector()->getActionManager()->removeAllActions();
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
    // The reader is autoreleased and kept in m_reader so it stays reachable after reading until
    // TearDown clears it.
    m_reader = new CCBReader(library);
    m_reader->autorelease();
    CCData* data = new CCData(bytes.data(), bytes.size());
    // The parent size matches the 480x320 window set in SetUp.
    CCNode* node = m_reader->readNodeGraphFromData(data, owner, CCSize(480, 320));
    data->release();
    return node;
}

void tick(float dt)
{
    CCDirector::sharedDirector()->getScheduler()->update(dt);
}

void LayoutTextureTest::SetUp()
{
    LayoutTest::SetUp();
    ASSERT_TRUE(HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
}

void LayoutTextureTest::TearDown()
{
    LayoutTest::TearDown();
    // Restores the default alpha pixel format so a format set by one test does not carry into
    // later ones.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_Default);
}

void LayoutTextureTest::writeSolidPng(const std::string& relativePath, int width, int height, uint32_t rgba)
{
    RGBAImage image;
    image.width = width;
    image.height = height;
    // Each pixel is written as R, G, B, A from the high byte down, so 0xFF0000FF gives 255, 0, 0,
    // 255.
    for (int i = 0; i < width * height; ++i)
    {
        image.pixels.push_back(static_cast<uint8_t>(rgba >> 24));
        image.pixels.push_back(static_cast<uint8_t>(rgba >> 16));
        image.pixels.push_back(static_cast<uint8_t>(rgba >> 8));
        image.pixels.push_back(static_cast<uint8_t>(rgba));
    }
    // An empty bundle file is written first to get its full path, which writePng then fills.
    const std::string path = writeBundleFile(relativePath, "");
    EXPECT_TRUE(writePng(image, path)) << path;
}

void LayoutTest::writeLayout(const std::string& relativePath, const std::vector<uint8_t>& bytes)
{
    writeBundleFile(relativePath, std::string(bytes.begin(), bytes.end()));
}

CCBPropertySpec prop(int type, const std::string& name, CCBValueWriter value, int platform)
{
    return CCBPropertySpec{type, name, value, platform};
}

std::vector<uint8_t> documentOf(const CCBNodeSpec& root, bool controlled)
{
    CCBWriter writer(controlled);
    // An empty sequence list with -1 is written before the root node.
    writer.writeSequences({}, -1);
    writer.writeNode(root);
    return writer.document();
}

CCNode* LayoutTest::readFile(const char* file, std::vector<std::string>* lines)
{
    m_reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    m_reader->autorelease();
    // LogLines captures log output while in scope, so the reader's messages end up in lines.
    LogLines log;
    CCNode* node = m_reader->readNodeGraphFromFile(file, nullptr);
    *lines = log.lines();
    return node;
}

int nodesUnder(lantern::CCNode* node)
{
    // The node counts itself, so a leaf gives 1 and a node with two leaf children gives 3.
    int count = 1;
    lantern::CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        count += nodesUnder(static_cast<lantern::CCNode*>(child));
    }
    return count;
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
