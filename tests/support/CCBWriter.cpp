/*
 * Builds .ccbi documents byte by byte for tests. Each write call appends to m_body;
 * writeCachedString instead puts a text in the string table once and writes only its index, and
 * document() then places the magic, the version, the controlled flag and that table in front of
 * the body. As the table is emitted only by document(), every write must happen before it is
 * called. The ccbvalue functions return closures that writeProperty and writeNode run in place to
 * write a property or keyframe value.
 */
#include "support/CCBWriter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace lantern_test {

namespace {

const uint8_t kMagic[4] = {'i', 'b', 'c', 'c'};

}

CCBWriter::CCBWriter(bool controlled, unsigned version) : m_controlled(controlled), m_version(version)
{
}

// The stored number is v = value + 1 = 2^n + b: n zero bits, the 1 bit, then b in n bits,
// most significant first; bits fill each byte from its least significant bit.
void CCBWriter::appendPacked(std::vector<uint8_t>& out, uint64_t v)
{
    // n is the position of the highest set bit of v, so v = 5 (binary 101) gives n = 2; v is at
    // least 1 from every caller.
    int n = 0;
    while ((v >> (n + 1)) != 0)
    {
        ++n;
    }
    std::vector<bool> bits(n, false);
    bits.push_back(true);
    // For v = 5 the bits are 0, 0, 1, 0, 1; filling from the least significant bit gives the byte
    // 0x14.
    for (int a = n - 1; a >= 0; --a)
    {
        bits.push_back(((v >> a) & 1) != 0);
    }
    uint8_t current = 0;
    int bit = 0;
    for (bool b : bits)
    {
        if (b)
        {
            current |= uint8_t(1u << bit);
        }
        if (++bit == 8)
        {
            out.push_back(current);
            current = 0;
            bit = 0;
        }
    }
    // A partly filled last byte is kept with its high bits zero, so each packed number starts on a
    // fresh byte.
    if (bit != 0)
    {
        out.push_back(current);
    }
}

CCBWriter& CCBWriter::writeUnsigned(uint64_t value)
{
    // The +1 makes zero encodable, since the packed form needs v of at least 1.
    appendPacked(m_body, value + 1);
    return *this;
}

CCBWriter& CCBWriter::writeSigned(int64_t value)
{
    // Non-negative values become 2v + 1 and negative ones -2v, so 0, -1 and 1 are stored as 1, 2
    // and 3.
    appendPacked(m_body, value >= 0 ? uint64_t(value) * 2 + 1 : uint64_t(-value) * 2);
    return *this;
}

CCBWriter& CCBWriter::writeByte(uint8_t value)
{
    m_body.push_back(value);
    return *this;
}

CCBWriter& CCBWriter::writeBool(bool value)
{
    return writeByte(value ? 1 : 0);
}

CCBWriter& CCBWriter::writeFloat(float value)
{
    // signbit keeps -0 out of code 0.
    if (value == 0 && !std::signbit(value))
    {
        return writeByte(0);
    }
    if (value == 1)
    {
        return writeByte(1);
    }
    if (value == -1)
    {
        return writeByte(2);
    }
    if (value == 0.5f)
    {
        return writeByte(3);
    }
    // Whole numbers under 1e9 in magnitude take code 4 and a packed signed integer, so 10 is byte
    // 4 then the packing of 21; NaN and infinities fall to the full form.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e9f)
    {
        writeByte(4);
        return writeSigned(static_cast<int64_t>(value));
    }
    return writeFullFloat(value);
}

CCBWriter& CCBWriter::writeFullFloat(float value)
{
    writeByte(5);
    uint32_t bits = 0;
    // The raw IEEE bits are copied, then written least significant byte first after code 5.
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i)
    {
        writeByte(uint8_t(bits >> (8 * i)));
    }
    return *this;
}

// A 16-bit big-endian length, then the bytes; a longer text has no encoding.
void CCBWriter::appendString(std::vector<uint8_t>& out, const std::string& text)
{
    if (text.size() > 0xffff)
    {
        throw std::length_error("a .ccbi string holds at most 65535 bytes");
    }
    out.push_back(uint8_t(text.size() >> 8));
    out.push_back(uint8_t(text.size() & 0xff));
    out.insert(out.end(), text.begin(), text.end());
}

