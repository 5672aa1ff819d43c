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
// The notes of the folders the move makes, as its journal names them, in the same form: what
// a move undone without its journal removes again.
const char* const kMadeName = "made";
// The names of a folder looked at one by one before the plan lists the folder in Documents
// instead: a few looks cost less than a listing, and a listing less than many looks.
const size_t kLooksBeforeListing = 8;

// Something stands at the path; a link counts as itself, not as what it leads to.
bool standsAt(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// A folder stands at the path (not a link): for the update's own folders, whose paths are short.
bool isFolder(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_directory(fs::symlink_status(path, ignored));
}

// What stands at relative below the tree's root, through its open folders (a link counted as
// itself); false when nothing does or its folder can not be opened.
bool statBelow(lantern::CCOpenFolders& tree, const std::string& relative, struct stat& status)
{
    std::string folder;
    std::string name;
    lantern::CCOpenFolders::split(relative, folder, name);
    const lantern::CCClientFolder* open = tree.at(folder, false);
    return open && fstatat(open->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool folderBelow(lantern::CCOpenFolders& tree, const std::string& relative)
{
    struct stat status;
    return statBelow(tree, relative, status) && S_ISDIR(status.st_mode);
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

// Every name under root that is not a folder, relative to it, a link counted as itself.
// False (logged) when a folder cannot be read.
bool listUnder(const std::string& root, std::vector<std::string>& files)
{
    lantern::CCOpenFolders tree(root);
    const bool walked = tree.walk("", [&files](const std::string& name, bool folder) {
        if (!folder)
        {
            files.push_back(name);
        }
        return true;
    });
    if (!walked)
    {
        CCLog("update: can not read the folder %s: %s", root.c_str(), strerror(errno));
    }
    return walked;
}

// Whether anything but folders lies in the tree.
bool treeHoldsAFile(lantern::CCOpenFolders&& tree)
{
    bool found = false;
    tree.walk("", [&found](const std::string&, bool isFolder) {
        found = !isFolder;
        return !found;
    });
    return found;
}

// Whether anything but folders lies under the folder.
bool holdsAFile(const std::string& folder)
{
    return treeHoldsAFile(lantern::CCOpenFolders(folder));
}

// Whether anything but folders lies under the folder name of holder.
bool holdsAFileIn(const lantern::CCClientFolder& holder, const std::string& name)
{
    return treeHoldsAFile(lantern::CCOpenFolders(holder.child(name, false)));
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

// What stands at the names of one folder of Documents (its path's length in the walk): each
// name looked at alone until more are asked for than a listing of the folder costs, then
// looked up in its listing.
class FolderLooks
{
public:
    explicit FolderLooks(size_t length) : m_length(length) {}
    size_t length() const { return m_length; }
    // The type bits of what stands at name in this folder, opened among documents by the
    // first length bytes of path, a link counted as itself; 0 for nothing.
    mode_t kindOf(lantern::CCOpenFolders& documents, const std::string& path, const std::string& name)
    {
        if (!m_listed && ++m_looks > kLooksBeforeListing)
        {
            const lantern::CCClientFolder* folder = documents.at(path.substr(0, m_length), false);
            m_listed = folder && lantern::CCOpenFolders::entriesOf(*folder, m_listing);
            std::sort(m_listing.begin(), m_listing.end());
        }
        if (m_listed)
        {
            const auto it = std::lower_bound(m_listing.begin(), m_listing.end(), std::make_pair(name, mode_t(0)));
            return it != m_listing.end() && it->first == name ? it->second : 0;
        }
        const lantern::CCClientFolder* folder = documents.at(path.substr(0, m_length), false);
        struct stat status;
        return folder && fstatat(folder->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
                   ? status.st_mode & S_IFMT
                   : 0;
    }

private:
    size_t m_length;
    lantern::CCOpenFolders::Entries m_listing;
    bool m_listed = false;
    size_t m_looks = 0;
};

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
      m_made(m_update + "/" + kMadeName),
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
    lantern::CCClientFiles::removeTree(m_made);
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
        if (writeNotes(addedFilesFound(journal.files, whole), true) && forward(journal))
        {
            removeJournal();
            CCLog("update: a move into Documents was cut short; it is finished");
            return true;
        }
        cause = "could not be finished";
    }
    else
    {
        // The folders alone tell what was set aside and what was added, and the notes what was
        // made: enough to undo.
        journal = found;
        if (standsAt(m_made) && !readNames(m_made, "made folders", journal.folders))
        {
            CCLog("update: the notes of made folders are left aside");
        }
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
    // disk before the journal that names them; what the move can not take is refused first.
    Survey survey;
    if (!planFromStaging(plan, survey) || !mayTakeAll(survey) || !writeSlots(plan.whole) ||
        !writeNotes(addedFiles(plan.files, survey.held), false) ||
        !writeNames(m_made, plan.folders, false, "made folders") || !syncToDisk("the staged files"))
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

bool UpdateStaging::mayTakeAll(const Survey& survey)
{
    if (!survey.blocked.empty())
    {
        const std::string& folder = survey.blocked.front().first;
        CCLog("refusing to write %s%s/: %s", m_documents.c_str(), (folder.empty() ? "" : "/" + folder).c_str(),
              survey.blocked.front().second.c_str());
        return false;
    }
    for (const std::string& file : survey.others)
    {
        // Refused with the line saying what stands there.
        std::string name;
        const lantern::CCClientFolder* target = folderOf(m_documentsFolders, file, name, false, nullptr);
        if (!target || !target->mayWrite(name))
        {
            return false;
        }
    }
    return true;
}

void UpdateStaging::dropUnbegunMove()
{
    // Nothing moved and no journal names the move: what was written for it goes.
    removeStanding(m_added);
    removeStanding(m_made);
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

bool UpdateStaging::planFromStaging(Plan& plan, Survey& survey)
{
    forgetOpenFolders();
    // A folder of Documents that an earlier patch's file replaced goes whole (one inside
    // another with it); so does one where a file goes, found as the staged files are.
    std::vector<std::string> replaced = m_replacedWhole;
    std::sort(replaced.begin(), replaced.end());
    for (const std::string& name : replaced)
    {
        if (!withinAny(plan.whole, name) && mayBeMoved(name) && folderBelow(m_documentsFolders, name))
        {
            plan.whole.push_back(name);
        }
    }
    const std::vector<std::string> replacedWhole = plan.whole;
    std::string why;
    const bool rootOpens = m_documentsFolders.at("", false, &why) != nullptr;
    if (!rootOpens && errno != ENOENT)
    {
        survey.blocked.emplace_back("", why);
    }
    // The folders of Documents open along the walk's path, from the root; below them, where
    // one is missing (or a file the move sets aside stands there) or goes whole, the move makes
    // every folder afresh and nothing of Documents is looked at.
    std::vector<FolderLooks> levels(1, FolderLooks(0));
    // The length of the first folder the move makes on the walk's path; npos where it makes none.
    size_t made = std::string::npos;
    // The path of the deepest folder heard on the walk's path; the levels' paths are its prefixes.
    std::string path;
    const auto holds = [&path](size_t length, const std::string& name) {
        return length == 0 ||
               (name.size() > length && name[length] == '/' && name.compare(0, length, path, 0, length) == 0);
    };
    // The last folder heard and the first folder of its chain the move makes, until a folder
    // not below it is heard: of each chain that holds no folder the move makes the first and
    // the last are the move's, so that a deep one costs two names.
    std::string pending;
    size_t pendingMade = std::string::npos;
    const auto leafHeard = [&plan, &pending, &pendingMade] {
        if (!pending.empty() && pendingMade != std::string::npos)
        {
            plan.folders.push_back(pending.substr(0, pendingMade));
            plan.folders.push_back(pending);
        }
    };
    lantern::CCOpenFolders staging(m_staging);
    const bool walked = staging.walk("", [&](const std::string& name, bool folder) {
        if (made != std::string::npos && !holds(made, name))
        {
            made = std::string::npos;
        }
        while (levels.size() > 1 && !holds(levels.back().length(), name))
        {
            levels.pop_back();
        }
        // Where nothing is made above it, the name lies straight in the deepest level.
        FolderLooks& holder = levels.back();
        const bool looked = made == std::string::npos && (levels.size() > 1 || rootOpens);
        const std::string last = looked ? name.substr(holder.length() == 0 ? 0 : holder.length() + 1) : std::string();
        if (!folder)
        {
            plan.files.push_back(name);
            const mode_t kind = looked ? holder.kindOf(m_documentsFolders, path, last) : 0;
            if (S_ISDIR(kind))
            {
                // A folder where a file goes: set aside whole.
                if (mayBeMoved(name))
                {
                    plan.whole.push_back(name);
                }
            }
            else if (kind != 0)
            {
                survey.held.push_back(name);
                if (!S_ISREG(kind))
                {
                    survey.others.push_back(name);
                }
            }
            return true;
        }
        const bool below = name.size() > pending.size() && name.compare(0, pending.size(), pending) == 0 &&
                           name[pending.size()] == '/';
        if (!below)
        {
            leafHeard();
        }
        if (made == std::string::npos)
        {
            std::string refusal;
            if (!looked || std::binary_search(replacedWhole.begin(), replacedWhole.end(), name))
            {
                made = name.size();
            }
            else if (m_documentsFolders.at(name, false, &refusal))
            {
                levels.emplace_back(name.size());
            }
            else
            {
                made = name.size();
                // Only a file in the way is set aside for the folder: what else keeps it from
                // opening, the move can not take.
                if (errno != ENOENT && !S_ISREG(holder.kindOf(m_documentsFolders, path, last)))
                {
                    survey.blocked.emplace_back(name, refusal);
                }
            }
            path = name;
        }
        pending = name;
        pendingMade = made;
        return true;
    });
    if (!walked)
    {
        CCLog("update: can not read the folder %s: %s", m_staging.c_str(), strerror(errno));
        return false;
    }
    leafHeard();
    orderForTheMove(plan.files);
    std::sort(plan.whole.begin(), plan.whole.end());
    plan.whole.erase(std::unique(plan.whole.begin(), plan.whole.end()), plan.whole.end());
    std::sort(plan.folders.begin(), plan.folders.end());
    plan.folders.erase(std::unique(plan.folders.begin(), plan.folders.end()), plan.folders.end());
    std::sort(survey.held.begin(), survey.held.end());
    std::sort(survey.others.begin(), survey.others.end());
    std::sort(survey.blocked.begin(), survey.blocked.end());
    return true;
}

std::vector<std::string> UpdateStaging::addedFiles(const std::vector<std::string>& files,
                                                   const std::vector<std::string>& held)
{
    std::vector<std::string> added;
    for (const std::string& file : files)
    {
        if (!std::binary_search(held.begin(), held.end(), file))
        {
            added.push_back(file);
        }
    }
    return added;
}

std::vector<std::string> UpdateStaging::addedFilesFound(const std::vector<std::string>& files,
                                                        const std::vector<std::string>& whole) const
{
    std::vector<std::string> added;
    // Looked at through each tree's open folders: the files come folder by folder.
    lantern::CCOpenFolders documents(m_documents);
    lantern::CCOpenFolders staging(m_staging);
    lantern::CCOpenFolders backup(m_backup);
    for (const std::string& file : files)
    {
        struct stat status;
        const bool stands = statBelow(documents, file, status) && !S_ISDIR(status.st_mode);
        const bool staged = statBelow(staging, file, status);
        // Once a file moved, only the backup tells whether Documents held it before.
        const bool setAside = statBelow(backup, file, status);
        if (withinAny(whole, file) || (!setAside && !(staged && stands)))
        {
            added.push_back(file);
        }
    }
    return added;
}

bool UpdateStaging::writeNotes(const std::vector<std::string>& added, bool synced)
{
    return writeNames(m_added, added, synced, "added files");
}

bool UpdateStaging::writeNames(const std::string& path, const std::vector<std::string>& names, bool synced,
                               const char* what)
{
    const std::string bytes = namesEnded(names);
    // Whatever else stands at its name is no list of ours.
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    {
        removeStanding(path);
    }
    if (synced ? lantern::CCClientFiles::write(path, bytes.data(), bytes.size()) : writeUnsynced(path, bytes))
    {
        return true;
    }
    CCLog("update: can not write the notes of %s %s", what, path.c_str());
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
    std::string folder;
    std::string name;
    lantern::CCOpenFolders::split(slot.name, folder, name);
    const lantern::CCClientFolder* holder = m_documentsFolders.at(folder, false);
    struct stat status;
    if (standsAt(slot.path + "/it") || !holder ||
        fstatat(holder->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode))
    {
        return true;
    }
    std::string why;
    const lantern::CCClientFolder aside = lantern::CCClientFolder::open(slot.path, &why);
    step();
    if (!aside.valid() || renameat(holder->descriptor(), name.c_str(), aside.descriptor(), "it") != 0)
    {
        CCLog("update: can not set aside %s: %s", slot.name.c_str(), aside.valid() ? strerror(errno) : why.c_str());
        return false;
    }
    return true;
}

bool UpdateStaging::putBackWhole(const Slot& slot)
{
    if (!standsAt(slot.path + "/it"))
    {
        return true;
    }
    std::string folder;
    std::string name;
    lantern::CCOpenFolders::split(slot.name, folder, name);
    std::string why;
    const lantern::CCClientFolder* holder = m_documentsFolders.at(folder, false, &why);
    const lantern::CCClientFolder aside = holder ? lantern::CCClientFolder::open(slot.path, &why)
                                                 : lantern::CCClientFolder();
    if (!holder || !aside.valid())
    {
        CCLog("update: can not put back %s: %s", slot.name.c_str(), why.c_str());
        return false;
    }
    // A folder the move made afresh there goes once emptied of the move's files.
    struct stat status;
    if (fstatat(holder->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        (!S_ISDIR(status.st_mode) || holdsAFileIn(*holder, name)))
    {
        CCLog("update: can not put back %s: something stands there", slot.name.c_str());
        return false;
    }
    step();
    holder->removeTree(name);
    if (renameat(aside.descriptor(), "it", holder->descriptor(), name.c_str()) != 0)
    {
        CCLog("update: can not put back %s: %s", slot.name.c_str(), strerror(errno));
        return false;
    }
    return true;
}

bool UpdateStaging::setAsideForAFolder(const std::string& folder)
{
    std::string name;
    // Where the folder's own holder is not there yet (deep in a chain the move makes) nothing stands.
    bool missing = false;
    const lantern::CCClientFolder* target = folderOf(m_documentsFolders, folder, name, false, &missing);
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
        if (standsAt(*folder) && !listUnder(*folder, plan.files))
        {
            return false;
        }
    }
    orderForTheMove(plan.files);
    return true;
}

bool UpdateStaging::readNotes(std::vector<std::string>& files) const
{
    return readNames(m_added, "added files", files);
}

bool UpdateStaging::readNames(const std::string& path, const char* what, std::vector<std::string>& names) const
{
    std::string bytes;
    std::string why;
    if (!lantern::CCFileSystem::readRegularFile(path, kMaxJournalBytes, bytes, &why))
    {
        CCLog("update: can not read the notes of %s %s: %s", what, path.c_str(), why.c_str());
        return false;
    }
    // A last note a kill cut short has no end: what it names was not moved or made yet.
    size_t start = 0;
    for (size_t end = bytes.find('\0'); end != std::string::npos; start = end + 1, end = bytes.find('\0', start))
    {
        const std::string name = bytes.substr(start, end - start);
        if (mayBeMoved(name))
        {
            names.push_back(name);
        }
        else
        {
            CCLog("update: a note of %s names one outside Documents or in the update's folder, left alone: %s", what,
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
    if (standsAt(m_staging) && !listUnder(m_staging, staged))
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
    lantern::CCOpenFolders documents(m_documents);
    for (const std::string& file : listed)
    {
        struct stat status;
        const bool moved =
            foundSet.count(file) || (statBelow(documents, file, status) && !S_ISDIR(status.st_mode));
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
    removeStanding(m_made);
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
    if (standsAt(m_backup) && !listUnder(m_backup, files))
    {
        return false;
    }
    orderForTheMove(files);
    bool whole = true;
    for (auto it = files.rbegin(); it != files.rend(); ++it)
    {
        whole = moveBack(*it) && whole;
    }
    const std::set<std::string> made(plan.folders.begin(), plan.folders.end());
    for (auto it = plan.folders.rbegin(); it != plan.folders.rend(); ++it)
    {
        removeMadeChain(*it, made);
    }
    for (const Slot& slot : readSlots())
    {
        whole = putBackWhole(slot) && whole;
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
    struct stat status;
    if (target && fstatat(target->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(status.st_mode))
    {
        // The folder the move made where this file stood, emptied of the move's files.
        if (holdsAFileIn(*target, name))
        {
            CCLog("update: can not put back %s: a folder holding files stands there", relative.c_str());
            return false;
        }
        step();
        target->removeTree(name);
        forgetOpenFolders();
        backup = folderOf(m_backupFolders, relative, name, false, nullptr);
        target = folderOf(m_documentsFolders, relative, name, false, nullptr);
    }
    return moveStep(backup, target, name, "put back", relative);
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
