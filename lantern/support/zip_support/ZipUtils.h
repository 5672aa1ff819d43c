#ifndef LANTERN_ZIPUTILS_H
#define LANTERN_ZIPUTILS_H

// Inflaters for the engine's compressed data: zlib or gzip streams in memory, whole
// gzip files and ".ccz" files (plain "CCZ!" or enciphered "CCZp"). Every buffer handed
// out is allocated with new[] and belongs to the caller, who frees it with delete[].

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL ZipUtils
{
public:
    // No inflated result may grow past this: a stream that would is refused, so a
    // compression bomb costs bounded memory.
    static constexpr unsigned int kMaxInflatedSize = 64u * 1024 * 1024;
    // Deflate turns one byte into at most this many (a 258-byte match coded in two bits):
    // no stream of n bytes inflates to more than n times this.
    static constexpr unsigned long kMaxDeflateRatio = 1032;
    // First output size of ccInflateMemory.
    static constexpr unsigned int kDefaultInflateHint = 256u * 1024;
    // Words of the "CCZp" keystream.
    static constexpr int kEncryptionKeyWords = 1024;

    // Inflates a zlib or gzip stream (the header is detected); the length, or 0 with a
    // null buffer on any failure.
    static int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);
    // The same, starting from an output buffer of outLengthHint bytes.
    static int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                       unsigned char** out, unsigned int outLengthHint);
    // The same with zlib's status as the result (Z_OK on success); on failure the out
    // buffer is null and the out length 0.
    static int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                       unsigned char** out, unsigned int* outLength,
                                       unsigned int outLengthHint);

    // Inflates the first maxLength bytes of a zlib or gzip stream, leaving the rest of it
    // unread: the work is what the caller needs, whatever the stream would give. The length
    // (less when the stream ends sooner), or 0 with a null buffer on any failure.
    static int ccInflateMemoryPrefix(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int maxLength);

    // Reads a whole gzip file; the path is used as given. The length, or -1.
    static int ccInflateGZipFile(const char* path, unsigned char** out);
    // Reads a ".ccz" file through the file utilities (descrambled when that is on).
    // The uncompressed length, or -1.
    static int ccInflateCCZFile(const char* filename, unsigned char** out);

    // The 128-bit "CCZp" key, one 32-bit word at a time (index 0 to 3) or whole.
    // A changed key makes the keystream be computed again.
    static void ccSetPvrEncryptionKeyPart(int index, unsigned int value);
    static void ccSetPvrEncryptionKey(unsigned int keyPart1, unsigned int keyPart2,
                                      unsigned int keyPart3, unsigned int keyPart4);

    // Deciphers (or, being an XOR, enciphers) the words of a "CCZp" body in place.
    static void ccDecodeEncodedPvr(unsigned int* data, int len);

private:
    static void computeEncryptionKey();

    static unsigned int s_uEncryptedPvrKeyParts[4];
    static unsigned int s_uEncryptionKey[kEncryptionKeyWords];
    static bool s_bEncryptionKeyIsValid;
};

NS_CC_END

#endif
