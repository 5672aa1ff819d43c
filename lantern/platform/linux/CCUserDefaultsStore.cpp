/*
 * Keeps typed values under text keys in memory and persists them as a text file with one entry per
 * line. The constructor loads the file and skips damaged lines. Setters and removeKey change the
 * map under m_valuesMutex and mark it dirty; synchronize rewrites the whole file only while dirty,
 * and the destructor calls it. Each getter visits the stored variant with a reader that converts
 * it to the requested type, so a value set as one type can be read as another. One process-wide
 * store is created lazily and guarded by its own mutex.
 */
#include "platform/linux/CCUserDefaultsStore.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCClientFiles.h"
#include "platform/linux/CCFileSystem.h"
#include "platform/linux/CCPlatformPaths.h"

NS_CC_BEGIN

const char* const CCUserDefaultsStore::kFileName = "UserDefaults.txt";

// Guards creation and destruction of the shared store only; each store's values have their own
// mutex.
std::mutex CCUserDefaultsStore::s_standardStoreMutex;
std::unique_ptr<CCUserDefaultsStore> CCUserDefaultsStore::s_pStandardStore;

namespace {

// Written as the first line of every file; load skips it like any line starting with '#'.
const char* const kHeaderLine = "# lantern-client user defaults: type, key and value per line";
// Enough digits for the shortest text that reads back as the same double.
const size_t kNumberTextSize = 32;
// The engine's own bound on a file read whole: the store holds what scripts saved.
const size_t kMaxStoreBytes = CCFileUtils::kMaxFileDataSize;

// Type letters of the file, in the order of the value alternatives.
const char* const kTypeLetters = "bifds";

// Escapes backslash, tab, newline, carriage return and NUL so a key or value never contains the
// field or line separators; for example a tab becomes the two characters backslash and 't'.
std::string escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Reverses escape. Returns false, leaving partial text in out, on a lone trailing backslash or an
// unknown escape; parseLine then treats the line as damaged.
bool unescape(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            *out += text[i];
            continue;
        }
        if (++i == text.size())
        {
            return false;
        }
        switch (text[i])
        {
        case '\\': *out += '\\'; break;
        case 't': *out += '\t'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case '0': *out += '\0'; break;
        default: return false;
        }
    }
    return true;
}

// Skips the space character and '\t' through '\r' (tab, line feed, vertical tab, form feed,
// carriage return).
const char* skipSpace(const char* p)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
    {
        ++p;
    }
    return p;
}

// The text rules of the system store: leading white space skipped, the leading number taken.
bool textBoolValue(const std::string& text)
{
    // After an optional sign and any leading zeros, the text is true only if the next character is
    // Y, y, T, t or 1 to 9. So " -007" is true, while "0", "0.5", "no" and "" are false.
    const char* p = skipSpace(text.c_str());
    if (*p == '+' || *p == '-')
    {
        ++p;
    }
    while (*p == '0')
    {
        ++p;
    }
    return *p != '\0' && strchr("YyTt123456789", *p) != nullptr;
}

int textIntValue(const std::string& text)
{
    // strtoll yields 0 when there are no digits. Out-of-range values are then clamped to int, so
    // "3000000000" reads as INT_MAX.
    const long long value = strtoll(skipSpace(text.c_str()), nullptr, 10);
    if (value > INT_MAX)
    {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

double textDoubleValue(const std::string& text)
{
    const char* p = skipSpace(text.c_str());
    // std::from_chars rejects a leading '+', so it is stepped over here. Any parse failure,
    // including out-of-range text such as "1e999", gives 0.
    if (*p == '+')
    {
        ++p;
    }
    double value = 0;
    const std::from_chars_result result = std::from_chars(p, p + strlen(p), value);
    return result.ec == std::errc() ? value : 0;
}

// Truncates toward zero within the int range, as a number's intValue does.
int numberIntValue(double value)
{
    // NaN gives 0. Values at or beyond the int bounds saturate, and all others truncate, so -2.7
    // gives -2.
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX))
    {
        return INT_MAX;
    }
    return value <= static_cast<double>(INT_MIN) ? INT_MIN : static_cast<int>(value);
}

