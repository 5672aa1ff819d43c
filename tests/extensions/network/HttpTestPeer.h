#ifndef LANTERN_TEST_HTTPTESTPEER_H
#define LANTERN_TEST_HTTPTESTPEER_H

// The HTTP peer of tools/http-test-peer.py, run for one test on 127.0.0.1 with a port the
// system picks: it reports each request it received, and holds /hold requests until told.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace lantern_test {

struct ReceivedRequest
{
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the first header of that name (any case), or "" when there is none.
    std::string header(const std::string& name) const;
    int headerCount(const std::string& name) const;
};

class HttpTestPeer
{
public:
    // Plain http, or https with the certificate and key files given.
    HttpTestPeer();
    HttpTestPeer(const std::string& certificateFile, const std::string& keyFile);
    ~HttpTestPeer();
    HttpTestPeer(const HttpTestPeer&) = delete;
    HttpTestPeer& operator=(const HttpTestPeer&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>" (https with a certificate).
    std::string url(const std::string& path) const;

    // The next request the peer received; false when none comes within a generous bound.
    bool nextRequest(ReceivedRequest* request);
    // Lets one held /hold request answer.
    void release();

private:
    void start(const std::vector<std::string>& arguments);
    bool readLine(std::string* line);

    pid_t m_pid = -1;
    int m_toPeer = -1;
    int m_fromPeer = -1;
    int m_port = 0;
    bool m_tls = false;
    std::string m_buffered;
};

// A self-signed certificate for 127.0.0.1 and its key, written by openssl into folder.
bool makeSelfSignedCertificate(const std::string& folder, std::string* certificateFile, std::string* keyFile);

}

#endif
