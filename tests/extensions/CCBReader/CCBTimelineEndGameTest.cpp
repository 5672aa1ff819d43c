// What honest games do to a layout's root in the frame one of its timelines ends, from the
// delegate hearing the end or from their own nodes walked before or after the root: the loops
// keep their beat, what the game starts there stands, and only a stop or a clean-up of the root
// by the frame, or a clean-up by the delegate, keeps a chained sequence from starting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBSequence.h"
#include "actions/CCActionManager.h"
#include "actions/CCCallFunc.h"
#include "actions/CCDelayTime.h"
#include "actions/CCMoveTo.h"
#include "actions/CCSequence.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCPoolManager.h"
#include "cocoa/CCSet.h"

USING_NS_CC;
USING_NS_CC_EXT;
using namespace lantern_test::ccbvalue;

namespace lantern_test {
namespace {

const float kStep = 1.0f / 60.0f;

CCBKeyframeSpec keyAt(float time, CCBValueWriter value)
{
    return CCBKeyframeSpec{time, 1, 0, std::move(value)};
}

CCBSequenceSpec sequenceOf(float duration, const std::string& name, int id, int chainedId)
{
    return CCBSequenceSpec{duration, name, id, chainedId, {}, {}};
}

// A node turning from 0 to 10 degrees over the second.
CCBNodeSpec turningNode()
{
    CCBNodeSpec node{"CCNode"};
    node.timelines = {CCBTimelineSpec{
        0, {CCBAnimatedPropertySpec{"rotation", kCCBPropTypeDegrees, {keyAt(0, floatValue(0)), keyAt(1, floatValue(10))}}}}};
    return node;
}

CCNode* firstChildOf(CCNode* node)
{
    return static_cast<CCNode*>(node->getChildren()->objectAtIndex(0));
}

CCBAnimationManager* managerOfRoot(CCNode* root)
{
    return dynamic_cast<CCBAnimationManager*>(root->getUserObject());
}

class Hook : public CCObject
{
public:
    void call() { run(); }

    std::function<void()> run;
};

// Hears each end with its frame and may act on each.
class GameDelegate : public CCObject, public CCBAnimationManagerDelegate
{
public:
    ~GameDelegate() override
    {
        if (freed)
        {
            ++*freed;
        }
    }

    void completedAnimationSequenceNamed(const char* name) override
    {
        calls.push_back(std::string(name) + "@" + std::to_string(*frame));
        if (onEnd)
        {
            onEnd(name, calls.size());
        }
    }

    const int* frame = nullptr;
    // Counts this delegate's end, which comes with its manager's.
    int* freed = nullptr;
    std::vector<std::string> calls;
    std::function<void(const char*, size_t)> onEnd;
};

// A stage holding a holder holding the document's root, a second holder, and a node of the
// game's; 1/60 s frames, the pool drained after each.
class TimelineEndGameTest : public LayoutTest
{
protected:
    void TearDown() override
    {
        reset();
        LayoutTest::TearDown();
    }

    // Closes the stage and lets go of the roots, for the next case.
    void reset()
    {
        if (m_stage)
        {
            m_stage->removeAllChildrenWithCleanup(true);
            m_stage->onExit();
            m_stage->release();
        }
        for (CCNode* root : m_roots)
        {
            root->release();
        }
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        CCPoolManager::sharedPoolManager()->pop();
        m_stage = nullptr;
        m_roots.clear();
        m_frame = 0;
    }

    void buildStage()
    {
        m_stage = CCNode::create();
        m_stage->retain();
        m_stage->onEnter();
        m_holder = CCNode::create();
        m_stage->addChild(m_holder);
        m_otherHolder = CCNode::create();
        m_stage->addChild(m_otherHolder);
        m_game = CCNode::create();
        m_stage->addChild(m_game);
    }

