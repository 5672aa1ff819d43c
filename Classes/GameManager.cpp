/*
 * Process-wide game manager driven by Lua. initlize builds two GL programs and a network
 * dispatcher. update pumps the network client while connected, then runs calls that any thread
 * queued under m_callMutex. end tears down, in order, scheduling, the connection, the dispatcher,
 * the programs, the tables, the queued calls and the script ties. Tables handed to scripts are
 * kept in m_tables, so each table accessor can refuse a pointer it did not hand out. The rest are
 * thin wrappers over engine singletons and platform calls, many of which check null or empty
 * input.
 */
#include "GameManager.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "LuaGameModules.h"
#include "MsgSnForLua.h"
#include "NetDispatcher.h"
#include "NetEventHandler.h"
#include "NodeOpacity.h"
#include "SuperAnimDefMgr.h"
#include "TableFile.h"
#include "actions/CCAction.h"
#include "cocoa/CCArray.h"
#include "draw_nodes/CCDrawNode.h"
#include "label_nodes/CCLabelBMFont.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/TalvokPlatform.h"
#include "script_support/CCScriptEngineManager.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccShaders.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUTF8.h"
#include "support/user_default/CCUserDefault.h"
#include "textures/CCTextureCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

USING_NS_CC;

namespace {

// Replaces each pixel's colour by its luminance, with the usual 0.299, 0.587 and 0.114 weights,
// and keeps alpha.
const char* const kGrayFragmentShader = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;

void main()
{
    vec4 color = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
    float gray = 0.299 * color.r + 0.587 * color.g + 0.114 * color.b;
    gl_FragColor = vec4(gray, gray, gray, color.a);
}
)";

// Halves red, green and blue and keeps alpha.
const char* const kHalfFragmentShader = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;

void main()
{
    vec4 color = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(0.5 * color.r, 0.5 * color.g, 0.5 * color.b, color.a);
}
)";

// Shifts of 32 and more give 0; only the low 8 bits of the count are used.
constexpr unsigned int kShiftCountMask = 0xFF;
constexpr unsigned int kWordBits = 32;

// Returns a program holding one reference for the caller, or null after a log line when compiling
// or linking fails. The release on failure gives back the reference from new.
CCGLProgram* buildProgram(const char* fragmentShader, const char* name)
{
    CCGLProgram* program = new CCGLProgram();
    if (!program->initWithVertexShaderByteArray(ccPositionTextureColor_vert, fragmentShader))
    {
        CCLog("game: the %s program does not compile", name);
        program->release();
        return nullptr;
    }
    // Attributes are bound before linking, so the engine's vertex layout feeds the shader's
    // inputs.
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
    program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    if (!program->link())
    {
        CCLog("game: the %s program does not link", name);
        program->release();
        return nullptr;
    }
    // Looks up the engine's standard uniforms in the linked program, so it can be drawn with like
    // the built-in ones.
    program->updateUniforms();
    return program;
}

CCGLProgram* standardProgram()
{
    // The engine's default textured and coloured program; setting it again undoes gray and half.
    return CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
}

void setDelegatePriority(CCTouchDelegate* delegate, int priority)
{
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (!delegate || !dispatcher)
    {
        return;
    }
    if (dispatcher->findHandler(delegate))
    {
        dispatcher->setPriority(priority, delegate);
        return;
    }
    dispatcher->removeDelegate(delegate);
    // Registered anew as a targeted delegate that does not swallow touches, so other handlers
    // still see them.
    dispatcher->addTargetedDelegate(delegate, priority, false);
}

// A missing node or program leaves the node drawing as it did.
void drawWith(CCNode* node, CCGLProgram* program)
{
    if (node && program)
    {
        node->setShaderProgram(program);
    }
}

ScriptVM::Argument textArgument(std::string text)
{
    ScriptVM::Argument arg;
    arg.text = std::move(text);
    return arg;
}

ScriptVM::Argument numberArgument(double number)
{
    ScriptVM::Argument arg;
    arg.number = number;
    // Only number arguments set isNumber; text arguments keep Argument's default for it.
    arg.isNumber = true;
    return arg;
}

// Deletes what scripts may hold (a table, the dispatcher, its message reader is told of
// apart): theirs reads as a null self from here on.
template <typename T>
void deleteHeldByScripts(T* object)
{
    CCScriptEngineManager::removeScriptObjectByAddress(object);
    // Also reached with null from finitlize when there is no dispatcher; deleting null does
    // nothing.
    delete object;
}

}

GameManager::GameManager()
{
}

GameManager::~GameManager()
{
    // end clears m_tables, so after end the destructor deletes only tables loaded later.
    finitlize();
    for (TableFile* table : m_tables)
    {
        deleteHeldByScripts(table);
    }
}

