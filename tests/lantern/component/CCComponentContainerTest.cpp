/*
 * Tests how a node's component container attaches, finds, updates and detaches components.
 * RecordingComponent appends "<name> <event>" entries to a log owned by the fixture, and each test
 * compares that log against the expected sequence of onEnter, update and onExit calls. tick from
 * SceneTest drives the scheduler, while other tests call node->update directly. Each case ends by
 * removing its components, so none stays attached once the test is over.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base_nodes/CCNode.h"
#include "support/SceneTestFixture.h"
#include "support/ScopedScriptEngine.h"
#include "support/component/CCComponent.h"
#include "support/component/CCComponentContainer.h"

using namespace lantern;
using lantern_test::pointerText;

namespace {

using Log = std::vector<std::string>;

// Holds a pointer to a log it does not own, so that log must stay valid for as long as the
// component can receive calls.
class RecordingComponent : public CCComponent
{
public:
    // The component comes back autoreleased, so a node or container has to take it before the pool
    // drains.
    static RecordingComponent* create(const char* name, Log* log)
    {
        auto* component = new RecordingComponent();
        component->setName(name);
        component->m_log = log;
        component->autorelease();
        return component;
    }

    // Optional hook that runs after the update entry is logged, so a test can act from inside the
    // owner's update pass.
    std::function<void()> onUpdate;

    void onEnter() override { m_log->push_back(std::string(getName()) + " onEnter"); }
    void onExit() override { m_log->push_back(std::string(getName()) + " onExit"); }
    void update(float) override
    {
        m_log->push_back(std::string(getName()) + " update");
        if (onUpdate)
            onUpdate();
    }

private:
    Log* m_log = nullptr;
};

class ComponentContainerTest : public lantern_test::SceneTest
{
protected:
    // Every component made here writes to this fixture's log, which gives each test a single
    // ordered record of all components.
    RecordingComponent* component(const char* name) { return RecordingComponent::create(name, &log); }

    Log log;
};

// Adding the first component logs onEnter at once even though the node is not running, but the
// owner's update stays paused. A tick before node->onEnter logs nothing, and two ticks afterwards
// log exactly two updates.
TEST_F(ComponentContainerTest, FirstComponentSchedulesItsOwnersUpdatePausedUntilItEnters)
{
    CCNode* node = CCNode::create();
    EXPECT_TRUE(node->addComponent(component("a")));
    EXPECT_EQ(log, (Log{"a onEnter"}));
    log.clear();

    tick(0.1f);
    EXPECT_TRUE(log.empty());

    node->onEnter();
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(log, (Log{"a update", "a update"}));
    node->onExit();
    node->removeAllComponents();
}

// Lookup is by exact name. "abc" does not match "abcd", "abcdefg" does not match "abcdefgh", the
// empty string is a usable name, and a null name finds and removes nothing.
TEST_F(ComponentContainerTest, ComponentsAreFoundAndRemovedByTheirFullName)
{
    CCNode* node = CCNode::create();
    CCComponentContainer container(node);
    EXPECT_TRUE(container.isEmpty());
    for (const char* name : {"a", "abcd", "abcdefgh", ""})
    {
        SCOPED_TRACE(name);
        RecordingComponent* c = component(name);
        EXPECT_TRUE(container.add(c));
        EXPECT_EQ(container.get(name), c);
        EXPECT_EQ(c->getOwner(), node);
    }
    EXPECT_EQ(container.get("abc"), nullptr);
    EXPECT_EQ(container.get(nullptr), nullptr);
    EXPECT_FALSE(container.remove("abcdefg"));
    EXPECT_FALSE(container.remove(nullptr));

    // Components are removed in a different order from the one they were added in, which shows
    // that removal does not depend on position. Each removal also clears the owner.
    for (const char* name : {"abcdefgh", "a", "abcd", ""})
    {
        SCOPED_TRACE(name);
        RecordingComponent* c = static_cast<RecordingComponent*>(container.get(name));
        EXPECT_TRUE(container.remove(name));
        EXPECT_EQ(container.get(name), nullptr);
        EXPECT_EQ(c->getOwner(), nullptr);
    }
    EXPECT_TRUE(container.isEmpty());
    // The last component removed has the empty name, so its onExit entry begins with a space.
    EXPECT_EQ(log.back(), " onExit");
    container.removeAll();
}

// Three adds are refused: null, a second component named "a", and a component already owned by
// another node. The empty log shows that no refused add calls onEnter, and a keeps its first
// owner.
TEST_F(ComponentContainerTest, BadComponentsAreRefused)
{
    CCNode* node = CCNode::create();
    CCNode* other = CCNode::create();
    RecordingComponent* a = component("a");
    EXPECT_TRUE(node->addComponent(a));
    log.clear();

    EXPECT_FALSE(node->addComponent(nullptr));
    EXPECT_FALSE(node->addComponent(component("a")));
    EXPECT_FALSE(other->addComponent(a));

    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->getOwner(), node);
    node->removeAllComponents();
}

TEST_F(ComponentContainerTest, RemoveAllDetachesInOrderAndStopsTheOwnersUpdate)
{
    // Logs its own update before the base update runs the components, so a missing "node update"
    // entry shows the owner is no longer scheduled.
    struct UpdateLoggingNode : CCNode
    {
        Log* log = nullptr;
        void update(float dt) override
        {
            log->push_back("node update");
            CCNode::update(dt);
        }
    };
    auto* node = new UpdateLoggingNode();
    node->log = &log;
    node->autorelease();
    node->onEnter();
    node->addComponent(component("a"));
    node->addComponent(component("b"));
    tick(0.1f);
    log.clear();

    node->removeAllComponents();
    tick(0.1f);
    tick(0.1f);

    // The onExit entries follow insertion order (a, then b), and the two ticks after
    // removeAllComponents add no update entries.
    EXPECT_EQ(log, (Log{"a onExit", "b onExit"}));
    EXPECT_FALSE(node->removeComponent("a"));
    node->onExit();
}

// The node has script handler 8 at priority 0. Removing every component must leave that handler in
// place. The last engine call is the 0.25 tick, which shows the script update still runs after the
// components are gone.
TEST_F(ComponentContainerTest, RemoveAllKeepsTheOwnersScriptUpdateHandler)
{
    lantern_test::ScopedScriptEngine engine;
    CCNode* node = CCNode::create();
    node->onEnter();
    node->scheduleUpdateWithPriorityLua(8, 0);
    node->addComponent(component("a"));

    node->removeAllComponents();
    tick(0.1f);
    tick(0.25f);

    EXPECT_EQ(node->getUpdateScriptHandler(), 8);
    EXPECT_TRUE(engine.record().removedHandlers.empty());
    EXPECT_EQ(engine.calls().back(), "executeSchedule 8 0.25 " + pointerText(node));
    node->onExit();
    node->unscheduleUpdate();
}

TEST_F(ComponentContainerTest, UpdateRunsTheScriptHandlerThenTheComponents)
{
    lantern_test::ScopedScriptEngine engine;
    CCNode* node = CCNode::create();
    node->scheduleUpdateWithPriorityLua(8, 0);
    RecordingComponent* a = component("a");
    node->addComponent(a);
    // The hook records how many engine calls exist when the component runs. A count of callsBefore
    // + 1 means the script handler was called earlier in the same update.
    a->onUpdate = [&] { log.push_back("engine saw " + std::to_string(engine.calls().size())); };
    const size_t callsBefore = engine.calls().size();

    node->update(0.1f);

    EXPECT_EQ(engine.calls().size(), callsBefore + 1);
    EXPECT_EQ(log.back(), "engine saw " + std::to_string(callsBefore + 1));
    node->unscheduleUpdate();
    node->removeAllComponents();
}

TEST_F(ComponentContainerTest, ComponentsMayRemoveComponentsDuringTheirUpdate)
{
    CCNode* node = CCNode::create();
    RecordingComponent* a = component("a");
    node->addComponent(a);
    node->addComponent(component("b"));
    node->addComponent(component("c"));
    // During its own update, a removes b and then itself. The expected log shows both onExit
    // entries right after "a update", c still updating in that same pass, and only c updating on
    // the second pass.
    a->onUpdate = [&] {
        node->removeComponent("b");
        node->removeComponent("a");
    };
    log.clear();

    node->update(0.1f);
    node->update(0.1f);

    EXPECT_EQ(log, (Log{"a update", "b onExit", "a onExit", "c update", "c update"}));
    node->removeAllComponents();
}

TEST_F(ComponentContainerTest, DestroyedNodeDetachesItsComponents)
{
    // Created with new rather than create, so the release below takes the only reference the test
    // holds. Destroying the node must call onExit on a and clear a's owner.
    auto* node = new CCNode();
    RecordingComponent* a = component("a");
    node->addComponent(a);
    log.clear();

    // The scheduler holds the node while its update is scheduled.
    node->unscheduleAllSelectors();
    node->release();

    EXPECT_EQ(log, (Log{"a onExit"}));
    EXPECT_EQ(a->getOwner(), nullptr);
}

}
