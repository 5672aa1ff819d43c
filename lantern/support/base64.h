#ifndef LANTERN_BASE64_H
#define LANTERN_BASE64_H

// Decoding of base64 text (standard alphabet), as tile maps and particle files carry
// their binary data.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

// Bytes an output area needs for _base64Decode of inLength text bytes.
unsigned int base64DecodedCapacity(unsigned int inLength);

// Decodes into output, which holds base64DecodedCapacity(inLength) bytes. Bytes outside
// the alphabet are skipped, "=" ends the text, a last group without "=" is dropped.
// The number of errors (0, or 1 for a single character before "="); outLength counts
// the bytes written either way.
int _base64Decode(const unsigned char* input, unsigned int inLength, unsigned char* output,
                  unsigned int* outLength);

// Decodes into a new[] buffer that the caller frees with delete[]. The decoded length;
// 0 with a null buffer when the text is invalid or decodes to nothing.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

NS_CC_END

#endif
