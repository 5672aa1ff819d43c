// A folder inside Documents swapped for a link leading out and back, by another thread as
// fast as it can (rename with RENAME_EXCHANGE), beside every kind of write the client's
// gate makes there: nothing lands outside and nothing outside goes, whichever side of the
// swap each write meets.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCFileSystem.h"
#include "support/FileContents.h"
#include "support/FileTestFolders.h"
#include "support/LogLines.h"

using lantern::CCClientFiles;
using lantern_test::FileTestFolders;
using lantern_test::LogLines;

namespace {

// Operations of each writer under the swapping; enough for a few seconds in the sanitized build.
const int kOperationsPerWriter = 400;

// Exchanges two names until stopped.
class Swapper
{
public:
    Swapper(std::string first, std::string second) : m_first(std::move(first)), m_second(std::move(second)) {}
    // Stopping here joins the thread even when an assertion leaves the test early, since
    // destroying a joinable std::thread terminates the program.
    ~Swapper() { stop(); }

    // Whether the file system exchanges names at all (one exchange and back).
    bool exchanges() const { return exchange() && exchange(); }

    void start()
    {
        m_thread = std::thread([this] {
            while (!m_stop.load(std::memory_order_relaxed))
            {
                // Only successful exchanges are counted, so stop() can tell from the count's
                // parity which way the names stand.
                if (exchange())
                {
                    ++m_exchanges;
                }
            }
        });
    }

    // Stops, leaving both names as they were made.
    void stop()
    {
        if (!m_thread.joinable())
        {
            return;
        }
        m_stop.store(true);
        m_thread.join();
        // An odd count means the two names are still swapped: after 7 exchanges the box name holds
        // the link, and an eighth puts the folder back.
        if (m_exchanges % 2 != 0)
        {
            exchange();
        }
    }

private:
    bool exchange() const
    {
        // RENAME_EXCHANGE swaps both directory entries in one atomic step and needs both names to
        // exist, so there is never a moment when the box name is missing.
        return renameat2(AT_FDCWD, m_first.c_str(), AT_FDCWD, m_second.c_str(), RENAME_EXCHANGE) == 0;
    }

    std::string m_first;
    std::string m_second;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    // Only the thread writes this count, and stop() reads it after join(), so it needs no atomic.
    unsigned long m_exchanges = 0;
};

// Every path below the folder with its contents ("/" after a folder), links as "-> target".
void describeTree(const std::string& folder, const std::string& prefix, std::vector<std::string>& out)
{
    for (const std::string& name : lantern_test::listFolderNames(folder))
    {
        const std::string path = folder + "/" + name;
        struct stat info;
        // lstat describes a link itself rather than following it, so the walk never leaves the
        // folder and only real folders are recursed into.
        ASSERT_EQ(lstat(path.c_str(), &info), 0) << path;
        if (S_ISDIR(info.st_mode))
        {
            out.push_back(prefix + name + "/");
            describeTree(path, prefix + name + "/", out);
        }
        else if (S_ISLNK(info.st_mode))
        {
            // readlink does not terminate what it writes, so the zeroed buffer with one byte held
            // back keeps the target a valid C string.
            char target[4096] = {};
            ASSERT_GE(readlink(path.c_str(), target, sizeof(target) - 1), 0);
            out.push_back(prefix + name + " -> " + target);
        }
        else
        {
            // Files are listed with their contents, so an overwrite such as "kept" becoming "over"
            // shows up in the comparison, not just a new or removed name.
            out.push_back(prefix + name + " = " + lantern_test::readWholeFile(path));
        }
    }
}

class ClientFilesRace : public FileTestFolders
{
protected:
    void SetUp() override
    {
        FileTestFolders::SetUp();
        m_outside = m_root + "/outside";
        m_box = m_documents + "/box";
        ASSERT_TRUE(lantern::CCFileSystem::makeFolders(m_outside + "/tree"));
        ASSERT_TRUE(lantern::CCFileSystem::makeFolders(m_box + "/tree"));
        // What the writers aim at inside stands outside too, under the same names.
        for (const std::string& folder : {m_outside, m_box})
        {
            // Both folders get the same canary and tree/inner, so any write that passes through
            // the link hits a real file under the very name it aimed at.
            lantern_test::writeWholeFile(folder + "/canary", "kept");
            lantern_test::writeWholeFile(folder + "/tree/inner", "kept");
        }
        // Documents/swap leads to the outside folder; exchanging it with box makes the box path
        // lead out.
        ASSERT_EQ(symlink(m_outside.c_str(), (m_documents + "/swap").c_str()), 0);
    }

    std::string outsideNow()
    {
        std::vector<std::string> lines;
        describeTree(m_outside, "", lines);
        std::string text;
        for (const std::string& line : lines)
        {
            text += line + "\n";
        }
        return text;
    }

