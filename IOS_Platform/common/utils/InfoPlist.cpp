/*
 * Wraps a libplist tree behind an InfoPlist whose copies share one Root, which frees the tree when
 * the last copy goes; a null tree makes an empty list on which every lookup gives nothing or
 * false. Lookups go through item, which only descends into dictionaries, and textOf, which turns
 * strings, integers and reals into text. The application list is a lazily built singleton under a
 * mutex; purgeApplicationPlist destroys it, so a reference from applicationPlist must not be kept
 * across a purge.
 */
#include "InfoPlist.h"

#include <plist/plist.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <sstream>

#include "platform/CCCommon.h"
#include "platform/linux/CCPlatformPaths.h"
#include "platform/linux/CCPropertyListReader.h"

struct InfoPlist::Root
{
    explicit Root(plist_t node) : node(node) {}
    // Root owns the tree: fromRoot hands the parsed tree here, and it is freed only here.
    ~Root() { plist_free(node); }
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;

    plist_t node;
};

namespace {

std::mutex s_applicationMutex;
std::unique_ptr<InfoPlist> s_application;

plist_t item(plist_t dictionary, const std::string& key)
{
    // A missing or non-dictionary parent gives null, so text("GameSet", key) reads nothing when
    // GameSet is a string.
    if (!dictionary || plist_get_node_type(dictionary) != PLIST_DICT)
    {
        return nullptr;
    }
    return plist_dict_get_item(dictionary, key.c_str());
}

std::optional<std::string> textOf(plist_t node)
{
    if (!node)
    {
        return std::nullopt;
    }
    switch (plist_get_node_type(node))
    {
    case PLIST_STRING:
    {
        // Up to its first zero: libplist's copying getter aborts on a text holding one, and
        // its XML reader keeps nothing of the text past it.
        uint64_t length = 0;
        const char* value = plist_get_string_ptr(node, &length);
        return value ? std::string(value, strnlen(value, length)) : std::string();
    }
    case PLIST_UINT:
    {
        // Negative integers are kept as their two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Example: a stored 18446744073709551615 exceeds the int64 maximum and prints as "-1"; 42
        // prints as "42".
        return value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::to_string(static_cast<int64_t>(value))
                   : std::to_string(value);
    }
    case PLIST_REAL:
    {
        double value = 0;
        plist_get_real_val(node, &value);
        std::ostringstream out;
        // Default stream formatting keeps six significant digits: 1.23456789 reads "1.23457", 2.0
        // reads "2".
        out << value;
        return out.str();
    }
    default:
        // Booleans, dates, data, arrays and dictionaries give nothing.
        return std::nullopt;
    }
}

}

const InfoPlist& InfoPlist::applicationPlist()
{
    std::lock_guard<std::mutex> lock(s_applicationMutex);
    if (!s_application)
    {
        s_application.reset(new InfoPlist(fromFile(lantern::CCPlatformPaths::getBundleRoot() + "/Info.plist")));
    }
    return *s_application;
}

void InfoPlist::purgeApplicationPlist()
{
    std::lock_guard<std::mutex> lock(s_applicationMutex);
    s_application.reset();
}

InfoPlist InfoPlist::fromRoot(void* root)
{
    InfoPlist list;
    if (root)
    {
        list.m_root = std::make_shared<Root>(root);
    }
    return list;
}

InfoPlist InfoPlist::fromBytes(const std::string& bytes)
{
    return fromRoot(lantern::CCPropertyListReader::parse(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         bytes.size(), "Info.plist"));
}

InfoPlist InfoPlist::fromFile(const std::string& path)
{
    return fromRoot(lantern::CCPropertyListReader::parseFile(path));
}

bool InfoPlist::has(const std::string& key) const
{
    return m_root && item(m_root->node, key) != nullptr;
}

std::optional<std::string> InfoPlist::text(const std::string& key) const
{
    return m_root ? textOf(item(m_root->node, key)) : std::nullopt;
}

std::optional<std::string> InfoPlist::text(const std::string& dictionary, const std::string& key) const
{
    return m_root ? textOf(item(item(m_root->node, dictionary), key)) : std::nullopt;
}

std::optional<std::string> InfoPlist::textAt(const std::string& key, long index) const
{
    plist_t array = m_root ? item(m_root->node, key) : nullptr;
    // The negative test comes before the cast, so -1 cannot wrap to a huge unsigned index.
    if (!array || plist_get_node_type(array) != PLIST_ARRAY || index < 0 ||
        static_cast<unsigned long>(index) >= plist_array_get_size(array))
    {
        return std::nullopt;
    }
    return textOf(plist_array_get_item(array, static_cast<uint32_t>(index)));
}

bool InfoPlist::flag(const std::string& key) const
{
    plist_t node = m_root ? item(m_root->node, key) : nullptr;
    if (!node)
    {
        return false;
    }
    switch (plist_get_node_type(node))
    {
    case PLIST_BOOLEAN:
    {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UINT:
    {
        // Negative integers, stored as their two's complement, are non-zero and so true.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return value != 0;
    }
    case PLIST_STRING:
    {
        const std::string text = textOf(node).value_or(std::string());
        // Leading spaces, tabs and newlines are skipped: "  yes" and "7" are true, while "0", "no"
        // and a blank text are false.
        const size_t first = text.find_first_not_of(" \t\n");
        if (first == std::string::npos)
        {
            return false;
        }
        const char c = text[first];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default:
        return false;
    }
}
