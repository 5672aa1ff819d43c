#include "support/HeadlessGL.h"

#include <memory>
#include <utility>

#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/EGLHeadlessSurface.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

namespace lantern_test {

lantern::EAGLView* HeadlessGL::view()
{
    static std::unique_ptr<lantern::EAGLView> s_view;
    // A case that made a view of its own took the shared place; the context comes back
    // with a fresh view, and programs of the old context go with it.
    if (s_view && lantern::EAGLView::sharedEGLView() != s_view.get())
    {
        lantern::CCShaderCache::purgeSharedShaderCache();
        s_view.reset();
    }
    if (!s_view)
    {
        std::unique_ptr<lantern::EGLHeadlessSurface> surface =
            lantern::EGLHeadlessSurface::create(kHeadlessWidth, kHeadlessHeight);
        if (!surface)
        {
            return nullptr;
        }
        s_view.reset(new lantern::EAGLView(std::move(surface)));
        // The engine's GL view takes its frame size from the first platform view.
        lantern::CCEGLView::sharedOpenGLView();
    }
    return s_view.get();
}

bool HeadlessGL::prepare()
{
    lantern::EAGLView* shared = view();
    if (!shared || !shared->makeCurrent())
    {
        return false;
    }
    lantern::ccGLInvalidateStateCache();
    glViewport(0, 0, shared->getWidth(), shared->getHeight());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR)
    {
    }
    return true;
}

void GLTest::SetUp()
{
    ASSERT_TRUE(HeadlessGL::prepare()) << "no headless EGL context (Mesa surfaceless)";
}

}
