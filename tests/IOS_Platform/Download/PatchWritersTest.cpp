// The server names the patch files and the entries inside them: whatever it names, the
// download, the unpacking and the move into Documents write only inside the client's
// folders and replace no device, FIFO or link leading out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AccountServerProcess.h"
#include "DownLoadNode.h"
#include "Drosna.h"
#include "UpdateStaging.h"
#include "ZipFixtures.h"
#include "support/LogLines.h"
#include "support/ScopedClientFolders.h"
#include "support/UnwritableTargets.h"

namespace fs = std::filesystem;
using namespace lantern_test;

namespace {

const char* const kName = "patch.zip";

class PatchWritersTest : public ::testing::Test
{
protected:
    void SetUp() override { m_root = makeTemporaryFolder(); }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::string documents() const { return m_root + "/Documents"; }
    std::string outside() const { return m_root + "/outside"; }

    std::string m_root;
};

TEST_F(PatchWritersTest, NoWriterReplacesADeviceAFifoALinkOrAFileOutside)
{
    ScopedClientFolders clientFolders(documents());
    UnwritableTargets targets(documents(), outside(), kName);
    const std::string archive = m_root + "/archive.zip";
    ASSERT_TRUE(writeZip(archive, {ZipEntrySpec{kName, "entry data"}}));

    for (const UnwritableTargets::Target& target : targets.targets())
    {
        SCOPED_TRACE(target.what);
        {
            // Refused before any request: nothing listens at this port.
            LogLines log;
            EXPECT_FALSE(DownLoadNode::Download("http://127.0.0.1:9/patch.zip", target.path));
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_FALSE(fs::exists(DownLoadNode::partPath(target.path)));
        }
        {
            Drosna drosna;
            ASSERT_TRUE(drosna.UnzipOpenFile(archive));
            EXPECT_FALSE(drosna.UnzipFileTo(target.folder, true, nullptr));
            drosna.UnzipCloseFile();
        }
        {
            UpdateStaging staging(target.folder);
            // Outside the client's folders not even the staging folder is made.
            const bool inside = target.folder != outside();
            ASSERT_EQ(staging.prepare(), inside);
            if (!inside)
            {
                continue;
            }
            ASSERT_TRUE(writeBytes(staging.folder() + "/" + kName, "staged"));
            EXPECT_FALSE(staging.commit());
        }
    }
    EXPECT_EQ(targets.changes(), "");
}

}
