/*
 * Checks CCSAXParser by recording every callback as a line and comparing the lists with the
 * expected ones, using a tile-map style document. Parsing from memory must honour the given length
 * and work without a delegate. It must also refuse malformed, empty or null input without sending
 * a single callback. The file fixture writes documents into bundle folders and parses them by
 * relative path, including a scrambled file read back with the descramble switch on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FileTestFolders.h"
#include "platform/CCSAXParser.h"

using namespace lantern;

namespace {

// Installs itself on the parser and records every event as a line: "start name a=1 b=2",
// "end name", "text [..]".
class RecordingDelegator : public CCSAXDelegator
{
public:
    // Registers itself in the constructor, so the parser must already exist; the file fixture
    // declares parser before delegator for that reason.
    explicit RecordingDelegator(CCSAXParser* parser) : m_parser(parser) { parser->setDelegator(this); }

    void startElement(void* ctx, const char* name, const char** atts) override
    {
        // Every callback must receive the parser itself as its context.
        EXPECT_EQ(m_parser, ctx);
        std::string line = std::string("start ") + name;
        // Attributes arrive as a null-terminated array of name and value pairs, so an element
        // without any, like empty, yields just its name.
        for (const char** att = atts; *att; att += 2)
        {
            line += std::string(" ") + att[0] + "=" + att[1];
        }
        events.push_back(line);
    }

    void endElement(void* ctx, const char* name) override
    {
        EXPECT_EQ(m_parser, ctx);
        events.push_back(std::string("end ") + name);
    }

    void textHandler(void* ctx, const char* s, int len) override
    {
        EXPECT_EQ(m_parser, ctx);
        // The text is not terminated, so exactly len bytes are taken.
        events.push_back("text [" + std::string(s, len) + "]");
    }

    std::vector<std::string> events;

private:
    CCSAXParser* m_parser;
};

// Holds a declaration, a comment, entities and runs of white space only. kMapEvents shows that
// only the elements and the data text produce callbacks, with &amp; and &lt; decoded.
const char* const kMap =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- a tile map -->\n"
    "<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\">"
    "<tileset firstgid=\"1\" name=\"a &amp; b\"><image source=\"t.png\"/></tileset>\n"
    " <layer name=\"l\"><data encoding=\"base64\">\n   AAAA&lt;\n  </data></layer>"
    "<empty></empty>"
    "</map>";

const std::vector<std::string> kMapEvents = {
    "start map version=1.0 orientation=orthogonal width=2",
    "start tileset firstgid=1 name=a & b",
    "start image source=t.png",
    "end image",
    "end tileset",
    // tinyxml2 keeps white space inside text but drops a run of it alone between elements.
    "start layer name=l",
    "start data encoding=base64",
    "text [\n   AAAA<\n  ]",
    "end data",
    "end layer",
    "start empty",
    "end empty",
    "end map",
};

class CCSAXParserFiles : public lantern_test::FileTestFolders
{
protected:
    CCSAXParser parser;
    RecordingDelegator delegator{&parser};

    void SetUp() override
    {
        lantern_test::FileTestFolders::SetUp();
        ASSERT_TRUE(parser.init("UTF-8"));
    }
};

TEST(CCSAXParser, EventsArriveInDocumentOrder)
{
    CCSAXParser parser;
    RecordingDelegator delegator(&parser);
    EXPECT_TRUE(parser.parse(kMap, static_cast<unsigned int>(strlen(kMap))));
    EXPECT_EQ(kMapEvents, delegator.events);
}

TEST(CCSAXParser, ParsesExactlyTheGivenLength)
{
    const std::string xml = "<a x=\"1\">t</a>";
    // Garbage right after the given bytes must not be read.
    const std::string withTail = xml + "<<<garbage";
    // A buffer with no terminator, so any read past xml.size() leaves the array.
    std::unique_ptr<char[]> exact(new char[xml.size()]);
    memcpy(exact.get(), xml.data(), xml.size());
    CCSAXParser parser;
    RecordingDelegator delegator(&parser);
    EXPECT_TRUE(parser.parse(exact.get(), static_cast<unsigned int>(xml.size())));
    // The same length over a longer string, so the tail must stay unparsed.
    EXPECT_TRUE(parser.parse(withTail.data(), static_cast<unsigned int>(xml.size())));
    const std::vector<std::string> once = {"start a x=1", "text [t]", "end a"};
    // One delegator serves both parses, so the events appear twice.
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(twice, delegator.events);
}

TEST(CCSAXParser, MalformedXmlReturnsFalseWithoutEvents)
{
    // Covers mismatched, unclosed and wrongly closed elements, an unquoted value, bare text and a
    // repeated attribute.
    const char* const documents[] = {
        "<a><b></a>",
        "<a>",
        "<a x=1/>",
        "text only",
        "<a></b>",
        "<a b=\"1\" b=\"2\"/>",
    };
    for (const char* doc : documents)
    {
        SCOPED_TRACE(doc);
        CCSAXParser parser;
        RecordingDelegator delegator(&parser);
        EXPECT_FALSE(parser.parse(doc, static_cast<unsigned int>(strlen(doc))));
        // The test allows no partial events, so callbacks may only follow a fully accepted
        // document.
        EXPECT_TRUE(delegator.events.empty());
    }
}

TEST(CCSAXParser, EmptyOrNullDataReturnsFalse)
{
    CCSAXParser parser;
    EXPECT_FALSE(parser.parse("", 0));
    EXPECT_FALSE(parser.parse(nullptr, 10));
    // The cast selects the file-name overload, which must refuse null as well.
    EXPECT_FALSE(parser.parse(static_cast<const char*>(nullptr)));
}

TEST(CCSAXParser, ParsesWithoutADelegate)
{
    CCSAXParser parser;
    // With no delegate set, the parse still succeeds.
    EXPECT_TRUE(parser.parse(kMap, static_cast<unsigned int>(strlen(kMap))));
}

TEST_F(CCSAXParserFiles, ParsesAFileFoundThroughTheSearchPaths)
{
    writeBundleFile("maps/level.tmx", kMap);
    EXPECT_TRUE(parser.parse("maps/level.tmx"));
    EXPECT_EQ(kMapEvents, delegator.events);
}

TEST_F(CCSAXParserFiles, MissingOrEmptyFileReturnsFalseWithoutEvents)
{
    writeBundleFile("maps/empty.tmx", "");
    // Empty and missing files fail alike and send no callbacks.
    EXPECT_FALSE(parser.parse("maps/empty.tmx"));
    EXPECT_FALSE(parser.parse("maps/missing.tmx"));
    EXPECT_TRUE(delegator.events.empty());
}

TEST_F(CCSAXParserFiles, ScrambledFileIsDescrambledWhenTheSwitchIsOn)
{
    const std::string path = writeBundleFile("maps/level.tmx", kMap);
    // The switch stays on for this scope, so the scrambled file must parse into the same events as
    // the plain document.
    lantern_test::ScopedDescrambleSwitch on(true);
    lantern_test::scrambleFile(path);
    EXPECT_TRUE(parser.parse("maps/level.tmx"));
    EXPECT_EQ(kMapEvents, delegator.events);
}

}