    // Reads the document into the holder, with a delegate of its own.
    CCNode* place(const std::vector<uint8_t>& bytes, GameDelegate** delegate, CCNode* parent = nullptr)
    {
        CCNode* root = read(bytes);
        if (!root)
        {
            return nullptr;
        }
        root->retain();
        m_roots.push_back(root);
        (parent ? parent : m_holder)->addChild(root);
        GameDelegate* d = new GameDelegate();
        d->frame = &m_frame;
        managerOfRoot(root)->setDelegate(d);
        d->release();
        *delegate = d;
        return root;
    }

    // Runs the function at the given second on the game's node (walked before any root read
    // after this call) or on a node of its own added after them.
    void callAt(float seconds, const std::function<void()>& run, bool afterRoots = false)
    {
        Hook* hook = new Hook();
        hook->autorelease();
        hook->run = run;
        CCNode* target = m_game;
        if (afterRoots)
        {
            target = CCNode::create();
            m_stage->addChild(target);
        }
        target->runAction(CCSequence::createWithTwoActions(CCDelayTime::create(seconds),
                                                           CCCallFunc::create(hook, callfunc_selector(Hook::call))));
    }

    void frames(int last, const std::function<void(int)>& beforeFrame = nullptr)
    {
        while (m_frame < last)
        {
            ++m_frame;
            if (beforeFrame)
            {
                beforeFrame(m_frame);
            }
            tick(kStep);
            CCPoolManager::sharedPoolManager()->pop();
        }
    }

    // Who acts on the root in the frame the loop's first play ends.
    enum class Actor
    {
        kDelegate,
        kNodeBefore,
        kNodeAfter
    };

    static const char* nameOf(Actor actor)
    {
        return actor == Actor::kDelegate ? "the delegate" : actor == Actor::kNodeBefore ? "a node before the root"
                                                                                          : "a node after the root";
    }

    // Starts the loop, with the actor calling act in the frame its first play ends.
    void playActingAtTheFirstEnd(CCNode* root, GameDelegate* delegate, Actor actor, const std::function<void()>& act)
    {
        if (actor == Actor::kDelegate)
        {
            delegate->onEnd = [act](const char*, size_t n) {
                if (n == 1)
                {
                    act();
                }
            };
        }
        if (actor == Actor::kNodeBefore)
        {
            callAt(1, act);
        }
        managerOfRoot(root)->runAnimationsForSequenceIdTweenDuration(0, 0);
        if (actor == Actor::kNodeAfter)
        {
            callAt(1, act, true);
        }
    }

    static std::vector<std::string> beat(const std::string& name, int first, int last, int every = 60)
    {
        std::vector<std::string> ends;
        for (int end = first; end <= last; end += every)
        {
            ends.push_back(name + "@" + std::to_string(end));
        }
        return ends;
    }

