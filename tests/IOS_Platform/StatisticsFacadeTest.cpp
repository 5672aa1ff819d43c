/*
 * Tests that the Statistics_Delegate key in Info.plist picks the facade that receives reports. A
 * registered class with its own shared instance is used. The base class, and a derived class
 * without its own shared instance, resolve to the base's shared delegate. No key, an unknown name
 * or a value that is not text give none. The fixture installs no statistics object in
 * PlatformServices, so reports go only to the facade the property list names. It registers the two
 * facade classes before each test and unregisters them after.
 */
#include <json/value.h>

#include <mutex>
#include <thread>

#include "BusinessManager.h"
#include "PlatForm_Manager.h"
#include "PlatformRoadFixture.h"
#include "PlatformServices.h"
#include "Platform_CallBack.h"
#include "StatisticsDelegate.h"
#include "ZVCommonData.h"

using namespace lantern_test;

namespace {

// A facade as an analytics service would have it: its own shared instance, taking events
// from any thread.
class RecordingFacade : public StatisticsDelegate
{
public:
    // Hides the base's SharedDelegate and returns this class's single instance. The function-local
    // static is created once, even with several threads calling.
    static StatisticsDelegate* SharedDelegate() { return &shared(); }
    static RecordingFacade& shared()
    {
        static RecordingFacade s_facade;
        return s_facade;
    }

    // Locked because reports arrive from several threads at once.
    void onEventActionID(const std::string& id) override
    {
        std::lock_guard<std::mutex> lock(m_eventsMutex);
        m_events.push_back(id);
    }
    // Swaps the events out under the lock, leaving the list empty, so each call returns only what
    // arrived since the last one.
    std::vector<std::string> takeEvents()
    {
        std::lock_guard<std::mutex> lock(m_eventsMutex);
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }

private:
    std::mutex m_eventsMutex;
    std::vector<std::string> m_events;
};

// A derived facade without a shared instance of its own.
class FacadeWithoutSharedDelegate : public StatisticsDelegate
{
public:
    void onEventActionID(const std::string& id) override { events.push_back(id); }
    std::vector<std::string> events;
};

class StatisticsFacadeTest : public PlatformRoadTest
{
protected:
    void SetUp() override
    {
        PlatformRoadTest::SetUp();
        // The facade comes from the property list, not from the fixture.
        PlatformServices::reset();
        // Null statistics, so nothing but the named facade can hear reports.
        PlatformServices::install(&m_screens, nullptr, &m_updater, &m_engine);
        StatisticsDelegate::registerClass<RecordingFacade>("RecordingFacade");
        StatisticsDelegate::registerClass<FacadeWithoutSharedDelegate>("FacadeWithoutSharedDelegate");
        // The singleton outlives each test, so events left by earlier tests are discarded.
        RecordingFacade::shared().takeEvents();
    }

    void TearDown() override
    {
        StatisticsDelegate::unregisterClass("RecordingFacade");
        StatisticsDelegate::unregisterClass("FacadeWithoutSharedDelegate");
        PlatformRoadTest::TearDown();
    }
};

struct FacadeCase
{
    const char* name;
    const char* entries;
    StatisticsDelegate* expected;
    bool recordingHears;
};

TEST_F(StatisticsFacadeTest, ThePropertyListNamesTheFacadeInUse)
{
    const FacadeCase cases[] = {
        {"no key: none, reports dropped", "", nullptr, false},
        {"a name of no class", "<key>Statistics_Delegate</key><string>UMengDelegate</string>", nullptr, false},
        {"a key that is no text", "<key>Statistics_Delegate</key><dict/>", nullptr, false},
        {"the base", "<key>Statistics_Delegate</key><string>StatisticsDelegate</string>",
         StatisticsDelegate::SharedDelegate(), false},
        {"a derived facade", "<key>Statistics_Delegate</key><string>RecordingFacade</string>",
         RecordingFacade::SharedDelegate(), true},
        {"a derived facade without its own shared instance: the base",
         "<key>Statistics_Delegate</key><string>FacadeWithoutSharedDelegate</string>",
         StatisticsDelegate::SharedDelegate(), false},
    };
    // Fills the callback table so logEvent is set before the cases report through it.
    BusinessManager::Init_PlatformCallBack();
    for (const FacadeCase& c : cases)
    {
        // writeBundle purges the cached plist, so each case's facade is looked up from its own
        // entries without a TearDown between cases.
        writeBundle(c.entries);
        EXPECT_EQ(StatisticsDelegate::GetNowDelegate(), c.expected) << c.name;
        Json::Value event(Json::objectValue);
        event["action"] = 31;
        Platform_CallBack::logEvent(&event);
        PlatformServices::statistics().onEventActionID("12");
        // The facade should hear the logged action 31 as "31" and the direct report "12", in that
        // order, and only when it is the facade in use.
        const std::vector<std::string> heard = c.recordingHears ? std::vector<std::string>{"31", "12"}
                                                                : std::vector<std::string>();
        EXPECT_EQ(RecordingFacade::shared().takeEvents(), heard) << c.name;
    }
}

TEST_F(StatisticsFacadeTest, TheStartUpReportsToTheNamedFacade)
{
    writeBundle("<key>Statistics_Delegate</key><string>RecordingFacade</string>");
    Platform_Manager::sharePlatformManager()->Start();
    // Start reports "1" and "2" to the named facade, with no frames run.
    EXPECT_EQ(RecordingFacade::shared().takeEvents(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(StatisticsFacadeTest, AFacadeMayReplaceTheDeviceKey)
{
    writeBundle();
    ZVCommonData::sharedInstance()->initData();
    // initData gives the common data a unique key, which updateUniqueKey then replaces with the
    // facade's value.
    ASSERT_TRUE(ZVCommonData::sharedInstance()->values().uniqueKey.has_value());
    RecordingFacade::shared().updateUniqueKey("analytics-key-1");
    EXPECT_EQ(ZVCommonData::sharedInstance()->values().uniqueKey, std::optional<std::string>("analytics-key-1"));
}

TEST_F(StatisticsFacadeTest, ReportsFromSeveralThreadsReachTheNamedFacade)
{
    writeBundle("<key>Statistics_Delegate</key><string>RecordingFacade</string>");
    const int kThreads = 4;
    const int kReports = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // Each of the 4 threads sends 50 reports, so 200 are expected in all.
        threads.emplace_back([] {
            for (int i = 0; i < kReports; ++i)
            {
                PlatformServices::statistics().onEventActionID("16");
            }
        });
    }
    // The main thread registers meanwhile, as a late facade would.
    StatisticsDelegate::registerClass<FacadeWithoutSharedDelegate>("LateFacade");
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    StatisticsDelegate::unregisterClass("LateFacade");
    EXPECT_EQ(RecordingFacade::shared().takeEvents().size(), static_cast<size_t>(kThreads * kReports));
}

}