template <typename Number>
std::string numberText(Number value)
{
    // std::to_chars without a format gives the shortest text that reads back to the same value.
    char text[kNumberTextSize];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

template <typename Number>
bool parseNumber(const std::string& text, Number* value)
{
    // The whole text must be consumed, so "12x" and "" both fail.
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Any number other than zero reads as true, NaN included.
struct BoolReader
{
    bool operator()(bool v) const { return v; }
    bool operator()(int v) const { return v != 0; }
    bool operator()(float v) const { return v != 0; }
    bool operator()(double v) const { return v != 0; }
    bool operator()(const std::string& v) const { return textBoolValue(v); }
};

struct IntReader
{
    int operator()(bool v) const { return v ? 1 : 0; }
    int operator()(int v) const { return v; }
    int operator()(float v) const { return numberIntValue(v); }
    int operator()(double v) const { return numberIntValue(v); }
    int operator()(const std::string& v) const { return textIntValue(v); }
};

struct DoubleReader
{
    double operator()(bool v) const { return v ? 1 : 0; }
    double operator()(int v) const { return v; }
    double operator()(float v) const { return v; }
    double operator()(double v) const { return v; }
    double operator()(const std::string& v) const { return textDoubleValue(v); }
};

// A stored float is returned exactly; every other type goes through DoubleReader and is then
// narrowed.
struct FloatReader
{
    float operator()(float v) const { return v; }
    float operator()(const std::string& v) const { return static_cast<float>(textDoubleValue(v)); }
    template <typename Other>
    float operator()(Other v) const { return static_cast<float>(DoubleReader()(v)); }
};

// A bool reads back as "1" or "0", the same text serialize writes and parseLine accepts.
struct TextReader
{
    std::string operator()(bool v) const { return v ? "1" : "0"; }
    std::string operator()(int v) const { return numberText(v); }
    std::string operator()(float v) const { return numberText(v); }
    std::string operator()(double v) const { return numberText(v); }
    std::string operator()(const std::string& v) const { return v; }
};

// One line of the file: type letter, tab, escaped key, tab, escaped value.
bool parseLine(const std::string& line, std::string* key, CCUserDefaultsStore::Value* value)
{
    // find returns npos when the start position is past the end, so short lines reach the size
    // check without harm. The NUL test is needed because strchr would otherwise match the string's
    // terminator.
    const size_t keyEnd = line.find('\t', 2);
    std::string text;
    if (line.size() < 2 || line[1] != '\t' || line[0] == '\0' || !strchr(kTypeLetters, line[0]) || keyEnd == std::string::npos ||
        !unescape(line.substr(2, keyEnd - 2), key) || !unescape(line.substr(keyEnd + 1), &text))
    {
        return false;
    }
    switch (line[0])
    {
    case 'b':
        // Only "1" and "0" are valid; any other text still sets false but marks the line damaged.
        value->emplace<bool>(text == "1");
        return text == "1" || text == "0";
    case 'i':
        return parseNumber(text, &value->emplace<int>());
    case 'f':
        return parseNumber(text, &value->emplace<float>());
    case 'd':
        return parseNumber(text, &value->emplace<double>());
    default:
        // Only 's' can reach this case, because the type letter was already checked against
        // kTypeLetters.
        value->emplace<std::string>(text);
        return true;
    }
}

}

// The returned pointer stays owned by s_pStandardStore and dangles after purgeStandardStore.
CCUserDefaultsStore* CCUserDefaultsStore::standardStore()
{
    std::lock_guard<std::mutex> lock(s_standardStoreMutex);
    if (!s_pStandardStore)
    {
        s_pStandardStore.reset(new CCUserDefaultsStore(defaultStorePath()));
    }
    return s_pStandardStore.get();
}

void CCUserDefaultsStore::purgeStandardStore()
{
    std::lock_guard<std::mutex> lock(s_standardStoreMutex);
    // Destroying the store runs its destructor, which writes any pending changes.
    s_pStandardStore.reset();
}

std::string CCUserDefaultsStore::defaultStorePath()
{
    return CCPlatformPaths::getConfigRoot() + "/" + kFileName;
}

CCUserDefaultsStore::CCUserDefaultsStore(const std::string& path) : m_path(path), m_bDirty(false)
{
    load();
}

CCUserDefaultsStore::~CCUserDefaultsStore()
{
    // The result is ignored; if the write fails, unsaved changes are lost here.
    synchronize();
}

void CCUserDefaultsStore::load()
{
    std::string contents;
    // A missing or unreadable file leaves the store empty, and so does one longer than
    // kMaxStoreBytes.
    if (!CCFileSystem::readRegularFile(m_path, kMaxStoreBytes, contents))
    {
        return;
    }
    std::istringstream file(contents);
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line))
    {
        ++lineNumber;
        // Blank and comment lines still count toward lineNumber, so logged numbers match the
        // file's own lines.
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::string key;
        Value value;
        if (!parseLine(line, &key, &value))
        {
            CCLog("user defaults %s: line %d is damaged, skipped", m_path.c_str(), lineNumber);
            continue;
        }
        // When a key appears twice, the later line wins.
        m_values[key] = std::move(value);
    }
}

