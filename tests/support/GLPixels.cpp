/*
 * Reads frames back from GL, writes and reads PNG files, and compares pixels. readPixels turns
 * glReadPixels' bottom-up rows into RGBAImage's top-first rows, and readFrame reads the whole
 * shared headless surface. writePng uses libpng's row writer with setjmp error handling; readPng
 * uses libpng's simplified reader. allPixelsAre and matchesReference compare each channel within a
 * tolerance and report the first pixel that falls outside it. When matchesReference fails for any
 * reason, including a missing or differently sized reference, it also writes the actual frame into
 * the frames folder beside the executable.
 */
#include "support/GLPixels.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/CCGL.h"
#include "platform/linux/EAGLView.h"
#include "support/HeadlessGL.h"

namespace lantern_test {
namespace {

struct FileCloser
{
    // Lets FilePtr close the file on every return path of writePng, including the setjmp error
    // return.
    void operator()(FILE* file) const { fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // A path with no slash gives "."; "a/b/c.png" gives "a/b".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string describePixel(const uint8_t* pixel)
{
    char text[48];
    snprintf(text, sizeof(text), "(%d, %d, %d, %d)", pixel[0], pixel[1], pixel[2], pixel[3]);
    return text;
}

bool channelsWithin(const uint8_t* actual, const uint8_t* expected, int tolerance)
{
    for (int c = 0; c < 4; ++c)
    {
        // The uint8_t channels promote to int, so the difference can go negative before abs.
        // Comparing 250 with 255 fails at tolerance 4 and passes at tolerance 5.
        if (std::abs(actual[c] - expected[c]) > tolerance)
        {
            return false;
        }
    }
    return true;
}

}

RGBAImage readPixels(int x, int y, int width, int height)
{
    RGBAImage image;
    // A non-positive width or height gives an empty 0x0 image, which allPixelsAre reports as a
    // failure.
    if (width <= 0 || height <= 0)
    {
        return image;
    }
    image.width = width;
    image.height = height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    // Rows are read tightly packed, width * 4 bytes each, as the buffer size and the row copy
    // below assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.pixels.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int r = 0; r < height; ++r)
    {
        // GL row 0 is the bottom, so output row r takes GL row height - 1 - r. With height 3, the
        // top output row comes from GL row 2.
        std::copy(bottomUp.begin() + (height - 1 - r) * row, bottomUp.begin() + (height - r) * row,
                  image.pixels.begin() + r * row);
    }
    return image;
}

RGBAImage readFrame()
{
    lantern::EAGLView* view = HeadlessGL::view();
    if (!view)
    {
        return RGBAImage();
    }
    // Without a headless view the result is an empty image.
    return readPixels(0, 0, view->getWidth(), view->getHeight());
}

bool writePng(const RGBAImage& image, const std::string& path)
{
    FilePtr file(fopen(path.c_str(), "wb"));
    if (!file || image.width <= 0 || image.height <= 0)
    {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports write errors by jumping back here. The structs are freed here and FilePtr
    // closes the file.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
    {
        // image.at(0, y) is the start of row y. Rows go top first, which is also PNG's order.
        png_write_row(png, image.at(0, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool readPng(const std::string& path, RGBAImage* image)
{
    png_image decoder = {};
    decoder.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&decoder, path.c_str()))
    {
        return false;
    }
    // Setting the format after begin_read makes the decoder convert any PNG colour type to 8-bit
    // RGBA. PNG_IMAGE_SIZE then gives width * height * 4 bytes, and stride 0 means packed rows.
    decoder.format = PNG_FORMAT_RGBA;
    image->width = static_cast<int>(decoder.width);
    image->height = static_cast<int>(decoder.height);
    image->pixels.resize(PNG_IMAGE_SIZE(decoder));
    if (!png_image_finish_read(&decoder, nullptr, image->pixels.data(), 0, nullptr))
    {
        png_image_free(&decoder);
        return false;
    }
    return true;
}

::testing::AssertionResult allPixelsAre(const RGBAImage& image, uint8_t r, uint8_t g, uint8_t b,
                                        uint8_t a, int tolerance)
{
    if (image.pixels.empty())
    {
        // An empty image never passes, so a readback that produced nothing cannot pass as a
        // matching frame.
        return ::testing::AssertionFailure() << "empty image";
    }
    const uint8_t expected[4] = {r, g, b, a};
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            if (!channelsWithin(image.at(x, y), expected, tolerance))
            {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << describePixel(image.at(x, y))
                       << ", expected " << describePixel(expected);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

std::string frameOutputDirectory()
{
    char exe[4096];
    // readlink does not add a terminator, so the returned length bounds the string. On failure the
    // path is ".", and the frames go to ./frames.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    const std::string exePath = length > 0 ? std::string(exe, static_cast<size_t>(length)) : ".";
    return directoryOf(exePath) + "/frames";
}

// Without the build setting, a __FILE__ of /src/tests/support/GLPixels.cpp gives
// /src/tests/reference.
std::string referenceDirectory()
{
#ifdef LANTERN_TEST_REFERENCE_DIR
    // Set by the build: __FILE__ is relative to the build folder when ccache rewrites paths.
    return LANTERN_TEST_REFERENCE_DIR;
#else
    // This file sits in tests/support; the references in tests/reference.
    return directoryOf(directoryOf(__FILE__)) + "/reference";
#endif
}

::testing::AssertionResult matchesReference(const RGBAImage& image, const std::string& name,
                                            int tolerance)
{
    const std::string referencePath = referenceDirectory() + "/" + name + ".png";
    const std::string outputDir = frameOutputDirectory();
    const std::string actualPath = outputDir + "/" + name + ".png";

    RGBAImage reference;
    std::string problem;
    if (!readPng(referencePath, &reference))
    {
        problem = "no readable reference " + referencePath;
    }
    else if (reference.width != image.width || reference.height != image.height)
    {
        problem = "size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                  " differs from the reference's " + std::to_string(reference.width) + "x" +
                  std::to_string(reference.height);
    }
    else
    {
        // Testing problem.empty() in the outer loop stops the row scan after the inner break, so
        // only the first mismatch is reported.
        for (int y = 0; y < image.height && problem.empty(); ++y)
        {
            for (int x = 0; x < image.width; ++x)
            {
                if (!channelsWithin(image.at(x, y), reference.at(x, y), tolerance))
                {
                    problem = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                              describePixel(image.at(x, y)) + ", reference " +
                              describePixel(reference.at(x, y));
                    break;
                }
            }
        }
    }
    if (problem.empty())
    {
        return ::testing::AssertionSuccess();
    }
    // mkdir fails harmlessly when the folder already exists. Whether the frame was saved is taken
    // from writePng's result.
    mkdir(outputDir.c_str(), 0755);
    const bool written = writePng(image, actualPath);
    return ::testing::AssertionFailure()
           << name << ": " << problem << "; actual frame "
           << (written ? "written to " + actualPath : "could not be written to " + actualPath);
}

}