    CCNode* m_stage = nullptr;
    CCNode* m_holder = nullptr;
    CCNode* m_otherHolder = nullptr;
    CCNode* m_game = nullptr;
    std::vector<CCNode*> m_roots;
    int m_frame = 0;
};

std::vector<uint8_t> loopDocument(int autoPlay = -1, int chainedId = 0)
{
    CCBWriter writer;
    writer.writeSequences({sequenceOf(1, "loop", 0, chainedId), sequenceOf(0.5f, "other", 1, -1)}, autoPlay);
    CCBNodeSpec root{"CCNode", {{kCCBPropTypeSize, "contentSize", size(200, 100, kCCBSizeTypeAbsolute)}}};
    root.children = {turningNode()};
    writer.writeNode(root);
    return writer.document();
}

// A root taken out without clean-up and put under another parent in the frame its loop ends,
// by the delegate or by a node before or after it: the loop goes on under the new parent.
TEST_F(TimelineEndGameTest, ARootReparentedWithoutCleanUpAsItsLoopEndsLoopsOn)
{
    for (Actor actor : {Actor::kDelegate, Actor::kNodeBefore, Actor::kNodeAfter})
    {
        SCOPED_TRACE(nameOf(actor));
        buildStage();
        GameDelegate* delegate = nullptr;
        CCNode* root = place(loopDocument(), &delegate);
        ASSERT_NE(nullptr, root);
        CCNode* other = m_otherHolder;
        playActingAtTheFirstEnd(root, delegate, actor, [root, other] {
            root->removeFromParentAndCleanup(false);
            other->addChild(root);
        });
        frames(1 + 5 * 60);
        EXPECT_EQ(beat("loop", 61, 301), delegate->calls);
        EXPECT_EQ(other, root->getParent());
        reset();
    }
}

// The delegate or a node after the root stops the root's actions and hands it a move of its own
// as the loop ends. From the node, the move stands (frame 61 shows its start, as an action run on
// a node whose turn has passed, and it reaches its end four frames later) and the chained loop
// does not start. From the delegate, the chained loop starts after it, as after anything the
// delegate does, and stops the move before it moves: the loop goes on.
TEST_F(TimelineEndGameTest, StopThenRunOnTheRootAsTheLoopEndsKeepsTheNewActionOnlyFromANode)
{
    for (Actor actor : {Actor::kDelegate, Actor::kNodeAfter})
    {
        SCOPED_TRACE(nameOf(actor));
        buildStage();
        GameDelegate* delegate = nullptr;
        CCNode* root = place(loopDocument(), &delegate);
        ASSERT_NE(nullptr, root);
        playActingAtTheFirstEnd(root, delegate, actor, [root] {
            root->stopAllActions();
            root->runAction(CCMoveTo::create(4 * kStep, CCPoint(40, 0)));
        });
        std::vector<float> xs;
        frames(1 + 3 * 60, [&](int frame) {
            if (frame > 61 && frame <= 66)
            {
                xs.push_back(root->getPositionX());
            }
        });
        if (actor == Actor::kDelegate)
        {
            EXPECT_EQ(beat("loop", 61, 181), delegate->calls);
            EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 0}), xs);
            CCBSequence* running = managerOfRoot(root)->getRunningSequence();
            EXPECT_EQ("loop", std::string(running ? running->getName() : ""));
        }
        else
        {
            EXPECT_EQ((std::vector<std::string>{"loop@61"}), delegate->calls);
            EXPECT_EQ((std::vector<float>{0, 10, 20, 30, 40}), xs);
            EXPECT_EQ(0u, root->numberOfRunningActions());
            EXPECT_EQ(nullptr, managerOfRoot(root)->getRunningSequence());
        }
        reset();
    }
}

// A handler that stops the root's actions, then starts another of the document's sequences as
// the loop ends: as before, the chained loop still starts after the handler and takes over.
TEST_F(TimelineEndGameTest, StopThenStartASequenceAsTheLoopEndsStillChains)
{
    buildStage();
    GameDelegate* delegate = nullptr;
    CCNode* root = place(loopDocument(), &delegate);
    ASSERT_NE(nullptr, root);
    CCBAnimationManager* manager = managerOfRoot(root);
    playActingAtTheFirstEnd(root, delegate, Actor::kDelegate, [root, manager] {
        root->stopAllActions();
        manager->runAnimationsForSequenceIdTweenDuration(1, 0);
    });
    frames(1 + 3 * 60);
    EXPECT_EQ(beat("loop", 61, 181), delegate->calls);
}

// The whole game paused by a node after the root in the frame the loop ends, its root taken out
// without clean-up and put under another parent while paused, then resumed: the loop goes on.
TEST_F(TimelineEndGameTest, ALoopPausedWholeAndReparentedWhilePausedGoesOn)
{
    buildStage();
    GameDelegate* delegate = nullptr;
    CCNode* root = place(loopDocument(), &delegate);
    ASSERT_NE(nullptr, root);
    CCActionManager* actions = root->getActionManager();
    CCSet* paused = nullptr;
    managerOfRoot(root)->runAnimationsForSequenceIdTweenDuration(0, 0);
    callAt(1, [actions, &paused] {
        paused = actions->pauseAllRunningActions();
        paused->retain();
    }, true);
    CCNode* other = m_otherHolder;
    frames(1 + 4 * 60, [&](int frame) {
        if (frame == 75)
        {
            root->removeFromParentAndCleanup(false);
            other->addChild(root);
        }
        if (frame == 91)
        {
            actions->resumeTargets(paused);
            paused->release();
        }
    });
    // The pause holds the end until the resume, as before.
    EXPECT_EQ((std::vector<std::string>{"loop@91", "loop@151", "loop@211"}), delegate->calls);
}

