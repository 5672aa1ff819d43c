#ifndef TALVOK_UPDATESTAGING_H
#define TALVOK_UPDATESTAGING_H

// The update's own folder inside Documents, ".update", where no resource may go: the
// downloads, the staging folder patches are unpacked into before any of their files reaches
// Documents, the backup of the files they replace, the notes "added" (the name of each file
// they bring that Documents did not hold) and "made" (the folders the move makes, as the
// journal names them), and the journal of a move in progress.
//
// commit writes the whole list of the files it adds (those Documents do not hold), then the
// journal (every staged file, "res/version" last, and of each chain of folders to make the
// first and the last), then sets aside whole each folder of Documents where the patch puts a
// file (or a folder afresh), then moves file after file: the one in Documents to the backup,
// the staged one in its place; a file of Documents where a folder goes is set aside before
// the folder is made. Each step is one rename, so after a kill at any instant every file of
// the move is wholly old, set aside or new, and lies in the staging folder, the backup or the
// notes; a folder set aside whole lies in a folder of its own naming where it goes back, never
// taken for the backup's folders that only hold files set aside one by one. The next start (repair)
// finishes the move the journal describes; without a journal it can use (gone, cut short,
// altered, naming files outside Documents or not the ones the folders hold) it rolls
// Documents back from the backup and the notes, removing again the folders the move made. When a file cannot be moved, the same steps
// run backwards and Documents is as it was. The journal goes once the move is done or undone,
// and the folders after it.
//
// Nothing is synced a file at a time: what a power cut must find on the disk before the next
// step is synced once for all its files and folders (the staged files before the journal that
// names them, the journal before the first move, the moves before the journal goes, and in a
// move undone the files put back before the notes of the added ones go).

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/CCClientFolder.h"
#include "platform/linux/CCOpenFolders.h"

class FramePace;

class UpdateStaging
{
public:
    static const char* const kVersionFile;
    // The first folder of Documents the update keeps for itself.
    static const char* const kUpdateFolder;

    // Where patches are downloaded to.
    static std::string downloadsFolder(const std::string& documents);
    // At start-up, before anything reads Documents: repair on a staging object of its own.
    static bool recover(const std::string& documents);

    explicit UpdateStaging(const std::string& documents);
    // Removes the update's folders, unless a move cut short still needs them.
    ~UpdateStaging();
    UpdateStaging(const UpdateStaging&) = delete;
    UpdateStaging& operator=(const UpdateStaging&) = delete;

    // An empty staging folder, once any half-moved update is repaired; false when it cannot
    // be made.
    bool prepare();
    const std::string& folder() const { return m_staging; }
    bool commit();
    // The folder Documents hold at relative goes to the backup whole before the move makes
    // the staged folder there afresh: an earlier patch put a file where a later one put that
    // folder, so none of the old folder's files is the update's.
    void replaceWhole(const std::string& relative);
    // A move found cut short is finished, or rolled back when a file cannot move or the
    // journal cannot be used; what an update that never began to move left is removed. One
    // log line says what was done. False when what was put back could not reach the disk: the
    // journal and folders then stay for the next start, which tries again, and no update runs.
    // A move that can be neither finished nor rolled back is left as it stands (giveUp).
    bool repair();

    // Called before every step of a move or its roll-back (the journal written, a folder
    // made or removed, a file renamed): where tests stop the process.
    void setStepObserver(std::function<void()> observer) { m_stepObserver = std::move(observer); }
    // Each step draws from the pace's steps (none: the move runs free); a set cancel flag
    // lets it pass a wait.
    void setPace(FramePace* pace, const std::atomic<bool>* cancel)
    {
        m_pace = pace;
        m_paceCancel = cancel;
    }

private:
    struct Plan
    {
        std::vector<std::string> folders;
        std::vector<std::string> files;
        // Folders of Documents set aside whole, each as one name.
        std::vector<std::string> whole;
    };
    // A folder set aside whole: its own folder in the backup of wholes, holding the name it
    // stood at in Documents ("name") and, once set aside, the folder itself ("it").
    struct Slot
    {
        std::string path;
        std::string name;
    };

    // What the move finds in Documents where the staged files and folders go.
    struct Survey
    {
        // The staged files where Documents hold something that is no folder (sorted).
        std::vector<std::string> held;
        // Of those, the ones that are no regular file either: what the move can not set aside.
        std::vector<std::string> others;
        // A folder the move makes where what keeps it from opening is no file it can set aside, and why.
        std::vector<std::pair<std::string, std::string>> blocked;
    };

