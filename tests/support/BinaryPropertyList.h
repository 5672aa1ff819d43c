#ifndef LANTERN_TEST_BINARYPROPERTYLIST_H
#define LANTERN_TEST_BINARYPROPERTYLIST_H

// A binary property list written byte by byte, for what libplist's own writer never makes:
// keys stored as UTF-16 text, and objects that many containers share. Objects are numbered
// as they are added; counts, references and offsets take as many bytes as they need.

#include <string>
#include <utility>
#include <vector>

namespace lantern_test {

class BinaryPropertyListWriter
{
public:
    int ascii(const std::string& text);
    int utf16(const std::u16string& text);
    // Containers of objects added before (or after: references are only numbers).
    int array(const std::vector<int>& items);
    int dict(const std::vector<std::pair<int, int>>& entries);

    // Header, objects, offset table and trailer, with the given object as the root.
    std::string bytes(int root) const;

private:
    int add(std::string object, std::vector<int> references);

    struct Object
    {
        std::string head;
        std::vector<int> references;
    };
    std::vector<Object> m_objects;
};

// The binary form libplist's own writer gives an XML list (which stores each text once and
// refers to it from wherever it stands); empty for text that is no list.
std::string binaryOfXml(const std::string& xml);

// A list of shared references: a one-letter text at the bottom, then levels arrays each
// holding fanOut references to the level below, the top one as the root or as the value
// of the key "k" of a root dictionary. Written, it is a few dozen bytes; read by copying
// every reference, it holds fanOut to the power of levels texts.
std::string sharedReferencesList(int levels, int fanOut, bool inDictionary = false);

}

#endif
