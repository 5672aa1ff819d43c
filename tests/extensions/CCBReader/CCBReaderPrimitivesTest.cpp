// The .ccbi primitives: the writer's encodings against the format's examples, and the
// reader's decoding of every primitive through a loader that reads them itself.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "LayoutTestSupport.h"
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCNodeLoader.h"
#include "support/LogLines.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace lantern_test {
namespace {

// Reads, in place of the property counts, whatever its script says and keeps the values.
class ProbeLoader : public CCNodeLoader
{
public:
    // Each kind maps to one reader call in parseProperties; numbers and strings are kept in
    // separate vectors.
    enum Kind { kUnsigned, kSigned, kFloat, kUTF8, kByte, kBool };
    std::vector<Kind> script;
    std::vector<double> numbers;
    std::vector<std::string> texts;

    // Ignores the node and the parent and runs the reader calls in script order. Every numeric
    // result is stored as a double, so integers, bytes, bools and floats can be compared in one
    // vector.
    void parseProperties(CCNode*, CCNode*, CCBReader* reader) override
    {
        for (Kind kind : script)
        {
            switch (kind)
            {
            case kUnsigned: numbers.push_back(reader->readInt(false)); break;
            case kSigned: numbers.push_back(reader->readInt(true)); break;
            case kFloat: numbers.push_back(reader->readFloat()); break;
            case kByte: numbers.push_back(reader->readByte()); break;
            case kBool: numbers.push_back(reader->readBool()); break;
            case kUTF8: texts.push_back(reader->readUTF8()); break;
            }
        }
    }
};

class PrimitivesTest : public LayoutTest
{
protected:
    // A "Probe" record whose property part is the given bytes, then no children.
    CCNode* readProbe(const std::vector<uint8_t>& propertyBytes)
    {
        CCBWriter writer;
        writer.writeSequences({}, -1);
        writer.writeCachedString("Probe").writeUnsigned(0).writeUnsigned(0);
        writer.writeBytes(propertyBytes).writeUnsigned(0);
        CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
        library->registerCCNodeLoader("Probe", m_probe);
        return read(writer.document(), nullptr, library);
    }

    void SetUp() override
    {
        LayoutTest::SetUp();
        // A new probe for each test, so script and results never carry over from one test to the
        // next.
        m_probe = new ProbeLoader();
        m_probe->autorelease();
    }

    ProbeLoader* m_probe = nullptr;
};

TEST(CCBWriterTest, IntegersHaveTheDocumentedBytes)
{
    struct Case
    {
        bool isSigned;
        int64_t value;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {false, 0, {0x01}}, {false, 1, {0x02}}, {false, 2, {0x06}}, {false, 3, {0x04}}, {false, 5, {0x0C}},
        {true, 0, {0x01}},  {true, -1, {0x02}}, {true, 1, {0x06}},  {true, -2, {0x04}}, {true, 2, {0x14}},
    };
    // SCOPED_TRACE tags a failing case with its value, because several cases share the same value
    // but differ in signedness.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.bytes, c.isSigned ? CCBWriter::signedBytes(c.value) : CCBWriter::unsignedBytes(c.value));
    }
}

// The length field has 16 bits: a longer text would make a document that lies about itself.
TEST(CCBWriterTest, StringsFitTheirLengthField)
{
    CCBWriter writer;
    // 65535 bytes is the longest text that fits, for both plain and cached strings.
    EXPECT_NO_THROW(writer.writeUTF8(std::string(65535, 'a')).writeCachedString(std::string(65535, 'b')));
    EXPECT_NO_THROW(writer.document());
    // A plain string fails at once when written. An over-long cached string fails only when
    // document() assembles the string cache.
    EXPECT_THROW(writer.writeUTF8(std::string(65536, 'a')), std::length_error);
    writer.writeCachedString(std::string(65536, 'b'));
    EXPECT_THROW(writer.document(), std::length_error);
}

