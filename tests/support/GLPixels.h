#ifndef LANTERN_TEST_GLPIXELS_H
#define LANTERN_TEST_GLPIXELS_H

// Reading frames back from GL, PNG files of them, and comparing a frame with a reference
// PNG under tests/reference/ with a per-channel tolerance. On a mismatch the actual frame is
// written next to the test executable (frames/<name>.png) for a person to look at.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace lantern_test {

// RGBA8 pixels, top row first.
struct RGBAImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The rectangle (GL coordinates, origin bottom left) of the bound framebuffer.
RGBAImage readPixels(int x, int y, int width, int height);
// The whole surface of the shared headless view.
RGBAImage readFrame();

bool writePng(const RGBAImage& image, const std::string& path);
bool readPng(const std::string& path, RGBAImage* image);

// Every pixel within tolerance of (r, g, b, a) on each channel.
::testing::AssertionResult allPixelsAre(const RGBAImage& image, uint8_t r, uint8_t g, uint8_t b,
                                        uint8_t a, int tolerance = 0);
// Compares with tests/reference/<name>.png. A missing reference fails too, after the frame
// was written where a person can look at it and copy it in.
::testing::AssertionResult matchesReference(const RGBAImage& image, const std::string& name,
                                            int tolerance);

// Where mismatching frames are written.
std::string frameOutputDirectory();
std::string referenceDirectory();

}

#endif
