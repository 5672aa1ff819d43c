/*
 * Wraps another GL surface, forwarding each call to it, and in present copies the bound
 * framebuffer's pixels into memory just before the wrapped surface shows them. The read-back
 * buffer and the flipped copy are resized to each frame and kept between frames. saveLastFrame
 * encodes the flipped copy of the last presented frame and writes it to the path given.
 */
#include "FrameCaptureSurface.h"

#include <algorithm>
#include <utility>

#include "platform/CCCommon.h"
#include "platform/CCImage.h"
#include "platform/linux/CCFileSystem.h"

USING_NS_CC;

namespace {

// One byte per channel of RGBA, matching the GL_RGBA and GL_UNSIGNED_BYTE read below.
const int kBytesPerPixel = 4;

}

FrameCaptureSurface::FrameCaptureSurface(std::unique_ptr<GLSurface> inner)
    : m_inner(std::move(inner)), m_frameWidth(0), m_frameHeight(0)
{
}

FrameCaptureSurface::~FrameCaptureSurface()
{
}

bool FrameCaptureSurface::makeCurrent()
{
    return m_inner->makeCurrent();
}

int FrameCaptureSurface::getWidth() const
{
    return m_inner->getWidth();
}

int FrameCaptureSurface::getHeight() const
{
    return m_inner->getHeight();
}

float FrameCaptureSurface::getContentScaleFactor() const
{
    return m_inner->getContentScaleFactor();
}

bool FrameCaptureSurface::resize(int width, int height)
{
    return m_inner->resize(width, height);
}

GLuint FrameCaptureSurface::getFramebuffer() const
{
    return m_inner->getFramebuffer();
}

void FrameCaptureSurface::present()
{
    // A window's back buffer is undefined once shown: read it while the frame is still there.
    const int width = getWidth();
    const int height = getHeight();
    // A surface of zero size reads nothing and keeps the frame captured before it.
    if (width > 0 && height > 0)
    {
        const size_t row = static_cast<size_t>(width) * kBytesPerPixel;
        std::vector<uint8_t>& bottomUp = m_readBack;
        bottomUp.resize(row * height);
        glBindFramebuffer(GL_FRAMEBUFFER, getFramebuffer());
        // An alignment of 1 means GL packs rows with no padding, so each row is exactly width * 4
        // bytes, as the copy below assumes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        // GL's rows run bottom up; a picture's top down.
        m_pixels.resize(bottomUp.size());
        for (int y = 0; y < height; ++y)
        {
            // Output row y takes GL row height - 1 - y: with a height of 960, row 0 comes from GL
            // row 959.
            std::copy_n(bottomUp.begin() + static_cast<size_t>(height - 1 - y) * row, row,
                        m_pixels.begin() + static_cast<size_t>(y) * row);
        }
        m_frameWidth = width;
        m_frameHeight = height;
    }
    m_inner->present();
}

bool FrameCaptureSurface::saveLastFrame(const std::string& path)
{
    if (m_pixels.empty())
    {
        CCLog("no frame was drawn to save as %s", path.c_str());
        return false;
    }
    // The command line names this file, not a script: it may lie outside the client's folders.
    CCImage* image = new CCImage();
    std::vector<unsigned char> encoded;
    // The raw pixels go in at 8 bits per component, sized by the frame they were read from. Each
    // step runs only when the one before succeeded, and the image is released whichever way the
    // chain ends.
    const bool saved = image->initWithImageData(m_pixels.data(), static_cast<int>(m_pixels.size()), CCImage::kFmtRawData,
                                                m_frameWidth, m_frameHeight, 8) &&
                       image->encodeForFile(path, true, encoded) &&
                       CCFileSystem::replaceFileContents(path, reinterpret_cast<const char*>(encoded.data()),
                                                         encoded.size());
    image->release();
    return saved;
}
