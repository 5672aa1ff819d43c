/*
 * Gives each platform test its own start-up. SetUp makes a temporary root with bundle, Documents
 * and config paths, points CCPlatformPaths at them, and clears the shared singletons through
 * resetPlatform. It then installs the recording screens, statistics, updater and engine into
 * PlatformServices. Helpers write Info.plist and res/version, start an account server and point
 * ZVCommonData at it, and step the main queue one frame at a time. RecordingScreens stamps each
 * recorded call with the fixture's frame counter. TearDown clears the same state again and deletes
 * the root.
 */
#include "PlatformRoadFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BackgroundQueue.h"
#include "BusinessManager.h"
#include "IOSPlayVideo.h"
#include "InfoPlist.h"
#include "MainQueue.h"
#include "PlatForm_Manager.h"
#include "PlatformServices.h"
#include "Platform_CallBack.h"
#include "TalvokDelegate.h"
#include "ZVCommonData.h"
#include "ZVUserSession.h"
#include "ZVWebApi.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/CCUserDefaultsStore.h"

using lantern::CCPlatformPaths;
using lantern::CCUserDefaultsStore;

namespace lantern_test {

namespace {

// The time step for each frame, 60 frames per second, so 120 frames stand for two seconds of
// splash.
const double kFrameSeconds = 1.0 / 60.0;

// Returns every shared singleton to its empty state. The background queue is drained first, so no
// background task is still running while the main queue and managers below are cleared.
void resetPlatform()
{
    BackgroundQueue::sharedQueue()->waitUntilIdle();
    MainQueue::sharedQueue()->reset();
    BusinessManager::shared()->reset();
    Platform_Manager::sharePlatformManager()->reset();
    IOSPlayVideo::purge();
    TalvokDelegate::purgeInstances();
    Platform_CallBack::Clear();
    // Default-constructed Values empty the common data, and the empty account server leaves no
    // server set until startServer names one.
    ZVCommonData::sharedInstance()->setValues(ZVCommonData::Values());
    ZVCommonData::setAccountServer("");
    ZVUserSession* session = ZVUserSession::sharedInstance();
    session->clearSessionAndCache(false);
    session->setRoleId(std::nullopt);
    session->setRoleName(std::nullopt);
    session->setAreaId(0);
    // Both caches are purged so the next read loads the plist and defaults from the current test's
    // folders, not a previous test's.
    InfoPlist::purgeApplicationPlist();
    CCUserDefaultsStore::purgeStandardStore();
}

}

// Compares each call with its frame prefix removed, by exact match: "12 login form" matches "login
// form" but not "login". A call without a space gives npos + 1 == 0 and is compared whole.
bool RecordingScreens::saw(const std::string& what) const
{
    for (const std::string& call : calls)
    {
        if (call.substr(call.find(' ') + 1) == what)
        {
            return true;
        }
    }
    return false;
}

std::string RecordingScreens::last() const
{
    // An empty string when nothing was recorded; otherwise the same prefix stripping as saw.
    return calls.empty() ? std::string() : calls.back().substr(calls.back().find(' ') + 1);
}

namespace {

// Joins the buttons with "|" and no leading separator: {"A","B"} gives "A|B", and no buttons give
// "".
std::string joined(const std::vector<std::string>& buttons)
{
    std::string text;
    for (const std::string& button : buttons)
    {
        text += (text.empty() ? "" : "|") + button;
    }
    return text;
}

}

void RecordingScreens::showAlert(int tag, const std::string& message, const std::vector<std::string>& buttons,
                                 Answer answer)
{
    // For example, tag 1, message "m" and buttons {"A","B"} record "alert 1 m [A|B]". The new
    // answer replaces any earlier one still waiting.
    record("alert " + std::to_string(tag) + " " + message + " [" + joined(buttons) + "]");
    m_waiting = std::move(answer);
}

void RecordingScreens::showActionSheet(int tag, const std::string& title, const std::vector<std::string>& buttons,
                                       Answer answer)
{
    record("sheet " + std::to_string(tag) + " " + title + " [" + joined(buttons) + "]");
    m_waiting = std::move(answer);
}

// Takes the stored answer and clears the slot before calling it. A callback that shows another
// alert can then store its new answer without it being wiped afterwards, and each answer runs at
// most once.
bool RecordingScreens::answer(int buttonIndex)
{
    if (!m_waiting)
    {
        return false;
    }
    Answer waiting = std::move(m_waiting);
    m_waiting = nullptr;
    waiting(buttonIndex);
    return true;
}

void PlatformRoadTest::SetUp()
{
    // Only bundle/res and Documents are created here. The config root is only set as a path.
    m_root = makeTemporaryFolder();
    m_bundle = m_root + "/bundle";
    m_documents = m_root + "/Documents";
    m_config = m_root + "/config";
    std::filesystem::create_directories(m_bundle + "/res");
    std::filesystem::create_directories(m_documents);
    CCPlatformPaths::setBundleRoot(m_bundle);
    CCPlatformPaths::setDocumentsRoot(m_documents);
    CCPlatformPaths::setConfigRoot(m_config);
    // Reset after the paths are set, so the purged plist and defaults stores reload from this
    // test's folders.
    resetPlatform();
    m_frame = 0;
    // Fresh recorders drop the previous case's calls. The frame hook must be set after this
    // assignment, because the assignment replaces it.
    m_screens = RecordingScreens();
    m_statistics = RecordingStatistics();
    m_updater = RecordingUpdater();
    m_engine = RecordingEngine();
    // Reads m_frame at record time, so each call carries the frame it happened in.
    m_screens.frame = [this] { return m_frame; };
    // The services hold pointers to these members, which stay valid until TearDown resets the
    // services.
    PlatformServices::install(&m_screens, &m_statistics, &m_updater, &m_engine);
}

void PlatformRoadTest::TearDown()
{
    // Platform state is cleared while the services and server still exist, then the services are
    // unhooked before the server stops. A failure to remove the folder is ignored.
    resetPlatform();
    PlatformServices::reset();
    m_server.reset();
    CCPlatformPaths::reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

// extraEntries is inserted inside the outer dict after the common keys, so a test can add keys or
// repeat one. The ASSERT_TRUEs end only this helper on failure, not the calling test.
void PlatformRoadTest::writeBundle(const std::string& extraEntries, const std::string& version)
{
    const std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>\n"
        "<key>CFBundleVersion</key><string>3.1</string>\n"
        "<key>Platform_Type</key><string>TalvokDelegate</string>\n"
        "<key>Platform_Host</key><string>127.0.0.1</string>\n"
        "<key>Platform_Port</key><integer>9</integer>\n"
        "<key>GameSet</key><dict>\n"
        "  <key>gameCode</key><string>game01</string>\n"
        "  <key>site</key><string>mobile_ios_appstore</string>\n"
        "  <key>channel</key><string>appstore</string>\n"
        "  <key>appVersion</key><string>1.2.0</string>\n"
        "</dict>\n" +
        extraEntries + "</dict></plist>\n";
    ASSERT_TRUE(writeWholeFile(m_bundle + "/Info.plist", plist));
    ASSERT_TRUE(writeWholeFile(m_bundle + "/res/version", version));
    // Purged after writing so the next plist lookup reads the new file.
    InfoPlist::purgeApplicationPlist();
}

void PlatformRoadTest::writeDocumentsVersion(const std::string& text)
{
    std::filesystem::create_directories(m_documents + "/res");
    ASSERT_TRUE(writeWholeFile(m_documents + "/res/version", text));
}

void PlatformRoadTest::startServer(const std::vector<std::string>& arguments)
{
    // Asserts the process is running before its port is used for the account server address.
    m_server = std::make_unique<AccountServerProcess>(arguments);
    ASSERT_TRUE(m_server->running());
    ZVCommonData::setAccountServer("127.0.0.1:" + std::to_string(m_server->port()));
}

// Writes the three keys a previous run would have left, and fails the test if the store cannot be
// flushed.
void PlatformRoadTest::storeSession(const std::string& token, const std::string& account, const std::string& type)
{
    CCUserDefaultsStore* store = CCUserDefaultsStore::standardStore();
    store->setString("ACCESSTOKEN", token);
    store->setString("AUTHVALUE", account);
    store->setString("AUTHVALUETYPE", type);
    ASSERT_TRUE(store->synchronize());
}

std::string PlatformRoadTest::registerAccount(const std::string& account)
{
    // The common values a request needs, as the start-up would fill them.
    ZVCommonData::sharedInstance()->initData();
    // Game version "8" matches the default res/version that writeBundle writes.
    ZVCommonData::sharedInstance()->setGameVersion(std::string("8"));
    const std::string token = ZVWebApi().registerWithAuthValue(account, "pw")["accessToken"].asString();
    // The common data is emptied again so the test's own start-up fills it as if from scratch.
    ZVCommonData::sharedInstance()->setValues(ZVCommonData::Values());
    return token;
}

// Each frame first waits for background work, then advances m_frame, so calls recorded during
// frame n carry n.
void PlatformRoadTest::runFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        MainQueue::sharedQueue()->waitWhileBackgroundBusy();
        ++m_frame;
        MainQueue::sharedQueue()->runFrame(kFrameSeconds);
    }
}

// The condition is checked before each frame, so it returns true with no frames run when the
// condition already holds. With maxFrames 0 it only evaluates the condition.
bool PlatformRoadTest::runUntil(const std::function<bool()>& condition, int maxFrames)
{
    for (int i = 0; i < maxFrames && !condition(); ++i)
    {
        runFrames(1);
    }
    return condition();
}

// Bounded by wall time rather than frames, and checked before each frame like runUntil.
bool PlatformRoadTest::runUntilReached(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition() && std::chrono::steady_clock::now() < deadline)
    {
        runFrames(1);
    }
    return condition();
}

// Counts the server's journal entries whose "path" equals path exactly. It needs startServer to
// have run, because m_server is dereferenced.
int PlatformRoadTest::requestCount(const std::string& path) const
{
    int count = 0;
    for (const Json::Value& request : m_server->journal())
    {
        count += request["path"].asString() == path ? 1 : 0;
    }
    return count;
}

}
