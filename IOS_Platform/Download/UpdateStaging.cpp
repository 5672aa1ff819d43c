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
#include "FramePace.h"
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

// Every name under root that is not a folder, relative to it, a link counted as itself, and
// the folders that hold no folder when asked. False (logged) when a folder cannot be read.
bool listUnder(const std::string& root, std::vector<std::string>* leaves, std::vector<std::string>& files)
{
    lantern::CCOpenFolders tree(root);
    // The last folder heard, until a folder below it is.
    std::string pending;
    const bool walked = tree.walk("", [leaves, &files, &pending](const std::string& name, bool folder) {
        if (!folder)
        {
            files.push_back(name);
            return true;
        }
        const bool below = name.size() > pending.size() && name.compare(0, pending.size(), pending) == 0 &&
                           name[pending.size()] == '/';
        if (leaves && !pending.empty() && !below)
        {
            leaves->push_back(pending);
        }
        pending = name;
        return true;
    });
    if (!walked)
    {
        CCLog("update: can not read the folder %s: %s", root.c_str(), strerror(errno));
        return false;
    }
    if (leaves && !pending.empty())
    {
        leaves->push_back(pending);
    }
    return true;
}

// Whether anything but folders lies under the folder.
bool holdsAFile(const std::string& folder)
{
    lantern::CCOpenFolders tree(folder);
    bool found = false;
    tree.walk("", [&found](const std::string&, bool isFolder) {
        found = !isFolder;
        return !found;
    });
    return found;
}

// Whether name in the folder is a folder (not a link) holding nothing.
bool isEmptyFolder(const lantern::CCClientFolder& holder, const std::string& name)
{
    lantern::CCOpenFolders inside(holder.child(name, false));
    bool empty = true;
    const bool read = inside.walk("", [&empty](const std::string&, bool) {
        empty = false;
        return false;
    });
    return empty && read;
}

