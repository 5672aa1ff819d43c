/*
 * Sets up and tears down the Lua proxy cases. SetUp opens the temporary folders and needs a
 * headless GL context before the binding case's own setup. It then puts the director on the shared
 * view and opens the module in the case's Lua state. TearDown drains the pool first, then undoes
 * each step in reverse and purges the shared loader library, so no loaders registered by one case
 * remain for the next. ProxyModule adds a script-made proxy that the case retains.
 */
#include "LuaProxyFixture.h"

#include "CCBReader/CCNodeLoaderLibrary.h"
#include "GUI/CCControlExtension/CCControlButton.h"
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

void ProxyModule::SetUp()
{
    LuaProxyTest::SetUp();
    // run gives back the script's error text; an empty string means it ran.
    ASSERT_EQ(run("proxy = CCBProxy:create()"), "");
    m_proxy = static_cast<CCBProxy*>(objectNamed("proxy"));
    ASSERT_NE(m_proxy, nullptr);
    // Kept for the case, as a scene would.
    m_proxy->retain();
}

void ProxyModule::TearDown()
{
    run("proxy = nil");
    if (m_proxy)
    {
        m_proxy->release();
    }
    LuaProxyTest::TearDown();
}

extension::CCControlButton* ProxyModule::button(const char* global)
{
    extension::CCControlButton* made = extension::CCControlButton::create();
    setGlobalObject(global, made, "CCControlButton");
    return made;
}

std::vector<uint8_t> layoutOf(const CCBNodeSpec& root)
{
    CCBWriter writer;
    // The sequence block goes before the root record.
    writer.writeSequences({}, -1);
    writer.writeNode(root);
    return writer.document();
}

}