TEST_F(PrimitivesTest, IntegersAndFloatsRoundTrip)
{
    const std::vector<int64_t> unsignedValues = {0, 1, 2, 3, 5, 127, 128, 255, 256, 65535, 1 << 20,
                                                 std::numeric_limits<int>::max()};
    const std::vector<int64_t> signedValues = {0, -1, 1, -2, 2, -1000, 1000, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()};
    const std::vector<float> floats = {0.0f, 1.0f, -1.0f, 0.5f, 42.0f, -7.0f, 0.25f, 3.5e20f, -0.0f};
    CCBWriter body;
    // Each write is paired with a script entry, so the probe reads back the same sequence of kinds
    // that was written.
    for (int64_t v : unsignedValues)
    {
        body.writeUnsigned(uint64_t(v));
        m_probe->script.push_back(ProbeLoader::kUnsigned);
    }
    for (int64_t v : signedValues)
    {
        body.writeSigned(v);
        m_probe->script.push_back(ProbeLoader::kSigned);
    }
    for (float f : floats)
    {
        body.writeFloat(f);
        m_probe->script.push_back(ProbeLoader::kFloat);
    }
    std::vector<uint8_t> bytes = body.document();
    // Only the body: drop the header and the empty string cache the writer put first.
    bytes.erase(bytes.begin(), bytes.begin() + 7);
    ASSERT_NE(nullptr, readProbe(bytes));

    // The expected vector follows the write order. Because == treats -0.0 and 0.0 as equal, the
    // sign of zero is not checked.
    std::vector<double> expected(unsignedValues.begin(), unsignedValues.end());
    expected.insert(expected.end(), signedValues.begin(), signedValues.end());
    expected.insert(expected.end(), floats.begin(), floats.end());
    EXPECT_EQ(expected, m_probe->numbers);
}

TEST_F(PrimitivesTest, FloatAndStringBytesReadAsTheFormatSays)
{
    // The last entry reads a single byte after the strings, which shows how far the string reads
    // moved the position.
    m_probe->script = {ProbeLoader::kFloat, ProbeLoader::kFloat, ProbeLoader::kFloat, ProbeLoader::kUTF8,
                       ProbeLoader::kUTF8, ProbeLoader::kByte};
    const std::vector<uint8_t> bytes = {0x04, 0x06,                    // integer 1
                                        0x03,                          // 0.5
                                        0x05, 0x00, 0x00, 0x80, 0x3F,  // 1.0 whole
                                        0x00, 0x00,                    // ""
                                        0x00, 0x04, 'a', 0x00, 'b', 'c', // "a", all four bytes passed
                                        0x7e};
    ASSERT_NE(nullptr, readProbe(bytes));
    // The final 0x7e proves the reader moved past all four bytes of the second string, even though
    // the text stops at the zero byte.
    EXPECT_EQ((std::vector<double>{1.0, 0.5, 1.0, 0x7e}), m_probe->numbers);
    EXPECT_EQ((std::vector<std::string>{"", "a"}), m_probe->texts);
}

TEST_F(PrimitivesTest, AnIntegerEndingMidByteLeavesTheRestOfTheByte)
{
    m_probe->script = {ProbeLoader::kUnsigned, ProbeLoader::kByte};
    // 0 is the single bit 1; the other seven bits of the byte are not read.
    ASSERT_NE(nullptr, readProbe({0xFF, 0x33}));
    EXPECT_EQ((std::vector<double>{0, 0x33}), m_probe->numbers);
}

