/*
 * Checks the text CCPrettyPrinter builds when a value accepts it as a visitor. Arrays list
 * elements with zero-padded indexes, dictionaries with their keys and sets with no keys. Scalars
 * print as plain text, and nested containers sit one tab deeper. printed runs one visit from a
 * given indent and returns the collected string.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCPrettyPrinter.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"

using namespace lantern;

namespace {

std::string printed(CCObject* value, int indentLevel = 0)
{
    CCPrettyPrinter printer(indentLevel);
    value->acceptVisitor(printer);
    return printer.getResult();
}

TEST(CCPrettyPrinterTest, PrintsAnArrayWithTwoDigitIndexes)
{
    CCArray* arr = CCArray::create(CCInteger::create(5), CCString::create("a"), nullptr);

    // A container opens with a newline and its tag at the current indent, then puts each element
    // on its own line one tab deeper. Arrays and dictionaries close with no trailing newline.
    EXPECT_EQ("\n<array>\n\t00: 5\n\t01: a\n</array>", printed(arr));
}

TEST(CCPrettyPrinterTest, PrintsADictionaryWithKeys)
{
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCBool::create(true), "k");

    EXPECT_EQ("\n<dict>\n\tk: true\n</dict>", printed(dict));
}

TEST(CCPrettyPrinterTest, PrintsEachScalarKind)
{
    CCFloat* aFloat = new CCFloat(1.5f);
    CCObject* plain = new CCObject();
    char address[32];
    // A plain object has no value to print and appears as its address, formatted here the same way
    // with %p.
    snprintf(address, sizeof(address), "%p", static_cast<void*>(plain));
    const struct
    {
        CCObject* value;
        std::string text;
    } cases[] = {
        {CCBool::create(false), "false"},
        {CCInteger::create(-3), "-3"},
        {aFloat, "1.500000"},
        {CCDouble::create(2.25), "2.250000"},
        {CCString::create("hi there"), "hi there"},
        {plain, address},
    };
    for (const auto& c : cases)
    {
        // A starting level of 2 adds no tabs to a scalar; only container lines are indented.
        EXPECT_EQ(c.text, printed(c.value, 2));
    }
    aFloat->release();
    plain->release();
}

TEST(CCPrettyPrinterTest, SetClosesWithALineBreakAndHasNoKeys)
{
    CCSet* set = new CCSet();
    set->addObject(CCInteger::create(1));

    // Unlike arrays and dictionaries, a set's closing tag is followed by a newline.
    EXPECT_EQ("\n<set>\n\t1\n</set>\n", printed(set));
    set->release();
}

TEST(CCPrettyPrinterTest, NestedContainerStartsOnANewLineOneLevelDeeper)
{
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCArray::createWithObject(CCInteger::create(1)), "a");
    // The integer key 7 prints nothing before the colon, giving ": x". The nested array's tag
    // starts on the line after "a: ".
    dict->setObject(CCString::create("x"), 7);

    EXPECT_EQ("\n<dict>\n\ta: \n\t<array>\n\t\t00: 1\n\t</array>\n\t: x\n</dict>", printed(dict));
}

TEST(CCPrettyPrinterTest, StartsAtTheGivenIndentLevel)
{
    CCArray* arr = CCArray::createWithObject(CCInteger::create(4));
    CCPrettyPrinter printer(0);
    // setIndentLevel replaces the constructor's level, and clear empties the collected text.
    printer.setIndentLevel(1);

    arr->acceptVisitor(printer);

    EXPECT_EQ("\n\t<array>\n\t\t00: 4\n\t</array>", printer.getResult());
    printer.clear();
    EXPECT_EQ("", printer.getResult());
}

TEST(CCPrettyPrinterTest, IndexesPastNinetyNineKeepAllTheirDigits)
{
    CCArray* arr = CCArray::create();
    for (int i = 0; i < 101; ++i)
    {
        arr->addObject(CCInteger::create(i));
    }

    const std::string text = printed(arr);

    // Indexes are padded to at least two digits but never cut, so 100 prints in full.
    EXPECT_NE(std::string::npos, text.find("\n\t99: 99\n\t100: 100\n</array>"));
}

TEST(CCPrettyPrinterTest, DeepNestingAndLongKeysArePrintedWhole)
{
    // Past the depth (about 45) where an element prefix outgrows a 50-byte buffer.
    const int kDepth = 60;
    const std::string longKey(256, 'k');
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("leaf"), longKey);
    CCObject* value = dict;
    for (int i = 0; i < kDepth; ++i)
    {
        value = CCArray::createWithObject(value);
    }

    const std::string text = printed(value);

    // The dictionary's key line sits one tab below the innermost array's elements.
    const std::string keyLine = std::string(kDepth + 1, '\t') + longKey + ": leaf";
    EXPECT_NE(std::string::npos, text.find(keyLine));
    EXPECT_NE(std::string::npos, text.find(std::string(kDepth, '\t') + "00: \n"));
}

}
