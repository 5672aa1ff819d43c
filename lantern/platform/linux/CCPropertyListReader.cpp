/*
 * Reads property lists through libplist, after refusing files that are empty, larger than
 * kMaxFileSize, or binary lists whose object graph would expand past a budget. In a binary list
 * one object can be shared by many references, so a small file can describe a very large result.
 * BinaryListCost walks the graph once, depth first on an explicit stack, and reuses the totals of
 * objects already done. Budgets scale with the file's size within fixed bounds, and a container
 * reachable from itself is refused. Only a list that passes is given to plist_from_memory; lists
 * without the binary header go there directly.
 */
#include "platform/linux/CCPropertyListReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

namespace {

// Counts are capped one past a budget below UINT32_MAX, so they fit the uint32_t vectors of the
// walk.
static_assert(CCPropertyListReader::kMaxFileSize < UINT32_MAX && CCPropertyListReader::kMaxExpandedBytes < UINT32_MAX,
              "the walk keeps its counts, one past the budgets, in 32 bits");

// The header of a binary list; without it the cost walk is skipped.
const unsigned char kBinaryMagic[8] = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
// The fixed trailer at the file's end. Byte 6 holds the offset width and byte 7 the reference
// width. Then come the object count, the top object and the offset table's position, 8 big-endian
// bytes each.
const size_t kTrailerSize = 32;
// A low nibble of 0xF in a marker means the count follows as an integer object.
const unsigned char kSizeFollows = 0x0F;
// A UTF-16 unit becomes at most three bytes of UTF-8 in libplist's copy.
const unsigned long long kUtf8BytesPerUnit = 3;

// The high nibble of an object's marker. Only these kinds carry bytes or references; every other
// kind counts as one value with no bytes.
enum ObjectKind
{
    kData = 0x4,
    kAsciiString = 0x5,
    kUnicodeString = 0x6,
    kArray = 0xA,
    kSet = 0xC,
    kDictionary = 0xD
};

enum class Verdict
{
    kWithinBudget,
    kBroken,
    kHoldsItself,
    kTooManyValues,
    kTooManyBytes
};

// Values a binary list of that many bytes may expand to.
unsigned long long valueBudget(size_t size)
{
    // One value per file byte, raised to kMinValueBudget for small files.
    return std::max<unsigned long long>(size, CCPropertyListReader::kMinValueBudget);
}

// Bytes of texts and data a binary list of that many bytes may expand to.
unsigned long long bytesBudget(size_t size)
{
    // Proportional to the size, raised to kMinExpandedBytes for small files and lowered to
    // kMaxExpandedBytes for large ones.
    const unsigned long long proportional = size * CCPropertyListReader::kExpandedBytesPerFileByte;
    return std::min(std::max(proportional, CCPropertyListReader::kMinExpandedBytes),
                    CCPropertyListReader::kMaxExpandedBytes);
}

// For example, bytes 01 02 with width 2 give 0x0102 = 258, and width 0 gives 0.
uint64_t bigEndian(const unsigned char* p, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
    {
        value = (value << 8) | p[i];
    }
    return value;
}

// What one object is: its own bytes of text or data and where its references lie.
struct Object
{
    unsigned long long ownBytes = 0;
    // Where the first reference lies; each of the refCount references takes m_refWidth bytes.
    size_t refsAt = 0;
    // A dictionary counts keys and values, two references per entry.
    uint64_t refCount = 0;
};

// Walks a binary list's object graph once, each object once, adding up what libplist's
// copies of every reference would hold; stops as soon as the budget is passed.
class BinaryListCost
{
public:
    BinaryListCost(const unsigned char* data, size_t size)
        : m_data(data), m_size(size), m_valueBudget(valueBudget(size)), m_bytesBudget(bytesBudget(size))
    {
    }

    // The per-object vectors are sized by the declared object count, which readTrailer bounds by
    // the room in the offset table; a failed allocation is caught by costOf.
    Verdict walk()
    {
        if (!readTrailer())
        {
            return Verdict::kBroken;
        }
        m_values.assign(m_objectCount, 0);
        m_bytes.assign(m_objectCount, 0);
        m_state.assign(m_objectCount, kUnseen);
        return walkFrom(m_top);
    }

private:
    // kOpen marks an object on the stack, so meeting one again means a cycle.
    enum State : unsigned char
    {
        kUnseen,
        kOpen,
        kDone
    };

    // nextRef is the next reference to follow; values and bytes add up what the children walked so
    // far hold.
    struct Frame
    {
        uint64_t object;
        Object shape;
        uint64_t nextRef;
        unsigned long long values;
        unsigned long long bytes;
    };

