#include "UpdateStaging.h"


#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCFileSystem.h"

namespace fs = std::filesystem;
using lantern::CCLog;

const char* const UpdateStaging::kVersionFile = "res/version";
const char* const UpdateStaging::kUpdateFolder = ".update";

namespace {

// Journal records: a type letter and a name inside Documents, each ended by a zero byte (no
// name in a zip holds one); the end record closes the journal.
const char kFolderRecord = 'D';
const char kFileRecord = 'F';
const char kEndRecord = 'E';

// Something stands at the path; a link counts as itself, not as what it leads to.
bool standsAt(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

bool isFolder(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_directory(fs::symlink_status(path, ignored));
}

}

std::string UpdateStaging::downloadsFolder(const std::string& documents)
{
    return documents + "/" + kUpdateFolder + "/downloads";
}

UpdateStaging::UpdateStaging(const std::string& documents)
    : m_documents(documents),
      m_update(documents + "/" + kUpdateFolder),
      m_staging(m_update + "/staging"),
      m_backup(m_update + "/backup"),
      m_journal(m_update + "/journal")
{
}

UpdateStaging::~UpdateStaging()
{
    if (!journalExists())
    {
        removeFolders();
    }
}

void UpdateStaging::removeFolders()
{
    lantern::CCClientFiles::removeTree(m_staging);
    lantern::CCClientFiles::removeTree(m_backup);
}

bool UpdateStaging::recover(const std::string& documents)
{
    UpdateStaging staging(documents);
    if (!staging.journalExists())
    {
        // Leftovers of an update that never began to move go with the object.
        return true;
    }
    Plan plan;
    if (!staging.readJournal(plan))
    {
        CCLog("update: the journal of a move into Documents can not be read; it is dropped");
        staging.removeJournal();
        return true;
    }
    CCLog("update: a move into Documents was cut short; it is finished now");
    if (staging.forward(plan))
    {
        staging.removeJournal();
        return true;
    }
    return staging.rollBack(plan);
}

bool UpdateStaging::prepare()
{
    if (!recover(m_documents))
    {
        return false;
    }
    removeFolders();
    return lantern::CCClientFiles::makeFolders(m_staging) && lantern::CCClientFiles::makeFolders(m_backup);
}

bool UpdateStaging::commit()
{
    Plan plan;
    if (!planFromStaging(plan))
    {
        return false;
    }
    if (!writeJournal(plan))
    {
        CCLog("update: can not write the journal %s", m_journal.c_str());
        return false;
    }
    if (forward(plan))
    {
        removeJournal();
        return true;
    }
    rollBack(plan);
    return false;
}

bool UpdateStaging::rollBack(const Plan& plan)
{
    if (backward(plan))
    {
        removeJournal();
        return true;
    }
    CCLog("update: Documents could not be put back as it was; the next start tries again");
    return false;
}

bool UpdateStaging::planFromStaging(Plan& plan) const
{
    std::error_code error;
    const size_t prefix = m_staging.size() + 1;
    for (fs::recursive_directory_iterator it(m_staging, error), end; !error && it != end; it.increment(error))
    {
        const std::string relative = it->path().string().substr(prefix);
        (it->is_directory(error) ? plan.folders : plan.files).push_back(relative);
    }
    if (error)
    {
        CCLog("update: can not read the staged files: %s", error.message().c_str());
        return false;
    }
    std::sort(plan.folders.begin(), plan.folders.end());
    std::sort(plan.files.begin(), plan.files.end());
    // The version goes last: until it moves, the next start sees the older resources.
    std::stable_partition(plan.files.begin(), plan.files.end(),
                          [](const std::string& name) { return name != kVersionFile; });
    // Only the folders the move makes are its to remove again.
    plan.folders.erase(std::remove_if(plan.folders.begin(), plan.folders.end(),
                                      [this](const std::string& folder) { return isFolder(m_documents + "/" + folder); }),
                       plan.folders.end());
    return true;
}

bool UpdateStaging::writeJournal(const Plan& plan)
{
    std::string bytes;
    for (const std::string& folder : plan.folders)
    {
        bytes += kFolderRecord + folder + '\0';
    }
    for (const std::string& file : plan.files)
    {
        bytes += kFileRecord + file + '\0';
    }
    bytes += kEndRecord;
    bytes += '\0';
    step();
    // Written whole and flushed to the disk before the rename that makes it the journal.
    return lantern::CCClientFiles::write(m_journal, bytes.data(), bytes.size());
}

bool UpdateStaging::readJournal(Plan& plan) const
{
    std::string bytes;
    lantern::CCFileSystem::readRegularFile(m_journal, lantern::CCFileUtils::kMaxFileDataSize, bytes);
    size_t start = 0;
    while (start < bytes.size())
    {
        const size_t end = bytes.find('\0', start);
        if (end == std::string::npos || end == start)
        {
            return false;
        }
        const char type = bytes[start];
        const std::string name = bytes.substr(start + 1, end - start - 1);
        start = end + 1;
        if (type == kEndRecord)
        {
            return start == bytes.size();
        }
        if (name.empty() || (type != kFolderRecord && type != kFileRecord))
        {
            return false;
        }
        (type == kFolderRecord ? plan.folders : plan.files).push_back(name);
    }
    return false;
}

bool UpdateStaging::journalExists() const
{
    return standsAt(m_journal);
}

void UpdateStaging::removeJournal()
{
    lantern::CCClientFiles::remove(m_journal);
}

bool UpdateStaging::forward(const Plan& plan)
{
    // Documents must be the client's own, once for the whole move: a folder the move makes
    // is never a link (it stops at one), so each file then lies inside it too.
    if (!lantern::CCClientFiles::mayWrite(m_journal))
    {
        return false;
    }
    for (const std::string& folder : plan.folders)
    {
        const fs::path target = m_documents + "/" + folder;
        if (isFolder(target))
        {
            continue;
        }
        step();
        if (!lantern::CCClientFiles::makeFolders(target.string()) && !isFolder(target))
        {
            CCLog("update: can not make the folder %s", target.c_str());
            return false;
        }
    }
    for (const std::string& file : plan.files)
    {
        if (!moveForward(file))
        {
            return false;
        }
    }
    return true;
}

bool UpdateStaging::moveForward(const std::string& relative)
{
    const fs::path staged = m_staging + "/" + relative;
    if (!standsAt(staged))
    {
        // Moved already.
        return true;
    }
    const fs::path target = m_documents + "/" + relative;
    const fs::path backup = m_backup + "/" + relative;
    // Only a regular file of ours is set aside and replaced: not a device, a FIFO or a link
    // leading out. The common case, nothing or a file there, costs one lstat.
    std::error_code ignored;
    const fs::file_status status = fs::symlink_status(target, ignored);
    const bool occupied = fs::exists(status);
    if (occupied && !fs::is_regular_file(status) && !lantern::CCClientFiles::mayWrite(target.string()))
    {
        return false;
    }
    if (occupied)
    {
        if (fs::is_directory(status) || standsAt(backup))
        {
            CCLog("update: something stands where %s goes", relative.c_str());
            return false;
        }
        lantern::CCClientFiles::makeFolders(backup.parent_path().string());
        if (!renameStep(target, backup, "set aside", relative))
        {
            return false;
        }
    }
    return renameStep(staged, target, "move", relative);
}

bool UpdateStaging::renameStep(const fs::path& from, const fs::path& to, const char* doing,
                               const std::string& relative)
{
    step();
    if (!lantern::CCClientFiles::rename(from.string(), to.string()))
    {
        CCLog("update: can not %s %s", doing, relative.c_str());
        return false;
    }
    return true;
}

bool UpdateStaging::backward(const Plan& plan)
{
    bool whole = true;
    for (auto it = plan.files.rbegin(); it != plan.files.rend(); ++it)
    {
        whole = moveBack(*it) && whole;
    }
    std::error_code error;
    for (auto it = plan.folders.rbegin(); it != plan.folders.rend(); ++it)
    {
        const fs::path target = m_documents + "/" + *it;
        if (isFolder(target) && fs::is_empty(target, error))
        {
            step();
            lantern::CCClientFiles::removeEmptyFolder(target.string());
        }
    }
    return whole;
}

bool UpdateStaging::moveBack(const std::string& relative)
{
    const fs::path staged = m_staging + "/" + relative;
    const fs::path target = m_documents + "/" + relative;
    const fs::path backup = m_backup + "/" + relative;
    if (!standsAt(staged) && standsAt(target) && !renameStep(target, staged, "take back", relative))
    {
        return false;
    }
    return !standsAt(backup) || renameStep(backup, target, "put back", relative);
}

void UpdateStaging::step()
{
    if (m_stepObserver)
    {
        m_stepObserver();
    }
}
