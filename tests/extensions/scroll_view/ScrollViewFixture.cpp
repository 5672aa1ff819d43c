/*
 * Drives a headless GL view for the scroll view tests. SetUp runs a fresh scene with a 2D
 * projection and draws once, so nodes added later enter a running scene. Each touch helper sends
 * one touch to one of the GL view's touch phases, after flipping y from GL coordinates to view
 * coordinates. frame() advances the scheduler by a fixed 1/60 s. TearDown cancels any touch left
 * down, then clears actions and purges the director.
 */
#include "ScrollViewFixture.h"

#include "CCScheduler.h"
#include "actions/CCActionManager.h"
#include "platform/linux/CCEGLView.h"

using namespace lantern;

namespace lantern_test {

namespace {

const int kHeight = kHeadlessHeight;

// One member-function pointer serves all four phases, so each phase converts coordinates the same
// way.
void touch(void (CCEGLViewProtocol::*phase)(int, int[], float[], float[]), int id, float x, float y)
{
    // The view's y runs downward, so a GL y of 240 becomes kHeight - 240.
    float viewY = kHeight - y;
    (CCEGLView::sharedOpenGLView()->*phase)(1, &id, &x, &viewY);
}

}

void ScrollViewScene::SetUp()
{
    GLTest::SetUp();
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(CCEGLView::sharedOpenGLView());
    director->setProjection(kCCDirectorProjection2D);
    m_scene = CCScene::create();
    director->runWithScene(m_scene);
    // The first draw makes the scene the running one.
    director->drawScene();
}

void ScrollViewScene::TearDown()
{
    // The view outlives the case: no touch may stay down in it.
    int ids[] = {1, 2, 3, 4};
    float zeros[] = {0, 0, 0, 0};
    // Cancels ids 1 to 4, the ids the tests press, because the shared view lives on after the
    // case.
    CCEGLView::sharedOpenGLView()->handleTouchesCancel(4, ids, zeros, zeros);
    CCDirector::sharedDirector()->getActionManager()->removeAllActions();
    CCDirector::sharedDirector()->purgeDirector();
}

void ScrollViewScene::begin(int id, float x, float y)
{
    touch(&CCEGLViewProtocol::handleTouchesBegin, id, x, y);
}

void ScrollViewScene::move(int id, float x, float y)
{
    touch(&CCEGLViewProtocol::handleTouchesMove, id, x, y);
}

void ScrollViewScene::end(int id, float x, float y)
{
    touch(&CCEGLViewProtocol::handleTouchesEnd, id, x, y);
}

void ScrollViewScene::cancel(int id, float x, float y)
{
    touch(&CCEGLViewProtocol::handleTouchesCancel, id, x, y);
}

void ScrollViewScene::frame()
{
    // A fixed step, whatever the real time, keeps scrolling and animation results repeatable.
    CCDirector::sharedDirector()->getScheduler()->update(kFrame);
}

void ScrollViewScene::frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        frame();
    }
}

}
