// Starts the game test server as its own process and runs the network client's frame pump
// against it: connect, echo, a drop forced by the server, the reconnect notice and the
// shutdown, one line per event ("server: ..." lines come from the server process).
//
//   net-demo [--server PATH]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "MessageDispatch.h"
#include "NetEventHandler.h"
#include "msg_raw.h"

// Passed to posix_spawn so the server process inherits this process's environment.
extern char** environ;

namespace {

// Each pump iteration tells the client 1/30 s has passed, although the loop sleeps only about 1
// ms. The client's frame-timed logic therefore runs ahead of the wall clock.
const float kFrameTime = 1.0f / 30;
// Each pump call has this limit of its own.
const std::chrono::seconds kPatience(10);

std::mutex s_outputMutex;

void say(const std::string& line)
{
    std::lock_guard<std::mutex> lock(s_outputMutex);
    printf("%s\n", line.c_str());
    fflush(stdout);
}

class DemoDispatch : public MessageDispatch
{
public:
    explicit DemoDispatch(NetEventHandler* handler) : MessageDispatch(handler) {}

    int OnMessage(msg_raw* msg) override
    {
        ++echoes;
        // The 4-byte header is skipped, as built by packet: u16 total length, then u16 id, both
        // little-endian. For packet(1, "hello") the bytes are 09 00 01 00 followed by "hello",
        // which prints id 1 "hello".
        const std::string body(reinterpret_cast<const char*>(msg->data) + 4, msg->length - 4);
        say("echo: id " + std::to_string(msg->data[2] | (msg->data[3] << 8)) + " \"" + body + "\"");
        return 1;
    }

    int OnSendMessage(sendMsgState state) override
    {
        if (state == eMSReconnect)
        {
            ++reconnects;
            say("reconnect notice");
        }
        return 1;
    }