TEST_F(PrimitivesTest, BrokenPrimitivesEndTheReadWithNull)
{
    struct Case
    {
        const char* what;
        ProbeLoader::Kind kind;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"33 leading zero bits", ProbeLoader::kUnsigned, {0, 0, 0, 0, 0x02, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"an integer beyond int", ProbeLoader::kUnsigned, {0, 0, 0, 0, 0x01, 0xff, 0xff, 0xff, 0xff}},
        {"a cut integer", ProbeLoader::kUnsigned, {0x00}},
        {"a cut whole float", ProbeLoader::kFloat, {0x05, 0x00, 0x00}},
        {"a string longer than the data", ProbeLoader::kUTF8, {0x00, 0x09, 'a'}},
        {"a cut string length", ProbeLoader::kUTF8, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case runs alone with a one-step script, so the failure comes only from that
        // primitive's bytes.
        m_probe->script = {c.kind};
        // A new log capture for each case keeps one case's lines from satisfying another case's
        // check.
        LogLines log;
        EXPECT_EQ(nullptr, readProbe(c.bytes));
        EXPECT_TRUE(anyLineHas(log.lines(), "CCBReader: "));
    }
}

TEST_F(LayoutTest, TheSmallestDocumentIsOnePlainNodeHoldingItsManager)
{
    const std::vector<uint8_t> bytes = {0x69, 0x62, 0x63, 0x63, 0x0C, 0x00, 0x02, 0x00, 0x06, 0x43, 0x43, 0x4E,
                                        0x6F, 0x64, 0x65, 0x01, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    CCBNodeSpec root{"CCNode"};
    // Checks the writer's encoding of a bare CCNode against the literal bytes, then reads the same
    // bytes back.
    EXPECT_EQ(bytes, documentOf(root));

    CCNode* node = read(bytes);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(0u, node->getChildrenCount());
    // The root node carries the animation manager as its user object, and that manager is the same
    // one the reader holds, with a back pointer to the root.
    CCBAnimationManager* manager = dynamic_cast<CCBAnimationManager*>(node->getUserObject());
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(lastReader()->getAnimationManager(), manager);
    EXPECT_EQ(node, manager->getRootNode());
    // With no sequences written, the auto-play id is -1 and the sequence list is empty.
    EXPECT_EQ(-1, manager->getAutoPlaySequenceId());
    EXPECT_EQ(0u, manager->getSequences()->count());
}

TEST_F(LayoutTest, HeadersThatAreNotVersionFiveGiveNull)
{
    std::vector<uint8_t> wrongMagic = documentOf(CCBNodeSpec{"CCNode"});
    wrongMagic[0] = 'x';
    // Builds a document that is well formed apart from its version, so only the version check can
    // reject it.
    CCBWriter version4(false, 4);
    version4.writeSequences({}, -1).writeNode(CCBNodeSpec{"CCNode"});

    LogLines log;
    EXPECT_EQ(nullptr, read({}));
    EXPECT_EQ(nullptr, read({0x69, 0x62, 0x63}));
    EXPECT_EQ(nullptr, read(wrongMagic));
    EXPECT_EQ(nullptr, read(version4.document()));
    // Only the version mismatch writes a line; empty input, a cut header and a wrong magic give
    // null without logging.
    EXPECT_EQ((std::vector<std::string>{
                  "Lantern: WARNING! Incompatible ccbi file version (file: 4 reader: 5)"}),
              log.lines());
}

TEST(CCBReaderPathsTest, PathHelpers)
{
    EXPECT_EQ("button", CCBReader::lastPathComponent("ui/button"));
    EXPECT_EQ("button", CCBReader::lastPathComponent("button"));
    // Cuts at the last dot, even when that dot is in a directory name, so "ui.v2/button" loses its
    // final component.
    EXPECT_EQ("ui", CCBReader::deletePathExtension("ui.v2/button"));
    EXPECT_EQ("ui/button", CCBReader::deletePathExtension("ui/button.ccbi"));
    EXPECT_EQ("button", CCBReader::deletePathExtension("button"));
    EXPECT_TRUE(CCBReader::endsWith("a.ccbi", ".ccbi"));
    // A string equal to the suffix counts as ending with it, while a string shorter than the
    // suffix does not.
    EXPECT_TRUE(CCBReader::endsWith(".ccbi", ".ccbi"));
    EXPECT_FALSE(CCBReader::endsWith("ccbi", ".ccbi"));
}

}
}