int GameManager::setLuaState(lua_State* L)
{
    ScriptVM::GetSingleton().setLuaState(L);
    // A null state still reaches the helper, clearing it, but no modules are opened. The result is
    // 1 in every case.
    if (L)
    {
        tolua__open(L);
        tolua_OrvaneExtension_open(L);
    }
    return 1;
}

int GameManager::initlize()
{
    // Leftover battle resources and programs are released first, so a second initlize rebuilds the
    // programs without keeping the old ones. The dispatcher is built once and kept.
    removeAllBattleRes();
    ScriptVM::GetSingleton().setUserTypePointer("GameManager", "GameManager", this);
    releasePrograms();
    // A program that fails stays null; turning gray or half on then leaves the node drawing as
    // before.
    buildPrograms();
    if (!m_dispatcher)
    {
        m_dispatcher = new NetDispatcher(NetEventHandler::Instance());
    }
    return 1;
}

int GameManager::finitlize()
{
    // The dispatcher's destructor gives its Lua handlers back to the script engine.
    if (m_dispatcher)
    {
        // The message reader has an address of its own, so deleting the dispatcher's script entry
        // would leave the reader's behind.
        CCScriptEngineManager::removeScriptObjectByAddress(m_dispatcher->GetMsgUsn());
    }
    deleteHeldByScripts(m_dispatcher);
    // Nulled so that repeated finitlize calls, sendMsg and getMsgUsn see no dispatcher.
    m_dispatcher = nullptr;
    return 1;
}

void GameManager::end()
{
    if (CCDirector* director = CCDirector::sharedDirector())
    {
        // Unscheduled first, so no update runs on the state being taken down.
        director->getScheduler()->unscheduleAllForTarget(this);
    }
    if (m_connected)
    {
        disConnect();
    }
    finitlize();
    releasePrograms();
    removeAllBattleRes();
    for (TableFile* table : m_tables)
    {
        deleteHeldByScripts(table);
    }
    // Cleared so the destructor does not delete these tables a second time.
    m_tables.clear();
    {
        // Locked because other threads may still be queueing calls.
        std::lock_guard<std::mutex> lock(m_callMutex);
        m_queuedCalls.clear();
    }
    if (m_nLuaID)
    {
        // A nonzero id means the script engine has a record of this object; the record is removed
        // and the id zeroed.
        if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        {
            engine->removeScriptObjectByCCObject(this);
        }
        m_nLuaID = 0;
    }
    // Comes last, after every step that may still reach Lua.
    ScriptVM::GetSingleton().setLuaState(nullptr);
}

void GameManager::update(float dt)
{
    if (m_connected)
    {
        NetEventHandler* handler = NetEventHandler::Instance();
        handler->DispatcherPacket();
        handler->DealSendMsg(dt);
        handler->CheckLoadState();
    }
    // Queued calls run whether or not a connection is open.
    runQueuedCalls();
}

void GameManager::runQueuedCalls()
{
    // Taken out under the lock and run without it, so a call may queue another (which
    // runs later in this pass, up to kMaxQueuedCallRounds rounds) and other threads never
    // wait on Lua.
    for (int round = 0;; ++round)
    {
        {
            std::lock_guard<std::mutex> lock(m_callMutex);
            if (m_queuedCalls.empty())
            {
                return;
            }
            // Rounds 0 to 7 run; calls still queued after the eighth wait for the next update. The
            // check sits after the empty test, so it logs only when a ninth round is needed.
            if (round == kMaxQueuedCallRounds)
            {
                logRoundLimit();
                return;
            }
            // m_runningCalls is empty here, so the swap leaves m_queuedCalls empty to collect
            // calls queued during this batch.
            m_runningCalls.swap(m_queuedCalls);
        }
        for (const QueuedCall& call : m_runningCalls)
        {
            ScriptVM::GetSingleton().callFunction(call.function, call.args);
        }
        m_runningCalls.clear();
    }
}

void GameManager::logRoundLimit()
{
    // Logged once for the manager's whole life; the flag is never cleared.
    if (m_roundLimitLogged)
    {
        return;
    }
    m_roundLimitLogged = true;
    CCLog("GameManager: queued calls queued others %d times in one frame; the rest run next frame",
          kMaxQueuedCallRounds);
}

void GameManager::queueCall(QueuedCall call)
{
    std::lock_guard<std::mutex> lock(m_callMutex);
    m_queuedCalls.push_back(std::move(call));
}

