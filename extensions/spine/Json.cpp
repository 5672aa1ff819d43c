/*
 * Parses JSON text by recursive descent into a tree of calloc'd Json nodes linked by child, next
 * and prev, and reads the tree by position or by case-blind name. parseValue dispatches on the
 * first byte to the number, string, array and object parsers. Containers recurse through parseList
 * with a depth count, and each parser returns the position after what it consumed, or null on
 * failure. fail records the error position in a thread-local that Json_create resets and logs, and
 * Json_dispose then frees the partly built tree whole.
 */
#include "spine/Json.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/CCCommon.h"

NS_CC_EXT_BEGIN

namespace {

// Where the last syntax error of this thread's parse lies; parses on other threads keep theirs.
thread_local const char* t_errorPosition = nullptr;

// Exponent digits past this add nothing a float can hold, and would overflow an int.
const int kMaxExponent = 100000;

const unsigned char kFirstByteOfLength[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

const char* parseValue(Json* item, const char* value, int depth);

Json* newItem()
{
    // calloc zeroes the node, so it starts with no links, no strings and type 0.
    return static_cast<Json*>(std::calloc(1, sizeof(Json)));
}

const char* fail(const char* position)
{
    t_errorPosition = position;
    return nullptr;
}

const char* skip(const char* in)
{
    // Every byte up to 32 counts as whitespace, control characters included; a null position stays
    // null.
    while (in && *in && static_cast<unsigned char>(*in) <= 32)
    {
        ++in;
    }
    return in;
}

bool startsWith(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
    {
        if (*text != *prefix)
        {
            return false;
        }
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads up to four hex digits after a "\u" and answers how many there were: fewer when
// another byte or the text's end comes first. Only digits are taken, so a quote right
// after "\u" still ends the string, as the pass that sized the output buffer saw it.
int readHex4(const char* digits, unsigned int* code)
{
    *code = 0;
    int span = 0;
    for (; span < 4; ++span)
    {
        const int digit = hexValue(digits[span]);
        if (digit < 0)
        {
            break;
        }
        *code = *code * 16 + static_cast<unsigned int>(digit);
    }
    return span;
}

// NaN gives 0 and values beyond the int range clamp to its ends, so no out-of-range float-to-int
// conversion is made.
int saturatedInt(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

const char* parseNumber(Json* item, const char* num)
{
    float n = 0;
    float sign = 1;
    int scale = 0;
    int exponent = 0;
    int exponentSign = 1;
    if (*num == '-')
    {
        sign = -1;
        ++num;
    }
    if (*num == '0')
    {
        ++num;
    }
    if (*num >= '1' && *num <= '9')
    {
        do
        {
            // Integer and fraction digits alike go into one float mantissa; scale counts the
            // fraction digits as a negative power of ten.
            n = n * 10.0f + static_cast<float>(*num++ - '0');
        } while (*num >= '0' && *num <= '9');
    }
    if (*num == '.' && num[1] >= '0' && num[1] <= '9')
    {
        ++num;
        do
        {
            n = n * 10.0f + static_cast<float>(*num++ - '0');
            if (scale > -kMaxExponent)
            {
                --scale;
            }
        } while (*num >= '0' && *num <= '9');
    }
    if (*num == 'e' || *num == 'E')
    {
        ++num;
        if (*num == '+')
        {
            ++num;
        }
        else if (*num == '-')
        {
            exponentSign = -1;
            ++num;
        }
        while (*num >= '0' && *num <= '9')
        {
            if (exponent < kMaxExponent)
            {
                exponent = exponent * 10 + (*num - '0');
            }
            ++num;
        }
    }
    // For "-12.5e2", n is 125, scale is -1 and exponent is 2, so the value is -1 * 125 * 10^1 =
    // -1250. The caps keep the power within plus or minus 200000, well inside int.
    const double value = sign * n * std::pow(10.0, scale + exponent * exponentSign);
    item->valueFloat = static_cast<float>(value);
    item->valueInt = saturatedInt(value);
    item->type = Json_Number;
    return num;
}

// Writes a code point as 1 to 4 bytes of UTF-8; returns the position after them.
char* writeUtf8(char* out, unsigned int code)
{
    int length = 4;
    if (code < 0x80)
    {
        length = 1;
    }
    else if (code < 0x800)
    {
        length = 2;
    }
    else if (code < 0x10000)
    {
        length = 3;
    }
    for (int i = length - 1; i > 0; --i)
    {
        // Continuation bytes are filled from the last one, each taking the low six bits of the
        // code. For 0xE9 that gives 0xA9 and leaves 3 for the leading byte, which becomes 0xC3.
        out[i] = static_cast<char>((code | 0x80) & 0xBF);
        code >>= 6;
    }
    out[0] = static_cast<char>(code | kFirstByteOfLength[length]);
    return out + length;
}

// Decodes the "\u" escape whose hex digits start at digits (at least one byte before the
// end); returns the last byte it used. An escape cut short by the end writes nothing.
const char* decodeUnicodeEscape(const char* digits, char** out)
{
    unsigned int code = 0;
    const int span = readHex4(digits, &code);
    const char* last = digits + span - 1;
    // A short escape, a lone low surrogate and a zero code write nothing, so no NUL lands inside
    // the string. With no digits at all, last is the "u" itself, and the caller's step lands on
    // the byte after it.
    if (span < 4 || (code >= 0xDC00 && code <= 0xDFFF) || code == 0)
    {
        return last;
    }
    if (code >= 0xD800 && code <= 0xDBFF)
    {
        if (last[1] != '\\' || last[2] != 'u')
        {
            return last;
        }
        unsigned int low = 0;
        const int lowSpan = readHex4(last + 3, &low);
        last = last + 3 + lowSpan - 1;
        if (lowSpan < 4 || low < 0xDC00 || low > 0xDFFF)
        {
            return last;
        }
        // For D83D followed by DE00, 0x10000 + ((0x3D << 10) | 0x200) = 0x1F600, which is written
        // as four bytes.
        code = 0x10000 + (((code & 0x3FF) << 10) | (low & 0x3FF));
    }
    *out = writeUtf8(*out, code);
    return last;
}

char escapedByte(char c)
{
    switch (c)
    {
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return c;
    }
}

// A missing closing quote ends the string at the end of the text; a backslash right before
// the end escapes nothing.
const char* parseString(Json* item, const char* str)
{
    if (*str != '"')
    {
        return fail(str);
    }
    const char* ptr = str + 1;
    size_t length = 0;
    while (*ptr != '"' && *ptr)
    {
        ++length;
        if (*ptr++ == '\\' && *ptr)
        {
            ++ptr;
        }
    }
    char* out = static_cast<char*>(std::malloc(length + 1));
    if (!out)
    {
        return nullptr;
    }
    // The buffer is attached to the item at once, so Json_dispose frees it if a later step fails.
    item->valueString = out;
    ptr = str + 1;
    while (*ptr != '"' && *ptr)
    {
        if (*ptr != '\\')
        {
            *out++ = *ptr++;
            continue;
        }
        ++ptr;
        if (!*ptr)
        {
            break;
        }
        if (*ptr == 'u')
        {
            // When the text ends right after the "u", ptr stays on the "u" and the following step
            // reaches the end.
            ptr = *(ptr + 1) ? decodeUnicodeEscape(ptr + 1, &out) : ptr;
        }
        else
        {
            *out++ = escapedByte(*ptr);
        }
        ++ptr;
    }
    *out = '\0';
    if (*ptr == '"')
    {
        ++ptr;
    }
    item->type = Json_String;
    return ptr;
}

// Parses elements (or members) separated by commas into item's child chain, up to close.
template <typename ParseElement>
const char* parseList(Json* item, const char* value, char close, ParseElement parseElement)
{
    // value points at the opening bracket; "[]" or "{}" returns at once with child left null.
    value = skip(value + 1);
    if (*value == close)
    {
        return value + 1;
    }
    Json* last = nullptr;
    for (;;)
    {
        Json* element = newItem();
        if (!element)
        {
            return nullptr;
        }
        // The element is linked in before it is parsed, so a failing parse still leaves it in the
        // tree for Json_dispose to free.
        if (last)
        {
            last->next = element;
            element->prev = last;
        }
        else
        {
            item->child = element;
        }
        last = element;
        value = parseElement(element, skip(value));
        if (!value)
        {
            return nullptr;
        }
        value = skip(value);
        if (*value == close)
        {
            return value + 1;
        }
        if (*value != ',')
        {
            return fail(value);
        }
        // A trailing comma, as in "[1,]", is refused when the next element's parse meets the
        // closing bracket.
        ++value;
    }
}

const char* parseArray(Json* item, const char* value, int depth)
{
    item->type = Json_Array;
    return parseList(item, value, ']', [depth](Json* element, const char* at) {
        return parseValue(element, at, depth + 1);
    });
}

const char* parseObject(Json* item, const char* value, int depth)
{
    item->type = Json_Object;
    return parseList(item, value, '}', [depth](Json* member, const char* at) -> const char* {
        at = parseString(member, at);
        if (!at)
        {
            return nullptr;
        }
        // The key moves to name and valueString is cleared, so the value's own parse can set it
        // and the key is freed only once.
        member->name = member->valueString;
        member->valueString = nullptr;
        at = skip(at);
        if (*at != ':')
        {
            return fail(at);
        }
        return parseValue(member, skip(at + 1), depth + 1);
    });
}

const char* parseValue(Json* item, const char* value, int depth)
{
    if (!value)
    {
        return nullptr;
    }
    if (startsWith(value, "null"))
    {
        item->type = Json_NULL;
        return value + 4;
    }
    if (startsWith(value, "false"))
    {
        item->type = Json_False;
        return value + 5;
    }
    if (startsWith(value, "true"))
    {
        item->type = Json_True;
        item->valueInt = 1;
        return value + 4;
    }
    if (*value == '"')
    {
        return parseString(item, value);
    }
    if (*value == '-' || (*value >= '0' && *value <= '9'))
    {
        return parseNumber(item, value);
    }
    // The root is at depth 0 and each container passes depth + 1 to its contents, so at most 512
    // containers can nest and the 513th is refused.
    if ((*value == '[' || *value == '{') && depth >= kJsonMaxDepth)
    {
        return fail(value);
    }
    if (*value == '[')
    {
        return parseArray(item, value, depth);
    }
    if (*value == '{')
    {
        return parseObject(item, value, depth);
    }
    return fail(value);
}

bool sameName(const char* a, const char* b)
{
    if (!a || !b)
    {
        return a == b;
    }
    for (; *a; ++a, ++b)
    {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
        {
            return false;
        }
    }
    return *b == '\0';
}

}

Json* Json_create(const char* value)
{
    // The reset means a failure with no syntax error, such as a failed allocation, logs nothing;
    // the logged offset counts from the start of value, leading whitespace included.
    t_errorPosition = nullptr;
    Json* root = newItem();
    if (!root)
    {
        return nullptr;
    }
    if (!parseValue(root, skip(value), 0))
    {
        if (t_errorPosition)
        {
            CCLog("Json: syntax error at byte %ld", static_cast<long>(t_errorPosition - value));
        }
        Json_dispose(root);
        return nullptr;
    }
    return root;
}

void Json_dispose(Json* json)
{
    while (json)
    {
        Json* next = json->next;
        // Children are freed by recursion, which the nesting limit bounds, and siblings by the
        // loop, so a long list costs no stack.
        Json_dispose(json->child);
        std::free(json->valueString);
        std::free(json->name);
        std::free(json);
        json = next;
    }
}

int Json_getSize(Json* json)
{
    int size = 0;
    for (Json* child = json ? json->child : nullptr; child; child = child->next)
    {
        ++size;
    }
    return size;
}

Json* Json_getItemAt(Json* json, int item)
{
    Json* child = json ? json->child : nullptr;
    while (child && item > 0)
    {
        --item;
        child = child->next;
    }
    // A negative position never enters the loop and leaves item nonzero, so it yields null, as
    // does a position past the last child.
    return item == 0 ? child : nullptr;
}

Json* Json_getItem(Json* json, const char* name)
{
    Json* child = json ? json->child : nullptr;
    while (child && !sameName(child->name, name))
    {
        child = child->next;
    }
    return child;
}

const char* Json_getString(Json* json, const char* name, const char* defaultValue)
{
    Json* item = Json_getItem(json, name);
    if (!item)
    {
        return defaultValue;
    }
    return item->type == Json_String ? item->valueString : nullptr;
}

int Json_getInt(Json* json, const char* name, int defaultValue)
{
    Json* item = Json_getItem(json, name);
    return item ? saturatedInt(item->valueFloat) : defaultValue;
}

NS_CC_EXT_END
