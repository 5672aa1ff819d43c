/*
 * Tests the resource update from the login reply to the files in Documents, against a local patch
 * server that can inject faults. FillUpdateInfo reads the reply. checkUpdate then downloads the
 * archives into the downloads folder, unpacks them and moves them into Documents, reporting views,
 * numbers and alerts to a recording screen. serve writes the zips and starts the server. reply
 * builds the login JSON that points at that server. runUpdate pumps frames until the completion
 * runs or an alert waits for an answer. The manager is a shared singleton, so tests that loop over
 * cases reset it, the screens and the counters before each case. PacedUpdateTest turns on the
 * queue's pacing so the worker moves a step per frame, and checks that the steps come out the same
 * however slow the frames are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DownLoadManager.h"
#include "DownLoadNode.h"
#include "Drosna.h"
#include "MainQueue.h"
#include "PatchServer.h"
#include "PlatForm_Manager.h"
#include "PlatformRoadFixture.h"
#include "PlatformServices.h"
#include "UpdateStaging.h"
#include "ZVCommonData.h"
#include "DocumentsFixture.h"
#include "ZipFixtures.h"
#include "support/ScopedEnvironment.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

// The failure alert's message, matched exactly against lastAlert and inside the full alert event
// that FailuresLeaveDocumentsAsTheyWere expects.
const char* const kFailedMessage = "资源更新失败";

// The update view and the alerts as the update drives them, in order.
class UpdateScreens : public RecordingScreens
{
public:
    void showDownLoad() override { events.push_back("download view"); }
    void showUnZipRes() override { events.push_back("unzip res view"); }
    void showUpdateUnZip() override { events.push_back("unzip view"); }
    void setDownTips(const std::string& tip) override { events.push_back("tip " + tip); }
    // Pushes the marker "number" into events as well, so that a number's place among the views can
    // be checked, while its value goes to numbers.
    void setNumber(int percent) override
    {
        events.push_back("number");
        numbers.push_back(percent);
    }
    void hideUpdateView() override { events.push_back("hide view"); }
    // Records the tag, message and buttons as one event, e.g. tag 3 with two buttons gives "alert
    // 3 <message> [first|second]". It keeps the answer and replaces any earlier one; runUpdate
    // treats a stored answer as the update having stopped at an alert.
    void showAlert(int tag, const std::string& message, const std::vector<std::string>& buttons,
                   Answer answer) override
    {
        std::string text = "alert " + std::to_string(tag) + " " + message + " [";
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            // Only the buttons after the first get a "|" before them.
            text += (i ? "|" : "") + buttons[i];
        }
        events.push_back(text + "]");
        lastAlert = message;
        this->answer = std::move(answer);
    }

    // Matches a whole event string, not a part of one.
    bool showed(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    std::vector<std::string> events;
    std::vector<int> numbers;
    std::string lastAlert;
    // The last alert's callback. Tests move it out and null it before calling it, so that a new
    // alert during a retry can be seen.
    Answer answer;
};

// An archive's name as it is served and requested, and the entries written into it.
struct PatchSpec
{
    std::string name;
    std::vector<ZipEntrySpec> entries;
};

class UpdateRoadTest : public PlatformRoadTest
{
protected:
    void SetUp() override
    {
        PlatformRoadTest::SetUp();
        // The manager outlives each test, so reset clears what an earlier test left in it before
        // the screens are installed.
        m_update = DownLoadManager::shared();
        m_update->reset();
        m_updateScreens.frame = [this] { return m_frame; };
        PlatformServices::install(&m_updateScreens, nullptr, m_update, nullptr);
        writeDocumentsVersion("1");
        ASSERT_TRUE(writeBytes(documentsPath("res/a.txt"), "old"));
        // other.txt lies outside every patch: it shows the update leaves files it does not name as
        // they were.
        ASSERT_TRUE(writeBytes(documentsPath("other.txt"), "keep"));
        // Matches Documents' res/version "1"; tests check that it becomes the last patch's
        // version, or stays "1" on failure.
        ZVCommonData::sharedInstance()->setGameVersion(std::string("1"));
    }

    // Writes the archives and serves them (with the faults).
    void serve(const std::vector<PatchSpec>& patches, const std::vector<std::string>& faults = {},
               const std::map<std::string, std::string>& rawFiles = {})
    {
        // Raw bytes go in first, so a patch of the same name would overwrite them; the failure
        // cases serve raw bytes only under names no patch uses.
        std::map<std::string, std::string> files = rawFiles;
        for (const PatchSpec& patch : patches)
        {
            fs::create_directories(m_root + "/made");
            const std::string path = m_root + "/made/" + patch.name;
            ASSERT_TRUE(writeZip(path, patch.entries));
            files[patch.name] = readBytes(path);
        }
        // Replaces any earlier server, which drops that server's files and faults. Faults are flag
        // pairs such as "--patch-stall", "p2.zip:100".
        m_patchServer = std::make_unique<PatchServer>(files, faults);
        ASSERT_TRUE(m_patchServer->running());
    }

    // The login reply's update information for the files, in order.
    CSJson::Value reply(const std::vector<std::string>& names, const std::vector<std::string>& tips = {"tip one"},
                        const std::string& extra = "")
    {
        CSJson::Value info(CSJson::objectValue);
        info["resourceUpdateConfigs"] = CSJson::Value(CSJson::arrayValue);
        for (const std::string& name : names)
        {
            CSJson::Value config;
            // Without a server the URL still names a local address, so a reply can be built before
            // serve or without it.
            config["updatePackageUrl"] = m_patchServer ? m_patchServer->url(name) : "http://127.0.0.1:9/" + name;
            config["updateFileName"] = name;
            info["resourceUpdateConfigs"].append(config);
        }
        info["updateTips"]["contents"] = CSJson::Value(CSJson::arrayValue);
        for (const std::string& tip : tips)
        {
            info["updateTips"]["contents"].append(tip);
        }
        CSJson::Value reply(CSJson::objectValue);
        std::string text = info.toStyledString();
        if (!extra.empty())
        {
            // Splices the extra fields right after the first '{' of the styled text, e.g.
            // `"appNeedUpdate": true` gives `{"appNeedUpdate": true, ...`. The object always holds
            // resourceUpdateConfigs and updateTips, so a member always follows the comma.
            text.insert(text.find('{') + 1, extra + ",");
        }
        // The update information goes in as a JSON string, not a nested object, as it does in the
        // hand-written reply of UpdateInformationReadsEveryFieldAndRefusesBrokenJson.
        reply["gameVersionInfos"] = text;
        return reply;
    }

    // Starts the update as the login does; true once the completion ran or an alert shows.
    bool runUpdate(const CSJson::Value& loginReply)
    {
        m_update->FillUpdateInfo(loginReply);
        m_update->checkUpdate([this] { ++m_completions; });
        // The completion only counts, so m_completions is 1 after a whole update and 0 after a
        // failure.
        return runUntilReached([this] { return m_completions > 0 || m_updateScreens.answer; });
    }

    std::map<std::string, std::string> documentsFiles() const { return lantern_test::documentsFiles(m_documents); }

    std::string downloadPath(const std::string& name) const
    {
        // Where the archives and their ".part" files land, inside Documents' .update folder.
        return UpdateStaging::downloadsFolder(m_documents) + "/" + name;
    }

    std::vector<PatchSpec> twoPatches() const
    {
        // Applied in order, p2 overwrites a.txt and the version, giving "two" and "3"; the other
        // order would leave "one" and "2". The backslash name and the empty folder entry test how
        // paths are turned into files.
        return {{"p1.zip",
                 {{"res/version", "2"}, {"res/a.txt", "one"}, {"res\\win\\b.txt", "b1"}, {"res/empty/", ""}}},
                {"p2.zip", {{"res/a.txt", "two"}, {"res/version", "3"}}}};
    }

    DownLoadManager* m_update = nullptr;
    UpdateScreens m_updateScreens;
    std::unique_ptr<PatchServer> m_patchServer;
    int m_completions = 0;
};

TEST_F(UpdateRoadTest, NoPatchesRunTheCompletionAtOnce)
{
    // An empty reply object and a reply with no configs: in both, the completion runs inside
    // checkUpdate, with no frame and no screen event.
    for (const CSJson::Value& loginReply : {CSJson::Value(CSJson::objectValue), reply({})})
    {
        m_statistics.events.clear();
        m_completions = 0;
        m_update->FillUpdateInfo(loginReply);
        m_update->checkUpdate([this] { ++m_completions; });
        EXPECT_EQ(m_completions, 1);
        EXPECT_EQ(m_statistics.events, (std::vector<std::string>{"12", "14"}));
        EXPECT_FALSE(m_update->updateRunning());
        EXPECT_TRUE(m_updateScreens.events.empty());
    }
}

TEST_F(UpdateRoadTest, PatchesApplyInOrderOverDocumentsAndStay)
{
    serve(twoPatches());
    ASSERT_TRUE(runUpdate(reply({"p1.zip", "p2.zip"}, {"tip one", "tip two"})));
    EXPECT_EQ(m_completions, 1);
    EXPECT_FALSE(m_updateScreens.answer);

    EXPECT_EQ(readWholeFile(documentsPath("res/a.txt")), "two");
    EXPECT_EQ(readWholeFile(documentsPath("res/win/b.txt")), "b1");
    EXPECT_EQ(readWholeFile(documentsPath("res/version")), "3");
    EXPECT_EQ(readWholeFile(documentsPath("other.txt")), "keep");
    EXPECT_TRUE(fs::is_directory(documentsPath("res/empty")));
    // Unpacked files take their zip entry's time, not the time of unpacking.
    EXPECT_EQ(modificationTime(documentsPath("res/win/b.txt")), zipFixtureTime());
    EXPECT_EQ(ZVCommonData::sharedInstance()->gameVersion(), std::optional<std::string>("3"));
    // The archives stay in the downloads folder, and nothing else of the update stays.
    for (const char* name : {"p1.zip", "p2.zip"})
    {
        EXPECT_TRUE(fs::is_regular_file(downloadPath(name))) << name;
        EXPECT_FALSE(fs::exists(downloadPath(std::string(name) + ".part"))) << name;
        EXPECT_FALSE(fs::exists(documentsPath(name))) << name;
    }
    // After success .update holds nothing but the downloads folder: no staging, backup or journal
    // is left.
    for (const auto& entry : fs::directory_iterator(m_documents + "/.update"))
    {
        EXPECT_EQ(entry.path().filename(), "downloads");
    }
    EXPECT_EQ(m_statistics.events, (std::vector<std::string>{"12", "14", "15", "16"}));

    // The download view first with a tip, the unpacking text after the downloads, and the
    // numbers rising within each stage to 100.
    const std::vector<std::string>& events = m_updateScreens.events;
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "download view");
    // The tip is picked at random from the list, so either may come first.
    EXPECT_TRUE(events[1] == "tip tip one" || events[1] == "tip tip two") << events[1];
    const auto unzip = std::find(events.begin(), events.end(), "unzip view");
    ASSERT_NE(unzip, events.end());
    // Counts the numbers shown before the unpacking text, to split the two stages. Each stage
    // rises on its own, because the unpacking starts again from a low number.
    const size_t downloadNumbers = static_cast<size_t>(std::count(events.begin(), unzip, "number"));
    const std::vector<int>& numbers = m_updateScreens.numbers;
    ASSERT_GT(downloadNumbers, 0u);
    ASSERT_GT(numbers.size(), downloadNumbers);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.begin() + static_cast<long>(downloadNumbers)));
    EXPECT_TRUE(std::is_sorted(numbers.begin() + static_cast<long>(downloadNumbers), numbers.end()));
    EXPECT_EQ(numbers.back(), 100);

    // The pollers stop once the update has finished (the tip timer at its next turn).
    runFrames(60 * 16);
    // 960 frames give the tip timer room for its next turn, after which no timer is left.
    EXPECT_EQ(MainQueue::sharedQueue()->timerCount(), 0u);
    EXPECT_EQ(m_completions, 1);
}

TEST_F(UpdateRoadTest, OverallProgressKeepsItsPrecisions)
{
    struct Case
    {
        int count;
        int index;
        int percent;
        int expected;
    };
    // The overall number is (index + percent/100) / count * 100, truncated. For example, (1 + 0.4)
    // / 2 * 100 = 70, and 2/3 * 100 = 66.67 gives 66. An index equal to count gives 100, and a
    // count of 0 gives 0 instead of dividing by zero.
    const std::vector<Case> cases = {
        {2, 0, 50, 25}, {2, 1, 50, 75}, {2, 1, 40, 70}, {2, 2, 0, 100}, {1, 0, 100, 100},
        // 33.33... in double plus 16.666666 in single rounds to 50 in single precision.
        {3, 1, 50, 50}, {3, 2, 0, 66}, {0, 0, 50, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DownLoadManager::OverallProgress(c.count, c.index, c.percent), c.expected)
            << c.count << " " << c.index << " " << c.percent;
    }
    Platform_Manager* manager = Platform_Manager::sharePlatformManager();
    manager->startProgress();
    // Two archives with the second being unpacked, so 40 percent of it shows 70, as in the case
    // {2, 1, 40, 70}.
    manager->setZipCounts(2, 1);
    manager->UpdateZipNum(40);
    EXPECT_EQ(m_updateScreens.numbers, std::vector<int>{70});
}

TEST_F(UpdateRoadTest, TheUnpackingTextComesBetweenTheStagesNumbers)
{
    Platform_Manager* manager = Platform_Manager::sharePlatformManager();
    // On the worker's thread, so that the numbers go through the hand-over.
    auto onWorker = [](const std::function<void()>& steps) { std::thread(steps).join(); };
    struct Case
    {
        const char* name;
        // Whether a frame shows the download's last number before the switch.
        bool frameBeforeSwitch;
        int unpackZips;
        std::vector<int> unpackPercents;
        std::vector<int> numbers;
    };
    // With no frame between, 40 is overwritten by 100. Then, with two archives, unpack 0 is
    // overwritten by 30, which gives (0 + 0.3) / 2 = 15. A single frame therefore shows 100, the
    // text, and 15.
    const std::vector<Case> cases = {
        {"no frame between", false, 2, {0, 30}, {100, 15}},
        // The unpacking's first number is the download's last: shown again under its text.
        {"same number after a frame", true, 1, {100}, {100, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh recorder and an emptied queue, so each case's events stand alone.
        m_updateScreens = UpdateScreens();
        MainQueue::sharedQueue()->reset();
        manager->startProgress();
        onWorker([manager] {
            manager->SetProgressNum(40);
            manager->SetProgressNum(100);
        });
        if (c.frameBeforeSwitch)
        {
            // This frame already shows 100, so the unpacking's 100 that follows checks that a
            // repeated value after the text is still shown.
            runFrames(1);
        }
        onWorker([manager, &c] {
            manager->StartZipUpdate();
            manager->setZipCounts(c.unpackZips, 0);
            for (int percent : c.unpackPercents)
            {
                manager->UpdateZipNum(percent);
            }
        });
        runFrames(1);
        EXPECT_EQ(m_updateScreens.events, (std::vector<std::string>{"number", "unzip view", "number"}));
        EXPECT_EQ(m_updateScreens.numbers, c.numbers);
    }
}

TEST_F(UpdateRoadTest, FailuresLeaveDocumentsAsTheyWere)
{
    // A one-second silence limit, so the stall case fails quickly.
    ScopedEnvironment stall(DownLoadNode::kStallSecondsVariable, "1");
    std::string cut;
    {
        const std::string path = m_root + "/cut.zip";
        ASSERT_TRUE(writeZip(path, {{"res/version", "9"}, {"res/a.txt", std::string(4000, 'c')}}));
        cut = readBytes(path);
        // Dropping the last 40 bytes cuts off the archive's tail, so the archive can not be read
        // whole.
        cut.resize(cut.size() - 40);
    }
    std::string damaged;
    {
        const std::string path = m_root + "/crc.zip";
        // Entries stored without compression (the 0), so their data appears as is in the archive.
        // Flipping one bit of it keeps the size but breaks its checksum.
        ASSERT_TRUE(writeZip(path, {{"res/version", "9", 0}, {"res/a.txt", "damaged data here", 0}}));
        damaged = readBytes(path);
        damaged[damaged.find("damaged data here")] ^= 0x01;
    }
    struct Case
    {
        const char* name;
        std::vector<PatchSpec> patches;
        std::vector<std::string> faults;
        std::map<std::string, std::string> raw;
    };
    const std::vector<PatchSpec> good = {twoPatches()[0]};
    // 3000 stored bytes, so a fault at byte 100 falls in the middle of the download.
    const PatchSpec stored = {"p2.zip", {{"res/a.txt", std::string(3000, 'z'), 0}}};
    // p1 is whole and comes first: a failure in p2 must leave Documents as before, even though p1
    // downloaded fine.
    auto with = [&](PatchSpec second) {
        std::vector<PatchSpec> patches = good;
        patches.push_back(second);
        return patches;
    };
    const std::vector<Case> cases = {
        {"zip slip", with({"p2.zip", {{"res/a.txt", "two"}, {"../escaped.txt", "out"}}}), {}, {}},
        {"backslash slip", with({"p2.zip", {{"res/a.txt", "two"}, {"..\\escaped.txt", "out"}}}), {}, {}},
        {"truncated", good, {}, {{"p2.zip", cut}}},
        {"crc mismatch", good, {}, {{"p2.zip", damaged}}},
        {"404", with(stored), {"--patch-missing", "p2.zip"}, {}},
        {"stall", with(stored), {"--patch-stall", "p2.zip:100"}, {}},
        {"close", with(stored), {"--patch-close", "p2.zip:100"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_update->reset();
        m_updateScreens = UpdateScreens();
        m_completions = 0;
        m_statistics.events.clear();
        // Drops archives that an earlier case downloaded, so every case downloads again.
        fs::remove_all(UpdateStaging::downloadsFolder(m_documents));
        const std::map<std::string, std::string> before = documentsFiles();
        serve(c.patches, c.faults, c.raw);
        ASSERT_TRUE(runUpdate(reply({"p1.zip", "p2.zip"})));
        EXPECT_EQ(m_completions, 0);
        EXPECT_EQ(m_updateScreens.lastAlert, kFailedMessage);
        EXPECT_TRUE(m_updateScreens.showed("alert 3 资源更新失败 [退出|重试]"));
        EXPECT_EQ(documentsFiles(), before);
        // The slip cases name a file one folder above Documents; no entry may land there.
        EXPECT_FALSE(fs::exists(m_root + "/escaped.txt"));
        EXPECT_EQ(ZVCommonData::sharedInstance()->gameVersion(), std::optional<std::string>("1"));
        EXPECT_FALSE(m_update->updateFinished());
        EXPECT_EQ(std::count(m_statistics.events.begin(), m_statistics.events.end(), "16"), 0);
        runFrames(60 * 16);
        EXPECT_EQ(MainQueue::sharedQueue()->timerCount(), 0u);
        EXPECT_EQ(m_completions, 0);
    }
}

TEST_F(UpdateRoadTest, RetryAfterAStallResumesWithARange)
{
    auto stall = std::make_unique<ScopedEnvironment>(DownLoadNode::kStallSecondsVariable, "1");
    const std::vector<PatchSpec> patches = {
        {"p1.zip", {{"res/version", "2"}, {"res/a.txt", std::string(200000, 'r'), 0}, {"res/b.txt", "b"}}}};
    serve(patches, {"--patch-stall", "p1.zip:5000"});
    ASSERT_TRUE(runUpdate(reply({"p1.zip"})));
    ASSERT_EQ(m_updateScreens.lastAlert, kFailedMessage);
    // The stall cut the download at 5000 bytes, and the partial file keeps exactly those for the
    // retry.
    EXPECT_EQ(fs::file_size(downloadPath("p1.zip.part")), 5000u);

    // The resumed download has its whole silence limit: a busy machine does not fail it.
    stall.reset();
    PlatformScreens::Answer answer = std::move(m_updateScreens.answer);
    m_updateScreens.answer = nullptr;
    // Button 1 retries; QuitOnTheFailureAlertEndsTheClient shows that button 0 ends the client.
    answer(1);
    ASSERT_TRUE(runUntilReached([this] { return m_completions > 0 || m_updateScreens.answer; }));
    EXPECT_EQ(m_completions, 1);
    // The first request has no Range; the retry asks for the bytes from 5000 on, so the file is
    // resumed, not fetched again.
    EXPECT_EQ(m_patchServer->ranges("p1.zip"), (std::vector<std::string>{"", "bytes=5000-"}));
    EXPECT_TRUE(readWholeFile(documentsPath("res/a.txt")) == std::string(200000, 'r'));
    EXPECT_EQ(readWholeFile(documentsPath("res/version")), "2");
    EXPECT_EQ(m_engine.exits, 0);
}

TEST_F(UpdateRoadTest, QuitOnTheFailureAlertEndsTheClient)
{
    serve({}, {});
    // The server holds no absent.zip, so the update fails at once with the failure alert.
    ASSERT_TRUE(runUpdate(reply({"absent.zip"})));
    ASSERT_EQ(m_updateScreens.lastAlert, kFailedMessage);
    m_updateScreens.answer(0);
    EXPECT_EQ(m_engine.exits, 1);
    EXPECT_EQ(m_completions, 0);
}

TEST_F(UpdateRoadTest, RefusedPatchListsFailWithoutDownloading)
{
    serve(twoPatches());
    std::vector<std::string> many;
    // One name more than kMaxPatches, then a parent-relative name and an absolute one: each list
    // is refused before any download.
    for (size_t i = 0; i <= DownLoadManager::kMaxPatches; ++i)
    {
        many.push_back("p1.zip");
    }
    for (const std::vector<std::string>& names :
         {many, std::vector<std::string>{"../p1.zip"}, std::vector<std::string>{"/tmp/p1.zip"}})
    {
        SCOPED_TRACE(names.front() + " x" + std::to_string(names.size()));
        m_updateScreens = UpdateScreens();
        ASSERT_TRUE(runUpdate(reply(names)));
        EXPECT_EQ(m_updateScreens.lastAlert, kFailedMessage);
        EXPECT_EQ(m_completions, 0);
    }
    // Across all three lists, the server never saw a request.
    EXPECT_EQ(m_patchServer->patchRequests(), 0u);
    EXPECT_FALSE(fs::exists(m_root + "/p1.zip"));
}

TEST_F(UpdateRoadTest, ApplicationUpdateAlertsAnswerAsTheyOffer)
{
    // The handler runs Init again after a "later"; without a network that only alerts.
    ScopedEnvironment offline("LANTERN_NETWORK", "off");
    const std::string forced = "发现新版本。本次更新为强制更新,建议您使用Wifi升级版本,否则软件将无法正常运行！";
    const std::string optional = "发现新版本，是否更新？";
    struct Case
    {
        bool required;
        int index;
        int exits;
        bool opened;
        int gameRuns;
    };
    // Each case gives required, button, exits, address opened and game runs. Button 1 opens the
    // address and exits in both kinds. Button 0 exits a required update without opening anything,
    // and lets the game run once for an optional one.
    const std::vector<Case> cases = {
        {true, 1, 1, true, 0}, {true, 0, 1, false, 0}, {false, 1, 1, true, 0}, {false, 0, 0, false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.required) + " " + std::to_string(c.index));
        m_update->reset();
        m_updateScreens = UpdateScreens();
        m_engine = RecordingEngine();
        const std::string extra = std::string("\"appNeedUpdate\": true, \"appUpdateRequired\": ") +
                                  (c.required ? "true" : "false") +
                                  ", \"appUpdateConfig\": {\"updatePackageUrl\": \"https://example.invalid/app\","
                                  " \"updateFileName\": \"app.ipa\"}";
        m_update->FillUpdateInfo(reply({}, {}, extra));
        // The spliced app fields set appUpdateInfo; the next test shows it false when
        // appNeedUpdate is false, though a config is given.
        ASSERT_TRUE(m_update->appUpdateInfo());
        m_update->checkUpdate([this] { ++m_completions; });
        // The two kinds of app update use different alert tags and messages, with the same two
        // buttons.
        const int tag = c.required ? 4 : 5;
        EXPECT_EQ(m_updateScreens.events,
                  std::vector<std::string>{"alert " + std::to_string(tag) + " " + (c.required ? forced : optional) +
                                           " [稍后更新|立即更新]"});
        ASSERT_TRUE(m_updateScreens.answer);
        PlatformScreens::Answer answer = std::move(m_updateScreens.answer);
        answer(c.index);
        EXPECT_EQ(m_engine.exits, c.exits);
        EXPECT_EQ(m_update->openedAddress(), c.opened ? "https://example.invalid/app" : "");
        EXPECT_EQ(m_engine.runs, c.gameRuns);
    }
    EXPECT_EQ(m_completions, 0);
}

TEST_F(UpdateRoadTest, UpdateInformationReadsEveryFieldAndRefusesBrokenJson)
{
    CSJson::Value loginReply(CSJson::objectValue);
    loginReply["gameVersionInfos"] =
        "{\"appNeedUpdate\": false, \"appUpdateRequired\": true, \"resourceNeedUpdate\": true,"
        " \"resourceUpdateRequired\": true, \"appVerCode\": 7, \"appVerDesc\": \"desc\", \"appVerName\": \"1.3\","
        " \"appUpdateConfig\": {\"updatePackageUrl\": \"u\", \"updateFileName\": \"f\"},"
        " \"resourceUpdateConfigs\": [{\"updatePackageUrl\": \"http://h/a.zip\", \"updateFileName\": \"a.zip\"},"
        " {\"updatePackageUrl\": \"http://h/b.zip\", \"updateFileName\": \"b.zip\"}],"
        " \"updateTips\": {\"contents\": [\"一\", \"二\"]}}";
    m_update->FillUpdateInfo(loginReply);
    EXPECT_FALSE(m_update->appNeedUpdate());
    EXPECT_TRUE(m_update->appUpdateRequired());
    EXPECT_TRUE(m_update->resourceNeedUpdate());
    EXPECT_TRUE(m_update->resourceUpdateRequired());
    EXPECT_EQ(m_update->appVerCode(), 7);
    EXPECT_EQ(m_update->appVerDesc(), "desc");
    EXPECT_EQ(m_update->appVerName(), "1.3");
    EXPECT_FALSE(m_update->appUpdateInfo());
    ASSERT_EQ(m_update->patchList().size(), 2u);
    EXPECT_EQ(m_update->patchList()[1].updatePackageUrl, "http://h/b.zip");
    EXPECT_EQ(m_update->patchList()[1].updateFileName, "b.zip");
    EXPECT_EQ(m_update->tipList(), (std::vector<std::string>{"一", "二"}));
    const std::string tip = m_update->Getromdomstr();
    EXPECT_TRUE(tip == "一" || tip == "二") << tip;

    CSJson::Value broken(CSJson::objectValue);
    broken["gameVersionInfos"] = "{not json";
    // A reply whose information is not JSON throws instead of keeping half a parse.
    EXPECT_ANY_THROW(m_update->FillUpdateInfo(broken));
    // An empty reply clears the earlier patch list and tips, and a random tip from an empty list
    // is "".
    m_update->FillUpdateInfo(CSJson::Value(CSJson::objectValue));
    EXPECT_TRUE(m_update->patchList().empty());
    EXPECT_EQ(m_update->Getromdomstr(), "");
}

TEST_F(UpdateRoadTest, TipsRotateEveryFifteenSecondsWhileDownloading)
{
    // A stall after 10 bytes keeps the download running through all the frames.
    serve(twoPatches(), {"--patch-stall", "p1.zip:10"});
    m_update->FillUpdateInfo(reply({"p1.zip"}, {}));
    m_update->checkUpdate([this] { ++m_completions; });
    // Frames without waiting for the stalled worker: only the frame clock moves.
    for (int i = 0; i < 60 * 31; ++i)
    {
        MainQueue::sharedQueue()->runFrame(1.0 / 60.0);
    }
    // An empty tip list shows an empty line, at once and after 15 and 30 seconds.
    EXPECT_EQ(std::count(m_updateScreens.events.begin(), m_updateScreens.events.end(), "tip "), 3);
    EXPECT_TRUE(m_update->updateRunning());
    // Ending the client cancels the stalled download and waits for the worker.
    m_update->reset();
    EXPECT_FALSE(m_update->updateRunning());
    EXPECT_EQ(m_completions, 0);
    // The cancelled archive never reaches its final name.
    EXPECT_FALSE(fs::exists(downloadPath("p1.zip")));
}

// A patch of many small files: its entries' shares repeat each percentage ten times.
std::vector<PatchSpec> manyFilesPatch()
{
    // 1000 entries over 100 percentages, so each percentage comes up about ten times.
    PatchSpec patch{"many.zip", {}};
    for (int i = 0; i < 1000; ++i)
    {
        patch.entries.push_back({"res/many/f" + std::to_string(i) + ".txt", std::to_string(i)});
    }
    patch.entries.push_back({"res/version", "2"});
    return {patch};
}

TEST_F(UpdateRoadTest, TheWorkerNeverWaitsForAFrame)
{
    serve(manyFilesPatch());
    m_update->FillUpdateInfo(reply({"many.zip"}));
    m_update->checkUpdate([this] { ++m_completions; });
    // No frame runs while the worker downloads and unpacks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls the disk and not the queue, since no frame may run here.
    while (readWholeFile(documentsPath("res/version")) != "2" && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(readWholeFile(documentsPath("res/version")), "2");
    EXPECT_EQ(readWholeFile(documentsPath("res/many/f999.txt")), "999");
    // The numbers waited in one slot: a few tasks for the frames to come, not one a file.
    EXPECT_LT(MainQueue::sharedQueue()->postedCount(), 10u);
    ASSERT_TRUE(runUntilReached([this] { return m_completions > 0; }));
    EXPECT_EQ(m_updateScreens.numbers.back(), 100);
}

TEST_F(UpdateRoadTest, TheScreenHearsEachNumberOnce)
{
    serve(manyFilesPatch());
    ASSERT_TRUE(runUpdate(reply({"many.zip"})));
    ASSERT_EQ(m_completions, 1);
    const std::vector<int>& numbers = m_updateScreens.numbers;
    ASSERT_FALSE(numbers.empty());
    // Repeats are dropped before the screen: no two numbers in a row are equal, even though
    // entries share percentages.
    for (size_t i = 1; i < numbers.size(); ++i)
    {
        EXPECT_NE(numbers[i], numbers[i - 1]) << "at " << i;
    }
    EXPECT_EQ(numbers.back(), 100);
}

TEST_F(UpdateRoadTest, EndingTheClientStopsTheWorkersNumbers)
{
    serve(twoPatches(), {"--patch-stall", "p2.zip:10"});
    m_update->FillUpdateInfo(reply({"p1.zip", "p2.zip"}));
    m_update->checkUpdate([this] { ++m_completions; });
    ASSERT_TRUE(runUntilReached([this] { return !m_updateScreens.numbers.empty(); }));
    // Emptying the queue drops numbers already posted, and reset stops the worker, so only numbers
    // sent after the end could show.
    MainQueue::sharedQueue()->reset();
    m_update->reset();
    const size_t shown = m_updateScreens.numbers.size();
    runFrames(10);
    EXPECT_EQ(m_updateScreens.numbers.size(), shown);
    EXPECT_EQ(m_completions, 0);
    // p2 is still stalled, so nothing moved and the version stays "1".
    EXPECT_EQ(readWholeFile(documentsPath("res/version")), "1");
}

TEST_F(UpdateRoadTest, UnpackAloneRunsTheStoredCallbackOnceFinished)
{
    fs::create_directories(UpdateStaging::downloadsFolder(m_documents));
    for (const PatchSpec& patch : twoPatches())
    {
        // Archives placed straight into the downloads folder, so StartUnZip unpacks them without
        // any download, in the patch list's order.
        ASSERT_TRUE(writeZip(downloadPath(patch.name), patch.entries));
    }
    m_update->FillUpdateInfo(reply({"p1.zip", "p2.zip"}));
    m_update->StartUnZip();
    ASSERT_TRUE(runUntilReached([this] { return m_update->updateFinished(); }));
    EXPECT_EQ(readWholeFile(documentsPath("res/a.txt")), "two");
    EXPECT_EQ(readWholeFile(documentsPath("res/version")), "3");

    Platform_Manager* manager = Platform_Manager::sharePlatformManager();
    m_updateScreens.events.clear();
    // With the in-thread flag set, the frames show the unpacking view and do not hide it; clearing
    // the flag lets the next frames hide it.
    manager->ThreadStart();
    runFrames(20);
    EXPECT_TRUE(manager->IsInThread());
    EXPECT_EQ(m_updateScreens.events.front(), "unzip res view");
    EXPECT_FALSE(m_updateScreens.showed("hide view"));
    manager->SetIsInThread(false);
    runFrames(10);
    EXPECT_TRUE(m_updateScreens.showed("hide view"));
}

}

namespace {

// The update's road in fixed frames: the worker goes a step a frame, counted from the input.
class PacedUpdateTest : public UpdateRoadTest
{
protected:
    void TearDown() override
    {
        // Pacing goes off before the base teardown, so no later test runs paced.
        MainQueue::sharedQueue()->pace().setPaced(false);
        UpdateRoadTest::TearDown();
    }

    // Many small files to unpack and move, and one large file that takes several steps to
    // download and unpack, stored: its bytes made by a fixed generator would not deflate.
    static std::vector<PatchSpec> largePatch()
    {
        PatchSpec patch{"paced.zip", {}};
        for (int i = 0; i < 1500; ++i)
        {
            patch.entries.push_back({"res/many/f" + std::to_string(i) + ".txt", std::to_string(i)});
        }
        // A fixed seed, so both roads of a test unpack the same bytes.
        std::mt19937 generator(79);
        std::string noise(9 * 1024 * 1024, '\0');
        for (char& byte : noise)
        {
            // Keeps the low byte of each draw.
            byte = static_cast<char>(generator() & 0xffu);
        }
        patch.entries.push_back({"res/big.bin", noise, 0});
        patch.entries.push_back({"res/version", "2"});
        return {patch};
    }

    // How many of the patch's files stand in Documents: where the move has come to.
    size_t patchFilesInDocuments() const
    {
        std::error_code ignored;
        // res/big.bin counts one, and each entry in res/many one more, up to 1501. A missing
        // res/many stops the loop through the error code, adding 0.
        size_t count = fs::exists(documentsPath("res/big.bin"), ignored) ? 1 : 0;
        for (fs::directory_iterator it(documentsPath("res/many"), ignored); !ignored && it != fs::directory_iterator();
             it.increment(ignored))
        {
            ++count;
        }
        return count;
    }

    // The update from old Documents to its end in fixed frames, pausing after each frame as a
    // slow machine would: for each frame, the numbers shown so far and where the move stands.
    std::vector<std::string> fixedFrameRoad(std::chrono::milliseconds framePause)
    {
        m_update->reset();
        MainQueue::sharedQueue()->reset();
        std::error_code ignored;
        // Removing res and the downloads gives each road the same old Documents and makes it
        // download again.
        fs::remove_all(documentsPath("res"), ignored);
        fs::remove_all(UpdateStaging::downloadsFolder(m_documents), ignored);
        writeDocumentsVersion("1");
        m_updateScreens.numbers.clear();
        m_completions = 0;
        MainQueue::sharedQueue()->pace().setPaced(true);
        m_update->FillUpdateInfo(reply({"paced.zip"}));
        m_update->checkUpdate([this] { ++m_completions; });
        std::vector<std::string> frames;
        // Ends at the completion, at an alert, or after 400 frames.
        for (int frame = 0; frame < 400 && m_completions == 0 && !m_updateScreens.answer; ++frame)
        {
            runFrames(1);
            std::this_thread::sleep_for(framePause);
            std::string shown;
            for (int number : m_updateScreens.numbers)
            {
                shown += std::to_string(number) + " ";
            }
            // One record per frame, the numbers so far, then "|" and the count, e.g. "12 40 | 0".
            frames.push_back(shown + "| " + std::to_string(patchFilesInDocuments()));
        }
        MainQueue::sharedQueue()->pace().setPaced(false);
        return frames;
    }
};

TEST_F(PacedUpdateTest, FixedFramesShowTheSameStepsHoweverSlowTheFrames)
{
    serve(largePatch());
    const std::vector<std::string> quick = fixedFrameRoad(std::chrono::milliseconds(0));
    ASSERT_EQ(m_completions, 1);
    EXPECT_EQ(readWholeFile(documentsPath("res/many/f1499.txt")), "1499");
    EXPECT_EQ(readWholeFile(documentsPath("res/version")), "2");
    const std::vector<std::string> slow = fixedFrameRoad(std::chrono::milliseconds(15));
    ASSERT_EQ(m_completions, 1);
    // Equal records show that the steps follow the frames and not the time between them.
    EXPECT_EQ(quick, slow);
    // The download (9 MiB at 4 MiB a frame), the unpacking (1,500 entries at 512 a frame, then
    // 9 MiB) and the move each span frames of their own.
    EXPECT_GE(quick.size(), 8u);
    size_t framesMoving = 0;
    for (const std::string& frame : quick)
    {
        const size_t moved = std::stoul(frame.substr(frame.find('|') + 2));
        // A count strictly between 0 and 1501 means a frame ended with the move part done.
        framesMoving += moved > 0 && moved < 1501 ? 1 : 0;
    }
    EXPECT_GE(framesMoving, 1u);
}

TEST_F(PacedUpdateTest, EndingAFixedFrameRunMidDownloadLetsTheWorkerGo)
{
    serve(largePatch());
    MainQueue::sharedQueue()->pace().setPaced(true);
    m_update->FillUpdateInfo(reply({"paced.zip"}));
    m_update->checkUpdate([this] { ++m_completions; });
    runFrames(2);
    // No more frames: the end of the run cancels the worker, waiting for its next step.
    m_update->reset();
    EXPECT_FALSE(m_update->updateRunning());
    EXPECT_EQ(m_completions, 0);
    EXPECT_EQ(readWholeFile(documentsPath("res/version")), "1");
}

}
