#ifndef LANTERN_CCSTRING_H
#define LANTERN_CCSTRING_H

// Reference-counted text that lives in the engine's containers and reaches scripts,
// with the C library's number conversions and printf-style formatting.

#include <cstdarg>
#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCString : public CCObject
{
public:
    // Size of the formatting work buffer; longer results are cut to one byte less.
    static const unsigned int kMaxFormatLength = 100 * 1024;

    CCString();
    // A null text is taken as empty.
    explicit CCString(const char* str);
    explicit CCString(const std::string& str);
    // Copying would duplicate the object's id and reference count: use copy().
    CCString(const CCString&) = delete;
    CCString& operator=(const CCString&) = delete;

    // Replaces the text with the formatted one; false (text unchanged) when the
    // work buffer cannot be allocated or the format is null.
    bool initWithFormatAndValist(const char* format, va_list ap);

    // atoi/atof rules: leading white space skipped, 0 when nothing is a number.
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False only for "", "0" and "false" (exactly; "False" is true).
    bool boolValue() const;

    const char* getCString() const;
    unsigned int length() const;
    // strcmp with the argument; a null argument compares as the empty text.
    int compare(const char* str) const;

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isEqual(const CCObject* pObject) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

    static CCString* create(const std::string& str);
    static CCString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The text ends at the first zero byte of the data or after nLen bytes; null for null data.
    static CCString* createWithData(const unsigned char* pData, unsigned long nLen);
    // The text of a resource file (descrambled while descrambling is on); null when the
    // file can not be read.
    static CCString* createWithContentsOfFile(const char* pszFileName);

private:
    std::string m_sString;
};

NS_CC_END

#endif