    bool readTrailer()
    {
        // Too short to hold both the header and the trailer.
        if (m_size < sizeof(kBinaryMagic) + kTrailerSize)
        {
            return false;
        }
        const unsigned char* trailer = m_data + m_size - kTrailerSize;
        m_offsetWidth = trailer[6];
        m_refWidth = trailer[7];
        m_objectCount = bigEndian(trailer + 8, 8);
        m_top = bigEndian(trailer + 16, 8);
        m_tableAt = bigEndian(trailer + 24, 8);
        const uint64_t objectsEnd = m_size - kTrailerSize;
        // The widths must lie between 1 and 8, and the top object must be in range. The offset
        // table must start after the header and leave room before the trailer for every object's
        // entry; for example, 10 objects with 2-byte offsets need 20 bytes between m_tableAt and
        // the trailer.
        return m_offsetWidth >= 1 && m_offsetWidth <= 8 && m_refWidth >= 1 && m_refWidth <= 8 &&
               m_objectCount > 0 && m_top < m_objectCount && m_tableAt >= sizeof(kBinaryMagic) &&
               m_tableAt <= objectsEnd && m_objectCount <= (objectsEnd - m_tableAt) / m_offsetWidth;
    }

    // The count an object's marker holds, or the integer object after it; false when
    // that lies past the end.
    bool readCount(size_t at, unsigned char info, uint64_t& count, size_t& next) const
    {
        // For example, marker 0x53 is a 3-character ASCII string, while marker 0x5F followed by
        // 0x10 0xC8 reads 200 from a one-byte integer and sets next three bytes on.
        if (info != kSizeFollows)
        {
            count = info;
            next = at + 1;
            return true;
        }
        // The integer must be of kind 1, with a width of 1, 2, 4 or 8 bytes (low nibble 0 to 3).
        if (at + 2 > m_size || (m_data[at + 1] >> 4) != 0x1 || (m_data[at + 1] & 0x0F) > 3)
        {
            return false;
        }
        const size_t width = size_t(1) << (m_data[at + 1] & 0x0F);
        if (at + 2 + width > m_size)
        {
            return false;
        }
        count = bigEndian(m_data + at + 2, width);
        next = at + 2 + width;
        return true;
    }

    bool readObject(uint64_t object, Object& out) const
    {
        // The table entry lies inside the table because readTrailer bounded the object count, and
        // callers pass only objects below it. The offset read there must point between the header
        // and the trailer.
        const uint64_t at = bigEndian(m_data + m_tableAt + object * m_offsetWidth, m_offsetWidth);
        if (at < sizeof(kBinaryMagic) || at >= m_size - kTrailerSize)
        {
            return false;
        }
        const unsigned char marker = m_data[at];
        const unsigned char kind = marker >> 4;
        uint64_t count = 0;
        size_t next = 0;
        switch (kind)
        {
        case kData:
        case kAsciiString:
        case kUnicodeString:
            // A declared length larger than the file is refused, which also keeps the UTF-16
            // product below small.
            if (!readCount(static_cast<size_t>(at), marker & 0x0F, count, next) || count > m_size)
            {
                return false;
            }
            // For example, a UTF-16 string of 10 units is charged 30 bytes.
            out.ownBytes = kind == kUnicodeString ? count * kUtf8BytesPerUnit : count;
            return true;
        case kArray:
        case kSet:
        case kDictionary:
            if (!readCount(static_cast<size_t>(at), marker & 0x0F, count, next) || count > m_size)
            {
                return false;
            }
            out.refCount = kind == kDictionary ? count * 2 : count;
            out.refsAt = next;
            // Every reference must lie inside the file; 6 references of width 2 need 12 bytes
            // after next. The division keeps the check from overflowing.
            return out.refCount <= (m_size - next) / m_refWidth;
        default:
            // Numbers, dates and other kinds have no references and no bytes; only the position of
            // their marker was checked.
            return true;
        }
    }

    bool open(uint64_t object)
    {
        Frame frame = {object, Object(), 0, 0, 0};
        if (!readObject(object, frame.shape))
        {
            return false;
        }
        m_state[object] = kOpen;
        m_stack.push_back(frame);
        return true;
    }

    unsigned long long capped(unsigned long long a, unsigned long long b, unsigned long long cap) const
    {
        // Saturates at one past the cap, so a sum never wraps and still reads as over budget; with
        // a cap of 100, 60 + 50 gives 101.
        return a + b > cap ? cap + 1 : a + b;
    }