// Two documents looping on the same beat: the first's delegate restarts the second's loop as it
// hears its own end, which the second hears in that frame too; both keep their beat as before.
TEST_F(TimelineEndGameTest, ADelegateRestartingAnotherDocumentsLoopAsBothEnd)
{
    for (bool secondFirst : {false, true})
    {
        SCOPED_TRACE(secondFirst ? "second read first" : "first read first");
        buildStage();
        GameDelegate* a = nullptr;
        GameDelegate* b = nullptr;
        CCNode* rootB = nullptr;
        CCNode* rootA = nullptr;
        if (secondFirst)
        {
            rootB = place(loopDocument(), &b);
            rootA = place(loopDocument(), &a);
        }
        else
        {
            rootA = place(loopDocument(), &a);
            rootB = place(loopDocument(), &b);
        }
        ASSERT_NE(nullptr, rootA);
        ASSERT_NE(nullptr, rootB);
        CCBAnimationManager* managerB = managerOfRoot(rootB);
        a->onEnd = [managerB](const char*, size_t) { managerB->runAnimationsForSequenceIdTweenDuration(0, 0); };
        managerOfRoot(secondFirst ? rootB : rootA)->runAnimationsForSequenceIdTweenDuration(0, 0);
        managerOfRoot(secondFirst ? rootA : rootB)->runAnimationsForSequenceIdTweenDuration(0, 0);
        frames(1 + 3 * 60);
        EXPECT_EQ(beat("loop", 61, 181), a->calls);
        EXPECT_EQ(beat("loop", 61, 181), b->calls);
        reset();
    }
}

// The root alone paused as its loop ends, by the delegate or by a node before or after it, and
// resumed 30 frames later, or paused and resumed at once by the delegate: as on main, only a
// pause before the root's turn holds the end back (until the resume, the node waiting at its
// last keyframe meanwhile); otherwise the loop keeps its beat.
TEST_F(TimelineEndGameTest, ARootPausedAloneAsItsLoopEnds)
{
    struct Case
    {
        Actor actor;
        bool resumedAtOnce;
    };
    for (const Case& c : {Case{Actor::kDelegate, false}, Case{Actor::kNodeBefore, false},
                          Case{Actor::kNodeAfter, false}, Case{Actor::kDelegate, true}})
    {
        SCOPED_TRACE(std::string(nameOf(c.actor)) + (c.resumedAtOnce ? ", resumed at once" : ""));
        buildStage();
        GameDelegate* delegate = nullptr;
        CCNode* root = place(loopDocument(), &delegate);
        ASSERT_NE(nullptr, root);
        CCNode* turning = firstChildOf(root);
        const bool resumedAtOnce = c.resumedAtOnce;
        playActingAtTheFirstEnd(root, delegate, c.actor, [root, resumedAtOnce] {
            root->pauseSchedulerAndActions();
            if (resumedAtOnce)
            {
                root->resumeSchedulerAndActions();
            }
        });
        std::vector<int> waiting;
        frames(1 + 4 * 60, [&](int frame) {
            // The rotation the frame before left.
            if (turning->getRotation() >= 10)
            {
                waiting.push_back(frame - 1);
            }
            if (frame == 92 && !resumedAtOnce)
            {
                root->resumeSchedulerAndActions();
            }
        });
        std::vector<int> expectedWaiting;
        if (c.actor == Actor::kNodeBefore)
        {
            for (int frame = 61; frame <= 91; ++frame)
            {
                expectedWaiting.push_back(frame);
            }
        }
        EXPECT_EQ(c.actor == Actor::kNodeBefore ? beat("loop", 92, 241) : beat("loop", 61, 241), delegate->calls);
        EXPECT_EQ(expectedWaiting, waiting);
        reset();
    }
}

