#ifndef TALVOK_INFOPLIST_H
#define TALVOK_INFOPLIST_H

// The application's property list (the bundle's Info.plist) as the platform layer reads
// it: texts, flags and the presence of keys at the top level and inside one dictionary.

#include <memory>
#include <optional>
#include <string>

class InfoPlist
{
public:
    // The bundle's Info.plist, read on first use; an unreadable file reads as empty.
    static const InfoPlist& applicationPlist();
    // Forgets the shared list; the next applicationPlist() reads the file again.
    static void purgeApplicationPlist();

    // An empty list, with a log line, when the bytes are no property list or a binary
    // list whose shared values would expand past the reader's budget.
    static InfoPlist fromBytes(const std::string& bytes);
    static InfoPlist fromFile(const std::string& path);

    bool has(const std::string& key) const;
    // A text as it stands; a number as its decimal text; nothing for other kinds.
    std::optional<std::string> text(const std::string& key) const;
    // A boolean as it stands, a number as non-zero, a text by its first character
    // (Y, y, T, t or 1-9 are true); absent or any other kind is false.
    bool flag(const std::string& key) const;
    // The text under key inside the dictionary under dictionary.
    std::optional<std::string> text(const std::string& dictionary, const std::string& key) const;
    // Entry index of the array under key, as text; nothing for no array, an index outside
    // it (negative included) or an entry of another kind.
    std::optional<std::string> textAt(const std::string& key, long index) const;

private:
    // Takes the parsed list (or null for an empty one).
    static InfoPlist fromRoot(void* root);

    struct Root;
    std::shared_ptr<Root> m_root;
};

#endif
