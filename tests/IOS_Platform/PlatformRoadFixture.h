#ifndef LANTERN_TEST_PLATFORMROADFIXTURE_H
#define LANTERN_TEST_PLATFORMROADFIXTURE_H

// A platform start-up for one test: a bundle (Info.plist written from the test's entries,
// res/version), Documents and configuration folders of its own, the shared queues cleared,
// and recording stand-ins for the screens, statistics, updater and engine.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccountServerProcess.h"
#include "GameEngineHost.h"
#include "PlatformScreens.h"
#include "ResourceUpdater.h"
#include "StatisticsDelegate.h"

namespace lantern_test {

class RecordingScreens : public PlatformScreens
{
public:
    void setRootInteraction(bool enabled) override { record(enabled ? "interaction on" : "interaction off"); }
    void changeBgFrame(const std::string& name) override { record("background " + name); }
    void enableLoginBtn(bool show) override { record(show ? "login button shown" : "login button hidden"); }
    void showProgress(const std::string& label) override { record("progress " + label); }
    void closeProgress() override { record("progress closed"); }
    void showTip(const std::string& tip) override { record("tip " + tip); }
    void presentLoginForm() override
    {
        PlatformScreens::presentLoginForm();
        record("login form");
    }
    // "alert TAG MESSAGE [B0|B1]" (the sheet as "sheet ..."); the answer waits for answer().
    void showAlert(int tag, const std::string& message, const std::vector<std::string>& buttons,
                   Answer answer) override;
    void showActionSheet(int tag, const std::string& title, const std::vector<std::string>& buttons,
                         Answer answer) override;
    void presentWebPage(const std::string& url) override { record("web page " + url); }
    MainScreen mainScreen() const override { return screen; }

    // Presses a button of the alert or sheet shown last, once; false when none waits.
    bool answer(int buttonIndex);

    // "<frame> <what>" for each call, frames as the fixture counts them.
    std::vector<std::string> calls;
    std::function<int()> frame;
    MainScreen screen;
    bool saw(const std::string& what) const;
    // The last call, without its frame.
    std::string last() const;

private:
    void record(const std::string& what) { calls.push_back(std::to_string(frame ? frame() : 0) + " " + what); }

    Answer m_waiting;
};

class RecordingStatistics : public StatisticsDelegate
{
public:
    void onEventActionID(const std::string& id) override { events.push_back(id); }
    void setServer(const std::string& server) override { calls.push_back("server " + server); }
    void setRoleId(const std::string& roleId) override { calls.push_back("roleId " + roleId); }
    void setRoleName(const std::string& name) override { calls.push_back("roleName " + name); }
    void setAccountId(const std::string& account) override { calls.push_back("account " + account); }
    void onLogin(const std::string& account) override { calls.push_back("login " + account); }
    void onRegister(const std::string& account) override { calls.push_back("register " + account); }

    std::vector<std::string> events;
    std::vector<std::string> calls;
};

class RecordingUpdater : public ResourceUpdater
{
public:
    void checkUpdate(std::function<void()> completion) override
    {
        ++checks;
        ResourceUpdater::checkUpdate(std::move(completion));
    }
    void updateAPP() override { ++appUpdates; }
    int checks = 0;
    int appUpdates = 0;
};

class RecordingEngine : public GameEngineHost
{
public:
    void run() override { ++runs; }
    void setRootViewTouchEnable(bool enable) override { touches.push_back(enable); }
    void exitApplication() override { ++exits; }

    int runs = 0;
    int exits = 0;
    std::vector<bool> touches;
};

class PlatformRoadTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Info.plist with the common entries (GameSet, Platform_Type "TalvokDelegate") and the
    // extra dictionary entries given as XML; res/version holding version.
    void writeBundle(const std::string& extraEntries = "", const std::string& version = "8");
    void writeDocumentsVersion(const std::string& text);
    std::string documentsPath(const std::string& relative) const { return m_documents + "/" + relative; }

    // Starts the account server and points the platform at it.
    void startServer(const std::vector<std::string>& arguments = {});
    // A session as a previous run left it in the user defaults.
    void storeSession(const std::string& token, const std::string& account, const std::string& type);
    // A fresh account's token from the server.
    std::string registerAccount(const std::string& account);

    // One frame of 1/60 s, waiting first for background work as the fixed-frame loop does.
    void runFrames(int count);
    // Frames until the condition holds; false when it does not within the bound.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 600);
    // Frames until the condition holds, however many the other threads take: a frame waits
    // only briefly for a transfer, so a count of frames would stand for a time that depends
    // on the load. False once kPatience of wall time passes without it (a hang).
    bool runUntilReached(const std::function<bool()>& condition);
    static constexpr std::chrono::seconds kPatience{120};

    int requestCount(const std::string& path) const;

    std::string m_root;
    std::string m_bundle;
    std::string m_documents;
    std::string m_config;
    int m_frame = 0;
    std::unique_ptr<AccountServerProcess> m_server;
    RecordingScreens m_screens;
    RecordingStatistics m_statistics;
    RecordingUpdater m_updater;
    RecordingEngine m_engine;
};

}

#endif
