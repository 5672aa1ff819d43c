#ifndef TALVOK_UPDATESTAGING_H
#define TALVOK_UPDATESTAGING_H

// The update's own folder inside Documents, ".update", where no resource may go: the
// downloads, the staging folder patches are unpacked into before any of their files reaches
// Documents, the backup of the files they replace, an empty note under "added" for each file
// they bring that Documents did not hold, and the journal of a move in progress.
//
// commit writes the journal (every staged file, "res/version" last, and the folders to
// make), then moves file after file: the one in Documents to the backup (or, where there is
// none, a note made under "added"), the staged one in its place. Each step is one rename or
// note, so after a kill at any instant every file of the move is wholly old, set aside or
// new, and lies in the staging folder, the backup or the notes. The next start (repair)
// finishes the move the journal describes; without a journal it can use (gone, cut short,
// altered, naming files outside Documents or not the ones the folders hold) it rolls
// Documents back from the backup and the notes. When a file cannot be moved, the same steps
// run backwards and Documents is as it was. The journal goes once the move is done or undone,
// and the folders after it.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/CCClientFolder.h"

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
    // A move found cut short is finished, or rolled back when a file cannot move or the
    // journal cannot be used; what an update that never began to move left is removed. One
    // log line says what was done. False when Documents could not be made whole: the journal
    // and folders then stay for the next start, which tries again, and no update runs.
    bool repair();

    // Called before every step of a move or its roll-back (the journal written, a folder
    // made or removed, a file renamed): where tests stop the process.
    void setStepObserver(std::function<void()> observer) { m_stepObserver = std::move(observer); }

private:
    struct Plan
    {
        std::vector<std::string> folders;
        std::vector<std::string> files;
    };

    bool planFromStaging(Plan& plan) const;
    // Every file the staging folder, the backup and the notes hold: a move's files, whatever
    // step it was stopped at. False (logged) when a folder cannot be read.
    bool planFromFolders(Plan& plan) const;
    bool writeJournal(const Plan& plan);
    // False, with what is wrong with it in problem, for a journal that cannot be used: one
    // that is not there, not whole, names a file outside Documents, or lists other files
    // than the folders hold (found).
    bool readJournal(const Plan& found, Plan& plan, std::string& problem) const;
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
    bool noteAdded(const std::string& relative);
    bool dropNote(const std::string& relative);
    // One step: a rename; false, logged as what it was doing to relative, when it fails.
    bool renameStep(const std::filesystem::path& from, const std::filesystem::path& to, const char* doing,
                    const std::string& relative);
    // backward, and the journal goes once every file is back; false when one is not.
    bool rollBack(const Plan& plan);
    void step();
    void removeFolders();

    std::string m_documents;
    std::string m_update;
    std::string m_staging;
    std::string m_backup;
    std::string m_added;
    std::string m_journal;
    // The folder of the last note made, held open, so that each added file costs one call.
    lantern::CCClientFolder m_noteFolder;
    std::string m_noteFolderPath;
    std::function<void()> m_stepObserver;
};

#endif
