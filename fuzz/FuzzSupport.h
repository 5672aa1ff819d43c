#ifndef LANTERN_FUZZ_FUZZSUPPORT_H
#define LANTERN_FUZZ_FUZZSUPPORT_H

// What the harnesses share: the input as a NUL-terminated text or as a file (for readers
// that only take a path) with the files it names beside it, a headless GL context for
// readers that upload textures, and the ".ccz" key the harness and its seeds agree on.

#include <cstddef>
#include <cstdint>
#include <string>

namespace lantern {
class CCTexture2D;
}

namespace lantern_fuzz {

// Key words of enciphered ".ccz" inputs; the seed writer enciphers with the same key.
const unsigned int kCczKey[4] = {0x1a2b3c4d, 0x5e6f7081, 0x92a3b4c5, 0xd6e7f809};

// The bytes followed by a zero, for readers of C strings.
std::string textOf(const uint8_t* data, size_t size);

// The folder of this process (removed at exit) that inputs and the files beside them go to.
const std::string& inputFolder();

// Writes the bytes to a file of that name in the input folder and returns its full path.
std::string writeFile(const std::string& name, const uint8_t* data, size_t size);

// Writes the bytes to a file named after the suffix in the input folder and returns its
// full path. The same suffix reuses the same file.
std::string writeInput(const uint8_t* data, size_t size, const std::string& suffix);

// Writes a width x height PNG of varied pixels under the name in the input folder, for
// readers that load an image their input names; its full path, or "" when it can not be.
std::string writeImageFile(const std::string& name, int width, int height);

// Makes a small headless GL context current for the rest of the process, with the
// engine's GL view and configuration; false when no EGL context can be had.
bool startHeadlessGL();

// A 4 x 4 texture made once, for frames to point at; needs startHeadlessGL first.
lantern::CCTexture2D* smallTexture();

// Reads the last of the length bytes a reader handed out (so a buffer shorter than its
// length is caught) and frees it with delete[]. A null buffer or a length of 0 is allowed.
void checkAndFree(unsigned char* buffer, long length);

// Empties the autorelease pool, as a frame would.
void drainAutoreleasePool();

}

#endif