    int echoes = 0;
    int reconnects = 0;
};

// The server process, its stdin to command it and a thread relaying its lines.
class ServerProcess
{
public:
    bool start(const std::string& path)
    {
        int toServer[2];
        int fromServer[2];
        if (pipe(toServer) != 0 || pipe(fromServer) != 0)
        {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdin and stdout become the pipe ends, and the parent's ends are closed in
        // the child. Closing m_commands then ends the server's stdin, and the server's exit ends
        // m_lines.
        posix_spawn_file_actions_adddup2(&actions, toServer[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromServer[1], 1);
        posix_spawn_file_actions_addclose(&actions, toServer[1]);
        posix_spawn_file_actions_addclose(&actions, fromServer[0]);
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        const int rc = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop the child's ends too; while it holds the write end of fromServer,
        // fgets on m_lines would never see the end of the stream.
        close(toServer[0]);
        close(fromServer[1]);
        if (rc != 0)
        {
            close(toServer[1]);
            close(fromServer[0]);
            return false;
        }
        m_commands = fdopen(toServer[1], "w");
        m_lines = fdopen(fromServer[0], "r");
        char line[256];
        // The server's first line must announce the port, and that port is parsed here before
        // anything else is relayed.
        if (!fgets(line, sizeof(line), m_lines) || sscanf(line, "listening 127.0.0.1:%hu", &m_port) != 1)
        {
            return false;
        }
        say(std::string("server: ") + strtok(line, "\n"));
        // The relay thread forwards every further server line until the server closes its stdout.
        m_relay = std::thread([this] {
            char text[256];
            while (fgets(text, sizeof(text), m_lines))
            {
                say(std::string("server: ") + strtok(text, "\n"));
            }
        });
        return true;
    }

    void command(const char* text)
    {
        fprintf(m_commands, "%s\n", text);
        fflush(m_commands);
    }

    // Teardown order matters. "quit" is sent and stdin is closed so the server exits, waitpid
    // reaps it, then the relay is joined once EOF arrives, and m_lines is closed only after the
    // thread that reads it has finished.
    ~ServerProcess()
    {
        if (m_commands)
        {
            command("quit");
            fclose(m_commands);
        }
        if (m_pid > 0)
        {
            waitpid(m_pid, nullptr, 0);
        }
        if (m_relay.joinable())
        {
            m_relay.join();
        }
        if (m_lines)
        {
            fclose(m_lines);
        }
    }

    unsigned short port() const { return m_port; }

private:
    pid_t m_pid = -1;
    FILE* m_commands = nullptr;
    FILE* m_lines = nullptr;
    unsigned short m_port = 0;
    std::thread m_relay;
};

std::string serverPathBeside(const char* self)
{
    char path[4096] = {};
    // readlink does not add a terminating NUL, so its length is used. If readlink fails, argv[0]
    // is used instead, and with no '/' in the path, rfind gives npos, plus 1 is 0, leaving the
    // bare name "game-test-server".
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string own = length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string(self);
    return own.substr(0, own.rfind('/') + 1) + "game-test-server";
}

std::string packet(uint16_t id, const std::string& body)
{
    // The length counts the 4-byte header, so "hello" gives 9, which matches the server's framing.
    const size_t length = body.size() + 4;
    std::string bytes;
    bytes.push_back(static_cast<char>(length & 0xff));
    bytes.push_back(static_cast<char>(length >> 8));
    bytes.push_back(static_cast<char>(id & 0xff));
    bytes.push_back(static_cast<char>(id >> 8));
    return bytes + body;
}

// Frames (back to back, 1 ms apart) until done holds; false after the patience.
bool pump(NetEventHandler& handler, int& lastState, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        handler.DispatcherPacket();
        handler.DealSendMsg(kFrameTime);
        handler.CheckLoadState();
        // Only changes of state are printed, and lastState carries across pump calls so each
        // transition is reported once.
        if (handler.getState() != lastState)
        {
            lastState = handler.getState();
            say("client: state " + std::to_string(lastState));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void queue(NetEventHandler& handler, uint16_t id, const std::string& body)
{
    const std::string bytes = packet(id, body);
    handler.BlockSendData(bytes.data(), static_cast<unsigned short>(bytes.size()), id);
    say("client: queued id " + std::to_string(id) + " \"" + body + "\"");
}

int fail(const char* what)
{
    say(std::string("net-demo: ") + what);
    return 1;
}

}

int main(int argc, char** argv)
{
    std::string serverPath = serverPathBeside(argv[0]);
    if (argc == 3 && std::string(argv[1]) == "--server")
    {
        serverPath = argv[2];
    }
    else if (argc != 1)
    {
        fprintf(stderr, "usage: net-demo [--server PATH]\n");
        return 2;
    }
    ServerProcess server;
    if (!server.start(serverPath))
    {
        return fail(("can not start " + serverPath).c_str());
    }
    NetEventHandler handler;
    DemoDispatch dispatch(&handler);
    // Starting from the handler's current state means the first change after StartNetConnect is
    // printed.
    int state = handler.getState();
    handler.StartNetConnect("127.0.0.1", server.port());
    if (!pump(handler, state, [&] { return state == eNET_STATE_CONNECTED_RW; }))
    {
        return fail("no connection");
    }
    queue(handler, 1, "hello");
    queue(handler, 2, "world");
    if (!pump(handler, state, [&] { return dispatch.echoes == 2; }))
    {
        return fail("no echo");
    }
    say("client: asking the server to drop the connection");
    // The client's connection is the server's first accepted one, and "drop" resets it at once.
    server.command("drop 0");
    if (!pump(handler, state, [&] { return dispatch.reconnects == 1; }))
    {
        return fail("no reconnection");
    }
    // The echo count is not reset, so the third echo is the one sent after the reconnection.
    queue(handler, 3, "back again");
    if (!pump(handler, state, [&] { return dispatch.echoes == 3; }))
    {
        return fail("no echo after the reconnection");
    }
    // On return, ServerProcess's destructor sends "quit" and waits for the server to exit.
    handler.Shutdown();
    say("client: shut down, state " + std::to_string(handler.getState()));
    return 0;
}