CCBWriter& CCBWriter::writeUTF8(const std::string& text)
{
    appendString(m_body, text);
    return *this;
}

CCBWriter& CCBWriter::writeCachedString(const std::string& text)
{
    auto found = m_stringIndex.find(text);
    if (found == m_stringIndex.end())
    {
        // A new text takes the next index, and repeats reuse it: "a", "b", "a" write 0, 1, 0.
        found = m_stringIndex.emplace(text, m_strings.size()).first;
        m_strings.push_back(text);
    }
    return writeUnsigned(found->second);
}

CCBWriter& CCBWriter::writeBytes(const std::vector<uint8_t>& bytes)
{
    m_body.insert(m_body.end(), bytes.begin(), bytes.end());
    return *this;
}

CCBWriter& CCBWriter::writeSequences(const std::vector<CCBSequenceSpec>& sequences, int autoPlayId)
{
    // Per sequence: duration, name, id, chained id, then the callback and sound keyframe lists,
    // each after its count.
    writeUnsigned(sequences.size());
    for (const CCBSequenceSpec& sequence : sequences)
    {
        writeFloat(sequence.duration);
        writeCachedString(sequence.name);
        writeUnsigned(sequence.id);
        writeSigned(sequence.chainedId);
        writeUnsigned(sequence.callbacks.size());
        for (const CCBCallbackKeyframeSpec& callback : sequence.callbacks)
        {
            writeFloat(callback.time);
            writeCachedString(callback.name);
            writeUnsigned(callback.targetType);
        }
        writeUnsigned(sequence.sounds.size());
        for (const CCBSoundKeyframeSpec& sound : sequence.sounds)
        {
            writeFloat(sound.time);
            writeCachedString(sound.file);
            writeFloat(sound.pitch);
            writeFloat(sound.pan);
            writeFloat(sound.gain);
        }
    }
    // The auto-play id is signed so a negative id can be written.
    return writeSigned(autoPlayId);
}

void CCBWriter::writeProperty(const CCBPropertySpec& property)
{
    writeUnsigned(property.type);
    writeCachedString(property.name);
    writeByte(uint8_t(property.platform));
    // A property without a value writer gets only its type, name and platform.
    if (property.value)
    {
        property.value(*this);
    }
}

CCBWriter& CCBWriter::writeNode(const CCBNodeSpec& node)
{
    writeCachedString(node.className);
    if (m_controlled)
    {
        // The controller name appears only in controlled documents, matching the flag that
        // document() writes.
        writeCachedString(node.controllerName);
    }
    writeUnsigned(node.assignmentType);
    // The member name is written only for a nonzero assignment type.
    if (node.assignmentType != 0)
    {
        writeCachedString(node.memberName);
    }
    writeUnsigned(node.timelines.size());
    for (const CCBTimelineSpec& timeline : node.timelines)
    {
        writeUnsigned(timeline.sequenceId);
        writeUnsigned(timeline.properties.size());
        for (const CCBAnimatedPropertySpec& property : timeline.properties)
        {
            writeCachedString(property.name);
            writeUnsigned(property.type);
            writeUnsigned(property.keyframes.size());
            for (const CCBKeyframeSpec& keyframe : property.keyframes)
            {
                writeFloat(keyframe.time);
                writeUnsigned(keyframe.easingType);
                // Only easing types 2 to 7 carry an option value.
                if (keyframe.easingType >= 2 && keyframe.easingType <= 7)
                {
                    writeFloat(keyframe.easingOption);
                }
                if (keyframe.value)
                {
                    keyframe.value(*this);
                }
            }
        }
    }
    // The last extraCount properties are the ones counted as extra; the two counts split the one
    // list, so extraCount must not exceed its size.
    writeUnsigned(node.properties.size() - node.extraCount);
    writeUnsigned(node.extraCount);
    for (const CCBPropertySpec& property : node.properties)
    {
        writeProperty(property);
    }
    writeUnsigned(node.children.size());
    for (const CCBNodeSpec& child : node.children)
    {
        // Children are written depth first, each with its whole subtree before the next sibling.
        writeNode(child);
    }
    return *this;
}

