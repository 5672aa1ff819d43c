/*
 * Writes binary property lists in the bplist00 format by hand and wraps libplist for the XML
 * route. Each ascii, utf16, array or dict call appends one object, whose index is its number,
 * holding the marker and inline bytes plus the numbers of the objects it refers to. bytes then
 * lays out the header, every object with its references at one shared width, the offset table at
 * the width its largest offset needs, and the 32-byte trailer. sharedReferencesList uses the
 * writer to stack arrays that all point at one object below them.
 */
#include "support/BinaryPropertyList.h"

#include <stdexcept>

#include <plist/plist.h>

namespace lantern_test {

namespace {

const size_t kTrailerSize = 32;

// The type nibble with the count, or with 0xF and an integer object holding it.
std::string marker(int kind, size_t count)
{
    // Counts 0 to 14 fit in the low nibble, so the text "k" is marked 0x51.
    if (count < 15)
    {
        return std::string(1, static_cast<char>(kind | static_cast<int>(count)));
    }
    if (count > 0xFFFF)
    {
        throw std::invalid_argument("binary list writer: count past 16 bits");
    }
    // From 15 on the nibble is 0xF and a two-byte integer object follows, so an ASCII text of 300
    // bytes is marked 0x5F 0x11 0x01 0x2C.
    return {static_cast<char>(kind | 0x0F), '\x11', static_cast<char>(count >> 8), static_cast<char>(count & 0xFF)};
}

unsigned int widthFor(size_t largest)
{
    unsigned int width = 1;
    // The fewest bytes that hold largest, at most 8: 255 needs 1, 256 needs 2, and 0 still takes
    // 1.
    while (width < 8 && largest >> (8 * width) != 0)
    {
        ++width;
    }
    return width;
}

void appendBigEndian(std::string& out, size_t value, unsigned int width)
{
    // Most significant byte first, as the format stores numbers.
    for (unsigned int i = width; i > 0; --i)
    {
        out += static_cast<char>((value >> (8 * (i - 1))) & 0xFF);
    }
}

}

int BinaryPropertyListWriter::ascii(const std::string& text)
{
    return add(marker(0x50, text.size()) + text, {});
}

int BinaryPropertyListWriter::utf16(const std::u16string& text)
{
    // The count is in UTF-16 units, each written high byte first.
    std::string object = marker(0x60, text.size());
    for (char16_t unit : text)
    {
        object += static_cast<char>(unit >> 8);
        object += static_cast<char>(unit & 0xFF);
    }
    return add(object, {});
}

int BinaryPropertyListWriter::array(const std::vector<int>& items)
{
    return add(marker(0xA0, items.size()), items);
}

int BinaryPropertyListWriter::dict(const std::vector<std::pair<int, int>>& entries)
{
    // All key references come before all value references, as a binary dictionary stores them.
    std::vector<int> references;
    for (const auto& entry : entries)
    {
        references.push_back(entry.first);
    }
    for (const auto& entry : entries)
    {
        references.push_back(entry.second);
    }
    return add(marker(0xD0, entries.size()), references);
}

int BinaryPropertyListWriter::add(std::string head, std::vector<int> references)
{
    m_objects.push_back(Object{std::move(head), std::move(references)});
    return static_cast<int>(m_objects.size() - 1);
}

std::string BinaryPropertyListWriter::bytes(int root) const
{
    // Object numbers are below the object count, so a width that fits the count fits every
    // reference.
    const unsigned int referenceWidth = widthFor(m_objects.size());
    std::string data = "bplist00";
    std::vector<size_t> offsets;
    for (const Object& object : m_objects)
    {
        // Each offset is taken before the object's bytes, so it points at its marker.
        offsets.push_back(data.size());
        data += object.head;
        for (int reference : object.references)
        {
            appendBigEndian(data, static_cast<size_t>(reference), referenceWidth);
        }
    }
    const size_t tableOffset = data.size();
    // Every offset is below the table's own offset, so its width fits them all.
    const unsigned int offsetWidth = widthFor(tableOffset);
    for (size_t offset : offsets)
    {
        appendBigEndian(data, offset, offsetWidth);
    }
    // Six zero bytes, the two widths, then object count, root number and table offset at 8 bytes
    // each: 6 + 2 + 24 = 32.
    std::string trailer(6, '\0');
    trailer += static_cast<char>(offsetWidth);
    trailer += static_cast<char>(referenceWidth);
    appendBigEndian(trailer, m_objects.size(), 8);
    appendBigEndian(trailer, static_cast<size_t>(root), 8);
    appendBigEndian(trailer, tableOffset, 8);
    if (trailer.size() != kTrailerSize)
    {
        throw std::logic_error("binary list writer: trailer size");
    }
    return data + trailer;
}

std::string binaryOfXml(const std::string& xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    // XML libplist cannot parse leaves root null.
    if (!root)
    {
        return std::string();
    }
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    // A null buffer gives an empty result instead of reading length bytes.
    std::string bytes(bin ? bin : "", bin ? length : 0);
    plist_to_bin_free(bin);
    plist_free(root);
    return bytes;
}

std::string sharedReferencesList(int levels, int fanOut, bool inDictionary)
{
    BinaryPropertyListWriter writer;
    int below = writer.ascii("x");
    for (int level = 0; level < levels; ++level)
    {
        // Every array repeats one reference, so 3 levels of fanOut 10 are 4 objects that expand to
        // 1000 texts when each reference is copied.
        below = writer.array(std::vector<int>(static_cast<size_t>(fanOut), below));
    }
    if (inDictionary)
    {
        // The key text is added before the dictionary, so the dictionary is the last object and
        // becomes the root.
        below = writer.dict({{writer.ascii("k"), below}});
    }
    return writer.bytes(below);
}

}
