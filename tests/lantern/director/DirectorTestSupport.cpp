/*
 * Implements the logging scene and the frame fixture. Each life-cycle override appends "<name>
 * <call>" to the shared log before passing on to the base scene, so the log records the engine's
 * call order. The fixture installs the manual clock before a case and takes it out after purging
 * the director, so a frame runs only when tick moves the clock on and calls the main loop.
 */
#include "DirectorTestSupport.h"

#include "platform/linux/CCEGLView.h"

namespace lantern_test {

LoggingScene* LoggingScene::create(const std::string& name, CallLog* log)
{
    LoggingScene* scene = new LoggingScene(name, log);
    scene->init();
    scene->autorelease();
    return scene;
}

LoggingScene::~LoggingScene()
{
    // Logged from the destructor, so a scene freed by the autorelease pool still leaves a
    // "destroyed" entry; the log must outlive every scene that writes to it.
    note("destroyed");
}

void LoggingScene::onEnter()
{
    note("enter");
    lantern::CCScene::onEnter();
}

void LoggingScene::onEnterTransitionDidFinish()
{
    note("enterDone");
    lantern::CCScene::onEnterTransitionDidFinish();
}

void LoggingScene::onExitTransitionDidStart()
{
    note("exitStart");
    lantern::CCScene::onExitTransitionDidStart();
}

void LoggingScene::onExit()
{
    note("exit");
    lantern::CCScene::onExit();
}

void LoggingScene::cleanup()
{
    note("cleanup");
    lantern::CCScene::cleanup();
}

void DirectorFrameTest::SetUp()
{
    GLTest::SetUp();
    lantern::CCFrameClock::install(&m_clock);
    director()->setOpenGLView(lantern::CCEGLView::sharedOpenGLView());
}

void DirectorFrameTest::TearDown()
{
    // A case may have ended the director already; this one is fresh or still running.
    director()->purgeDirector();
    // Taken out after the purge, so that the director no longer reaches the manual clock once this
    // fixture member is gone.
    lantern::CCFrameClock::install(nullptr);
}

LoggingScene* DirectorFrameTest::runFirst(const std::string& name)
{
    LoggingScene* scene = LoggingScene::create(name, &m_log);
    director()->runWithScene(scene);
    // One frame lets the director actually switch to the scene. The log is cleared afterwards, so
    // a case sees only what happens next.
    tick(1.0 / 60);
    m_log.clear();
    return scene;
}

void DirectorFrameTest::tick(double seconds)
{
    m_clock.add(seconds);
    director()->mainLoop();
}

}