    // The move's plan from the staging folder, and what Documents hold there, learnt in the one
    // walk that lists it: each staged folder is looked for in Documents once, and a file's name
    // in its folder (listed once it holds more than a few), so that no name costs a walk down its path.
    bool planFromStaging(Plan& plan, Survey& survey);
    // Every file the staging folder, the backup and the notes hold: a move's files, whatever
    // step it was stopped at. False (logged) when a folder cannot be read.
    bool planFromFolders(Plan& plan) const;
    // What stands in Documents where the plan puts a file or folder and the move can not set
    // aside (a FIFO, a device, a socket, a link leading out): false, with one line, before
    // anything moves.
    bool mayTakeAll(const Survey& survey);
    // The staged files the move adds: those where Documents hold no file (held: where they do).
    static std::vector<std::string> addedFiles(const std::vector<std::string>& files,
                                               const std::vector<std::string>& held);
    // The same for a move cut short, from the folders: below a folder set aside whole, or where
    // Documents hold no file beside the staged one and the backup none set aside.
    std::vector<std::string> addedFilesFound(const std::vector<std::string>& files,
                                             const std::vector<std::string>& whole) const;
    // The whole list of added files, in place of any: written before the journal, synced with it.
    bool writeNotes(const std::vector<std::string>& added, bool synced);
    // Names each ended by a zero byte at path, in place of anything there; what the notes are
    // of, for the line logged when they can not be written or read.
    bool writeNames(const std::string& path, const std::vector<std::string>& names, bool synced, const char* what);
    bool readNames(const std::string& path, const char* what, std::vector<std::string>& names) const;
    bool writeSlots(const std::vector<std::string>& whole);
    std::vector<Slot> readSlots() const;
    bool anySetAsideWhole() const;
    bool setAsideWhole(const Slot& slot);
    bool putBackWhole(const Slot& slot);
    // Where a folder is made and a file of Documents stands: the file goes to the backup.
    bool setAsideForAFolder(const std::string& folder);
    bool writeJournal(const Plan& plan);
    // False, with what is wrong with it in problem, for a journal that cannot be used: one
    // that is not there, not whole, names a file outside Documents, leaves out a file the
    // folders hold (held), or names one that neither they, the list of added files (found)
    // nor Documents hold.
    bool readJournal(const Plan& held, const Plan& found, Plan& plan, std::string& problem) const;
    bool journalExists() const;
    // A journal, or, where it was lost, files both still staged and set aside or noted.
    bool moveCutShort() const;
    void removeJournal();
    // Every file to its new state; false at the first that cannot get there.
    bool forward(const Plan& plan);
    // Every file back to its old state, the last moved first.
    bool backward(const Plan& plan);
    bool moveForward(const std::string& relative);
    bool moveBack(const std::string& relative);
    // The folders the move made from last up to the first of its chain (the shallowest of
    // made above it), each once empty, a folder a step.
    void removeMadeChain(const std::string& last, const std::set<std::string>& made);
    // The files the notes say were added, to files; false (logged) when they can not be read.
    bool readNotes(std::vector<std::string>& files) const;
    // Once every file is back: the notes go, those of the made folders with them.
    void dropNotes();
    // The open folder of relative among folders, its last name in name. Null when it can not
    // be opened: logged, unless missing is given and the folder is not there (it is set).
    static const lantern::CCClientFolder* folderOf(lantern::CCOpenFolders& folders, const std::string& relative,
                                                   std::string& name, bool make, bool* missing);
    // One step: a rename of name from one folder to the other; false, logged as what it was
    // doing to relative, when it fails or either folder could not be opened (null).
    bool moveStep(const lantern::CCClientFolder* from, const lantern::CCClientFolder* to, const std::string& name,
                  const char* doing, const std::string& relative);
    // Everything written so far on the update's file system reaches the disk: once a step, for
    // all its files and folders. False, logged naming what, when it can not.
    bool syncToDisk(const char* what);
    // The folders below are opened anew: after a removal, or for another pass.
    void forgetOpenFolders();
    // backward, and the journal goes once every file is back; false when one is not, or
    // (synced false) when what was put back can not reach the disk.
    bool rollBack(const Plan& plan, bool& synced);
    void step();
    void removeFolders();
    // A move a start can neither finish nor roll back: one line says so, and the journal and
    // the update's folders go, so that the game goes on with Documents as they stand.
    bool giveUp(const std::string& cause);
    void dropUnbegunMove();

    std::string m_documents;
    std::string m_update;
    std::string m_staging;
    std::string m_backup;
    std::string m_added;
    std::string m_made;
    std::string m_journal;
    std::string m_whole;
    std::vector<std::string> m_replacedWhole;
    // Each tree's folders, opened once through their parents while the files of a folder
    // move, so that each file costs a few calls on open folders and no walk from the top.
    lantern::CCOpenFolders m_documentsFolders;
    lantern::CCOpenFolders m_stagingFolders;
    lantern::CCOpenFolders m_backupFolders;
    std::function<void()> m_stepObserver;
    FramePace* m_pace = nullptr;
    const std::atomic<bool>* m_paceCancel = nullptr;
};

#endif
