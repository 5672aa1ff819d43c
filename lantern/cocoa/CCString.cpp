/*
 * Implements reference-counted text over a std::string. Constructors and factories fill it from C
 * strings, printf formats, raw bytes or resource files, and the accessors convert it with atoi and
 * atof. The create functions return autoreleased objects, while copyWithZone returns a new one
 * that the caller owns. Formatting goes through a heap work buffer of kMaxFormatLength bytes.
 */
#include "cocoa/CCString.h"

#include "cocoa/CCDataVisitor.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

NS_CC_BEGIN

CCString::CCString()
{
}

CCString::CCString(const char* str)
    : m_sString(str ? str : "")
{
}

CCString::CCString(const std::string& str)
    : m_sString(str)
{
}

bool CCString::initWithFormatAndValist(const char* format, va_list ap)
{
    if (!format)
    {
        CCLog("CCString::initWithFormatAndValist: null format");
        return false;
    }
    // The 100 KB buffer lives on the heap rather than the stack, and unique_ptr frees it on every
    // return path.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kMaxFormatLength]);
    if (!buffer)
    {
        CCLog("CCString::initWithFormatAndValist: can not allocate %u bytes", kMaxFormatLength);
        return false;
    }
    vsnprintf(buffer.get(), kMaxFormatLength, format, ap);
    m_sString = buffer.get();
    return true;
}

int CCString::intValue() const
{
    if (m_sString.empty())
    {
        return 0;
    }
    return atoi(m_sString.c_str());
}

unsigned int CCString::uintValue() const
{
    // Negative text wraps around, so "-1" gives 4294967295 with a 32-bit unsigned int.
    return static_cast<unsigned int>(intValue());
}

float CCString::floatValue() const
{
    // Parsed at double precision, then narrowed to float.
    return static_cast<float>(doubleValue());
}

double CCString::doubleValue() const
{
    if (m_sString.empty())
    {
        return 0.0;
    }
    return atof(m_sString.c_str());
}

bool CCString::boolValue() const
{
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

const char* CCString::getCString() const
{
    return m_sString.c_str();
}

unsigned int CCString::length() const
{
    return static_cast<unsigned int>(m_sString.length());
}

int CCString::compare(const char* str) const
{
    return strcmp(m_sString.c_str(), str ? str : "");
}

CCObject* CCString::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    return new CCString(m_sString);
}

bool CCString::isEqual(const CCObject* pObject)
{
    const CCString* pStr = dynamic_cast<const CCString*>(pObject);
    // Any non-string object, and null, compares unequal, because dynamic_cast yields null for
    // both.
    return pStr && m_sString == pStr->m_sString;
}

void CCString::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

CCString* CCString::create(const std::string& str)
{
    CCString* pRet = new CCString(str);
    pRet->autorelease();
    return pRet;
}

CCString* CCString::createWithFormat(const char* format, ...)
{
    // Starts from an empty autoreleased string, so a null format or a failed buffer allocation
    // still returns an empty object rather than null.
    CCString* pRet = create("");
    va_list ap;
    va_start(ap, format);
    pRet->initWithFormatAndValist(format, ap);
    va_end(ap);
    return pRet;
}

CCString* CCString::createWithData(const unsigned char* pData, unsigned long nLen)
{
    if (!pData)
    {
        return nullptr;
    }
    // Same text as copying into a zero-terminated buffer of nLen + 1 bytes, without
    // that allocation (or its overflow for a huge nLen).
    const char* pText = reinterpret_cast<const char*>(pData);
    return create(std::string(pText, strnlen(pText, nLen)));
}

CCString* CCString::createWithContentsOfFile(const char* pszFileName)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(
        CCFileUtils::sharedFileUtils()->getFileData(pszFileName, "rb", &size, true));
    // The unique_ptr releases the file data when this returns, after createWithData has copied the
    // text out.
    return data ? createWithData(data.get(), size) : nullptr;
}

NS_CC_END
