#ifndef TALVOK_UPDATESTAGING_H
#define TALVOK_UPDATESTAGING_H

// The update's own folder inside Documents, ".update", where no resource may go: the
// downloads, the staging folder patches are unpacked into before any of their files reaches
// Documents, the backup of the files they replace, and the journal of a move in progress.
//
// commit writes the journal (every staged file, "res/version" last, and the folders to
// make), then moves file after file: the one in Documents to the backup, the staged one in
// its place. Each step is one rename, so after a kill at any instant every file of the
// journal is wholly old, set aside or new, and the next start finishes the move from what
// the staging and backup folders hold (recover). When a file cannot be moved, the same
// steps run backwards and Documents is as it was. The journal goes once the move is done.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class UpdateStaging
{
public:
    static const char* const kVersionFile;
    // The first folder of Documents the update keeps for itself.
    static const char* const kUpdateFolder;

    // Where patches are downloaded to.
    static std::string downloadsFolder(const std::string& documents);
    // At start-up, before anything reads Documents: a move found half done is finished, or
    // rolled back when a file cannot move; what an update that never began to move left is
    // removed. False (logged) when Documents could not be made whole; the journal then
    // stays for the next start, and no update runs.
    static bool recover(const std::string& documents);

    explicit UpdateStaging(const std::string& documents);
    // Removes the staging and backup folders, unless a journal still needs them.
    ~UpdateStaging();
    UpdateStaging(const UpdateStaging&) = delete;
    UpdateStaging& operator=(const UpdateStaging&) = delete;

    // An empty staging folder, once any half-moved update is repaired; false when it cannot
    // be made.
    bool prepare();
    const std::string& folder() const { return m_staging; }
    bool commit();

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
    bool writeJournal(const Plan& plan);
    bool readJournal(Plan& plan) const;
    bool journalExists() const;
    void removeJournal();
    // Every file to its new state; false at the first that cannot get there.
    bool forward(const Plan& plan);
    // Every file back to its old state, the last moved first.
    bool backward(const Plan& plan);
    bool moveForward(const std::string& relative);
    bool moveBack(const std::string& relative);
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
    std::string m_journal;
    std::function<void()> m_stepObserver;
};

#endif
