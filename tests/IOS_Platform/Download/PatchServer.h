#ifndef LANTERN_TEST_PATCHSERVER_H
#define LANTERN_TEST_PATCHSERVER_H

// The local account server serving patch files the test wrote, with the server's patch
// faults as extra arguments ("--patch-stall", "NAME:N", ...).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AccountServerProcess.h"

namespace lantern_test {

class PatchServer
{
public:
    // files: name -> bytes, served under /patches/NAME.
    PatchServer(const std::map<std::string, std::string>& files, const std::vector<std::string>& faults = {});
    ~PatchServer();

    bool running() const { return m_server && m_server->running(); }
    std::string url(const std::string& name) const { return m_server->host() + "/patches/" + name; }
    std::string movedUrl(const std::string& name) const { return m_server->host() + "/moved/" + name; }
    // The Range header of every request for the patch so far, "" for none.
    std::vector<std::string> ranges(const std::string& name) const;
    // Every patch request so far.
    size_t patchRequests() const;

private:
    std::string m_folder;
    std::unique_ptr<AccountServerProcess> m_server;
};

}

#endif