std::vector<uint8_t> CCBWriter::document() const
{
    std::vector<uint8_t> out(kMagic, kMagic + sizeof(kMagic));
    // The version and the string count are stored plus one, as writeUnsigned stores values.
    appendPacked(out, uint64_t(m_version) + 1);
    out.push_back(m_controlled ? 1 : 0);
    appendPacked(out, m_strings.size() + 1);
    for (const std::string& text : m_strings)
    {
        appendString(out, text);
    }
    out.insert(out.end(), m_body.begin(), m_body.end());
    return out;
}

std::vector<uint8_t> CCBWriter::unsignedBytes(uint64_t value)
{
    // A fresh writer's body holds exactly the one packed number.
    CCBWriter writer;
    writer.writeUnsigned(value);
    return writer.m_body;
}

std::vector<uint8_t> CCBWriter::signedBytes(int64_t value)
{
    CCBWriter writer;
    writer.writeSigned(value);
    return writer.m_body;
}

namespace ccbvalue {

CCBValueWriter position(float x, float y, int positionType)
{
    return [=](CCBWriter& w) { w.writeFloat(x).writeFloat(y).writeUnsigned(positionType); };
}

CCBValueWriter size(float width, float height, int sizeType)
{
    return [=](CCBWriter& w) { w.writeFloat(width).writeFloat(height).writeUnsigned(sizeType); };
}

CCBValueWriter point(float x, float y)
{
    return floatPair(x, y);
}

CCBValueWriter scaleLock(float x, float y, int scaleType)
{
    return [=](CCBWriter& w) { w.writeFloat(x).writeFloat(y).writeUnsigned(scaleType); };
}

CCBValueWriter floatValue(float value)
{
    return [=](CCBWriter& w) { w.writeFloat(value); };
}

CCBValueWriter floatScale(float value, int scaleType)
{
    return [=](CCBWriter& w) { w.writeFloat(value).writeUnsigned(scaleType); };
}

CCBValueWriter floatPair(float a, float b)
{
    return [=](CCBWriter& w) { w.writeFloat(a).writeFloat(b); };
}

CCBValueWriter integer(int value)
{
    return [=](CCBWriter& w) { w.writeSigned(value); };
}

CCBValueWriter check(bool value)
{
    return [=](CCBWriter& w) { w.writeBool(value); };
}

CCBValueWriter byte(uint8_t value)
{
    return [=](CCBWriter& w) { w.writeByte(value); };
}

CCBValueWriter color3(uint8_t r, uint8_t g, uint8_t b)
{
    return [=](CCBWriter& w) { w.writeByte(r).writeByte(g).writeByte(b); };
}

CCBValueWriter color4FVar(const float (&colour)[4], const float (&variance)[4])
{
    // The eight floats are copied into the closure, colour first, then variance.
    std::vector<float> values(colour, colour + 4);
    values.insert(values.end(), variance, variance + 4);
    return [=](CCBWriter& w) {
        for (float v : values)
        {
            w.writeFloat(v);
        }
    };
}

CCBValueWriter flip(bool x, bool y)
{
    return [=](CCBWriter& w) { w.writeBool(x).writeBool(y); };
}

CCBValueWriter blendFunc(unsigned source, unsigned destination)
{
    return [=](CCBWriter& w) { w.writeUnsigned(source).writeUnsigned(destination); };
}

CCBValueWriter cachedString(const std::string& text)
{
    // The string's index is taken when the closure runs, so it depends on what was cached before
    // that point.
    return [=](CCBWriter& w) { w.writeCachedString(text); };
}

CCBValueWriter cachedStrings(const std::string& first, const std::string& second)
{
    return [=](CCBWriter& w) { w.writeCachedString(first).writeCachedString(second); };
}

CCBValueWriter block(const std::string& selector, int targetType)
{
    return [=](CCBWriter& w) { w.writeCachedString(selector).writeUnsigned(targetType); };
}

CCBValueWriter blockCCControl(const std::string& selector, int targetType, unsigned controlEvents)
{
    return [=](CCBWriter& w) { w.writeCachedString(selector).writeUnsigned(targetType).writeUnsigned(controlEvents); };
}

}

}