// The first folder of relative's chain that Documents lacks; false when it has them all.
bool firstMissingFolder(lantern::CCOpenFolders& documents, const std::string& relative, std::string& first)
{
    for (size_t end = relative.find('/');; end = relative.find('/', end + 1))
    {
        first = relative.substr(0, end);
        if (!documents.at(first, false))
        {
            return true;
        }
        if (end == std::string::npos)
        {
            return false;
        }
    }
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
      m_documentsFolders(m_documents),
      m_stagingFolders(m_staging),
      m_backupFolders(m_backup)
{
}

UpdateStaging::~UpdateStaging()
{
    closeNotes();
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
    forgetOpenFolders();
}

void UpdateStaging::forgetOpenFolders()
{
    m_documentsFolders = lantern::CCOpenFolders(m_documents);
    m_stagingFolders = lantern::CCOpenFolders(m_staging);
    m_backupFolders = lantern::CCOpenFolders(m_backup);
    closeNotes();
}

void UpdateStaging::closeNotes()
{
    if (m_notes >= 0)
    {
        close(m_notes);
        m_notes = -1;
    }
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
    Plan found;
    if (!planFromFolders(found))
    {
        CCLog("update: a move into Documents was cut short; its folders can not be read, the next start tries again");
        return false;
    }
    Plan journal;
    std::string problem;
    std::string cause;
    if (readJournal(found, journal, problem))
    {
        if (forward(journal))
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
    const bool whole = rollBack(journal);
    CCLog("update: a move into Documents was cut short and %s; %s", cause.c_str(),
          whole ? "it is rolled back" : "Documents could not be put back as it was, the next start tries again");
    return whole;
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
    // The staged files and their folders reach the disk before the journal that names them.
    if (!planFromStaging(plan) || !mayTakeAll(plan) || !syncToDisk("the staged files"))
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
    if (!rollBack(plan))
    {
        CCLog("update: Documents could not be put back as it was; the next start tries again");
    }
    return false;
}

bool UpdateStaging::mayTakeAll(const Plan& plan)
{
    forgetOpenFolders();
    for (const std::string& folder : plan.folders)
    {
        std::string why;
        if (!m_documentsFolders.at(folder, false, &why) && errno != ENOENT)
        {
            CCLog("refusing to write %s/%s/: %s", m_documents.c_str(), folder.c_str(), why.c_str());
            return false;
        }
    }
    for (const std::string& file : plan.files)
    {
        std::string folder;
        std::string name;
        lantern::CCOpenFolders::split(file, folder, name);
        std::string why;
        const lantern::CCClientFolder* target = m_documentsFolders.at(folder, false, &why);
        if (!target && errno != ENOENT)
        {
            CCLog("refusing to write %s/%s: its folder: %s", m_documents.c_str(), file.c_str(), why.c_str());
            return false;
        }
        // A folder there is the move's own case; anything else but a file it can not set aside.
        struct stat status;
        if (target && fstatat(target->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode) && !target->mayWrite(name))
        {
            return false;
        }
    }
    return true;
}

bool UpdateStaging::rollBack(const Plan& plan)
{
    // Every file is back, on the disk too, before the notes go: until then they are what
    // finds an added file again should the journal be lost.
    if (!backward(plan) || !syncToDisk("the files put back"))
    {
        return false;
    }
    dropNotes();
    removeJournal();
    return true;
}

bool UpdateStaging::planFromStaging(Plan& plan) const
{
    std::vector<std::string> leaves;
    if (!listUnder(m_staging, &leaves, plan.files))
    {
        return false;
    }
    orderForTheMove(plan.files);
    // Only the folders the move makes are its to remove again: of each chain of them the
    // first and the last, so that a deep one costs two names.
    lantern::CCOpenFolders documents(m_documents);
    for (const std::string& leaf : leaves)
    {
        std::string first;
        if (firstMissingFolder(documents, leaf, first))
        {
            plan.folders.push_back(first);
            plan.folders.push_back(leaf);
        }
    }
    std::sort(plan.folders.begin(), plan.folders.end());
    plan.folders.erase(std::unique(plan.folders.begin(), plan.folders.end()), plan.folders.end());
    return true;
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
    if (standsAt(m_added) && !readNotes(plan.files))
    {
        return false;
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

bool UpdateStaging::readJournal(const Plan& found, Plan& plan, std::string& problem) const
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
    // Every file of the move lies in one of the folders at every step of it, and nothing
    // else does: a journal that lists others is not this move's.
    const std::set<std::string> listed(plan.files.begin(), plan.files.end());
    if (listed != std::set<std::string>(found.files.begin(), found.files.end()))
    {
        problem = "does not list the files the move left";
        return false;
    }
    return true;
}

bool UpdateStaging::journalExists() const
{
    return standsAt(m_journal);
}

bool UpdateStaging::moveCutShort() const
{
    return journalExists() || ((holdsAFile(m_backup) || standsAt(m_added)) && holdsAFile(m_staging));
}

void UpdateStaging::removeJournal()
{
    // Every move reaches the disk before the journal that would finish or undo it goes; if
    // they can not, it stays, and the next start finishes the move again.
    if (syncToDisk("the moved files"))
    {
        lantern::CCClientFiles::remove(m_journal);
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
    for (const std::string& folder : plan.folders)
    {
        if (m_documentsFolders.at(folder, false))
        {
            continue;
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
    // A file set aside before a kill gets a note too: undoing both is the same.
    else if (!noteAdded(relative))
    {
        return false;
    }
    return moveStep(staged, target, name, "move", relative);
}

bool UpdateStaging::noteAdded(const std::string& relative)
{
    step();
    // One list for the whole move, opened once through the update's folder as it was
    // checked and written a note at a time; a note reaches the list before its file moves.
    if (m_notes < 0)
    {
        std::string why;
        const lantern::CCClientFolder update = lantern::CCClientFolder::open(m_update, &why);
        m_notes = update.valid() ? update.openFile(kNotesName, true) : -1;
        if (m_notes >= 0 && !dropCutShortNote())
        {
            closeNotes();
        }
    }
    const std::string note = relative + '\0';
    if (m_notes >= 0 && write(m_notes, note.data(), note.size()) == static_cast<ssize_t>(note.size()))
    {
        return true;
    }
    CCLog("update: can not note %s as added", relative.c_str());
    return false;
}

bool UpdateStaging::dropCutShortNote()
{
    // A kill in the middle of a note leaves its name cut short at the end of the list, its
    // file not moved yet. A note appended after it would run on from it and name neither
    // file: the cut-short one goes first.
    struct stat status;
    if (fstat(m_notes, &status) != 0)
    {
        return false;
    }
    if (status.st_size == 0)
    {
        return true;
    }
    std::string bytes;
    std::string why;
    if (!lantern::CCFileSystem::readRegularFile(m_added, kMaxJournalBytes, bytes, &why) ||
        bytes.size() != static_cast<size_t>(status.st_size))
    {
        CCLog("update: can not read the notes of added files %s: %s", m_added.c_str(), why.c_str());
        return false;
    }
    const size_t lastEnd = bytes.rfind('\0');
    const off_t whole = lastEnd == std::string::npos ? 0 : static_cast<off_t>(lastEnd + 1);
    return whole == status.st_size || ftruncate(m_notes, whole) == 0;
}

void UpdateStaging::dropNotes()
{
    closeNotes();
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
    bool whole = true;
    for (auto it = plan.files.rbegin(); it != plan.files.rend(); ++it)
    {
        whole = moveBack(*it) && whole;
    }
    const std::set<std::string> made(plan.folders.begin(), plan.folders.end());
    for (auto it = plan.folders.rbegin(); it != plan.folders.rend(); ++it)
    {
        removeMadeChain(*it, made);
    }
    return whole;
}

void UpdateStaging::removeMadeChain(const std::string& last, const std::set<std::string>& made)
{
    // The chain runs up to the shallowest folder the journal names above it.
    size_t firstLength = last.size();
    for (size_t slash = last.find('/'); slash != std::string::npos; slash = last.find('/', slash + 1))
    {
        if (made.count(last.substr(0, slash)))
        {
            firstLength = slash;
            break;
        }
    }
    std::string folder = last;
    for (;;)
    {
        std::string holder;
        std::string name;
        lantern::CCOpenFolders::split(folder, holder, name);
        const lantern::CCClientFolder* open = m_documentsFolders.at(holder, false);
        if (!open && errno != ENOENT)
        {
            return;
        }
        // A folder below not made yet when the move stopped is passed over.
        if (open && lantern::CCOpenFolders::holds(*open, name))
        {
            if (!isEmptyFolder(*open, name))
            {
                return;
            }
            step();
            open->removeEmptyFolder(name);
        }
        if (folder.size() <= firstLength)
        {
            return;
        }
        folder = holder;
    }
}

bool UpdateStaging::moveBack(const std::string& relative)
{
    std::string name;
    bool stagedMissing = false;
    bool targetMissing = false;
    const lantern::CCClientFolder* staged = folderOf(m_stagingFolders, relative, name, false, &stagedMissing);
    const bool stagedStands = staged && lantern::CCOpenFolders::holds(*staged, name);
    // Opened after the staging folder: each tree keeps its own folder open.
    const lantern::CCClientFolder* target = folderOf(m_documentsFolders, relative, name, false, &targetMissing);
    const bool targetStands = target && lantern::CCOpenFolders::holds(*target, name);
    if (!stagedStands && targetStands && !moveStep(target, staged, name, "take back", relative))
    {
        return false;
    }
    bool backupMissing = false;
    const lantern::CCClientFolder* backup = folderOf(m_backupFolders, relative, name, false, &backupMissing);
    if (!backup && !backupMissing)
    {
        return false;
    }
    return !backup || !lantern::CCOpenFolders::holds(*backup, name) ||
           moveStep(backup, target, name, "put back", relative);
}

void UpdateStaging::step()
{
    if (m_pace)
    {
        m_pace->spend(FramePace::kMoveStepUnits, m_paceCancel);
    }
    if (m_stepObserver)
    {
        m_stepObserver();
    }
}
