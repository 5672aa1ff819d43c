#ifndef TALVOK_UPDATESTAGING_H
#define TALVOK_UPDATESTAGING_H

// A folder inside Documents where patches are unpacked before any of their files reaches
// Documents. commit moves the staged files over Documents, "res/version" last; when one
// cannot be moved, the files moved so far go back and the ones they replaced return, so
// Documents is as it was. The folders are removed when the object goes.

#include <string>
#include <vector>

class UpdateStaging
{
public:
    static const char* const kVersionFile;

    explicit UpdateStaging(const std::string& documents);
    ~UpdateStaging();
    UpdateStaging(const UpdateStaging&) = delete;
    UpdateStaging& operator=(const UpdateStaging&) = delete;

    // An empty staging folder; false when it cannot be made.
    bool prepare();
    const std::string& folder() const { return m_staging; }
    bool commit();

private:
    struct Move
    {
        std::string relative;
        bool replaced;
    };

    bool moveFile(const std::string& relative, std::vector<Move>& done);
    void rollBack(const std::vector<Move>& done, const std::vector<std::string>& createdFolders);
    void removeFolders();

    std::string m_documents;
    std::string m_staging;
    std::string m_backup;
};

#endif
