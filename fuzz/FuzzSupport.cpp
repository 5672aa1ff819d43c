/*
 * Backs the helpers all harnesses share with one scratch folder per process. The folder is made
 * under the temp directory on first use, becomes the client's documents, config and caches root,
 * and is removed at exit. Files are written there by name, so a repeated name overwrites the
 * earlier file. The GL view and the small texture are made once and kept for the life of the
 * process, and smallTexture expects startHeadlessGL to have run first.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "CCConfiguration.h"
#include "cocoa/CCPoolManager.h"
#include "platform/CCImage.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/EGLHeadlessSurface.h"
#include "platform/linux/CCPlatformPaths.h"
#include "support/GLLibraries.h"
#include "textures/CCTexture2D.h"

// Leaks of the system libraries the harnesses reach, not of ours: fontconfig's
// configuration, loaded once for the font resolver (its stack does not unwind past the
// library), and the Vorbis header libsndfile's Ogg reader reads and drops when a file turns
// out broken.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:vorbis_info_init\n";
}

namespace lantern_fuzz {
namespace {

const int kSurfaceSide = 64;
const unsigned int kTextureSide = 4;

class InputFolder
{
public:
    InputFolder()
    {
        // mkdtemp fills in the six X's in place, hence the mutable string; if it fails, m_path
        // stays empty and no client roots are set.
        std::string pattern = (std::filesystem::temp_directory_path() / "lantern-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()))
        {
            m_path = pattern;
            // The client writes only inside its own folders: a harness's are its scratch folder.
            lantern::CCPlatformPaths::setDocumentsRoot(m_path);
            lantern::CCPlatformPaths::setConfigRoot(m_path + "/config");
            lantern::CCPlatformPaths::setCachesRoot(m_path + "/Caches");
        }
    }

    ~InputFolder()
    {
        std::error_code ignored;
        // An empty path means mkdtemp failed, so there is nothing to remove.
        if (!m_path.empty())
        {
            std::filesystem::remove_all(m_path, ignored);
        }
    }

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}

std::string textOf(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

const std::string& inputFolder()
{
    // Function-local static: made on the first call, even from an initializer, and destroyed at
    // exit, which deletes the folder and everything written to it.
    static InputFolder s_folder;
    return s_folder.path();
}

std::string writeFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = inputFolder() + "/" + name;
    // trunc keeps a shorter input from inheriting the tail of a longer one written earlier under
    // the same name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string writeInput(const uint8_t* data, size_t size, const std::string& suffix)
{
    return writeFile("input" + suffix, data, size);
}

std::string writeImageFile(const std::string& name, int width, int height)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
    {
        // i * 7 wraps modulo 256 in the cast, so the bytes vary, e.g. byte 37 gives 259 % 256 = 3.
        rgba[i] = static_cast<unsigned char>(i * 7);
    }
    const std::string path = inputFolder() + "/" + name;
    lantern::CCImage image;
    // The raw RGBA buffer at 8 bits per channel is wrapped and then encoded by saveToFile; if
    // either step fails, the caller gets "".
    const bool written = image.initWithImageData(rgba.data(), static_cast<int>(rgba.size()),
                                                 lantern::CCImage::kFmtRawData, width, height, 8) &&
                         image.saveToFile(path.c_str(), false);
    return written ? path : std::string();
}

bool startHeadlessGL()
{
    lantern_test::keepGLLibrariesLoaded();
    // Kept for the life of the process: every input reuses the context.
    static std::unique_ptr<lantern::EAGLView> s_view;
    std::unique_ptr<lantern::EGLHeadlessSurface> surface =
        lantern::EGLHeadlessSurface::create(kSurfaceSide, kSurfaceSide);
    if (!surface)
    {
        fprintf(stderr, "no headless EGL context (Mesa surfaceless)\n");
        return false;
    }
    // A second call replaces s_view, which destroys the earlier view.
    s_view.reset(new lantern::EAGLView(std::move(surface)));
    lantern::CCEGLView::sharedOpenGLView();
    if (!s_view->makeCurrent())
    {
        return false;
    }
    // GPU info is gathered only after makeCurrent succeeds, so it describes this context.
    lantern::CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    return true;
}

lantern::CCTexture2D* smallTexture()
{
    static lantern::CCTexture2D* s_texture = nullptr;
    // Made only on the first call and never released, so every input points at the same texture.
    if (!s_texture)
    {
        const std::vector<unsigned char> pixels(kTextureSide * kTextureSide * 4, 0xFF);
        s_texture = new lantern::CCTexture2D();
        s_texture->initWithData(pixels.data(), lantern::kCCTexture2DPixelFormat_RGBA8888, kTextureSide,
                                kTextureSide, lantern::CCSize(kTextureSide, kTextureSide));
    }
    return s_texture;
}

void checkAndFree(unsigned char* buffer, long length)
{
    if (buffer && length > 0)
    {
        // The volatile read cannot be dropped, so the sanitizer sees an access to the last byte
        // the reader claimed, e.g. a length of 10 reads buffer[9]; a length of zero or less skips
        // the read but still frees the buffer.
        volatile unsigned char last = buffer[length - 1];
        (void)last;
    }
    delete[] buffer;
}

void drainAutoreleasePool()
{
    lantern::CCPoolManager::sharedPoolManager()->pop();
}

}
