#include "LuaProxyFixture.h"

#include "CCBReader/CCNodeLoaderLibrary.h"
#include "LuaProxy.h"
#include "cocoa/CCPoolManager.h"
#include "platform/linux/CCEGLView.h"
#include "support/HeadlessGL.h"

USING_NS_CC;

namespace lantern_test {

void LuaProxyTest::SetUp()
{
    m_folders.open();
    ASSERT_TRUE(HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
    LuaBindingTest::SetUp();
    director()->setOpenGLView(CCEGLView::sharedOpenGLView());
    luaopen_LuaProxy(L());
}

void LuaProxyTest::TearDown()
{
    endFrame();
    LuaBindingTest::TearDown();
    extension::CCNodeLoaderLibrary::purgeSharedCCNodeLoaderLibrary();
    m_folders.close();
}

void LuaProxyTest::writeLayout(const std::string& relativePath, const std::vector<uint8_t>& bytes)
{
    m_folders.writeBundleFile(relativePath, std::string(bytes.begin(), bytes.end()));
}

void LuaProxyTest::endFrame()
{
    CCPoolManager::sharedPoolManager()->pop();
}

std::vector<uint8_t> layoutOf(const CCBNodeSpec& root)
{
    CCBWriter writer;
    writer.writeSequences({}, -1);
    writer.writeNode(root);
    return writer.document();
}

}
