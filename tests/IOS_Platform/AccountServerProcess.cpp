/*
 * Runs the account server as a child python3 process for one test, learns the port it announces,
 * and later stops it and deletes its scratch folder. The constructor makes the folder, spawns the
 * server with its stdout sent down a pipe, and parses the first line it prints. running() is true
 * only when that line gives a positive port. journal() reads back the JSON lines the server writes
 * into the folder. The destructor terminates and reaps the child before removing the folder.
 */
#include "AccountServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <json/reader.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// Passed to posix_spawnp so the server inherits this process's environment.
extern char** environ;

namespace lantern_test {
namespace {

// Only a safety bound for a server that never starts; no test measures it.
const int kStartLimitMilliseconds = 60000;
// The server's first line must start with this prefix, and the port digits follow it.
const char kListening[] = "listening on 127.0.0.1:";

// Reads one byte at a time so nothing past the newline is consumed, and does not store the
// newline. It returns false on EOF, on a read error, or when any single byte takes longer than
// kStartLimitMilliseconds, because the limit applies to each poll and not to the whole line.
bool readLine(int fd, std::string* line)
{
    line->clear();
    for (;;)
    {
        pollfd ready{fd, POLLIN, 0};
        // poll returns 0 on timeout and -1 on error; both end the read.
        if (poll(&ready, 1, kStartLimitMilliseconds) <= 0)
        {
            return false;
        }
        char c = 0;
        // A result of 0 means the server closed stdout before it finished the line.
        if (read(fd, &c, 1) != 1)
        {
            return false;
        }
        if (c == '\n')
        {
            return true;
        }
        *line += c;
    }
}

}

// Uses TMPDIR when it is set and not empty, otherwise /tmp. Returns an empty string when mkdtemp
// fails.
std::string makeTemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/account-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

AccountServerProcess::AccountServerProcess(const std::vector<std::string>& arguments) : m_folder(makeTemporaryFolder())
{
    // "--port 0" lets the system pick the port. "-u" unbuffers Python's stdout so the listening
    // line reaches the pipe at once.
    std::vector<std::string> command = {"python3", "-u", LANTERN_ACCOUNT_SERVER, "--port", "0",
                                        "--journal", m_folder + "/journal.jsonl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // These pointers point into command's strings, so command must stay alive until posix_spawnp
    // returns.
    std::vector<char*> argv;
    for (std::string& argument : command)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int fromServer[2];
    // Both ends close on exec, so the child keeps only the copy dup2 puts on its stdout. If pipe2
    // fails, the early return leaves m_pid at -1 and m_port at 0.
    if (pipe2(fromServer, O_CLOEXEC) != 0)
    {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fromServer[1], STDOUT_FILENO);
    const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that a server exiting early gives EOF instead of a wait
    // until the timeout.
    close(fromServer[1]);
    if (spawned != 0)
    {
        m_pid = -1;
        close(fromServer[0]);
        return;
    }
    std::string line;
    // sizeof(kListening) - 1 is the prefix length without the terminating NUL.
    if (readLine(fromServer[0], &line) && line.compare(0, sizeof(kListening) - 1, kListening) == 0)
    {
        // atoi stops at the first non-digit. A line with no digits after the prefix gives 0, which
        // leaves running() false.
        m_port = std::atoi(line.c_str() + sizeof(kListening) - 1);
    }
    close(fromServer[0]);
}

// Only a spawned child is signalled. waitpid blocks until it exits, so the folder is not removed
// while the server may still be writing its journal.
AccountServerProcess::~AccountServerProcess()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (!m_folder.empty())
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::string AccountServerProcess::host() const
{
    // If the server never announced a port, the result ends in ":0".
    return "http://127.0.0.1:" + std::to_string(m_port);
}

// Parses one JSON value per line and skips lines that do not parse. A missing journal file gives
// an empty vector.
std::vector<Json::Value> AccountServerProcess::journal() const
{
    std::vector<Json::Value> records;
    std::ifstream in(m_folder + "/journal.jsonl");
    std::string line;
    Json::CharReaderBuilder builder;
    while (std::getline(in, line))
    {
        Json::Value record;
        std::string errors;
        std::istringstream stream(line);
        if (Json::parseFromStream(builder, stream, &record, &errors))
        {
            records.push_back(record);
        }
    }
    return records;
}

}
