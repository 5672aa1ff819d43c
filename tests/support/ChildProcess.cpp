/*
 * Starts a program with posix_spawn, giving it its arguments and a copy of this process's
 * environment edited by the changes, with standard output and error sent to two files. The child
 * is polled until it ends or a deadline passes. On a timeout it is killed and the test fails. Once
 * it has ended, both files are read back into the result.
 */
#include "support/ChildProcess.h"

#include "support/FileContents.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace lantern_test {

namespace {

// Each change first removes every variable with that name, then adds the change back only if it
// holds '='. So "LANG=C" replaces LANG, and "HOME" alone just removes HOME. The '=' kept on the
// prefix stops "PATH" from also removing "PATHX".
std::vector<std::string> changedEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
    {
        variables.push_back(*variable);
    }
    for (const std::string& change : changes)
    {
        const std::string name = change.substr(0, change.find('=')) + "=";
        variables.erase(std::remove_if(variables.begin(), variables.end(),
                                       [&name](const std::string& v) { return v.rfind(name, 0) == 0; }),
                        variables.end());
        if (change.find('=') != std::string::npos)
        {
            variables.push_back(change);
        }
    }
    return variables;
}

// These pointers go into the strings' own buffers and end with the null that argv and envp need.
// They stay valid only while the strings live unchanged.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
    {
        pointers.push_back(&text[0]);
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Polls every 10 ms without blocking. On a timeout the child is killed and then waited for, so it
// is reaped. A child ended by SIGKILL gives 128 + 9 = 137.
int waitFor(pid_t child, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end within " << timeout.count() << " s";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}

ChildRun runChild(const std::vector<std::string>& arguments, const std::vector<std::string>& changes,
                  const std::string& outPath, const std::string& errPath, std::chrono::seconds timeout)
{
    ChildRun result;
    // Copied because pointersTo needs strings it can write through.
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argv = pointersTo(argumentCopies);
    std::vector<std::string> variables = changedEnvironment(changes);
    std::vector<char*> environment = pointersTo(variables);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both files are opened in the child, truncated, with mode 0600.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // argv[0] is used as the path as given; posix_spawn does no PATH search.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        ADD_FAILURE() << "can not start " << arguments[0];
        // exitCode stays -1, and out and err stay empty.
        return result;
    }
    result.exitCode = waitFor(child, timeout);
    result.out = readWholeFile(outPath);
    result.err = readWholeFile(errPath);
    return result;
}

}