// 300 documents looping on one beat; a third of them are stopped, and handed a move, as their
// first loop ends by a node of the game walked after every root, a third by their delegates:
// the game's moves stand and those loops end, while the delegates' moves are stopped by the
// chained loops, which keep their beat with the last third's, in the same frames.
TEST_F(TimelineEndGameTest, HundredsOfDocumentsAThirdStoppedAsTheyEndKeepTheOthersLooping)
{
    const int kDocuments = 300;
    buildStage();
    const std::vector<uint8_t> bytes = loopDocument(0);
    std::vector<CCNode*> roots;
    std::vector<GameDelegate*> delegates;
    const auto stopAndMove = [](CCNode* root) {
        root->stopAllActions();
        root->runAction(CCMoveTo::create(4 * kStep, CCPoint(40, 0)));
    };
    for (int i = 0; i < kDocuments; ++i)
    {
        GameDelegate* delegate = nullptr;
        CCNode* root = place(bytes, &delegate);
        ASSERT_NE(nullptr, root);
        if (i % 3 == 2)
        {
            delegate->onEnd = [root, stopAndMove](const char*, size_t n) {
                if (n == 1)
                {
                    stopAndMove(root);
                }
            };
        }
        roots.push_back(root);
        delegates.push_back(delegate);
    }
    m_reader = nullptr;
    callAt(1, [&roots, stopAndMove] {
        for (size_t i = 1; i < roots.size(); i += 3)
        {
            stopAndMove(roots[i]);
        }
    }, true);
    frames(1 + 4 * 60);
    for (int i = 0; i < kDocuments; ++i)
    {
        const bool stopped = i % 3 == 1;
        ASSERT_EQ(stopped ? beat("loop", 61, 61) : beat("loop", 61, 241), delegates[i]->calls) << "document " << i;
        ASSERT_FLOAT_EQ(stopped ? 40 : 0, roots[i]->getPositionX()) << "document " << i;
    }
}

// A spinner ("spin", 1 s, chained to itself), for a panel to hold as a sub-document.
std::vector<uint8_t> spinnerDocument()
{
    CCBWriter writer;
    writer.writeSequences({sequenceOf(1, "spin", 0, 0)}, -1);
    CCBNodeSpec root{"CCNode"};
    root.children = {turningNode()};
    writer.writeNode(root);
    return writer.document();
}

// A panel with an "idle" loop (1 s, chained to itself) and an "in" sequence sliding the
// spinner's placeholder; "idle" slides it too when asked.
std::vector<uint8_t> spinnerPanelDocument(bool idleSlidesPlaceholder)
{
    CCBNodeSpec placeholder{"CCBFile", {{kCCBPropTypeCCBFile, "ccbFile", cachedString("res/spinner.ccb")}}};
    const CCBAnimatedPropertySpec slide{
        "position", kCCBPropTypePosition, {keyAt(0, floatPair(-50, 0)), keyAt(0.5f, floatPair(0, 0))}};
    placeholder.timelines = {CCBTimelineSpec{1, {slide}}};
    if (idleSlidesPlaceholder)
    {
        placeholder.timelines.push_back(CCBTimelineSpec{0, {slide}});
    }
    CCBWriter writer;
    writer.writeSequences({sequenceOf(1, "idle", 0, 0), sequenceOf(0.5f, "in", 1, 0)}, -1);
    CCBNodeSpec root{"CCNode"};
    root.children = {placeholder};
    writer.writeNode(root);
    return writer.document();
}