void GameManager::requestLogin(std::string roleId, std::string roleName, std::string loginSign)
{
    queueCall(QueuedCall{"RequestLogin",
                         {textArgument(std::move(roleId)), textArgument(std::move(roleName)),
                          textArgument(std::move(loginSign))}});
}

void GameManager::roleNameCheckResult(const char* name, int result)
{
    // A null name is sent as empty text; the result goes as a number.
    queueCall(QueuedCall{"RoleNameCheckResult", {textArgument(name ? name : ""), numberArgument(result)}});
}

void GameManager::setServerData(const char* address, int port)
{
    if (address && *address)
    {
        m_serverAddress = address;
    }
    m_serverPort = port;
}

void GameManager::connectServer()
{
    // An open connection is closed first, so connecting again starts fresh.
    if (m_connected)
    {
        disConnect();
    }
    NetEventHandler::Instance()->StartNetConnect(m_serverAddress.c_str(), static_cast<unsigned int>(m_serverPort));
    m_prevMsgTime = -1;
    // Marked connected once the start is requested, before any outcome is known.
    m_connected = true;
}

void GameManager::disConnect()
{
    NetEventHandler* handler = NetEventHandler::Instance();
    handler->Shutdown();
    handler->stopConnect();
    m_connected = false;
}

void GameManager::sendMsg(MsgSnForLua& msg, unsigned short key, sendMsgType type)
{
    if (!m_connected || !m_dispatcher)
    {
        return;
    }
    m_dispatcher->BlockSendData(msg, key, type);
}

MsgUsnForLua* GameManager::getMsgUsn()
{
    return m_dispatcher ? m_dispatcher->GetMsgUsn() : nullptr;
}

ServerData* GameManager::getServer(int i)
{
    // Negative indexes turn into very large ones, so a single bound check covers both: -1 returns
    // null.
    const unsigned int index = static_cast<unsigned int>(i);
    return index < m_servers.size() ? &m_servers[index] : nullptr;
}

void GameManager::buildPrograms()
{
    m_grayProgram = buildProgram(kGrayFragmentShader, "gray");
    // Each program is built on its own, so one can fail while the other works.
    m_halfProgram = buildProgram(kHalfFragmentShader, "half");
}

void GameManager::releasePrograms()
{
    // The macro releases and nulls, so a second call finds nothing to release.
    CC_SAFE_RELEASE_NULL(m_grayProgram);
    CC_SAFE_RELEASE_NULL(m_halfProgram);
}

bool GameManager::holdsTable(TableFile* table, const char* operation) const
{
    // Only the pointer value is looked up; it is never dereferenced before the check passes.
    if (m_tables.count(table))
    {
        return true;
    }
    CCLog("game: %s refused a table that is not loaded (deleted already?)", operation);
    return false;
}

TableFile* GameManager::loadFile(const char* path)
{
    // The unique_ptr deletes the table if Load fails. Ownership passes to the caller only after
    // the table is recorded. A null path is loaded as empty text.
    std::unique_ptr<TableFile> table(new TableFile);
    if (!table->Load(path ? path : "", ',', false))
    {
        return nullptr;
    }
    m_tables.insert(table.get());
    return table.release();
}

void GameManager::deleteFile(TableFile* table)
{
    if (!table || !holdsTable(table, "deleteFile"))
    {
        return;
    }
    // Dropped from the set before it is deleted, so later calls with this pointer are refused.
    m_tables.erase(table);
    deleteHeldByScripts(table);
}

int GameManager::getTableWidth(TableFile* table)
{
    return holdsTable(table, "getTableWidth") ? static_cast<int>(table->GetWidth()) : 0;
}

int GameManager::getTableHeight(TableFile* table)
{
    return holdsTable(table, "getTableHeight") ? static_cast<int>(table->GetHeight()) : 0;
}

const char* GameManager::getTableString(TableFile* table, int row, int col)
{
    if (!holdsTable(table, "getTableString"))
    {
        return "";
    }
    // Negative row or column values become large unsigned indexes when passed on.
    return table->GetString(static_cast<unsigned int>(row), static_cast<unsigned int>(col));
}

void GameManager::SetZorder(CCNode* node, int z)
{
    if (node)
    {
        node->setZOrder(z);
    }
}

void GameManager::setGray(CCSprite* sprite, bool on)
{
    drawWith(sprite, on ? m_grayProgram : standardProgram());
}

void GameManager::setGray(CCLabelBMFont* label, bool on)
{
    drawWith(label, on ? m_grayProgram : standardProgram());
}

void GameManager::setHalfColor(CCNode* node, bool on)
{
    // Nodes that are not sprites cast to null and are left as they are.
    drawWith(dynamic_cast<CCSprite*>(node), on ? m_halfProgram : standardProgram());
}

