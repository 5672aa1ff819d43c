#ifndef LANTERN_CCUTF8_H
#define LANTERN_CCUTF8_H

// UTF-8 to UTF-16 conversion and helpers on 16-bit text, for bitmap-font labels.
// Characters past U+FFFF keep their low 16 bits (no surrogate pairs); a malformed
// sequence becomes U+FFFF. Also a strict decoder of one character, for text from outside.

#include <cstddef>
#include <vector>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

// Characters of the text up to the terminating zero; with max not negative, only those
// lying wholly within the first max bytes. A character cut short by the zero counts
// once (it decodes to U+FFFF) and ends the text: nothing past the zero is read.
long cc_utf8_strlen(const char* p, int max);

// A new[] array of the text's characters as 16-bit units, zero-terminated; the caller
// frees it with delete[]. rUtf16Size, when given, receives the number of characters.
unsigned short* cc_utf8_to_utf16(const char* str, int length = -1, int* rUtf16Size = nullptr);

// Bytes of the well-formed character at the start of text (size bytes there) with its code
// point in *codePoint; 0 for a malformed one: a bad first byte, a sequence cut short, an
// overlong form, a surrogate or a value past U+10FFFF.
size_t cc_utf8_decode(const char* text, size_t size, unsigned int* codePoint);

// Units before the terminating zero.
int cc_wcslen(const unsigned short* str);

// The units of a zero-terminated 16-bit text, without the zero.
std::vector<unsigned short> cc_utf16_vec_from_utf16_str(const unsigned short* str);

// Index of the last unit that differs from c, or -1 when there is none.
int cc_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c);

// Unicode White_Space within the 16-bit range.
bool isspace_unicode(unsigned short ch);

// Removes the run of white space at the end.
void cc_utf8_trim_ws(std::vector<unsigned short>* str);

NS_CC_END

#endif
