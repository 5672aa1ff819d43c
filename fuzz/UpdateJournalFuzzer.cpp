// Reads the input as the journal of a resource update killed half-way through its move, the
// way the next start repairs it: a scratch Documents holds the move as the kill left it (one
// file replaced, one set aside, one added, the version not yet moved), the input stands as
// its journal, and the repair runs. Whatever the journal says, Documents must end wholly old
// or wholly new, nothing of the move left and nothing written outside Documents: anything
// else aborts.
//
// An input beginning with 'T' (or 'S': the move also set aside whole a folder where the patch
// puts a file) gives the list of added files too: its second byte says what stands as the
// journal ('G' none, 'W' the one the commit wrote, else the bytes after the list), its third
// the length of the list, whose bytes follow. A list that does not name the file added may
// leave it in Documents beside the old ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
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
const std::string kZero(1, '\0');

struct Input
{
    bool wholeFolder = false;
    bool journal = true;
    std::string journalBytes;
    std::string notes = "res/c.txt" + kZero;
};

Input readInput(const uint8_t* data, size_t size)
{
    Input input;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    input.journalBytes = bytes;
    if (size < 3 || (bytes[0] != 'T' && bytes[0] != 'S'))
    {
        return input;
    }
    input.wholeFolder = bytes[0] == 'S';
    const size_t notes = std::min<size_t>(static_cast<uint8_t>(bytes[2]), size - 3);
    input.notes = bytes.substr(3, notes);
    input.journal = bytes[1] != 'G';
    input.journalBytes = bytes.substr(3 + notes);
    if (bytes[1] == 'W')
    {
        input.journalBytes = "Fres/a.txt" + kZero + "Fres/b.txt" + kZero + "Fres/c.txt" + kZero +
                             (input.wholeFolder ? "Fres/f2f" + kZero : "") + "Fres/version" + kZero + "E" + kZero;
    }
    return input;
}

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
// added and moved, the version still staged; with a whole folder, the folder res/f2f set
// aside whole where the staged file res/f2f goes.
void writeMoveCutShort(const fs::path& documents, const Input& input)
{
    const fs::path update = documents / UpdateStaging::kUpdateFolder;
    write(documents / "res/a.txt", "new a");
    write(update / "backup/res/a.txt", "old a");
    write(update / "backup/res/b.txt", "old b");
    write(update / "staging/res/b.txt", "new b");
    write(documents / "res/c.txt", "new c");
    write(update / "added", input.notes);
    write(documents / "res/version", "1");
    write(update / "staging/res/version", "2");
    if (input.wholeFolder)
    {
        write(update / "whole/0/name", "res/f2f");
        write(update / "whole/0/it/x.txt", "old x");
        write(update / "whole/0/it/deep/y.txt", "old y");
        write(update / "staging/res/f2f", "new f2f");
    }
    if (input.journal)
    {
        write(update / "journal", input.journalBytes);
    }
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
    for (const char* left : {"staging", "backup", "added", "journal", "whole"})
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
    const Input input = readInput(data, size);
    writeMoveCutShort(documents, input);

    if (!UpdateStaging::recover(documents.string()))
    {
        abort();
    }
    FileSet old = kOld;
    FileSet fresh = kNew;
    if (input.wholeFolder)
    {
        old["res/f2f/x.txt"] = "old x";
        old["res/f2f/deep/y.txt"] = "old y";
        fresh["res/f2f"] = "new f2f";
    }
    // A list that lost the name of the file added is the one way it can stay, with no journal.
    FileSet oldAndAdded = old;
    if (input.notes.rfind("res/c.txt" + kZero, 0) != 0 && input.notes.find(kZero + "res/c.txt" + kZero) == std::string::npos)
    {
        oldAndAdded["res/c.txt"] = "new c";
    }
    const FileSet files = filesOf(documents);
    if ((files != old && files != fresh && files != oldAndAdded) || !nothingOfTheMoveLeft(documents))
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
