/*
 * Renders a value tree as text by visiting each node. Scalars are appended through printf formats.
 * Arrays, dictionaries and sets open a tagged block, raise the indent by one tab, and print each
 * member with a fresh printer at that level. They then lower the indent and close the block. Every
 * member after the first starts on a new line, prefixed by the indent plus a two-digit index for
 * arrays or its key for dictionaries. Output accumulates in m_sResult until clear().
 */
#include "cocoa/CCPrettyPrinter.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"

#include <cstdio>

NS_CC_BEGIN

namespace {

// Fits any "%p", "%d", "%f" or "%lf" result ("%f" of the largest double is 316 characters).
const size_t kScalarBufferSize = 400;

template <typename T>
std::string formatScalar(const char* format, T value)
{
    char buffer[kScalarBufferSize];
    snprintf(buffer, sizeof(buffer), format, value);
    // snprintf always zero-terminates inside the buffer, so the copy stops there.
    return buffer;
}

// A two-digit index ("00: "); built as a string so deep indents never overflow a buffer.
std::string arrayPrefix(const std::string& indent, unsigned int index)
{
    char digits[16];
    // Indexes of 100 and above print in full, as "123: "; 16 bytes hold any unsigned value plus
    // the suffix.
    snprintf(digits, sizeof(digits), "%02u: ", index);
    return indent + digits;
}

}

CCPrettyPrinter::CCPrettyPrinter(int indentLevel)
{
    setIndentLevel(indentLevel);
}

void CCPrettyPrinter::clear()
{
    m_sResult.clear();
}

std::string CCPrettyPrinter::getResult()
{
    return m_sResult;
}

void CCPrettyPrinter::setIndentLevel(int indentLevel)
{
    m_nIndentLevel = indentLevel;
    // A negative level gives an empty indent but is still stored, so a later raise counts up from
    // it.
    m_sIndentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0, '\t');
}

void CCPrettyPrinter::visitObject(const CCObject* p)
{
    m_sResult += formatScalar("%p", static_cast<const void*>(p));
}

void CCPrettyPrinter::visit(const CCBool* p)
{
    m_sResult += p->getValue() ? "true" : "false";
}

void CCPrettyPrinter::visit(const CCInteger* p)
{
    m_sResult += formatScalar("%d", p->getValue());
}

void CCPrettyPrinter::visit(const CCFloat* p)
{
    m_sResult += formatScalar("%f", static_cast<double>(p->getValue()));
}

void CCPrettyPrinter::visit(const CCDouble* p)
{
    m_sResult += formatScalar("%lf", p->getValue());
}

void CCPrettyPrinter::visit(const CCString* p)
{
    m_sResult += p->getCString();
}

void CCPrettyPrinter::openBlock(const char* tag)
{
    m_sResult += "\n";
    m_sResult += m_sIndentStr;
    m_sResult += tag;
    // The tag's trailing line break plus the raised indent puts each member on its own line, one
    // tab deeper.
    setIndentLevel(m_nIndentLevel + 1);
}

void CCPrettyPrinter::closeBlock(const char* tag)
{
    setIndentLevel(m_nIndentLevel - 1);
    m_sResult += "\n";
    m_sResult += m_sIndentStr;
    m_sResult += tag;
}

void CCPrettyPrinter::appendMember(bool isFirst, const std::string& prefix, CCObject* pObject)
{
    if (!isFirst)
    {
        m_sResult += "\n";
    }
    m_sResult += prefix;
    // The nested printer starts empty at the raised level, so a container inside a member indents
    // one tab further again.
    CCPrettyPrinter memberPrinter(m_nIndentLevel);
    pObject->acceptVisitor(memberPrinter);
    // Read directly rather than through getResult(): deep trees would copy each level twice.
    m_sResult += memberPrinter.m_sResult;
}

// Example: an array holding the integer 5 at level 0 yields "\n<array>\n\t00: 5\n</array>".
void CCPrettyPrinter::visit(const CCArray* p)
{
    openBlock("<array>\n");
    unsigned int index = 0;
    CCObject* pObject = nullptr;
    CCARRAY_FOREACH(p, pObject)
    {
        appendMember(index == 0, arrayPrefix(m_sIndentStr, index), pObject);
        ++index;
    }
    closeBlock("</array>");
}

void CCPrettyPrinter::visit(const CCDictionary* p)
{
    openBlock("<dict>\n");
    bool first = true;
    CCDictElement* pElement = nullptr;
    CCDICT_FOREACH(p, pElement)
    {
        appendMember(first, m_sIndentStr + pElement->getStrKey() + ": ", pElement->getObject());
        first = false;
    }
    closeBlock("</dict>");
}

void CCPrettyPrinter::visit(const CCSet* p)
{
    openBlock("<set>\n");
    bool first = true;
    // Members come in the set's address order, so their printed order follows object addresses,
    // not insertion.
    for (CCObject* pObject : *p)
    {
        appendMember(first, m_sIndentStr, pObject);
        first = false;
    }
    // Unlike the other two, the closing tag of a set ends with a line break.
    closeBlock("</set>\n");
}

NS_CC_END