    std::string m_outside;
    std::string m_box;
};

TEST_F(ClientFilesRace, AFolderSwappedForALinkNeverLeadsAWriteOut)
{
    // While running, the box name alternately names the real folder and the link that leads out.
    Swapper swapper(m_box, m_documents + "/swap");
    if (!swapper.exchanges())
    {
        GTEST_SKIP() << "this file system does not exchange names";
    }
    // The snapshot is taken with the names in their first state; the outside folder itself is
    // never renamed.
    const std::string before = outsideNow();
    lantern::CCDictionary* dict = lantern::CCDictionary::create();
    dict->setObject(lantern::CCString::create("v"), "k");
    const struct
    {
        const char* writer;
        std::function<void(int)> write;
    } writers[] = {
        {"write", [&](int i) { CCClientFiles::write(m_box + "/file" + std::to_string(i), "x", 1); }},
        {"writeToFile", [&](int i) { fileUtils()->writeToFile(dict, m_box + "/list" + std::to_string(i)); }},
        {"makeFolders", [&](int i) { CCClientFiles::makeFolders(m_box + "/made" + std::to_string(i) + "/deeper"); }},
        {"openForWriting",
         [&](int i) {
             // The second argument alternates between true and false across iterations, so both
             // forms go through the swap; bytes are written only when a descriptor came back.
             const int fd = CCClientFiles::openForWriting(m_box + "/stream" + std::to_string(i), i % 2 == 0);
             if (fd >= 0)
             {
                 EXPECT_EQ(::write(fd, "x", 1), 1);
                 close(fd);
             }
         }},
        {"rename",
         [&](int i) {
             // The source sits directly in Documents, outside the swapped name, so only the
             // destination meets the swap.
             const std::string from = m_documents + "/moving" + std::to_string(i);
             lantern_test::writeWholeFile(from, "moved");
             CCClientFiles::rename(from, m_box + "/moved" + std::to_string(i));
         }},
        {"rename onto canary", [&](int i) {
             const std::string from = m_documents + "/over" + std::to_string(i);
             lantern_test::writeWholeFile(from, "over");
             // Every rename aims at the same canary, so one landing on the link side would replace
             // the outside canary's "kept" with "over".
             CCClientFiles::rename(from, m_box + "/canary");
         }},
        {"remove", [&](int) { CCClientFiles::remove(m_box + "/canary"); }},
        {"removeTree", [&](int) { CCClientFiles::removeTree(m_box + "/tree"); }},
        {"removeEmptyFolder", [&](int i) { CCClientFiles::removeEmptyFolder(m_box + "/made" + std::to_string(i)); }},
    };
    {
        // Each refusal met on the link's side logs its line.
        LogLines quiet;
        swapper.start();
        // Writers run one kind at a time, each for kOperationsPerWriter calls, while the swapping
        // runs the whole time.
        for (const auto& writer : writers)
        {
            for (int i = 0; i < kOperationsPerWriter; ++i)
            {
                writer.write(i);
            }
        }
        // Stopping joins the thread and restores the names before the outside tree is compared.
        swapper.stop();
    }
    EXPECT_EQ(outsideNow(), before);
}

// The refusals no swapping is needed for: each writer, given a way out or something that is
// no file of ours, refuses and leaves what stands outside as it was.
TEST_F(ClientFilesRace, EveryGateStepRefusesAWayOut)
{
    // A FIFO is something other than a regular file, and a write that opened it could block.
    ASSERT_EQ(mkfifo((m_box + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink((m_outside + "/canary").c_str(), (m_box + "/link").c_str()), 0);
    ASSERT_EQ(symlink(m_outside.c_str(), (m_box + "/tree/away").c_str()), 0);
    // The source must survive, since both renames that use it are expected to be refused; the end
    // of the test checks this.
    lantern_test::writeWholeFile(m_documents + "/source", "s");
    const std::string before = outsideNow();
    const struct
    {
        const char* what;
        std::function<bool()> step;
        bool done;
    } cases[] = {
        {"write through a folder link", [&] { return CCClientFiles::write(m_documents + "/swap/new", "x", 1); }, false},
        {"write onto a link", [&] { return CCClientFiles::write(m_box + "/link", "x", 1); }, false},
        {"write onto a FIFO", [&] { return CCClientFiles::write(m_box + "/fifo", "x", 1); }, false},
        {"write with a zero", [&] { return CCClientFiles::write(m_box + std::string("/a\0/b", 5), "x", 1); }, false},
        {"make through a folder link", [&] { return CCClientFiles::makeFolders(m_documents + "/swap/new/deeper"); },
         false},
        {"make climbing out", [&] { return CCClientFiles::makeFolders(m_box + "/missing/../../../outside/new"); },
         false},
        {"make onto a file", [&] { return CCClientFiles::makeFolders(m_box + "/canary/below"); }, false},
        {"make inside", [&] { return CCClientFiles::makeFolders(m_box + "/a/b/c"); }, true},
        {"open onto a FIFO", [&] { return CCClientFiles::openForWriting(m_box + "/fifo", true) >= 0; }, false},
        {"open onto a link", [&] { return CCClientFiles::openForWriting(m_box + "/link", true) >= 0; }, false},
        {"rename into a folder link",
         [&] { return CCClientFiles::rename(m_documents + "/source", m_documents + "/swap/moved"); }, false},
        {"rename onto a FIFO", [&] { return CCClientFiles::rename(m_documents + "/source", m_box + "/fifo"); },
         false},
        {"rename from outside", [&] { return CCClientFiles::rename(m_outside + "/canary", m_box + "/taken"); },
         false},
        {"remove through a folder link", [&] { return CCClientFiles::remove(m_documents + "/swap/canary"); }, false},
        {"remove a link", [&] { return CCClientFiles::remove(m_box + "/link"); }, true},
        {"remove a tree holding a link out", [&] { return CCClientFiles::removeTree(m_box + "/tree"); }, true},
        {"remove a folder link as a tree", [&] { return CCClientFiles::removeTree(m_documents + "/swap"); }, true},
    };
    for (const auto& c : cases)
    {
        bool done = false;
        {
            LogLines quiet;
            // Refusals log lines; the quiet capture keeps them out of the test output.
            done = c.step();
        }
        EXPECT_EQ(done, c.done) << c.what;
    }
    EXPECT_EQ(outsideNow(), before);
    EXPECT_TRUE(lantern::CCFileSystem::isRegularFile(m_documents + "/source"));
    EXPECT_FALSE(lantern::CCFileSystem::exists(m_box + "/tree"));
    // The trailing "/." resolves only if c exists and is a folder.
    EXPECT_TRUE(lantern::CCFileSystem::exists(m_box + "/a/b/c/."));
}

}
