/*
 * Tests DownLoadNode::Download against a local PatchServer that can be told to cut, stall,
 * redirect or misreport its replies. Each case gets a fresh temporary folder installed as the
 * client's folders, and the target lives inside it. The server records the Range header of every
 * request, so the tests check both the bytes that land and the requests made: a fresh fetch shows
 * as "", a resume as "bytes=N-". Later cases in a loop remove the target or the part file first,
 * so each starts from a known state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DownLoadNode.h"
#include "PatchServer.h"
#include "ZipFixtures.h"
#include "support/ScopedClientFolders.h"
#include "support/ScopedEnvironment.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

// Bytes that differ at every offset, so a wrongly joined file shows.
std::string patchBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
    {
        // For example, i=1 gives 7 and i=2 gives 14, while i=251 gives 1757+1=1758, which masks to
        // 222. The i/251 term keeps the pattern from repeating every 256 bytes.
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    }
    return bytes;
}

class DownLoadNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = makeTemporaryFolder();
        m_clientFolders.reset(new ScopedClientFolders(m_folder));
    }
    void TearDown() override
    {
        m_clientFolders.reset();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::string target() const { return m_folder + "/patch.zip"; }

    std::string m_folder;
    // The patch lands in Documents, as the update's does.
    std::unique_ptr<ScopedClientFolders> m_clientFolders;
    // 300000 bytes, so a cut at 120000 leaves exactly 40 per cent.
    const std::string m_data = patchBytes(300000);
};

TEST_F(DownLoadNodeTest, DownloadsToAPartFileThenRenamesIt)
{
    PatchServer server({{"patch.zip", m_data}});
    ASSERT_TRUE(server.running());
    std::vector<int> progress;
    EXPECT_TRUE(DownLoadNode::Download(server.url("patch.zip"), target(),
                                       [&](int percent) { progress.push_back(percent); }));
    EXPECT_TRUE(readBytes(target()) == m_data);
    EXPECT_FALSE(fs::exists(DownLoadNode::partPath(target())));
    EXPECT_FALSE(DownLoadNode::getState());
    EXPECT_EQ(DownLoadNode::GetNowPercent(), 100);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
    // A single request with no Range header: the part file was not resumed.
    EXPECT_EQ(server.ranges("patch.zip"), std::vector<std::string>{""});
}

TEST_F(DownLoadNodeTest, FollowsRedirects)
{
    PatchServer server({{"patch.zip", m_data}});
    EXPECT_TRUE(DownLoadNode::Download(server.movedUrl("patch.zip"), target()));
    EXPECT_TRUE(readBytes(target()) == m_data);
}

TEST_F(DownLoadNodeTest, FailuresLeaveNoTarget)
{
    PatchServer server({{"patch.zip", m_data}}, {"--patch-missing", "patch.zip"});
    // Every URL must fail: a patch the server is told to fail, a name it does not hold, a file
    // URL, an ftp URL and an http URL on port 9.
    const std::vector<std::string> urls = {server.url("patch.zip"), server.url("absent.zip"),
                                           "file://" + m_folder + "/source.zip", "ftp://127.0.0.1:9/patch.zip",
                                           "http://127.0.0.1:9/patch.zip"};
    // The file URL's source exists, so its failure cannot come from a missing file.
    ASSERT_TRUE(writeBytes(m_folder + "/source.zip", m_data));
    for (const std::string& url : urls)
    {
        SCOPED_TRACE(url);
        EXPECT_FALSE(DownLoadNode::Download(url, target()));
        EXPECT_FALSE(fs::exists(target()));
        EXPECT_FALSE(DownLoadNode::getState());
    }
}

TEST_F(DownLoadNodeTest, CutTransfersResumeWithARange)
{
    struct Case
    {
        const char* fault;
        const char* argument;
    };
    // Two ways of ending the first transfer at byte 120000: the server closes the connection, or
    // it stops sending.
    for (const Case& c : {Case{"--patch-close", "patch.zip:120000"}, Case{"--patch-stall", "patch.zip:120000"}})
    {
        SCOPED_TRACE(c.fault);
        fs::remove(target());
        PatchServer server({{"patch.zip", m_data}}, {c.fault, c.argument});
        {
            // The one-second silence limit holds only inside this block, so the stalled attempt
            // ends quickly and the resumed one runs under the default.
            ScopedEnvironment stall(DownLoadNode::kStallSecondsVariable, "1");
            EXPECT_FALSE(DownLoadNode::Download(server.url("patch.zip"), target()));
        }
        EXPECT_FALSE(fs::exists(target()));
        // The part keeps exactly the bytes received before the cut.
        EXPECT_EQ(fs::file_size(DownLoadNode::partPath(target())), 120000u);

        // The resumed download has its whole silence limit: a busy machine does not fail it.
        std::vector<int> progress;
        EXPECT_TRUE(DownLoadNode::Download(server.url("patch.zip"), target(),
                                           [&](int percent) { progress.push_back(percent); }));
        EXPECT_TRUE(readBytes(target()) == m_data);
        EXPECT_FALSE(fs::exists(DownLoadNode::partPath(target())));
        EXPECT_EQ(server.ranges("patch.zip"), (std::vector<std::string>{"", "bytes=120000-"}));
        // Progress counts the resumed part: it starts at 40 per cent, not 0.
        ASSERT_FALSE(progress.empty());
        // 120000 of 300000 bytes is 40 per cent.
        EXPECT_GE(progress.front(), 40);
    }
}

TEST_F(DownLoadNodeTest, RepliesThatDoNotContinueThePartStartFromZero)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> faults;
        std::string part;
        std::vector<std::string> ranges;
    };
    // "garbage" is 7 bytes, so the first request asks for bytes=7-. A 200 reply with the whole
    // file is used without a second request. A range that starts elsewhere, or a part of 300010
    // bytes that is longer than the file, leads to a second request with no Range.
    const std::vector<Case> cases = {
        {"whole file with 200", {"--patch-ignore-range", "patch.zip"}, "garbage", {"bytes=7-"}},
        {"range from elsewhere", {"--patch-shift-range", "patch.zip"}, "garbage", {"bytes=7-", ""}},
        {"part beyond the file", {}, std::string(m_data.size() + 10, 'x'), {"bytes=300010-", ""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(target());
        // The part is written before the server starts, so the first request already carries a
        // Range.
        ASSERT_TRUE(writeBytes(DownLoadNode::partPath(target()), c.part));
        PatchServer server({{"patch.zip", m_data}}, c.faults);
        EXPECT_TRUE(DownLoadNode::Download(server.url("patch.zip"), target()));
        EXPECT_TRUE(readBytes(target()) == m_data);
        EXPECT_EQ(server.ranges("patch.zip"), c.ranges);
    }
}

TEST_F(DownLoadNodeTest, ARefusedDownloadLeavesNothingBehind)
{
    // Servers that claim more than an archive may hold, resumed from a part or not: the part
    // goes, so a retry starts from zero instead of being refused at once for ever.
    const uint64_t cap = DownLoadNode::kMaxArchiveBytes;
    struct Case
    {
        const char* name;
        uint64_t claimed;
        std::string part;
        std::vector<std::string> ranges;
    };
    // "partial bytes" is 13 bytes, hence bytes=13-. A claim of cap-5 plus those 13 bytes passes
    // the cap by 8. A claim of cap+1 passes it alone. With no part there is no Range.
    const std::vector<Case> cases = {
        {"the part and the rest pass the limit", cap - 5, "partial bytes", {"bytes=13-"}},
        {"the rest alone passes the limit", cap + 1, "partial bytes", {"bytes=13-"}},
        {"a whole file beyond the limit", cap + 1, "", {""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the previous case's part. The last case then has no part at all.
        fs::remove(DownLoadNode::partPath(target()));
        if (!c.part.empty())
        {
            ASSERT_TRUE(writeBytes(DownLoadNode::partPath(target()), c.part));
        }
        PatchServer server({{"patch.zip", m_data}}, {"--patch-claim", "patch.zip:" + std::to_string(c.claimed)});
        EXPECT_FALSE(DownLoadNode::Download(server.url("patch.zip"), target()));
        EXPECT_FALSE(fs::exists(target()));
        EXPECT_FALSE(fs::exists(DownLoadNode::partPath(target())));
        EXPECT_EQ(server.ranges("patch.zip"), c.ranges);
    }
}

TEST_F(DownLoadNodeTest, CancelEndsADownloadThatStalls)
{
    // The server stalls after 1000 bytes, so at least one progress report comes before the
    // silence.
    PatchServer server({{"patch.zip", m_data}}, {"--patch-stall", "patch.zip:1000"});
    std::atomic<bool> cancel{false};
    std::atomic<bool> started{false};
    // Waits for the first progress report, so the cancel lands mid-transfer and not before
    // Download starts.
    std::thread canceller([&] {
        while (!started.load())
        {
            std::this_thread::yield();
        }
        cancel.store(true);
    });
    const bool done = DownLoadNode::Download(server.url("patch.zip"), target(), [&](int) { started.store(true); },
                                             &cancel);
    canceller.join();
    EXPECT_FALSE(done);
    EXPECT_FALSE(fs::exists(target()));
}

TEST(DownLoadNodeLimits, SilenceLimitReadsThePositiveWholeNumberOnly)
{
    // Only a positive whole number is taken. Zero, negatives, trailing letters and the empty
    // string all give the 3600-second default.
    const std::vector<std::pair<const char*, long>> cases = {
        {"2", 2}, {"0", 3600}, {"-4", 3600}, {"5s", 3600}, {"", 3600}};
    for (const auto& c : cases)
    {
        ScopedEnvironment variable(DownLoadNode::kStallSecondsVariable, c.first);
        EXPECT_EQ(DownLoadNode::silenceLimitSeconds(), c.second) << c.first;
    }
    // Once each ScopedEnvironment leaves scope the variable is restored, and the default applies
    // again.
    EXPECT_EQ(DownLoadNode::silenceLimitSeconds(), 3600);
}

}