std::string CCUserDefaultsStore::serialize() const
{
    std::string out = std::string(kHeaderLine) + "\n";
    // std::map iterates in key order, so the file always lists keys sorted.
    for (const auto& entry : m_values)
    {
        // Variant index 0 to 4 picks 'b', 'i', 'f', 'd' or 's', matching the order of Value's
        // alternatives.
        out += kTypeLetters[entry.second.index()];
        out += '\t';
        out += escape(entry.first);
        out += '\t';
        out += escape(std::visit(TextReader(), entry.second));
        out += '\n';
    }
    return out;
}

bool CCUserDefaultsStore::synchronize()
{
    // The lock is held through the write so no setter changes the map between serializing and
    // clearing m_bDirty.
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    if (!m_bDirty)
    {
        return true;
    }
    const std::string text = serialize();
    std::string name;
    // name receives the file's name within the folder that replaceFile writes into.
    const CCClientFolder folder = CCClientFiles::folderOf(m_path, name, true);
    if (!folder.valid() || !folder.replaceFile(name, text.data(), text.size()))
    {
        return false;
    }
    // Cleared only after a successful replace, so a failed write is retried by the next
    // synchronize.
    m_bDirty = false;
    return true;
}

void CCUserDefaultsStore::store(const std::string& key, Value value)
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    // An existing key is overwritten together with its type; for example, setString after
    // setInteger stores text.
    m_values[key] = std::move(value);
    m_bDirty = true;
}

bool CCUserDefaultsStore::hasKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    return m_values.count(key) != 0;
}

template <typename Reader, typename Result>
bool CCUserDefaultsStore::read(const std::string& key, Result* value) const
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    const auto it = m_values.find(key);
    if (it == m_values.end())
    {
        return false;
    }
    *value = std::visit(Reader(), it->second);
    return true;
}

bool CCUserDefaultsStore::getBool(const std::string& key, bool* value) const
{
    return read<BoolReader>(key, value);
}

bool CCUserDefaultsStore::getInteger(const std::string& key, int* value) const
{
    return read<IntReader>(key, value);
}

bool CCUserDefaultsStore::getFloat(const std::string& key, float* value) const
{
    return read<FloatReader>(key, value);
}

bool CCUserDefaultsStore::getDouble(const std::string& key, double* value) const
{
    return read<DoubleReader>(key, value);
}

bool CCUserDefaultsStore::getString(const std::string& key, std::string* value) const
{
    return read<TextReader>(key, value);
}

void CCUserDefaultsStore::setBool(const std::string& key, bool value)
{
    store(key, Value(std::in_place_type<bool>, value));
}

void CCUserDefaultsStore::setInteger(const std::string& key, int value)
{
    store(key, Value(std::in_place_type<int>, value));
}

void CCUserDefaultsStore::setFloat(const std::string& key, float value)
{
    store(key, Value(std::in_place_type<float>, value));
}

void CCUserDefaultsStore::setDouble(const std::string& key, double value)
{
    store(key, Value(std::in_place_type<double>, value));
}

void CCUserDefaultsStore::setString(const std::string& key, const std::string& value)
{
    store(key, Value(std::in_place_type<std::string>, value));
}

void CCUserDefaultsStore::removeKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_valuesMutex);
    // Removing an absent key leaves the store clean, so no needless rewrite follows.
    if (m_values.erase(key) != 0)
    {
        m_bDirty = true;
    }
}

NS_CC_END
