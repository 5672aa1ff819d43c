/*
 * FakeSurface stands in for a GLSurface using plain fields. makeCurrent always succeeds, present
 * does nothing, the framebuffer is 0 and resize stores any size. make returns it as a base-class
 * unique_ptr, ready to be moved into an EAGLView.
 */
#ifndef LANTERN_TEST_FAKESURFACE_H
#define LANTERN_TEST_FAKESURFACE_H

// A surface with a size and a content scale but no GL of its own, for platform-view logic.

#include <memory>

#include "platform/linux/GLSurface.h"

namespace lantern_test {

class FakeSurface : public lantern::GLSurface
{
public:
    FakeSurface(int width, int height, float scale) : m_width(width), m_height(height), m_scale(scale) {}

    static std::unique_ptr<lantern::GLSurface> make(int width, int height, float scale)
    {
        return std::unique_ptr<lantern::GLSurface>(new FakeSurface(width, height, scale));
    }

    bool makeCurrent() override { return true; }
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    float getContentScaleFactor() const override { return m_scale; }
    // Unlike the headless surface, which refuses zero, negative and very large sizes, this one
    // accepts every size.
    bool resize(int width, int height) override
    {
        m_width = width;
        m_height = height;
        return true;
    }
    void present() override {}
    GLuint getFramebuffer() const override { return 0; }

private:
    int m_width;
    int m_height;
    float m_scale;
};

}

#endif