void GameManager::setTouchPriority(int priority, extension::CCScrollView* view)
{
    setDelegatePriority(view, priority);
}

void GameManager::setTouchPriority(int priority, extension::CCEditBox* box)
{
    setDelegatePriority(box, priority);
}

void GameManager::setNodeOpacity(CCNode* node, char opacity)
{
    ::setNodeOpacity(node, static_cast<GLubyte>(opacity));
}

void GameManager::actionPause(CCAction* action)
{
    if (action)
    {
        action->stop();
    }
}

CCDrawNode* GameManager::CreateLineNode(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color)
{
    CCDrawNode* node = CCDrawNode::create();
    // A failed create returns null with nothing drawn.
    if (node)
    {
        node->drawSegment(from, to, radius, color);
    }
    return node;
}

void GameManager::addImageAsync(const char* path)
{
    if (path && *path)
    {
        CCTextureCache::sharedTextureCache()->addImageAsync(path, nullptr, nullptr);
    }
}

int GameManager::GetAsyncCount()
{
    return CCTextureCache::sharedTextureCache()->GetAsyncCount();
}

void GameManager::UnLoadAllSam()
{
    SuperAnim::SuperAnimDefMgr::GetInstance()->UnloadAllSuperAnim();
}

void GameManager::removeAllBattleRes()
{
    // The early return skips the texture purge when nothing is held.
    if (m_battleResources.empty())
    {
        return;
    }
    for (CCObject* resource : m_battleResources)
    {
        // Each held resource is released once, then the list is emptied.
        resource->release();
    }
    m_battleResources.clear();
    // Textures left without users, these ones included, are then purged.
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
}

unsigned int GameManager::bit_lshift(unsigned int a, unsigned int n)
{
    // n = 264 masks to 8 and shifts by 8; n = 40 gives 0 instead of a shift past the word, which
    // C++ leaves undefined.
    const unsigned int count = n & kShiftCountMask;
    return count >= kWordBits ? 0 : a << count;
}

unsigned int GameManager::bit_rshift(unsigned int a, unsigned int n)
{
    const unsigned int count = n & kShiftCountMask;
    return count >= kWordBits ? 0 : a >> count;
}

int GameManager::utf8_to_utf16(const char* text)
{
    if (!text || !*text)
    {
        return 0;
    }
    int count = 0;
    std::unique_ptr<unsigned short[]> units(cc_utf8_to_utf16(text, -1, &count));
    if (!units || count == 0)
    {
        return 0;
    }
    // Only the first two units are packed: "AB" gives 65 + 65536 × 66 = 4325441, and "A" alone
    // gives 65.
    const unsigned int second = count > 1 ? units[1] : 0;
    return static_cast<int>(units[0] + 65536u * second);
}

bool GameManager::getBoolForKey(const char* key, bool defaultValue)
{
    // A null key is looked up as empty text.
    return CCUserDefault::sharedUserDefault()->getBoolForKey(key ? key : "", defaultValue);
}

bool GameManager::isFileExist(const char* path)
{
    if (!path || !*path)
    {
        return false;
    }
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    return fileUtils->isFileExist(fileUtils->fullPathForFilename(path));
}

unsigned int GameManager::getTickTime()
{
    // Whole seconds from the C clock, cast to unsigned.
    return static_cast<unsigned int>(time(nullptr));
}

std::string GameManager::getResPath()
{
    // These platform queries and notices pass straight through to TalvokPlatform.
    return TalvokPlatform::getResPath();
}

std::string GameManager::getLocaleInfo()
{
    return TalvokPlatform::getLocaleInfo();
}

std::string GameManager::getGameSource()
{
    return TalvokPlatform::getGameSource();
}

std::string GameManager::getMacAddress()
{
    return TalvokPlatform::getMacAddress();
}

void GameManager::selectArea(int areaId)
{
    TalvokPlatform::onAreaSelected(areaId);
}

void GameManager::onPromoteCode(int code)
{
    TalvokPlatform::onPromoteCode(code);
}

void GameManager::onOpenMemberCenter()
{
    TalvokPlatform::onOpenMemberCenter();
}

void GameManager::showAnnounce(int x, int y, int width, int height, bool vbar, bool hbar, int areaId, int type)
{
    TalvokPlatform::showAnnounce(x, y, width, height, vbar, hbar, areaId, type);
}

void GameManager::closeWebView()
{
    TalvokPlatform::closeWebView();
}

void GameManager::onExit()
{
    TalvokPlatform::onExit();
}

void GameManager::checkRoleName(const char* name)
{
    TalvokPlatform::checkRoleName(name);
}
