// The game test server as its own program. Prints "listening 127.0.0.1:<port>" and one
// line per event; reads commands from stdin, one a line: "echo on|off", "send <conn> <hex>",
// "pause <conn>", "resume <conn>", "close <conn>", "drop <conn>", "stop-listening",
// "listen", "quit". Exits on "quit" or the end of stdin.
//
//   game-test-server [--port N] [--rcvbuf BYTES]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include "GameTestServer.h"

namespace {

// say is handed to the server as its event log and is also called from this thread, so the mutex
// keeps lines from two threads from interleaving.
std::mutex s_outputMutex;

void say(const std::string& line)
{
    std::lock_guard<std::mutex> lock(s_outputMutex);
    // std::endl flushes each line, so a process reading this output through a pipe sees every
    // event as soon as it is printed.
    std::cout << line << std::endl;
}

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    // Hex digits are read in pairs: "4142" gives "AB", and an odd final digit is dropped, so "abc"
    // gives the single byte 0xab. A pair that is not hex, such as "zz", becomes a zero byte.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
    {
        bytes.push_back(static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    }
    return bytes;
}

int usage()
{
    std::cerr << "usage: game-test-server [--port N] [--rcvbuf BYTES]" << std::endl;
    return 2;
}

}

int main(int argc, char** argv)
{
    unsigned long port = 0;
    long receiveBuffer = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Every option takes a value, so an option in the last position is a usage error, as is
        // any unknown word.
        if (i + 1 >= argc)
        {
            return usage();
        }
        if (option == "--port")
        {
            port = std::strtoul(argv[++i], nullptr, 10);
        }
        else if (option == "--rcvbuf")
        {
            receiveBuffer = std::strtol(argv[++i], nullptr, 10);
        }
        else
        {
            return usage();
        }
    }
    // The range is checked only after parsing, and a non-number parses as 0, which means any free
    // port.
    if (port > 65535)
    {
        return usage();
    }
    GameTestServer server;
    server.setReceiveBuffer(static_cast<int>(receiveBuffer));
    server.setEventLog(say);
    if (!server.start(static_cast<uint16_t>(port)))
    {
        std::cerr << "game-test-server: can not listen on 127.0.0.1:" << port << ": " << strerror(errno) << std::endl;
        return 1;
    }
    say("listening 127.0.0.1:" + std::to_string(server.port()));
    std::string line;
    while (std::getline(std::cin, line))
    {
        std::istringstream words(line);
        std::string command;
        // If the connection number is missing or not a number, extraction leaves conn at 0, so
        // "close" alone acts on the first accepted connection.
        size_t conn = 0;
        words >> command;
        if (command == "quit")
        {
            break;
        }
        if (command == "stop-listening")
        {
            server.stopListening();
            continue;
        }
        if (command == "listen")
        {
            server.listenAgain();
            continue;
        }
        if (command == "echo")
        {
            std::string mode;
            words >> mode;
            // Any word other than "on", including none, turns echo off.
            server.setEcho(mode == "on");
            continue;
        }
        // The connection number is read only here, after the commands that take none have been
        // handled.
        words >> conn;
        if (command == "send")
        {
            std::string hex;
            words >> hex;
            server.send(conn, fromHex(hex));
        }
        else if (command == "pause" || command == "resume")
        {
            server.pauseReading(conn, command == "pause");
        }
        else if (command == "close")
        {
            server.closeConnection(conn);
        }
        else if (command == "drop")
        {
            server.dropConnection(conn);
        }
        else if (!command.empty())
        {
            say("unknown command: " + command);
        }
    }
    // Reached on "quit" and at the end of stdin.
    server.stop();
    return 0;
}
