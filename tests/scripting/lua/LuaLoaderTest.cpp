/*
 * Tests the Lua module loader and script runner of CCLuaStack: search order with a documents
 * folder ahead of the bundle, how module names become script paths, Lua's own caching of a
 * repeated require, descrambling under the switch, and the error texts for broken, missing and
 * badly named modules. The fixture builds on FileTestFolders, whose bundle and documents folders
 * the tests write into, and gives each test a fresh stack. Helpers run require through runLua, so
 * an empty string means success, and the module's return value is read back from the global
 * result.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CCLuaStack.h"
#include "LuaTestSupport.h"
#include "support/FileTestFolders.h"
#include "support/NonRegularFiles.h"

using lantern_test::luaGlobal;
using lantern_test::runLua;
using lantern_test::ScopedDescrambleSwitch;

namespace {

class LuaLoader : public lantern_test::FileTestFolders
{
protected:
    void SetUp() override
    {
        // The folders are set up before the stack is created and torn down after it is released,
        // so the stack's life nests inside theirs.
        FileTestFolders::SetUp();
        m_stack = lantern::CCLuaStack::create();
        // Held for the whole test; the release in TearDown balances this retain.
        m_stack->retain();
    }

    void TearDown() override
    {
        m_stack->release();
        FileTestFolders::TearDown();
    }

    lua_State* L() { return m_stack->getLuaState(); }

    // As the application does with its resource folder: searched before the bundle.
    void searchDocumentsFirst(const std::string& folder)
    {
        std::vector<std::string> paths = fileUtils()->getSearchPaths();
        // Put at the front, so a documents file such as patch/res/scripts/start.lua answers for
        // res/scripts/start.lua before the bundle's copy.
        paths.insert(paths.begin(), m_documents + "/" + folder);
        fileUtils()->setSearchPaths(paths);
    }

    // The bytes as the file utilities would store them scrambled: descrambling zeros
    // gives the key.
    std::string scrambled(const std::string& plain)
    {
        writeBundleFile("zeros.bin", std::string(plain.size(), '\0'));
        unsigned long size = 0;
        // The last argument asks for descrambling; callers keep the descramble switch on around
        // this call, as the switch-off test does by wrapping it in its own scope.
        std::unique_ptr<unsigned char[]> key(fileUtils()->getFileData("zeros.bin", "rb", &size, true));
        std::string bytes = plain;
        // Bounded by both lengths, so a short read leaves the tail of the text unchanged.
        for (unsigned long i = 0; i < size && i < bytes.size(); ++i)
        {
            bytes[i] = static_cast<char>(bytes[i] ^ key[i]);
        }
        return bytes;
    }

    std::string require(const std::string& name)
    {
        // The name is pasted between single quotes as it stands; the module's return value lands
        // in the global result.
        return runLua(L(), "result = require('" + name + "')");
    }

    std::string result() { return luaGlobal(L(), "result"); }

    lantern::CCLuaStack* m_stack = nullptr;
};

TEST_F(LuaLoader, DocumentsCopyIsFoundBeforeTheBundleCopy)
{
    writeBundleFile("res/scripts/start.lua", "return 'bundle'");
    writeDocumentsFile("patch/res/scripts/start.lua", "return 'documents'");
    writeBundleFile("res/scripts/other.lua", "return 'bundle only'");
    // other.lua exists only in the bundle, so the same search falls through to it; its require
    // also uses the path form of the name.
    searchDocumentsFirst("patch");

    ASSERT_EQ(require("res.scripts.start"), "");
    EXPECT_EQ(result(), "documents");
    ASSERT_EQ(require("res/scripts/other.lua"), "");
    EXPECT_EQ(result(), "bundle only");
}

struct NameCase
{
    const char* moduleName;
    const char* file;
};

TEST_F(LuaLoader, ModuleNamesBecomeScriptPaths)
{
    // A name already holding ".lua" is cut after it, so "a.lua.b" loads a.lua; other names have
    // dots turned to slashes and ".lua" added, so "game.ui.main" loads game/ui/main.lua.
    const NameCase cases[] = {
        {"res/scripts/start.lua", "res/scripts/start.lua"},
        {"res.scripts.start2", "res/scripts/start2.lua"},
        {"game.ui.main", "game/ui/main.lua"},
        {"a.lua.b", "a.lua"},
        {"plain", "plain.lua"},
    };
    for (const NameCase& c : cases)
    {
        // Each file returns its own path, so result shows which file ran.
        writeBundleFile(c.file, std::string("return '") + c.file + "'");
        ASSERT_EQ(require(c.moduleName), "") << c.moduleName;
        EXPECT_EQ(result(), c.file) << c.moduleName;
    }
}

TEST_F(LuaLoader, SecondRequireIsAnsweredByLua)
{
    writeBundleFile("res/scripts/counted.lua", "loads = (loads or 0) + 1; return loads");
    ASSERT_EQ(require("res/scripts/counted.lua"), "");
    ASSERT_EQ(require("res/scripts/counted.lua"), "");
    // The second require is answered from Lua's package.loaded, so the chunk ran once and loads
    // stays 1.
    EXPECT_EQ(luaGlobal(L(), "loads"), "1");
}

TEST_F(LuaLoader, ScrambledModuleIsReadDescrambledWhenTheSwitchIsOn)
{
    ScopedDescrambleSwitch on(true);
    // The file on disk holds scrambled bytes; with the switch on the loader reads them back as the
    // plain chunk.
    writeBundleFile("res/scripts/secret.lua", scrambled("return 'plain text'"));
    ASSERT_EQ(require("res.scripts.secret"), "");
    EXPECT_EQ(result(), "plain text");
}

TEST_F(LuaLoader, ScrambledModuleDoesNotLoadWithTheSwitchOff)
{
    std::string bytes;
    {
        ScopedDescrambleSwitch on(true);
        bytes = scrambled("return 'plain text'");
    }
    writeBundleFile("res/scripts/secret.lua", bytes);
    std::string error = require("res.scripts.secret");
    // find returning 0 checks that the message starts with this prefix; the Lua error text follows
    // the tab.
    EXPECT_EQ(error.find("error loading module res.scripts.secret from file res/scripts/secret.lua :\n\t"), 0u)
        << error;
}

TEST_F(LuaLoader, BrokenModuleRaisesTheLoadError)
{
    // "return +" is an incomplete expression, so the chunk fails to compile and the loader raises
    // Lua's syntax message.
    writeBundleFile("broken.lua", "return +");
    std::string error = require("broken");
    EXPECT_EQ(error.find("error loading module broken from file broken.lua :\n\t"), 0u) << error;
    EXPECT_NE(error.find("unexpected symbol"), std::string::npos) << error;
}

TEST_F(LuaLoader, MissingModuleLogsAndLetsTheNextSearcherTry)
{
    testing::internal::CaptureStdout();
    std::string error = require("no.such");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Lantern: can not get file data of no/such.lua"), std::string::npos) << log;
    // The loader's miss message follows the preload searcher's text directly, which shows require
    // moved on to the next searcher instead of failing.
    EXPECT_NE(error.find("no field package.preload['no.such']no.such\n\tno file"), std::string::npos) << error;
}

TEST_F(LuaLoader, NonStringModuleNameIsAnArgumentError)
{
    // The searcher is called directly with a table instead of a name, under pcall, so the argument
    // error is caught.
    ASSERT_EQ(runLua(L(), "ok, message = pcall(package.loaders[2], {})"), "");
    EXPECT_EQ(luaGlobal(L(), "ok"), "false");
    EXPECT_NE(luaGlobal(L(), "message").find("bad argument #1"), std::string::npos);
}

TEST_F(LuaLoader, ScriptFileRunsPlainAndReportsFailure)
{
    ScopedDescrambleSwitch on(true);
    writeBundleFile("res/scripts/run.lua", "ran = 'yes'");
    writeBundleFile("res/scripts/fails.lua", "error('stop')");
    // 0 means the chunk ran; 1 is returned both for a runtime error and for a file that is not
    // there. The switch is on to show plain files still run under it.
    EXPECT_EQ(m_stack->executeScriptFile("res/scripts/run.lua"), 0);
    EXPECT_EQ(luaGlobal(L(), "ran"), "yes");
    EXPECT_EQ(m_stack->executeScriptFile("res/scripts/fails.lua"), 1);
    EXPECT_EQ(m_stack->executeScriptFile("res/scripts/missing.lua"), 1);
    m_stack->clean();
}

// A script file is read only when it is a regular file, and a first line that starts with
// '#' is skipped as the Lua library's loader skips it, its line still counted.
TEST_F(LuaLoader, ScriptFileIsReadOnlyFromARegularFile)
{
    writeBundleFile("res/scripts/marked.lua", "#!/usr/bin/env lua\nline = debug.getinfo(1, 'l').currentline");
    EXPECT_EQ(m_stack->executeScriptFile("res/scripts/marked.lua"), 0);
    EXPECT_EQ(luaGlobal(L(), "line"), "2");
    lantern_test::NonRegularFiles files(m_documents);
    for (const lantern_test::NonRegularFiles::Target& target : files.targets())
    {
        // The check is only that executeScriptFile does not return 0 for any of the non-regular
        // targets.
        const bool ran = files.readReturns(target.what, [&] { return m_stack->executeScriptFile(target.path.c_str()) == 0; });
        EXPECT_FALSE(ran) << target.what;
    }
    m_stack->clean();
}

}
