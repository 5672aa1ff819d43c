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
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/EGLHeadlessSurface.h"
#include "platform/linux/CCPlatformPaths.h"
#include "support/GLLibraries.h"
#include "textures/CCTexture2D.h"

namespace lantern_fuzz {
namespace {

const int kSurfaceSide = 64;
const unsigned int kTextureSide = 4;

class InputFolder
{
public:
    InputFolder()
    {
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

std::string writeInput(const uint8_t* data, size_t size, const std::string& suffix)
{
    static InputFolder s_folder;
    const std::string path = s_folder.path() + "/input" + suffix;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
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
    s_view.reset(new lantern::EAGLView(std::move(surface)));
    lantern::CCEGLView::sharedOpenGLView();
    if (!s_view->makeCurrent())
    {
        return false;
    }
    lantern::CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    return true;
}

lantern::CCTexture2D* smallTexture()
{
    static lantern::CCTexture2D* s_texture = nullptr;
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
