#ifndef LANTERN_TEST_ACCOUNTSERVERPROCESS_H
#define LANTERN_TEST_ACCOUNTSERVERPROCESS_H

// tools/account-server run for one test on 127.0.0.1 with a port the system picks, its
// journal in a temporary folder; stopped when the object goes.

#include <sys/types.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "support/FileContents.h"

namespace lantern_test {

class AccountServerProcess
{
public:
    // Extra arguments go to the server (switches, --config, --state).
    explicit AccountServerProcess(const std::vector<std::string>& arguments = {});
    ~AccountServerProcess();
    AccountServerProcess(const AccountServerProcess&) = delete;
    AccountServerProcess& operator=(const AccountServerProcess&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    std::string host() const;
    const std::string& folder() const { return m_folder; }

    // The requests the server journaled so far, each {"path", "params"}.
    std::vector<Json::Value> journal() const;

private:
    std::string m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};

// A folder under the system's temporary folder, made fresh.
std::string makeTemporaryFolder();

}

#endif
