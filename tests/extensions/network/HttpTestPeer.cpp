/*
 * Runs a Python HTTP or HTTPS script as a child process and reads back one JSON line for each
 * request it received. start spawns python3 with the child's standard input and output on two
 * pipes, then reads a first "port N" line to learn the port. nextRequest reads later lines through
 * readLine, which buffers partial reads in m_buffered, and parseRecord turns each line into a
 * ReceivedRequest with a base64-decoded body. release writes a line to the peer's input. The
 * destructor closes that input, drains the output and stops a peer that is still running.
 * makeSelfSignedCertificate runs openssl with its output discarded.
 */
#include "HttpTestPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <strings.h>

#include "spine/Json.h"
#include "support/base64.h"

// Passed to posix_spawnp so each child gets the test process's environment.
extern char** environ;

namespace lantern_test {
namespace {

// Only a safety bound for a peer that never answers; no test measures it.
const int kReadLimitMilliseconds = 120000;

using lantern::extension::Json;

// Lets unique_ptr free a parsed tree with Json_dispose, so parseRecord frees it on every return
// path.
struct JsonDeleter
{
    void operator()(Json* json) const { lantern::extension::Json_dispose(json); }
};

// The input length comes from the text itself. A null result from the decoder gives an empty body,
// whatever length it returned.
std::string decodeBase64(const char* text)
{
    unsigned char* decoded = nullptr;
    const int length = lantern::base64Decode(reinterpret_cast<const unsigned char*>(text),
                                             static_cast<unsigned int>(std::string(text).size()), &decoded);
    std::string body(reinterpret_cast<char*>(decoded), decoded ? length : 0);
    delete[] decoded;
    return body;
}

// Returns false only when the line is not JSON; in that case request is left untouched. Missing
// method, path or body fields become "". Headers arrive as an array of [name, value] pairs. They
// are kept in order with duplicates, which headerCount depends on.
bool parseRecord(const std::string& line, ReceivedRequest* request)
{
    using namespace lantern::extension;
    std::unique_ptr<Json, JsonDeleter> json(Json_create(line.c_str()));
    if (!json)
    {
        return false;
    }
    request->method = Json_getString(json.get(), "method", "");
    request->path = Json_getString(json.get(), "path", "");
    request->body = decodeBase64(Json_getString(json.get(), "body", ""));
    // Cleared because a caller may reuse one ReceivedRequest across calls, and appending would mix
    // in an earlier request's headers.
    request->headers.clear();
    Json* headers = Json_getItem(json.get(), "headers");
    for (int i = 0; i < Json_getSize(headers); ++i)
    {
        Json* pair = Json_getItemAt(headers, i);
        request->headers.emplace_back(Json_getItemAt(pair, 0)->valueString, Json_getItemAt(pair, 1)->valueString);
    }
    return true;
}

// The null-terminated argument vector posix_spawn takes, pointing into arguments.
std::vector<char*> argvOf(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Finds the program on PATH and sends its stdout and stderr to /dev/null, then waits for it.
// Returns its exit status, or -1 when spawning or waiting fails or when it ended by a signal.
int runQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv = argvOf(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
    {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}

// Compares names with strcasecmp, so "content-type" finds "Content-Type". A missing header and an
// empty one both give "".
std::string ReceivedRequest::header(const std::string& name) const
{
    for (const auto& pair : headers)
    {
        if (strcasecmp(pair.first.c_str(), name.c_str()) == 0)
        {
            return pair.second;
        }
    }
    return std::string();
}

// Counts every entry whose name matches in any case; for example, two "Set-Cookie" and one
// "set-cookie" give 3.
int ReceivedRequest::headerCount(const std::string& name) const
{
    int count = 0;
    for (const auto& pair : headers)
    {
        count += strcasecmp(pair.first.c_str(), name.c_str()) == 0 ? 1 : 0;
    }
    return count;
}

// python3 -u leaves output unbuffered, so each line the peer prints reaches the pipe at once
// instead of waiting out readLine's bound.
HttpTestPeer::HttpTestPeer()
{
    start({"python3", "-u", LANTERN_HTTP_TEST_PEER});
}

// m_tls only changes the scheme url returns; the peer gets the files through --tls.
HttpTestPeer::HttpTestPeer(const std::string& certificateFile, const std::string& keyFile) : m_tls(true)
{
    start({"python3", "-u", LANTERN_HTTP_TEST_PEER, "--tls", certificateFile, keyFile});
}

// m_pid stays at or below 0 when the pipes or the spawn failed, and then there is no child to
// stop.
HttpTestPeer::~HttpTestPeer()
{
    if (m_pid <= 0)
    {
        return;
    }
    // Closing its standard input ends the peer; a stuck one is stopped.
    close(m_toPeer);
    std::string line;
    // Drains output until the peer closes it or a read times out, giving it time to exit before
    // the check below.
    while (readLine(&line))
    {
    }
    // WNOHANG returns 0 while the child still runs; it is then sent SIGTERM and reaped with a
    // blocking wait.
    if (waitpid(m_pid, nullptr, WNOHANG) == 0)
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    close(m_fromPeer);
}

// The pipes are close-on-exec, and the child gets only its two ends, as stdin and stdout, through
// dup2. The parent then closes its copies of those ends. That way, closing m_toPeer gives the peer
// end-of-file, and the peer exiting gives end-of-file on m_fromPeer. If the first line is not
// "port N", m_port stays 0 and running() is false; for example, "port 43817" gives 43817.
void HttpTestPeer::start(const std::vector<std::string>& arguments)
{
    int toPeer[2];
    int fromPeer[2];
    if (pipe2(toPeer, O_CLOEXEC) != 0 || pipe2(fromPeer, O_CLOEXEC) != 0)
    {
        return;
    }
    std::vector<char*> argv = argvOf(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], STDOUT_FILENO);
    const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toPeer[0]);
    close(fromPeer[1]);
    m_toPeer = toPeer[1];
    m_fromPeer = fromPeer[0];
    if (spawned != 0)
    {
        m_pid = -1;
        return;
    }
    std::string line;
    if (readLine(&line) && line.compare(0, 5, "port ") == 0)
    {
        m_port = std::atoi(line.c_str() + 5);
    }
}

std::string HttpTestPeer::url(const std::string& path) const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

// False on timeout, end of output, or a line that is not JSON.
bool HttpTestPeer::nextRequest(ReceivedRequest* request)
{
    std::string line;
    return readLine(&line) && parseRecord(line, request);
}

// Each "release\n" line lets one held request answer. A failed write is ignored.
void HttpTestPeer::release()
{
    const char kRelease[] = "release\n";
    ssize_t written = write(m_toPeer, kRelease, sizeof(kRelease) - 1);
    (void)written;
}

// A single read may carry several lines, so lines already in m_buffered are returned before
// reading again. The returned line has no '\n'. The time limit applies to each poll, not to the
// line as a whole. Returns false on timeout, on a poll or read error, or at end of output, and
// leaves any partial line buffered.
bool HttpTestPeer::readLine(std::string* line)
{
    for (;;)
    {
        const size_t end = m_buffered.find('\n');
        if (end != std::string::npos)
        {
            *line = m_buffered.substr(0, end);
            m_buffered.erase(0, end + 1);
            return true;
        }
        pollfd ready{m_fromPeer, POLLIN, 0};
        if (poll(&ready, 1, kReadLimitMilliseconds) <= 0)
        {
            return false;
        }
        char chunk[4096];
        const ssize_t got = read(m_fromPeer, chunk, sizeof(chunk));
        if (got <= 0)
        {
            return false;
        }
        m_buffered.append(chunk, static_cast<size_t>(got));
    }
}

bool makeSelfSignedCertificate(const std::string& folder, std::string* certificateFile, std::string* keyFile)
{
    *certificateFile = folder + "/peer.crt";
    *keyFile = folder + "/peer.key";
    return runQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                       "-keyout", *keyFile, "-out", *certificateFile}) == 0;
}

}
