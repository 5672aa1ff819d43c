#ifndef TALVOK_GAMEMANAGER_H
#define TALVOK_GAMEMANAGER_H

// The game's native hub, one per process: it owns the script helper's state, the network
// dispatcher and two shader programs, keeps the server address and the connection flag,
// and each frame pumps the network client and then runs the Lua calls queued for it. It
// also offers the scripts a flat list of helpers (data tables, node tweaks, bit
// operations, platform queries).
//
// The manager lives for the whole process and is also an engine object (scheduled,
// reachable from Lua as a CCObject); scripts can only give back references they took, so
// none of them deletes it. end() takes it down before the script engine and GL go.

#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "NetTypes.h"
#include "ScriptVM.h"
#include "ServerData.h"
#include "Singleton.h"
#include "cocoa/CCObject.h"
#include "cocoa/CCGeometry.h"
#include "include/ccTypes.h"

struct lua_State;
class MsgSnForLua;
class MsgUsnForLua;
class NetDispatcher;
class TableFile;

namespace lantern {
class CCAction;
class CCDrawNode;
class CCGLProgram;
class CCLabelBMFont;
class CCNode;
class CCSprite;
namespace extension {
class CCEditBox;
class CCScrollView;
}
}

class GameManager : public Singleton<GameManager>, public lantern::CCObject
{
public:
    GameManager();
    ~GameManager() override;

    // Gives the state to the script helper and opens the game's two binding modules.
    int setLuaState(lua_State* L);
    // Sets the global GameManager, builds the shader programs and the dispatcher.
    int initlize();
    int finitlize();
    // Ends what the manager holds of the engine and the script state: unscheduled, the
    // dispatcher (and its Lua handlers), the programs, the tables and queued calls gone.
    void end();

    // While connected: one packet to the scripts, one send step, the send-list notice;
    // then the queued Lua calls, in the order they were queued.
    void update(float dt) override;

    void setServerData(const char* address, int port);
    void connectServer();
    void disConnect();
    bool isConnected() const { return m_connected; }
    // Dropped without notice while not connected.
    void sendMsg(MsgSnForLua& msg, unsigned short key, sendMsgType type);
    NetDispatcher* getNetDispatcher() const { return m_dispatcher; }
    MsgUsnForLua* getMsgUsn();
    std::string getLocalIP() const { return m_serverAddress; }
    int getPrevMsgTime() const { return m_prevMsgTime; }
    int getServerNum() const { return static_cast<int>(m_servers.size()); }
    ServerData* getServer(int i);

    // Queue RequestLogin and RoleNameCheckResult for the next frame, from any thread.
    void requestLogin(std::string roleId, std::string roleName, std::string loginSign);
    void roleNameCheckResult(const char* name, int result);

    // Data tables. The manager keeps the tables it handed out: calls with any other
    // pointer (one already deleted included) are refused with a log line.
    TableFile* loadFile(const char* path);
    void deleteFile(TableFile* table);
    int getTableWidth(TableFile* table);
    int getTableHeight(TableFile* table);
    const char* getTableString(TableFile* table, int row, int col);

    void SetZorder(lantern::CCNode* node, int z);
    void setGray(lantern::CCSprite* sprite, bool on);
    void setGray(lantern::CCLabelBMFont* label, bool on);
    void setHalfColor(lantern::CCNode* node, bool on);
    // The touch priority of a view or an edit box on the director's dispatcher: changed when
    // it is registered, else it is registered for targeted touches that it does not swallow.
    void setTouchPriority(int priority, lantern::extension::CCScrollView* view);
    void setTouchPriority(int priority, lantern::extension::CCEditBox* box);
    void setNodeOpacity(lantern::CCNode* node, char opacity);
    void actionPause(lantern::CCAction* action);
    lantern::CCDrawNode* CreateLineNode(const lantern::CCPoint& from, const lantern::CCPoint& to, float radius,
                                        const lantern::ccColor4F& color);
    void addImageAsync(const char* path);
    int GetAsyncCount();
    void removeAllBattleRes();
    // Drops every loaded .sam definition (and its hold on its image sprites).
    void UnLoadAllSam();
    int GetMemorySize() { return 0; }

    unsigned int bitAnd(unsigned int a, unsigned int b) { return a & b; }
    unsigned int bitOr(unsigned int a, unsigned int b) { return a | b; }
    unsigned int bitXor(unsigned int a, unsigned int b) { return a ^ b; }
    unsigned int bit_lshift(unsigned int a, unsigned int n);
    unsigned int bit_rshift(unsigned int a, unsigned int n);
    int GetLowByteVal(int v) { return v & 15; }
    int GetHighByteVal(int v) { return v >> 4; }
    // The first UTF-16 unit plus 65536 times the second; 0 for an empty text.
    int utf8_to_utf16(const char* text);
    bool getBoolForKey(const char* key, bool defaultValue);
    bool isFileExist(const char* path);
    unsigned int getTickTime();

    std::string getResPath();
    std::string getLocaleInfo();
    std::string getGameSource();
    std::string getMacAddress();
    void selectArea(int areaId);
    void onPromoteCode(int code);
    void onOpenMemberCenter();
    void showAnnounce(int x, int y, int width, int height, bool vbar, bool hbar, int areaId, int type);
    void closeWebView();
    void onExit();
    // Every name is accepted: RoleNameCheckResult (name, 1) is queued, nothing is asked.
    void checkRoleName(const char* name);

    lantern::CCGLProgram* getGrayProgram() const { return m_grayProgram; }
    lantern::CCGLProgram* getHalfProgram() const { return m_halfProgram; }

private:
    // Rounds of queued calls one update runs: the calls queued before it, then those they
    // queued, and so on. A handler that asks again for its own result (RoleNameCheckResult
    // calling checkRoleName) would otherwise keep the frame from ever ending; what is left
    // runs at the next update.
    static constexpr int kMaxQueuedCallRounds = 8;

    struct QueuedCall
    {
        std::string function;
        std::vector<ScriptVM::Argument> args;
    };

    void queueCall(QueuedCall call);
    void runQueuedCalls();
    void logRoundLimit();
    void buildPrograms();
    void releasePrograms();
    bool holdsTable(TableFile* table, const char* operation) const;

    NetDispatcher* m_dispatcher = nullptr;
    lantern::CCGLProgram* m_grayProgram = nullptr;
    lantern::CCGLProgram* m_halfProgram = nullptr;
    std::string m_serverAddress = "127.0.0.1";
    int m_serverPort = 0;
    bool m_connected = false;
    std::vector<ServerData> m_servers;
    std::vector<lantern::CCObject*> m_battleResources;
    std::mutex m_callMutex;
    std::vector<QueuedCall> m_queuedCalls;
    // The calls of the pass running now, kept so their storage is reused every frame.
    std::vector<QueuedCall> m_runningCalls;
    bool m_roundLimitLogged = false;
    int m_prevMsgTime = -1;
    std::unordered_set<TableFile*> m_tables;
};

#endif
