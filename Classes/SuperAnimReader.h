#ifndef TALVOK_SUPERANIMREADER_H
#define TALVOK_SUPERANIMREADER_H

// Reads the bytes of a .sam file into a definition: header, images (names only, no
// sprites), frames of objects and sections. Pure: no files, no textures, no log.

#include <cstddef>

#include "SuperAnimCommon.h"

namespace SuperAnim {

class SuperAnimReader
{
public:
    static const unsigned int kMagic = 0x2E53414D;
    static const unsigned int kVersion = 1;
    // Every frame keeps a copy of each object it shows; a file asking for more copies than
    // this in all is refused (a short file can ask for 32767 frames of 2048 objects, and a
    // cut one reads its missing frames as zeros, for free). 2^20 copies are 52 MiB: a
    // cut-scene of 64 parts runs 16,384 frames, 9 minutes at 30 frames a second.
    static const size_t kMaxObjectCopies = size_t(1) << 20;

    // Fills def and returns null, or returns why the bytes are refused (def is then left
    // in an unspecified state). Past the header a cut file reads as zeros. A caller may
    // hold the read to fewer copies than the client's.
    static const char* Read(const unsigned char* data, size_t size, SuperAnimMainDef& def,
                            size_t maxObjectCopies = kMaxObjectCopies);
};

}

#endif