// A panel's "idle" loop around a sub-document looping a spinner, both started by the game, the
// spinner before the panel too (the panel's start stops it: the game starts it again). Every
// restart of "idle" stops the placeholder's actions (it is one of the panel's animated nodes),
// in the frame the spinner's loop ends too: that stop is the panel's own start, not the game's,
// so the spinner's chained loop starts after it and spins on, as on main. When "idle" slides
// the placeholder itself, the spinner's start, after it, stops the slide every loop, leaving
// the placeholder at its first keyframe, as on main.
TEST_F(TimelineEndGameTest, ASpinnerInsideAPanelsIdleLoopSpinsOn)
{
    writeLayout("res/spinner.ccbi", spinnerDocument());
    for (bool idleSlides : {false, true})
    {
        const std::vector<uint8_t> panelBytes = spinnerPanelDocument(idleSlides);
        for (bool spinnerFirst : {false, true})
        {
            SCOPED_TRACE(std::string(idleSlides ? "idle slides the placeholder, " : "idle leaves the placeholder, ") +
                         (spinnerFirst ? "spinner started first" : "panel started first"));
            buildStage();
            GameDelegate* panel = nullptr;
            CCNode* root = place(panelBytes, &panel);
            ASSERT_NE(nullptr, root);
            CCNode* embedded = firstChildOf(root);
            CCBAnimationManager* spinnerManager = managerOfRoot(embedded);
            ASSERT_NE(nullptr, spinnerManager);
            GameDelegate* spinner = new GameDelegate();
            spinner->frame = &m_frame;
            spinnerManager->setDelegate(spinner);
            spinner->release();
            if (spinnerFirst)
            {
                spinnerManager->runAnimationsForSequenceIdTweenDuration(0, 0);
            }
            managerOfRoot(root)->runAnimationsForSequenceIdTweenDuration(0, 0);
            spinnerManager->runAnimationsForSequenceIdTweenDuration(0, 0);
            std::vector<int> turns;
            std::vector<int> xs;
            frames(1 + 3 * 60, [&](int frame) {
                if ((frame - 1) % 30 == 0)
                {
                    turns.push_back(static_cast<int>(firstChildOf(embedded)->getRotation()));
                    xs.push_back(static_cast<int>(embedded->getPositionX()));
                }
            });
            EXPECT_EQ(beat("idle", 61, 181), panel->calls);
            EXPECT_EQ(beat("spin", 61, 181), spinner->calls);
            // The rotation and the placeholder's place every half second, frames 0 to 180.
            EXPECT_EQ((std::vector<int>{0, 4, 9, 4, 9, 4, 9}), turns);
            EXPECT_EQ(std::vector<int>(7, idleSlides ? -50 : 0), xs);
            reset();
        }
    }
}


// 50 panels whose delegates stop their roots' actions and take the roots out without clean-up as
// their loops first end, the game holding none of them: each chained loop starts on its root out
// of the tree, where it waits for a put-back that never comes. The director's end lets go of
// every panel.
TEST_F(TimelineEndGameTest, PanelsTakenOutWithoutCleanUpByTheirDelegatesAreFreedAtTheEnd)
{
    const int kPanels = 50;
    buildStage();
    const std::vector<uint8_t> bytes = loopDocument();
    int freed = 0;
    for (int i = 0; i < kPanels; ++i)
    {
        GameDelegate* delegate = nullptr;
        CCNode* root = place(bytes, &delegate);
        ASSERT_NE(nullptr, root);
        delegate->freed = &freed;
        delegate->onEnd = [root](const char*, size_t n) {
            if (n == 1)
            {
                root->stopAllActions();
                root->removeFromParentAndCleanup(false);
            }
        };
        managerOfRoot(root)->runAnimationsForSequenceIdTweenDuration(0, 0);
    }
    m_reader = nullptr;
    for (CCNode* root : m_roots)
    {
        root->release();
    }
    m_roots.clear();
    frames(1 + 3 * 60);
    EXPECT_EQ(0u, m_holder->getChildrenCount());
    CCDirector::sharedDirector()->purgeDirector();
    EXPECT_EQ(kPanels, freed);
}

}  // namespace
}  // namespace lantern_test
