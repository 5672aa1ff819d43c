/*
 * Tests call-function actions: a selector form that calls a method on a listener, an N form that
 * also passes the node, and script-handler forms that report to the script engine recorded by
 * ScopedScriptEngine. Handlers are given back to the engine when their action is freed. A copy
 * asks the engine for a handler of its own, or gets none when the engine answers -1. Each action
 * is started with startWithTarget before execute, as the engine event names the action and, for
 * the N form, its target.
 */
#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "actions/CCCallFunc.h"
#include "actions/CCCallFuncN.h"
#include "actions/CCSequence.h"
#include "actions/CCDelayTime.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCPoolManager.h"
#include "support/ScopedScriptEngine.h"
#include "support/ccUtils.h"
#include "support/SceneTestFixture.h"

using namespace lantern;
using lantern_test::pointerText;
using lantern_test::ScopedScriptEngine;

namespace {

class CallFunc : public lantern_test::SceneTest
{
};

// Notes every call made to it, with the node where one is passed.
struct Listener : public CCObject
{
    // Entries are appended in call order, so the expected list also checks that the plain selector
    // ran before the N one.
    std::vector<std::string> calls;
    void called() { calls.push_back("called"); }
    // pointerText of the node is compared against the same text built in the test, which shows the
    // N form passed the very node the sequence runs on.
    void calledWith(CCNode* node) { calls.push_back("node " + pointerText(node)); }
};

TEST_F(CallFunc, SelectorsAreCalledOnTheTargetWithTheNodeForTheNFlavour)
{
    Listener* listener = new Listener();
    listener->autorelease();
    CCNode* node = CCNode::create();
    // The 0.1 s delay keeps both callbacks off the first frame; five ticks of 0.1 s are more than
    // the sequence needs, and the check below also shows that neither callback ran more than once.
    node->runAction(CCSequence::create(CCDelayTime::create(0.1f),
                                       CCCallFunc::create(listener, callfunc_selector(Listener::called)),
                                       CCCallFuncN::create(listener, callfuncN_selector(Listener::calledWith)),
                                       nullptr));
    node->onEnter();
    for (int frame = 0; frame < 5; ++frame)
    {
        tick(0.1f);
    }
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"called", "node " + pointerText(node)}));
    node->onExit();
}

TEST_F(CallFunc, ScriptHandlersRunThroughTheEngineAndAreGivenBackWithTheAction)
{
    ScopedScriptEngine script;
    CCNode* node = CCNode::create();
    // A plain CCCallFunc has no handler; executing it leaves no event among the first two engine
    // calls checked below.
    CCCallFunc* plain = new CCCallFunc();
    plain->autorelease();
    const std::string nodeText = pointerText(node);
    CCCallFunc* withHandler = CCCallFunc::create(11);
    CCCallFuncN* withNode = CCCallFuncN::create(12);
    // Retained so the actions live until the explicit releases; together with the pool pop below,
    // those releases are what give the handlers back to the engine.
    withHandler->retain();
    withNode->retain();

    plain->startWithTarget(node);
    plain->execute();
    withHandler->startWithTarget(node);
    // With no N, the event names no node: the expected text below has pointerText(nullptr) where
    // the N form has the node.
    withHandler->execute();
    withNode->startWithTarget(node);
    withNode->execute();
    EXPECT_EQ(withNode->getScriptHandler(), 12);
    withHandler->release();
    withNode->release();
    CCPoolManager::sharedPoolManager()->pop();  // the frame's end

    // Four engine calls in all; only the first two, the events, are then compared by their text.
    EXPECT_EQ(script.calls().size(), 4u);
    script.record().calls.resize(2);
    EXPECT_EQ(script.calls(), (std::vector<std::string>{
                                  "executeCallFuncActionEvent " + pointerText(withHandler) + " " + pointerText(nullptr),
                                  "executeCallFuncActionEvent " + pointerText(withNode) + " " + nodeText,
                              }));
    std::vector<int> removed = script.record().removedHandlers;
    // Sorted because the order in which the two handlers come back is not part of what is checked.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<int>{11, 12}));
}

TEST_F(CallFunc, ACopyGetsAHandlerOfItsOwnOrNoneOnceTheFunctionIsGone)
{
    struct Case
    {
        int reallocated;
        std::vector<std::string> afterTheCopy;
    };
    // -1: the engine no longer knows the function.
    for (const Case& c : {Case{21, {"executeCallFuncActionEvent", "removeScriptHandler 21"}}, Case{-1, {}}})
    {
        SCOPED_TRACE(c.reallocated);
        ScopedScriptEngine script;
        script.engine().setResult(c.reallocated);
        CCCallFuncN* original = CCCallFuncN::create(5);
        CCCallFuncN* copy = static_cast<CCCallFuncN*>(original->copy());
        EXPECT_EQ(typeid(*copy), typeid(CCCallFuncN));
        EXPECT_EQ(copy->getScriptHandler(), c.reallocated);
        // Cleared so only the calls made after the copy was taken are compared.
        script.record().calls.clear();

        copy->execute();
        copy->release();

        // The event line names pointers; its first word is enough here.
        std::vector<std::string> calls;
        for (const std::string& call : script.calls())
        {
            // rfind from position 0 matches only at the start, so this is a prefix test.
            const bool event = call.rfind("executeCallFuncActionEvent", 0) == 0;
            calls.push_back(event ? call.substr(0, call.find(' ')) : call);
        }
        EXPECT_EQ(calls, c.afterTheCopy);
    }
}

TEST_F(CallFunc, ItsTypeInfoIsThatOfTheBaseClass)
{
    // The N form reports the type info of CCCallFunc, built from that class's typeid name.
    EXPECT_EQ(CCCallFuncN::create(0)->getClassTypeInfo(), ccTypeInfoId(typeid(CCCallFunc).name()));
}

}
