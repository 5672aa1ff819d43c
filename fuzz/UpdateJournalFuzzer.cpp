// Reads the input as the journal of a resource update killed half-way through its move, the
// way the next start repairs it: a scratch Documents holds the move as the kill left it (one
// file replaced, one set aside, one added, the version not yet moved), the input stands as
// its journal, and the repair runs. Whatever the journal says, Documents must end wholly old
// or wholly new, nothing of the move left and nothing written outside Documents: anything
// else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "UpdateStaging.h"
#include "platform/linux/CCPlatformPaths.h"

namespace fs = std::filesystem;

namespace {

typedef std::map<std::string, std::string> FileSet;

const FileSet kOld = {{"res/a.txt", "old a"}, {"res/b.txt", "old b"}, {"res/version", "1"}};
const FileSet kNew = {{"res/a.txt", "new a"}, {"res/b.txt", "new b"}, {"res/c.txt", "new c"}, {"res/version", "2"}};

void write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a kill left: a.txt moved (the old one in the backup), b.txt set aside, c.txt noted as
// added and moved, the version still staged.
void writeMoveCutShort(const fs::path& documents)
{
    const fs::path update = documents / UpdateStaging::kUpdateFolder;
    write(documents / "res/a.txt", "new a");
    write(update / "backup/res/a.txt", "old a");
    write(update / "backup/res/b.txt", "old b");
    write(update / "staging/res/b.txt", "new b");
    write(documents / "res/c.txt", "new c");
    write(update / "added", std::string("res/c.txt", 10));
    write(documents / "res/version", "1");
    write(update / "staging/res/version", "2");
}

FileSet filesOf(const fs::path& documents)
{
    FileSet files;
    for (auto it = fs::recursive_directory_iterator(documents); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string relative = fs::relative(it->path(), documents).generic_string();
        if (relative == UpdateStaging::kUpdateFolder)
        {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_directory())
        {
            files[relative] = read(it->path());
        }
    }
    return files;
}

bool nothingOfTheMoveLeft(const fs::path& documents)
{
    const fs::path update = documents / UpdateStaging::kUpdateFolder;
    for (const char* left : {"staging", "backup", "added", "journal"})
    {
        if (fs::exists(fs::symlink_status(update / left)))
        {
            return false;
        }
    }
    return true;
}

// Documents, in a folder of its own beside the input: a journal naming a file outside
// Documents would show up there.
const fs::path& root()
{
    static const fs::path s_root = fs::path(lantern_fuzz::inputFolder()) / "update";
    return s_root;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    lantern::CCPlatformPaths::setDocumentsRoot((root() / "Documents").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path documents = root() / "Documents";
    std::error_code ignored;
    fs::remove_all(root(), ignored);
    writeMoveCutShort(documents);
    write(documents / UpdateStaging::kUpdateFolder / "journal",
          std::string(reinterpret_cast<const char*>(data), size));

    if (!UpdateStaging::recover(documents.string()))
    {
        abort();
    }
    const FileSet files = filesOf(documents);
    if ((files != kOld && files != kNew) || !nothingOfTheMoveLeft(documents))
    {
        abort();
    }
    // Nothing but Documents beside the input.
    for (const fs::directory_entry& entry : fs::directory_iterator(root()))
    {
        if (entry.path().filename() != "Documents")
        {
            abort();
        }
    }
    return 0;
}
