#ifndef LANTERN_FRAMECAPTURESURFACE_H
#define LANTERN_FRAMECAPTURESURFACE_H

// A GL surface that reads every frame back just before the surface it wraps shows it, so the
// last frame can be saved as a screenshot whether it went to a window or stayed headless.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/GLSurface.h"

class FrameCaptureSurface : public lantern::GLSurface
{
public:
    // Takes the surface over; it must not be null.
    explicit FrameCaptureSurface(std::unique_ptr<lantern::GLSurface> inner);
    ~FrameCaptureSurface() override;

    bool makeCurrent() override;
    int getWidth() const override;
    int getHeight() const override;
    float getContentScaleFactor() const override;
    bool resize(int width, int height) override;
    // Reads the frame back, then shows it.
    void present() override;
    GLuint getFramebuffer() const override;

    bool hasFrame() const { return !m_pixels.empty(); }
    // The last frame presented as a PNG (RGB, top row first). False, with a log line, when no
    // frame was presented or the file could not be written.
    bool saveLastFrame(const std::string& path);

private:
    std::unique_ptr<lantern::GLSurface> m_inner;
    int m_frameWidth;
    int m_frameHeight;
    // RGBA8, top row first.
    std::vector<uint8_t> m_pixels;
    // GL's rows as read, kept between frames so that a frame allocates nothing.
    std::vector<uint8_t> m_readBack;
};

#endif
