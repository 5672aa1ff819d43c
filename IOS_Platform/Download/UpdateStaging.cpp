#include "UpdateStaging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>

#include "Drosna.h"
#include "platform/CCCommon.h"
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
// Far past any journal of a patch (100,000 entries of 600-byte names): a larger file is not one.
const std::uintmax_t kMaxJournalBytes = 64ull * 1024 * 1024;
// The notes of added files in the update's folder: their names, each ended by a zero byte.
const char* const kNotesName = "added";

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

// Something other than a folder stands at name in the folder: what a move sets aside one by one.
bool holdsAFileAt(const lantern::CCClientFolder* folder, const std::string& name)
{
    struct stat status;
    return folder && fstatat(folder->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           !S_ISDIR(status.st_mode);
}

// Whether name is one of the folders in the sorted list, or lies below one.
bool withinAny(const std::vector<std::string>& folders, const std::string& name)
{
    for (size_t end = name.size(); end != std::string::npos && end > 0; end = name.rfind('/', end - 1))
    {
        if (std::binary_search(folders.begin(), folders.end(), name.substr(0, end)))
        {
            return true;
        }
    }
    return false;
}

// Written at path, never through a link, and not synced: a later sync of the file system takes it.
bool writeUnsynced(const std::string& path, const std::string& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        return false;
    }
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return close(fd) == 0 && written;
}

// Whatever stands at path goes, a folder with all it holds; a link, never what it leads to.
void removeStanding(const std::string& path)
{
    if (isFolder(path))
    {
        lantern::CCClientFiles::removeTree(path);
        return;
    }
    lantern::CCClientFiles::remove(path);
}

std::string namesEnded(const std::vector<std::string>& names)
{
    std::string bytes;
    for (const std::string& name : names)
    {
        bytes += name + '\0';
    }
    return bytes;
}

