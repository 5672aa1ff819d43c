#include "UpdateStaging.h"

#include <algorithm>
#include <filesystem>

#include "platform/CCCommon.h"
#include "platform/linux/CCClientFiles.h"

namespace fs = std::filesystem;

const char* const UpdateStaging::kVersionFile = "res/version";

UpdateStaging::UpdateStaging(const std::string& documents)
    : m_documents(documents), m_staging(documents + "/.update-staging"), m_backup(documents + "/.update-backup")
{
}

UpdateStaging::~UpdateStaging()
{
    removeFolders();
}

void UpdateStaging::removeFolders()
{
    std::error_code ignored;
    fs::remove_all(m_staging, ignored);
    fs::remove_all(m_backup, ignored);
}

bool UpdateStaging::prepare()
{
    removeFolders();
    std::error_code error;
    return fs::create_directories(m_staging, error) && fs::create_directories(m_backup, error);
}

bool UpdateStaging::commit()
{
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(m_staging, error), end; !error && it != end; it.increment(error))
    {
        const std::string relative = fs::relative(it->path(), m_staging, error).generic_string();
        (it->is_directory(error) ? folders : files).push_back(relative);
    }
    if (error)
    {
        lantern::CCLog("update: can not read the staged files: %s", error.message().c_str());
        return false;
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // The version goes last: until it moves, the next start sees the older resources.
    std::stable_partition(files.begin(), files.end(), [](const std::string& name) { return name != kVersionFile; });

    std::vector<std::string> created;
    std::vector<Move> done;
    bool moved = true;
    for (const std::string& folder : folders)
    {
        const fs::path target = fs::path(m_documents) / folder;
        if (fs::is_directory(target, error))
        {
            continue;
        }
        if (!fs::create_directory(target, error))
        {
            lantern::CCLog("update: can not make the folder %s", target.c_str());
            moved = false;
            break;
        }
        created.push_back(target.string());
    }
    for (size_t i = 0; moved && i < files.size(); ++i)
    {
        moved = moveFile(files[i], done);
    }
    if (!moved)
    {
        rollBack(done, created);
    }
    return moved;
}

bool UpdateStaging::moveFile(const std::string& relative, std::vector<Move>& done)
{
    const fs::path target = fs::path(m_documents) / relative;
    const fs::path backup = fs::path(m_backup) / relative;
    std::error_code error;
    // Only a regular file of ours is set aside and replaced: not a folder, a device or a link leading out.
    if (!lantern::CCClientFiles::mayWrite(target.string()))
    {
        return false;
    }
    const bool replaced = fs::exists(fs::symlink_status(target, error));
    if (replaced)
    {
        fs::create_directories(backup.parent_path(), error);
        fs::rename(target, backup, error);
        if (error)
        {
            lantern::CCLog("update: can not set %s aside: %s", relative.c_str(), error.message().c_str());
            return false;
        }
    }
    fs::rename(fs::path(m_staging) / relative, target, error);
    if (error)
    {
        lantern::CCLog("update: can not move %s: %s", relative.c_str(), error.message().c_str());
        if (replaced)
        {
            fs::rename(backup, target, error);
        }
        return false;
    }
    done.push_back(Move{relative, replaced});
    return true;
}

void UpdateStaging::rollBack(const std::vector<Move>& done, const std::vector<std::string>& createdFolders)
{
    std::error_code error;
    for (auto it = done.rbegin(); it != done.rend(); ++it)
    {
        const fs::path target = fs::path(m_documents) / it->relative;
        fs::remove(target, error);
        if (it->replaced)
        {
            fs::rename(fs::path(m_backup) / it->relative, target, error);
            if (error)
            {
                lantern::CCLog("update: can not put %s back: %s", it->relative.c_str(), error.message().c_str());
            }
        }
    }
    for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it)
    {
        fs::remove(*it, error);
    }
}
