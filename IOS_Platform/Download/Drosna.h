#ifndef TALVOK_DROSNA_H
#define TALVOK_DROSNA_H

// One zip archive over minizip: read and unpacked into a folder (entry names with
// backslashes read as folders, stored times kept), or written from files (deflate at the
// default level, optionally with the traditional encryption). An entry whose name is
// absolute or climbs out with ".." is refused, and every entry's sizes and CRC are held to
// what the archive declares as it is read.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace lantern {
class CCClientFolder;
class CCOpenFolders;
}

class DrosnaDelegate;
class FramePace;
class ZipEntryReader;

namespace lantern {
class CCMappedZip;
}

class Drosna
{
public:
    // What one update may unpack at most; UnzipVerify spends from it.
    struct UnzipBudget
    {
        uint64_t entries;
        uint64_t bytes;
    };

    Drosna();
    // Closes what is still open; an archive being written is completed.
    ~Drosna();
    Drosna(const Drosna&) = delete;
    Drosna& operator=(const Drosna&) = delete;

    void setDelegate(DrosnaDelegate* delegate) { m_delegate = delegate; }
    // Called before every step of UnzipFileTo on the disk (a folder made and opened, a file
    // or its temporary made, a temporary moved onto its name): where tests stop the process.
    void setStepObserver(std::function<void()> observer) { m_stepObserver = std::move(observer); }
    // UnzipFileTo writes a file where nothing stands at its name there, not beside it first:
    // for a folder of its own whose files count only once every entry is unpacked (the
    // update's staging folder, filled from archives whose every entry was verified first),
    // where a file cut short is never read. What stands at a name is still replaced whole.
    void setWritesInPlace(bool inPlace) { m_inPlace = inPlace; }
    // UnzipFileTo draws each entry and the bytes it writes from the pace's steps (none: it
    // runs free); a set cancel flag lets it pass a wait.
    void setPace(FramePace* pace, const std::atomic<bool>* cancel)
    {
        m_pace = pace;
        m_paceCancel = cancel;
    }
    // UnzipFileTo over what earlier archives unpacked there: a folder an entry needs where a
    // file stands, or a file where a folder stands, replaces it (the later archive wins); each
    // file replaced by a folder is told by its name under the directory.
    void setReplacesEarlierShapes(std::function<void(const std::string&)> fileReplacedByFolder)
    {
        m_fileReplacedByFolder = std::move(fileReplacedByFolder);
    }

    // Reading side. Opening reads the entry count (GetNums).
    bool UnzipOpenFile(const std::string& path);
    bool UnzipOpenFile(const std::string& path, const std::string& password);
    // Unpacks every entry under directory; process hears the share of entries done
    // (0 to 100) after each. False at the first entry that cannot be opened, described,
    // placed inside directory, written or whose CRC does not match. Nothing is synced: a
    // caller that needs the files on the disk syncs them all at once.
    bool UnzipFileTo(const std::string& directory, bool overWrite, const std::function<void(int)>& process);
    // Checks the archive without writing anything. First its directory: names inside the
    // target and outside reservedFolder (a first folder no entry may name; empty for none),
    // no two entries sharing or overlapping bytes of the file, and the entries and their
    // declared unpacked bytes within budget. Then every entry is read through: its data
    // must inflate to exactly its declared size and match its CRC. The budget is spent by
    // what passes.
    bool UnzipVerify(UnzipBudget& budget, const std::string& reservedFolder = std::string());
    bool UnzipCloseFile();
    unsigned long GetNums() const { return m_fileNums; }

    // Writing side.
    bool CreateZipFile2(const std::string& path);
    bool CreateZipFile2(const std::string& path, const std::string& password);
    bool addFileToZip(const std::string& file, const std::string& newname);
    bool CloseZipFile2();

    void OutputErrorMessage(const std::string& message);
    bool OverWrite(const std::string& path);
    // Midnight of 1 January 1980, local time: the earliest date a zip entry can hold.
    static std::time_t Date1980();

    // The name with backslashes made slashes, when it stays inside the folder it is
    // appended to: not empty, not absolute, no ".." component.
    static bool IsSafeEntryName(const std::string& name);
    static std::string SlashedName(const std::string& name);
    // The first folder of a slashed name, "." and empty components skipped.
    static std::string FirstComponent(const std::string& name);

private:
    // UnzipVerify's one pass over the entries; the declared unpacked bytes in declared.
    bool verifyEntries(const UnzipBudget& budget, const std::string& reservedFolder, uint64_t* entries,
                       uint64_t* declared);
    bool copyEntry(ZipEntryReader& reader, const lantern::CCClientFolder* folder, const std::string& fullPath,
                   bool isDirectory);
    void step();
    // Waits for the units in the pace's step, if it has one.
    void pace(int64_t units);
    // What an earlier archive left in the way (replacing earlier shapes only): the file
    // standing where the folder's chain needs a folder, or the folder standing at name; true
    // when it went.
    bool clearEarlierFile(lantern::CCOpenFolders& folders, const std::string& folder);
    bool clearEarlierFolder(const lantern::CCClientFolder& folder, const std::string& name);
    // Reads the open entry through into file (closed here; null for a folder's entry).
    bool writeEntry(ZipEntryReader& reader, FILE* file, const std::string& fullPath);
    bool writeEncrypted(FILE* in, const std::string& newname, const zip_fileinfo& info, unsigned long crc,
                        unsigned long long size);

    zipFile m_zipFile = nullptr;
    // Read through a mapping: minizip seeks between small reads, each a move in memory.
    std::unique_ptr<lantern::CCMappedZip> m_archive;
    unzFile m_unzFile = nullptr;
    std::string m_password;
    DrosnaDelegate* m_delegate = nullptr;
    std::function<void()> m_stepObserver;
    FramePace* m_pace = nullptr;
    const std::atomic<bool>* m_paceCancel = nullptr;
    bool m_inPlace = false;
    std::function<void(const std::string&)> m_fileReplacedByFolder;
    unsigned long m_fileNums = 0;
};

#endif