// Every name under root, relative to it: the folders, when asked for, and the rest, a link
// counted as itself. False when the folder cannot be read.
bool listUnder(const std::string& root, std::vector<std::string>* folders, std::vector<std::string>& files)
{
    std::error_code error;
    const size_t prefix = root.size() + 1;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    {
        const std::string relative = it->path().string().substr(prefix);
        if (!fs::is_directory(it->symlink_status(error)))
        {
            files.push_back(relative);
        }
        else if (folders)
        {
            folders->push_back(relative);
        }
    }
    if (error)
    {
        CCLog("update: can not read the folder %s: %s", root.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

// Whether anything but folders lies under the folder.
bool holdsAFile(const std::string& folder)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (!fs::is_directory(it->symlink_status(error)))
        {
            return true;
        }
    }
    return false;
}

// Sorted, the version last: until it moves, the next start sees the older resources.
void orderForTheMove(std::vector<std::string>& files)
{
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    std::stable_partition(files.begin(), files.end(),
                          [](const std::string& name) { return name != UpdateStaging::kVersionFile; });
}

// A name the journal may hold: inside Documents and outside the update's own folder.
bool mayBeMoved(const std::string& name)
{
    return Drosna::IsSafeEntryName(name) && Drosna::FirstComponent(name) != UpdateStaging::kUpdateFolder;
}

// The records of a journal; false, with what is wrong, for any that is not whole and sound.
bool parseJournal(const std::string& bytes, std::vector<std::string>& folders, std::vector<std::string>& files,
                  std::string& problem)
{
    size_t start = 0;
    while (start < bytes.size())
    {
        const size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
        {
            break;
        }
        if (end == start)
        {
            problem = "holds an empty record";
            return false;
        }
        const char type = bytes[start];
        const std::string name = bytes.substr(start + 1, end - start - 1);
        start = end + 1;
        if (type == kEndRecord)
        {
            problem = start == bytes.size() ? "" : "goes on past its end";
            return problem.empty();
        }
        if (type != kFolderRecord && type != kFileRecord)
        {
            problem = "holds a record of an unknown kind";
            return false;
        }
        if (!mayBeMoved(name))
        {
            problem = "names a file outside Documents or in the update's folder, refused: " + name;
            return false;
        }
        (type == kFolderRecord ? folders : files).push_back(name);
    }
    problem = bytes.empty() ? "is empty" : "is cut short";
    return false;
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
      m_added(m_update + "/" + kNotesName),
      m_journal(m_update + "/journal"),
      m_whole(m_update + "/whole"),
      m_documentsFolders(m_documents),
      m_stagingFolders(m_staging),
      m_backupFolders(m_backup)
{
}

UpdateStaging::~UpdateStaging()
{
    if (!moveCutShort())
    {
        removeFolders();
    }
}

void UpdateStaging::removeFolders()
{
    lantern::CCClientFiles::removeTree(m_staging);
    lantern::CCClientFiles::removeTree(m_backup);
    lantern::CCClientFiles::removeTree(m_added);
    lantern::CCClientFiles::removeTree(m_whole);
    forgetOpenFolders();
}

void UpdateStaging::forgetOpenFolders()
{
    m_documentsFolders = lantern::CCOpenFolders(m_documents);
    m_stagingFolders = lantern::CCOpenFolders(m_staging);
    m_backupFolders = lantern::CCOpenFolders(m_backup);
}

void UpdateStaging::replaceWhole(const std::string& relative)
{
    m_replacedWhole.push_back(relative);
}

bool UpdateStaging::syncToDisk(const char* what)
{
    std::string why;
    const lantern::CCClientFolder update = lantern::CCClientFolder::open(m_update, &why);
    if (update.valid() && lantern::CCFileSystem::syncFileSystem(update.descriptor()) == 0)
    {
        return true;
    }
    CCLog("update: can not sync %s to the disk: %s", what, update.valid() ? strerror(errno) : why.c_str());
    return false;
}

bool UpdateStaging::recover(const std::string& documents)
{
    UpdateStaging staging(documents);
    return staging.repair();
}

bool UpdateStaging::repair()
{
    if (!moveCutShort())
    {
        // Leftovers of an update that never began to move, or finished, go with the folders.
        return true;
    }
    Plan held;
    Plan found;
    if (!planFromFolders(held))
    {
        return giveUp("its folders can not be read");
    }
    found = held;
    if (standsAt(m_added) && !readNotes(found.files))
    {
        // Without the list the folders still tell what was set aside.
        CCLog("update: the notes of added files are left aside");
    }
    orderForTheMove(found.files);
    Plan journal;
    std::string problem;
    std::string cause;
    if (readJournal(held, found, journal, problem))
    {
        // The list is made whole again before any file moves, should this start be cut short too.
        std::vector<Slot> slots = readSlots();
        std::vector<std::string> whole;
        for (const Slot& slot : slots)
        {
            whole.push_back(slot.name);
        }
        std::sort(whole.begin(), whole.end());
        if (writeNotes(addedFiles(journal.files, whole, true), true) && forward(journal))
        {
            removeJournal();
            CCLog("update: a move into Documents was cut short; it is finished");
            return true;
        }
        cause = "could not be finished";
    }
    else
    {
        // The folders alone tell what was set aside and what was added: enough to undo.
        journal = found;
        cause = "its journal " + problem;
    }
    for (const std::string& file : found.files)
    {
        journal.files.push_back(file);
    }
    orderForTheMove(journal.files);
    bool synced = true;
    if (rollBack(journal, synced))
    {
        CCLog("update: a move into Documents was cut short and %s; it is rolled back", cause.c_str());
        return true;
    }
    if (!synced)
    {
        CCLog("update: a move into Documents was cut short and %s; Documents could not be put back as it was, the "
              "next start tries again",
              cause.c_str());
        return false;
    }
    return giveUp(cause + " and it can not be rolled back");
}

bool UpdateStaging::giveUp(const std::string& cause)
{
    // Nothing more a start can do: the game goes on with what stands.
    CCLog("update: a move into Documents was cut short and %s; Documents stay as they stand and the update's folders "
          "are dropped",
          cause.c_str());
    removeStanding(m_journal);
    removeFolders();
    return true;
}

bool UpdateStaging::prepare()
{
    if (!repair())
    {
        return false;
    }
    removeFolders();
    return lantern::CCClientFiles::makeFolders(m_staging) && lantern::CCClientFiles::makeFolders(m_backup);
}

bool UpdateStaging::commit()
{
    Plan plan;
    // The staged files and their folders, and the list of the files the move adds, reach the
    // disk before the journal that names them.
    if (!planFromStaging(plan) || !writeSlots(plan.whole) || !writeNotes(addedFiles(plan.files, plan.whole, false), false) ||
        !syncToDisk("the staged files"))
    {
        dropUnbegunMove();
        return false;
    }
    if (!writeJournal(plan))
    {
        CCLog("update: can not write the journal %s", m_journal.c_str());
        dropUnbegunMove();
        return false;
    }
    if (forward(plan))
    {
        removeJournal();
        return true;
    }
    bool synced = true;
    if (!rollBack(plan, synced))
    {
        CCLog("update: Documents could not be put back as it was; the next start tries again");
    }
    return false;
}

void UpdateStaging::dropUnbegunMove()
{
    // Nothing moved and no journal names the move: what was written for it goes.
    removeStanding(m_added);
    lantern::CCClientFiles::removeTree(m_whole);
}

bool UpdateStaging::rollBack(const Plan& plan, bool& synced)
{
    // Every file is back, on the disk too, before the notes go: until then they are what
    // finds an added file again should the journal be lost.
    if (!backward(plan))
    {
        return false;
    }
    synced = syncToDisk("the files put back");
    if (!synced)
    {
        return false;
    }
    dropNotes();
    removeJournal();
    return true;
}

bool UpdateStaging::planFromStaging(Plan& plan) const
{
    if (!listUnder(m_staging, &plan.folders, plan.files))
    {
        return false;
    }
    std::sort(plan.folders.begin(), plan.folders.end());
    orderForTheMove(plan.files);
    // A folder of Documents where a file goes, or that an earlier patch's file replaced, goes
    // whole; one inside another goes with it.
    std::vector<std::string> whole;
    for (const std::string& name : m_replacedWhole)
    {
        whole.push_back(name);
    }
    for (const std::string& file : plan.files)
    {
        whole.push_back(file);
    }
    std::sort(whole.begin(), whole.end());
    for (const std::string& name : whole)
    {
        if (isFolder(m_documents + "/" + name) && !withinAny(plan.whole, name) && mayBeMoved(name))
        {
            plan.whole.push_back(name);
        }
    }
    plan.whole.erase(std::unique(plan.whole.begin(), plan.whole.end()), plan.whole.end());
    // Only the folders the move makes are its to remove again: those Documents lack, and those
    // made afresh where one is set aside whole.
    plan.folders.erase(std::remove_if(plan.folders.begin(), plan.folders.end(),
                                      [this, &plan](const std::string& folder) {
                                          return isFolder(m_documents + "/" + folder) && !withinAny(plan.whole, folder);
                                      }),
                       plan.folders.end());
    return true;
}

std::vector<std::string> UpdateStaging::addedFiles(const std::vector<std::string>& files,
                                                   const std::vector<std::string>& whole, bool backupCounts) const
{
    std::vector<std::string> added;
    for (const std::string& file : files)
    {
        struct stat status;
        const bool stands = lstat((m_documents + "/" + file).c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
        const bool staged = standsAt(m_staging + "/" + file);
        // Once a file moved, only the backup tells whether Documents held it before.
        const bool setAside = backupCounts && standsAt(m_backup + "/" + file);
        if (withinAny(whole, file) || (!setAside && !(staged && stands)))
        {
            added.push_back(file);
        }
    }
    return added;
}

bool UpdateStaging::writeNotes(const std::vector<std::string>& added, bool synced)
{
    const std::string bytes = namesEnded(added);
    // Whatever else stands at its name is no list of ours.
    struct stat status;
    if (lstat(m_added.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    {
        removeStanding(m_added);
    }
    if (synced ? lantern::CCClientFiles::write(m_added, bytes.data(), bytes.size()) : writeUnsynced(m_added, bytes))
    {
        return true;
    }
    CCLog("update: can not write the notes of added files %s", m_added.c_str());
    return false;
}

bool UpdateStaging::writeSlots(const std::vector<std::string>& whole)
{
    for (size_t i = 0; i < whole.size(); ++i)
    {
        const std::string slot = m_whole + "/" + std::to_string(i);
        if (!lantern::CCClientFiles::makeFolders(slot) || !writeUnsynced(slot + "/name", whole[i]))
        {
            CCLog("update: can not note the folder %s as set aside whole", whole[i].c_str());
            return false;
        }
    }
    return true;
}

std::vector<UpdateStaging::Slot> UpdateStaging::readSlots() const
{
    std::vector<Slot> slots;
    std::error_code error;
    if (!isFolder(m_whole))
    {
        return slots;
    }
    for (fs::directory_iterator it(m_whole, error), end; !error && it != end; it.increment(error))
    {
        std::string name;
        std::string why;
        const std::string path = it->path().string();
        if (lantern::CCFileSystem::readRegularFile(path + "/name", kMaxJournalBytes, name, &why) && mayBeMoved(name))
        {
            slots.push_back(Slot{path, name});
        }
    }
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.name < b.name; });
    return slots;
}

bool UpdateStaging::anySetAsideWhole() const
{
    for (const Slot& slot : readSlots())
    {
        if (standsAt(slot.path + "/it"))
        {
            return true;
        }
    }
    return false;
}

bool UpdateStaging::setAsideWhole(const Slot& slot)
{
    const std::string target = m_documents + "/" + slot.name;
    if (standsAt(slot.path + "/it") || !isFolder(target))
    {
        return true;
    }
    step();
    std::error_code error;
    fs::rename(target, slot.path + "/it", error);
    if (error)
    {
        CCLog("update: can not set aside %s: %s", slot.name.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

bool UpdateStaging::putBackWhole(const Slot& slot)
{
    const std::string aside = slot.path + "/it";
    if (!standsAt(aside))
    {
        return true;
    }
    const std::string target = m_documents + "/" + slot.name;
    // A folder the move made afresh there goes once emptied of the move's files.
    if (standsAt(target) && (!isFolder(target) || holdsAFile(target)))
    {
        CCLog("update: can not put back %s: something stands there", slot.name.c_str());
        return false;
    }
    step();
    lantern::CCClientFiles::removeTree(target);
    std::error_code error;
    fs::rename(aside, target, error);
    if (error)
    {
        CCLog("update: can not put back %s: %s", slot.name.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

bool UpdateStaging::setAsideForAFolder(const std::string& folder)
{
    std::string name;
    const lantern::CCClientFolder* target = folderOf(m_documentsFolders, folder, name, false, nullptr);
    struct stat status;
    // Only a regular file is set aside for a folder: what else stands there keeps the folder out.
    if (!target || fstatat(target->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
    {
        return true;
    }
    const lantern::CCClientFolder* backup = folderOf(m_backupFolders, folder, name, true, nullptr);
    if (!backup || lantern::CCOpenFolders::holds(*backup, name))
    {
        CCLog("update: something stands where %s goes", folder.c_str());
        return false;
    }
    return moveStep(target, backup, name, "set aside", folder);
}

bool UpdateStaging::planFromFolders(Plan& plan) const
{
    for (const std::string* folder : {&m_staging, &m_backup})
    {
        if (standsAt(*folder) && !listUnder(*folder, nullptr, plan.files))
        {
            return false;
        }
    }
    orderForTheMove(plan.files);
    return true;
}

bool UpdateStaging::readNotes(std::vector<std::string>& files) const
{
    std::string bytes;
    std::string why;
    if (!lantern::CCFileSystem::readRegularFile(m_added, kMaxJournalBytes, bytes, &why))
    {
        CCLog("update: can not read the notes of added files %s: %s", m_added.c_str(), why.c_str());
        return false;
    }
    // A last note a kill cut short has no end: the file it names was not moved yet.
    size_t start = 0;
    for (size_t end = bytes.find('\0'); end != std::string::npos; start = end + 1, end = bytes.find('\0', start))
    {
        const std::string name = bytes.substr(start, end - start);
        if (mayBeMoved(name))
        {
            files.push_back(name);
        }
        else
        {
            CCLog("update: a note of added files names one outside Documents or in the update's folder, left alone: %s",
                  name.c_str());
        }
    }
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

bool UpdateStaging::readJournal(const Plan& held, const Plan& found, Plan& plan, std::string& problem) const
{
    if (!journalExists())
    {
        problem = "is gone";
        return false;
    }
    std::error_code error;
    const std::uintmax_t size = fs::file_size(m_journal, error);
    if (error)
    {
        problem = "can not be read: " + error.message();
        return false;
    }
    if (size > kMaxJournalBytes)
    {
        problem = "is larger than any journal";
        return false;
    }
    // Only a regular file is opened: whatever was looked at may have been swapped since.
    std::string bytes;
    std::string why;
    if (!lantern::CCFileSystem::readRegularFile(m_journal, kMaxJournalBytes, bytes, &why))
    {
        problem = "can not be read: " + why;
        return false;
    }
    if (bytes.size() != size)
    {
        problem = "can not be read";
        return false;
    }
    if (!parseJournal(bytes, plan.folders, plan.files, problem))
    {
        return false;
    }
    // Every file of the move lies staged, set aside or moved into Documents at every step of
    // it, and the folders hold nothing else (a file where a folder is made is set aside under
    // the folder's name): a journal that lists others is not this move's.
    const std::set<std::string> listed(plan.files.begin(), plan.files.end());
    const std::set<std::string> folders(plan.folders.begin(), plan.folders.end());
    std::vector<std::string> staged;
    if (standsAt(m_staging) && !listUnder(m_staging, nullptr, staged))
    {
        problem = "can not be checked against the staging folder";
        return false;
    }
    const std::set<std::string> stagedSet(staged.begin(), staged.end());
    for (const std::string& file : held.files)
    {
        const bool named = listed.count(file) || (!stagedSet.count(file) && folders.count(file));
        if (!named || (folders.count(file) && stagedSet.count(file)))
        {
            problem = "does not list the files the move left";
            return false;
        }
    }
    // A file it names that the folders do not hold was moved: the list names it, or, where the
    // list was lost, Documents hold it (a file of their own it names moves nothing).
    const std::set<std::string> foundSet(found.files.begin(), found.files.end());
    for (const std::string& file : listed)
    {
        struct stat status;
        const bool moved = foundSet.count(file) ||
                           (lstat((m_documents + "/" + file).c_str(), &status) == 0 && !S_ISDIR(status.st_mode));
        if (folders.count(file) || !moved)
        {
            problem = "does not list the files the move left";
            return false;
        }
    }
    return true;
}

bool UpdateStaging::journalExists() const
{
    return standsAt(m_journal);
}

bool UpdateStaging::moveCutShort() const
{
    return journalExists() ||
           ((holdsAFile(m_backup) || standsAt(m_added) || anySetAsideWhole()) && holdsAFile(m_staging));
}

void UpdateStaging::removeJournal()
{
    // Every move reaches the disk before the journal that would finish or undo it goes; if
    // they can not, it stays, and the next start finishes the move again.
    if (syncToDisk("the moved files"))
    {
        removeStanding(m_journal);
    }
}

bool UpdateStaging::forward(const Plan& plan)
{
    forgetOpenFolders();
    // Documents must be the client's own, once for the whole move: a folder the move makes
    // is never a link (it stops at one), so each file then lies inside it too.
    if (!lantern::CCClientFiles::mayWrite(m_journal))
    {
        return false;
    }
    for (const Slot& slot : readSlots())
    {
        if (!setAsideWhole(slot))
        {
            return false;
        }
    }
    // The chains held open may lead into a folder set aside.
    forgetOpenFolders();
    for (const std::string& folder : plan.folders)
    {
        if (m_documentsFolders.at(folder, false))
        {
            continue;
        }
        if (!setAsideForAFolder(folder))
        {
            return false;
        }
        step();
        std::string why;
        if (!m_documentsFolders.at(folder, true, &why))
        {
            CCLog("update: can not make the folder %s/%s: %s", m_documents.c_str(), folder.c_str(), why.c_str());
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

const lantern::CCClientFolder* UpdateStaging::folderOf(lantern::CCOpenFolders& folders, const std::string& relative,
                                                       std::string& name, bool make, bool* missing)
{
    std::string folder;
    lantern::CCOpenFolders::split(relative, folder, name);
    std::string why;
    const lantern::CCClientFolder* open = folders.at(folder, make, &why);
    if (missing)
    {
        *missing = !open && errno == ENOENT;
    }
    if (!open && !(missing && *missing))
    {
        CCLog("update: can not open the folder of %s in %s: %s", relative.c_str(), folders.root().c_str(), why.c_str());
    }
    return open;
}

bool UpdateStaging::moveForward(const std::string& relative)
{
    std::string name;
    bool missing = false;
    const lantern::CCClientFolder* staged = folderOf(m_stagingFolders, relative, name, false, &missing);
    if (!staged || !lantern::CCOpenFolders::holds(*staged, name))
    {
        // Moved already.
        return missing || staged;
    }
    const lantern::CCClientFolder* target = folderOf(m_documentsFolders, relative, name, false, nullptr);
    if (!target)
    {
        return false;
    }
    // Only a regular file of ours is set aside and replaced: not a device, a FIFO or a link
    // leading out. The common case, nothing or a file there, costs one look in the folder.
    struct stat status;
    const bool occupied = fstatat(target->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (occupied && !S_ISREG(status.st_mode) && !target->mayWrite(name))
    {
        return false;
    }
    if (occupied)
    {
        const lantern::CCClientFolder* backup = folderOf(m_backupFolders, relative, name, true, nullptr);
        if (!backup)
        {
            return false;
        }
        if (S_ISDIR(status.st_mode) || lantern::CCOpenFolders::holds(*backup, name))
        {
            CCLog("update: something stands where %s goes", relative.c_str());
            return false;
        }
        if (!moveStep(target, backup, name, "set aside", relative))
        {
            return false;
        }
    }
    return moveStep(staged, target, name, "move", relative);
}

void UpdateStaging::dropNotes()
{
    if (standsAt(m_added))
    {
        step();
        lantern::CCClientFiles::remove(m_added);
    }
}

bool UpdateStaging::moveStep(const lantern::CCClientFolder* from, const lantern::CCClientFolder* to,
                             const std::string& name, const char* doing, const std::string& relative)
{
    step();
    // Synced with every other move once the move is done, before its journal goes.
    if (!from || !to || !from->moveFile(name, *to, name, lantern::CCClientFolder::Sync::WithTheStep))
    {
        CCLog("update: can not %s %s", doing, relative.c_str());
        return false;
    }
    return true;
}

bool UpdateStaging::backward(const Plan& plan)
{
    forgetOpenFolders();
    // Files set aside where a folder was made are named by no staged file.
    std::vector<std::string> files = plan.files;
    if (standsAt(m_backup) && !listUnder(m_backup, nullptr, files))
    {
        return false;
    }
    orderForTheMove(files);
    bool whole = true;
    for (auto it = files.rbegin(); it != files.rend(); ++it)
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
    for (const Slot& slot : readSlots())
    {
        whole = putBackWhole(slot) && whole;
    }
    return whole;
}

bool UpdateStaging::moveBack(const std::string& relative)
{
    std::string name;
    bool stagedMissing = false;
    bool targetMissing = false;
    const lantern::CCClientFolder* staged = folderOf(m_stagingFolders, relative, name, false, &stagedMissing);
    const bool stagedStands = staged && lantern::CCOpenFolders::holds(*staged, name);
    // Opened after the staging folder: each tree keeps its own folder open. A folder where a
    // file of the move stood is no file of its: it is not Documents' file either when the
    // folder lies where Documents held a file (the name is then no folder of Documents).
    const lantern::CCClientFolder* target = folderOf(m_documentsFolders, relative, name, false, &targetMissing);
    const bool targetStands = holdsAFileAt(target, name);
    // Only the staging folder still holding the file's folder shows the move brought it.
    if (staged && !stagedStands && targetStands && !moveStep(target, staged, name, "take back", relative))
    {
        return false;
    }
    bool backupMissing = false;
    const lantern::CCClientFolder* backup = folderOf(m_backupFolders, relative, name, false, &backupMissing);
    if (!backup && !backupMissing)
    {
        return false;
    }
    if (!holdsAFileAt(backup, name))
    {
        return true;
    }
    if (target && isFolder(m_documents + "/" + relative))
    {
        // The folder the move made where this file stood, emptied of the move's files.
        if (holdsAFile(m_documents + "/" + relative))
        {
            CCLog("update: can not put back %s: a folder holding files stands there", relative.c_str());
            return false;
        }
        step();
        lantern::CCClientFiles::removeTree(m_documents + "/" + relative);
        forgetOpenFolders();
        backup = folderOf(m_backupFolders, relative, name, false, nullptr);
        target = folderOf(m_documentsFolders, relative, name, false, nullptr);
    }
    return moveStep(backup, target, name, "put back", relative);
}

void UpdateStaging::step()
{
    if (m_stepObserver)
    {
        m_stepObserver();
    }
}
