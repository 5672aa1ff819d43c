#ifndef LANTERN_TEST_CCBWRITER_H
#define LANTERN_TEST_CCBWRITER_H

// Writes binary layout documents (.ccbi): the primitives (bit-packed integers, compact
// floats, big-endian strings, cached strings), sequences and node records. Every layout
// fixture of the tests and the fuzz seeds is made with it.
//
// Fields are appended in file order to the body; cached strings get their index on first
// use, and document() puts the header and the string cache in front.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lantern_test {

class CCBWriter;

// Writes one value's bytes (a property value or a keyframe value).
typedef std::function<void(CCBWriter&)> CCBValueWriter;

struct CCBPropertySpec
{
    CCBPropertySpec(int type_, std::string name_, CCBValueWriter value_, int platform_ = 0)
        : type(type_), name(std::move(name_)), value(std::move(value_)), platform(platform_)
    {
    }

    int type;
    std::string name;
    CCBValueWriter value;
    int platform = 0;
};

struct CCBKeyframeSpec
{
    float time;
    int easingType;
    float easingOption;
    CCBValueWriter value;
};

struct CCBAnimatedPropertySpec
{
    std::string name;
    int type;
    std::vector<CCBKeyframeSpec> keyframes;
};

struct CCBTimelineSpec
{
    int sequenceId;
    std::vector<CCBAnimatedPropertySpec> properties;
};

struct CCBNodeSpec
{
    explicit CCBNodeSpec(std::string className_, std::vector<CCBPropertySpec> properties_ = {},
                         std::vector<CCBNodeSpec> children_ = {})
        : className(std::move(className_)), properties(std::move(properties_)), children(std::move(children_))
    {
    }

    std::string className;
    std::vector<CCBPropertySpec> properties;
    std::vector<CCBNodeSpec> children;
    // The last extraCount properties are the extra ones.
    int extraCount = 0;
    int assignmentType = 0;
    std::string memberName;
    std::string controllerName;
    std::vector<CCBTimelineSpec> timelines;
};

struct CCBCallbackKeyframeSpec
{
    float time;
    std::string name;
    int targetType;
};

struct CCBSoundKeyframeSpec
{
    float time;
    std::string file;
    float pitch;
    float pan;
    float gain;
};

struct CCBSequenceSpec
{
    float duration;
    std::string name;
    int id;
    int chainedId = -1;
    std::vector<CCBCallbackKeyframeSpec> callbacks;
    std::vector<CCBSoundKeyframeSpec> sounds;
};

class CCBWriter
{
public:
    explicit CCBWriter(bool controlled = false, unsigned version = 5);

    CCBWriter& writeUnsigned(uint64_t value);
    CCBWriter& writeSigned(int64_t value);
    CCBWriter& writeByte(uint8_t value);
    CCBWriter& writeBool(bool value);
    // The shortest encoding: the four constants, a whole number, or the whole float.
    CCBWriter& writeFloat(float value);
    CCBWriter& writeFullFloat(float value);
    // Throws std::length_error for a text over 65535 bytes.
    CCBWriter& writeUTF8(const std::string& text);
    CCBWriter& writeCachedString(const std::string& text);
    CCBWriter& writeBytes(const std::vector<uint8_t>& bytes);

    CCBWriter& writeSequences(const std::vector<CCBSequenceSpec>& sequences, int autoPlayId);
    CCBWriter& writeNode(const CCBNodeSpec& node);

    bool controlled() const { return m_controlled; }
    // Header, string cache, then the body written so far.
    std::vector<uint8_t> document() const;

    // A fresh writer's bytes for one primitive, for tests of the encodings.
    static std::vector<uint8_t> unsignedBytes(uint64_t value);
    static std::vector<uint8_t> signedBytes(int64_t value);

private:
    static void appendPacked(std::vector<uint8_t>& out, uint64_t v);
    static void appendString(std::vector<uint8_t>& out, const std::string& text);
    void writeProperty(const CCBPropertySpec& property);

    bool m_controlled;
    unsigned m_version;
    std::vector<std::string> m_strings;
    std::map<std::string, size_t> m_stringIndex;
    std::vector<uint8_t> m_body;
};

// Property and keyframe values, by type.
namespace ccbvalue {
CCBValueWriter position(float x, float y, int positionType);
CCBValueWriter size(float width, float height, int sizeType);
CCBValueWriter point(float x, float y);
CCBValueWriter scaleLock(float x, float y, int scaleType);
CCBValueWriter floatValue(float value);
CCBValueWriter floatScale(float value, int scaleType);
CCBValueWriter floatPair(float a, float b);
CCBValueWriter integer(int value);
CCBValueWriter check(bool value);
CCBValueWriter byte(uint8_t value);
CCBValueWriter color3(uint8_t r, uint8_t g, uint8_t b);
CCBValueWriter color4FVar(const float (&colour)[4], const float (&variance)[4]);
CCBValueWriter flip(bool x, bool y);
CCBValueWriter blendFunc(unsigned source, unsigned destination);
CCBValueWriter cachedString(const std::string& text);
CCBValueWriter cachedStrings(const std::string& first, const std::string& second);
CCBValueWriter block(const std::string& selector, int targetType);
CCBValueWriter blockCCControl(const std::string& selector, int targetType, unsigned controlEvents);
}

}

#endif