    Verdict walkFrom(uint64_t top)
    {
        if (!open(top))
        {
            return Verdict::kBroken;
        }
        while (!m_stack.empty())
        {
            Frame& frame = m_stack.back();
            if (frame.nextRef < frame.shape.refCount)
            {
                // A child already done is added from its stored totals without walking it again,
                // so each object is walked once however often it is referenced.
                const uint64_t child =
                    bigEndian(m_data + frame.shape.refsAt + frame.nextRef * m_refWidth, m_refWidth);
                ++frame.nextRef;
                if (child >= m_objectCount)
                {
                    return Verdict::kBroken;
                }
                if (m_state[child] == kOpen)
                {
                    return Verdict::kHoldsItself;
                }
                if (m_state[child] == kDone)
                {
                    frame.values = capped(frame.values, m_values[child], m_valueBudget);
                    frame.bytes = capped(frame.bytes, m_bytes[child], m_bytesBudget);
                }
                else if (!open(child))
                {
                    return Verdict::kBroken;
                }
                continue;
            }
            // All references are done, so the object itself adds one value and its own bytes.
            const unsigned long long values = capped(frame.values, 1, m_valueBudget);
            const unsigned long long bytes =
                capped(frame.bytes, frame.shape.ownBytes, m_bytesBudget);
            if (values > m_valueBudget)
            {
                return Verdict::kTooManyValues;
            }
            if (bytes > m_bytesBudget)
            {
                return Verdict::kTooManyBytes;
            }
            const uint64_t object = frame.object;
            m_values[object] = static_cast<uint32_t>(values);
            m_bytes[object] = static_cast<uint32_t>(bytes);
            m_state[object] = kDone;
            m_stack.pop_back();
            if (!m_stack.empty())
            {
                Frame& parent = m_stack.back();
                // The finished totals go into the parent, so a container counts a shared child
                // once per reference.
                parent.values = capped(parent.values, values, m_valueBudget);
                parent.bytes = capped(parent.bytes, bytes, m_bytesBudget);
            }
        }
        // For example, an array that holds the same 1000-byte data object twice: the data counts 1
        // value and 1000 bytes, and the array 3 values and 2000 bytes.
        return Verdict::kWithinBudget;
    }

    const unsigned char* m_data;
    size_t m_size;
    const unsigned long long m_valueBudget;
    const unsigned long long m_bytesBudget;
    unsigned int m_offsetWidth = 0;
    unsigned int m_refWidth = 0;
    uint64_t m_objectCount = 0;
    uint64_t m_top = 0;
    uint64_t m_tableAt = 0;
    // Per object, once walked: the values and the bytes its copy holds, capped one past
    // the budgets (which fit 32 bits).
    std::vector<uint32_t> m_values;
    std::vector<uint32_t> m_bytes;
    std::vector<State> m_state;
    std::vector<Frame> m_stack;
};

bool isBinary(const unsigned char* data, size_t size)
{
    // Only the header decides; a file without it goes to libplist whole.
    return size >= sizeof(kBinaryMagic) && memcmp(data, kBinaryMagic, sizeof(kBinaryMagic)) == 0;
}

Verdict costOf(const unsigned char* data, size_t size)
{
    try
    {
        return BinaryListCost(data, size).walk();
    }
    catch (const std::bad_alloc&)
    {
        // The walk's own bookkeeping grows with the objects the file declares.
        return Verdict::kTooManyValues;
    }
}

// A log line for a binary list that is not given to libplist; false for one that may be.
bool refusedBinary(const unsigned char* data, size_t size, const std::string& name)
{
    switch (costOf(data, size))
    {
    case Verdict::kWithinBudget:
        return false;
    case Verdict::kBroken:
        CCLog("can not parse property list %s", name.c_str());
        return true;
    case Verdict::kHoldsItself:
        CCLog("can not read property list %s: a container holds itself", name.c_str());
        return true;
    case Verdict::kTooManyValues:
        CCLog("can not read property list %s: its shared values expand to more than %llu values", name.c_str(),
              valueBudget(size));
        return true;
    case Verdict::kTooManyBytes:
        CCLog("can not read property list %s: its shared values expand to more than %llu bytes", name.c_str(),
              bytesBudget(size));
        return true;
    }
    // A verdict not listed above is refused as well.
    return true;
}

}

plist_t CCPropertyListReader::parse(const unsigned char* data, size_t size, const std::string& name)
{
    // A null or empty buffer is refused before any parse.
    if (!data || size == 0)
    {
        CCLog("can not read property list %s: it is empty", name.c_str());
        return nullptr;
    }
    // Larger files are refused outright, which also keeps size within the uint32_t that
    // plist_from_memory takes.
    if (size > kMaxFileSize)
    {
        CCLog("can not read property list %s: more than %lu bytes", name.c_str(), kMaxFileSize);
        return nullptr;
    }
    // Only binary lists are costed; XML and other forms go straight to libplist.
    if (isBinary(data, size) && refusedBinary(data, size, name))
    {
        return nullptr;
    }
    plist_t root = nullptr;
    // root stays null when parsing fails, and that alone is checked below.
    plist_from_memory(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), &root);
    if (!root)
    {
        CCLog("can not parse property list %s", name.c_str());
    }
    return root;
}

plist_t CCPropertyListReader::parseFile(const std::string& fullPath)
{
    unsigned long size = 0;
    // Reads at most kMaxFileSize bytes; when it gives null, null is returned with no message from
    // this function.
    std::unique_ptr<unsigned char[]> data(CCFileUtils::readRegularFile(fullPath, kMaxFileSize, &size));
    if (!data)
    {
        return nullptr;
    }
    // The full path names the file in every log line.
    return parse(data.get(), size, fullPath);
}

NS_CC_END
