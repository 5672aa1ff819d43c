/*
 * Loads layout documents for Lua scripts with the proxy as owner. The reader hands it named
 * members, kept in m_members, and resolves every menu and control selector to menuItemCallback or
 * controlCallback, which both forward to the single selector handler. After a successful read the
 * root carries the animation manager, and keepBindings records in m_bindings the menu items,
 * controls and managers that point back at the proxy, so the destructor or a later read can clear
 * those pointers through unbind. Lua handlers for buttons, edit boxes, timelines and the keypad
 * live in m_handlers, looked up by handler number. Static helpers push objects to Lua as a checked
 * type, deep-copy node trees through copyOfClass and the duplicate overloads, and adjust labels
 * and particle systems across a tree.
 */
#include "CCBProxy.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBFile.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCDirector.h"
#include "CCFanSprite.h"
#include "CCMultiColorLabelTTF.h"
#include "CCMultiColorLabelTTFLoader.h"
#include "CCScrollMenu.h"
#include "CCScrollMenuLoader.h"
#include "CCSoundMenuItemImage.h"
#include "CCSoundMenuItemImageLoader.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "LuaBindingSupport.h"
#include "LuaEventHandler.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItemImage.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"

USING_NS_CC;
USING_NS_CC_EXT;

namespace {

// Visits the direct children in index order; a node whose children array is null gets no visit.
template <typename Visit>
void forEachChild(CCNode* node, Visit visit)
{
    CCArray* children = node->getChildren();
    if (!children)
    {
        return;
    }
    for (unsigned int i = 0; i < children->count(); ++i)
    {
        visit(static_cast<CCNode*>(children->objectAtIndex(i)));
    }
}

// Every bit a control dispatches.
const CCControlEvent kEveryControlEvent = (1u << kControlEventTotalNumber) - 1;

// The document's objects that may reach the proxy by a plain pointer: menu items bound to
// it, controls (whose targets can not be read back), and the timeline players it owns.
void collectBindings(CCNode* node, CCObject* proxy, CCArray* bindings)
{
    // A menu item is kept only while its target is this proxy, but every control is kept, and
    // unbind later takes the proxy off it whatever it held.
    CCMenuItem* item = dynamic_cast<CCMenuItem*>(node);
    if ((item && item->getTarget() == proxy) || dynamic_cast<CCControl*>(node))
    {
        bindings->addObject(node);
    }
    // The manager is looked for in each node's user object, where readCCBFromFile puts the
    // reader's manager on the root; one node can add both itself and its manager.
    CCBAnimationManager* manager = dynamic_cast<CCBAnimationManager*>(node->getUserObject());
    if (manager && manager->getOwner() == proxy)
    {
        bindings->addObject(manager);
    }
    // Depth first, parent before children, so bindings are listed in tree order.
    forEachChild(node, [&](CCNode* child) { collectBindings(child, proxy, bindings); });
}

// Makes the object forget the proxy, whatever kind of binding it is.
void unbind(CCObject* bound, CCObject* proxy)
{
    // The kinds are tried in the order menu item, control, manager; an object matching none is
    // left untouched.
    if (CCMenuItem* item = dynamic_cast<CCMenuItem*>(bound))
    {
        if (item->getTarget() == proxy)
        {
            item->setTarget(nullptr, nullptr);
        }
    }
    else if (CCControl* control = dynamic_cast<CCControl*>(bound))
    {
        // Every event bit is passed at once; for example, were kControlEventTotalNumber 3, the
        // mask would be (1<<3)-1 = 7, bits 0 to 2.
        control->removeTargetWithActionForControlEvents(proxy, nullptr, kEveryControlEvent);
    }
    else if (CCBAnimationManager* manager = dynamic_cast<CCBAnimationManager*>(bound))
    {
        // The owner is cleared only while it is still this proxy, so a manager since given another
        // owner keeps that owner.
        if (manager->getOwner() == proxy)
        {
            manager->setOwner(nullptr);
        }
    }
}

// Applies fix to the node and, when recursive, to every node below it.
template <typename Fix>
void fixTree(CCNode* node, bool recursive, Fix fix)
{
    // A null node applies nothing, at the top or anywhere below.
    if (!node)
    {
        return;
    }
    // Applied to a node before its children.
    fix(node);
    if (recursive)
    {
        forEachChild(node, [&](CCNode* child) { fixTree(child, true, fix); });
    }
}

// Checked downcast: a null object or one of another class pushes nil in place of the object and
// returns null.
template <typename T>
T* pushAs(lua_State* L, CCObject* object, const char* type)
{
    T* typed = dynamic_cast<T*>(object);
    if (!typed)
    {
        lua_pushnil(L);
        return nullptr;
    }
    lua_binding::luaPushObject(L, typed, type);
    return typed;
}

// The signature shared by every entry of kLuaTypes, so one table can hold a push for each class.
typedef void (*TypedPush)(lua_State* L, CCObject* object, const char* type);

// Drops the typed result of pushAs so it fits TypedPush.
template <typename T>
void pushTyped(lua_State* L, CCObject* object, const char* type)
{
    pushAs<T>(L, object, type);
}

struct TypedPushEntry
{
    const char* name;
    TypedPush push;
};

// Matched by exact name in nodeToTypeForLua; a name not listed falls back to a CCNode push. The
// name handed on is the entry's own.
const TypedPushEntry kLuaTypes[] = {
    {"CCSprite", pushTyped<CCSprite>},
    {"CCControlButton", pushTyped<CCControlButton>},
    {"CCLayer", pushTyped<CCLayer>},
    {"CCLayerColor", pushTyped<CCLayerColor>},
    {"CCLayerGradient", pushTyped<CCLayerGradient>},
    {"CCScrollView", pushTyped<CCScrollView>},
    {"CCScale9Sprite", pushTyped<CCScale9Sprite>},
    {"CCLabelTTF", pushTyped<CCLabelTTF>},
    {"CCLabelBMFont", pushTyped<CCLabelBMFont>},
    {"CCMenu", pushTyped<CCMenu>},
    {"CCMenuItemImage", pushTyped<CCMenuItemImage>},
    {"CCString", pushTyped<CCString>},
    {"CCParticleSystemQuad", pushTyped<CCParticleSystemQuad>},
    {"CCBFile", pushTyped<CCBFile>},
};

// A node of the class is copied by the class's parameterless create and filled from the
// source by the overload of Filled (a base of the class or the class itself); false for a
// node of another class.
template <typename T, typename Filled = T>
bool typedCopy(CCNode* node, CCNode** copy)
{
    // dynamic_cast also accepts subclasses, which is why the order of kCopies decides which class
    // a copy gets.
    T* source = dynamic_cast<T*>(node);
    if (!source)
    {
        return false;
    }
    // A failed create still returns true with a null copy, which ends the search in copyOfClass;
    // copyNode then falls back to its layer-colour or plain-node copy.
    T* made = T::create();
    if (made)
    {
        // The static_cast selects the duplicate overload for Filled: a CCMultiColorLabelTTF is
        // filled by the CCLabelTTF overload, a CCScrollMenu by the CCMenu one.
        CCBProxy::duplicate(static_cast<Filled*>(made), static_cast<Filled*>(source));
    }
    *copy = made;
    return true;
}

// Made by T's parameterless create and always filled by the CCMenuItemImage overload, which copies
// no target or selector from the source.
template <typename T>
T* menuItemCopy(CCMenuItemImage* source)
{
    T* made = T::create();
    if (made)
    {
        CCBProxy::duplicate(static_cast<CCMenuItemImage*>(made), source);
    }
    return made;
}

// The first class of the node in this order decides.
CCNode* copyOfClass(CCNode* node)
{
    typedef bool (*Copy)(CCNode*, CCNode**);
    // Subclasses come before their bases: were typedCopy<CCLabelTTF> first, a CCMultiColorLabelTTF
    // would match it and come back as a plain CCLabelTTF; likewise CCFanSprite and CCLabelTTF
    // before CCSprite, CCScrollMenu before CCMenu.
    static const Copy kCopies[] = {
        typedCopy<CCMultiColorLabelTTF, CCLabelTTF>,
        typedCopy<CCLabelTTF>,
        typedCopy<CCLabelBMFont>,
        typedCopy<CCParticleSystemQuad>,
        typedCopy<CCFanSprite>,
        typedCopy<CCSprite>,
        typedCopy<CCScale9Sprite>,
        typedCopy<CCScrollMenu, CCMenu>,
        typedCopy<CCMenu>,
        typedCopy<CCScrollView>,
    };
    // Stays null when no class matches or when the matching create failed.
    CCNode* copy = nullptr;
    for (Copy attempt : kCopies)
    {
        if (attempt(node, &copy))
        {
            break;
        }
    }
    return copy;
}

}

// Members and both arrays are made here and owned by the proxy until the destructor. m_state stays
// null until initProxy, so handlers made before it get a null state.
CCBProxy::CCBProxy()
    : m_state(nullptr), m_members(new CCDictionary()), m_handlers(new CCArray()), m_selectorHandler(nullptr),
      m_bindings(new CCArray())
{
    m_handlers->init();
    m_bindings->init();
}

// letGoOfBindings(false) clears every kept binding, held elsewhere or not, before the array goes;
// items, controls and managers that outlive the proxy would otherwise still point at it.
CCBProxy::~CCBProxy()
{
    // None of them keeps the proxy alive: a script may keep the layout and drop the proxy.
    letGoOfBindings(false);
    CC_SAFE_RELEASE(m_bindings);
    CC_SAFE_RELEASE(m_members);
    CC_SAFE_RELEASE(m_handlers);
    CC_SAFE_RELEASE(m_selectorHandler);
}

// init is the layer's; on failure the proxy is deleted directly, since nothing else holds it yet.
CCBProxy* CCBProxy::create()
{
    CCBProxy* proxy = new CCBProxy();
    if (!proxy->init())
    {
        delete proxy;
        return nullptr;
    }
    proxy->autorelease();
    return proxy;
}

CCNode* CCBProxy::readCCBFromFile(const char* fileName, float scale)
{
    (void)scale;
    // The library keeps the first loader registered under a name: later reads add nothing.
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    library->registerCCNodeLoader("CCMultiColorLabelTTF", CCMultiColorLabelTTFLoader::loader());
    library->registerCCNodeLoader("CCScrollMenu", CCScrollMenuLoader::loader());
    library->registerCCNodeLoader("CCSoundMenuItemImage", CCSoundMenuItemImageLoader::loader());
    // Autoreleased, so the reader and its animation manager last until the end of the frame; the
    // proxy is passed as owner, which routes member assignment and selector resolution here.
    CCBReader* reader = new CCBReader(library);
    reader->autorelease();
    CCNode* root = reader->readNodeGraphFromFile(fileName, this);
    // A failed read leaves the bindings from earlier reads as they were.
    if (!root)
    {
        return nullptr;
    }
    // The root keeps the manager: scripts reach the timelines through it.
    root->setUserObject(reader->getAnimationManager());
    // Runs only after a successful read, on the whole new tree.
    keepBindings(root);
    return root;
}

// Objects from earlier documents that are still held elsewhere stay kept, so bindings build up
// across reads.
void CCBProxy::keepBindings(CCNode* root)
{
    letGoOfBindings(true);
    collectBindings(root, this, m_bindings);
}

// Walks from the end so removeObjectAtIndex never shifts an entry not yet visited: with 3 entries,
// indices 2, 1, 0. With onlyUnheld, an object held by anything besides this array is skipped.
void CCBProxy::letGoOfBindings(bool onlyUnheld)
{
    for (unsigned int i = m_bindings->count(); i > 0; --i)
    {
        CCObject* bound = m_bindings->objectAtIndex(i - 1);
        if (onlyUnheld && !bound->isSingleReference())
        {
            continue;
        }
        unbind(bound, this);
        m_bindings->removeObjectAtIndex(i - 1);
    }
}

// Every selector name resolves to the same callback; the name is never read.
SEL_MenuHandler CCBProxy::onResolveCCBCCMenuItemSelector(CCObject*, const char*)
{
    return menu_selector(CCBProxy::menuItemCallback);
}

// A null CCString is passed on as a null name.
SEL_MenuHandler CCBProxy::onResolveCCBCCMenuItemSelector(CCObject* target, CCString* selectorName)
{
    return onResolveCCBCCMenuItemSelector(target, selectorName ? selectorName->getCString() : nullptr);
}

// As for menu items: one callback whatever the name.
SEL_CCControlHandler CCBProxy::onResolveCCBCCControlSelector(CCObject*, const char*)
{
    return cccontrol_selector(CCBProxy::controlCallback);
}

SEL_CCControlHandler CCBProxy::onResolveCCBCCControlSelector(CCObject* target, CCString* selectorName)
{
    return onResolveCCBCCControlSelector(target, selectorName ? selectorName->getCString() : nullptr);
}

// A null node, a null name or an empty name is not stored; a node stored under an existing name
// takes its place.
bool CCBProxy::onAssignCCBMemberVariable(CCObject*, const char* name, CCNode* node)
{
    if (node && name && name[0] != '\0')
    {
        m_members->setObject(node, name);
    }
    return true;
}

bool CCBProxy::onAssignCCBMemberVariable(CCObject* target, CCString* name, CCNode* node)
{
    return onAssignCCBMemberVariable(target, name ? name->getCString() : nullptr, node);
}

// Nothing to do per loaded node.
void CCBProxy::onNodeLoaded(CCNode*, CCObject*)
{
}

CCBSelectorResolver* CCBProxy::createNew()
{
    return new CCBProxy();
}

// With no selector handler the click is dropped.
void CCBProxy::menuItemCallback(CCObject* sender)
{
    if (m_selectorHandler)
    {
        m_selectorHandler->action(sender);
    }
}

// The event bits reach the handler with the sender; with no selector handler they are dropped.
void CCBProxy::controlCallback(CCObject* sender, CCControlEvent event)
{
    if (m_selectorHandler)
    {
        m_selectorHandler->controlAction(sender, event);
    }
}

// One pass over all members, comparing pointers.
const char* CCBProxy::getMemberName(CCObject* object)
{
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_members, element)
    {
        if (element->getObject() == object)
        {
            return element->getStrKey();
        }
    }
    return "";
}

// The cast is unchecked: onAssignCCBMemberVariable stores only nodes.
CCNode* CCBProxy::getNode(const char* name)
{
    return name ? static_cast<CCNode*>(m_members->objectForKey(name)) : nullptr;
}

// For example 0 or -1 clears; any positive number makes a new handler on the proxy's Lua state in
// place of the current one.
void CCBProxy::handleSelector(int handler)
{
    if (handler < 1)
    {
        setSelectorHandler(nullptr);
        return;
    }
    setSelectorHandler(LuaEventHandler::create(m_state)->handle(handler));
}

void CCBProxy::setSelectorHandler(LuaEventHandler* handler)
{
    ccReplaceRetained(m_selectorHandler, handler);
}

// Linear, in the order added; of several handlers with one number only the first is found.
LuaEventHandler* CCBProxy::getHandler(int handler)
{
    for (unsigned int i = 0; i < m_handlers->count(); ++i)
    {
        LuaEventHandler* candidate = static_cast<LuaEventHandler*>(m_handlers->objectAtIndex(i));
        if (candidate->getHandler() == handler)
        {
            return candidate;
        }
    }
    return nullptr;
}

// Appends without checking for the number, so a number can be added twice and getHandler then
// finds the first.
LuaEventHandler* CCBProxy::addHandler(int handler, bool multiTouches)
{
    LuaEventHandler* added = LuaEventHandler::create(m_state)->handle(handler, multiTouches);
    m_handlers->addObject(added);
    return added;
}

// An existing handler for the number is reused, so multiTouches and the typename only count when
// it is first made; attachToControl runs on every call.
void CCBProxy::handleEvent(CCControlButton* button, int handler, bool multiTouches, CCControlEvent events)
{
    LuaEventHandler* target = getHandler(handler);
    if (!target)
    {
        target = addHandler(handler, multiTouches);
        target->setTypename("CCControlButton");
    }
    target->attachToControl(button, events);
}

// Unlike the button form, each call adds a new handler.
void CCBProxy::handleEvent(CCEditBox* box, int handler)
{
    addHandler(handler)->setTypename("CCEditBox")->attachToEditBox(box);
}

void CCBProxy::handleEvent(CCBAnimationManager* manager, int handler)
{
    // Made here rather than by addHandler: the manager form takes the function's reference itself.
    LuaEventHandler* added = LuaEventHandler::create(m_state)->handle(manager, handler);
    m_handlers->addObject(added);
}

// The handler is both kept in m_handlers and added as a keypad delegate; removeKeypadHandler takes
// it off both.
void CCBProxy::handleKeypad(int handler)
{
    CCDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(addHandler(handler));
}

// A null handler is ignored.
void CCBProxy::removeHandler(LuaEventHandler* handler)
{
    if (!handler)
    {
        return;
    }
    handler->detachFromControls();
    m_handlers->removeObject(handler);
}

// Null when no handler has the number; otherwise the handler, valid for the caller until the end
// of the frame.
LuaEventHandler* CCBProxy::removeFunction(int handler)
{
    LuaEventHandler* found = getHandler(handler);
    if (!found)
    {
        return nullptr;
    }
    // Whoever still holds it (a timeline, the keypad) keeps it until the end of the frame.
    found->retain();
    found->autorelease();
    removeHandler(found);
    return found;
}

// The keypad delegate is removed only when the number was found.
LuaEventHandler* CCBProxy::removeKeypadHandler(int handler)
{
    LuaEventHandler* found = removeFunction(handler);
    if (found)
    {
        CCDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(found);
    }
    return found;
}

void CCBProxy::releaseMembers()
{
    // A member's exit handler runs script code, which may read a layout or release the
    // members again: the walk goes over members no call can reach any more.
    CCDictionary* members = m_members;
    // The fresh dictionary makes script code run during the walk see no members, so a second call
    // leaves these nodes alone.
    m_members = new CCDictionary();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(members, element)
    {
        CCNode* node = static_cast<CCNode*>(element->getObject());
        // Retained and autoreleased so each node lives to the end of the frame after it leaves its
        // parent and the old dictionary is released.
        node->retain();
        node->autorelease();
        node->removeFromParentAndCleanup(true);
    }
    members->release();
    // Handlers are also kept alive to the end of the frame before the array empties; the selector
    // handler and the bindings stay.
    for (unsigned int i = 0; i < m_handlers->count(); ++i)
    {
        CCObject* handler = m_handlers->objectAtIndex(i);
        handler->retain();
        handler->autorelease();
    }
    m_handlers->removeAllObjects();
}

void CCBProxy::nodeToTypeForLua(lua_State* L, CCObject* object, const char* typeName)
{
    // A null type name becomes "", which matches no entry and so gives the CCNode push.
    const std::string name = typeName ? typeName : "";
    for (const TypedPushEntry& entry : kLuaTypes)
    {
        if (name == entry.name)
        {
            entry.push(L, object, entry.name);
            return;
        }
    }
    pushAs<CCNode>(L, object, "CCNode");
}

// For example factor 2 on a 12-point label with 100x20 dimensions gives font 24, dimensions 200x40
// and scale 0.5. The scale is set, not multiplied, so a second call with 2 gives font 48 with
// scale still 0.5. A null fontName keeps the font.
void CCBProxy::fixLabel(CCNode* node, float factor, bool recursive, const char* fontName)
{
    // The label is drawn at 1/factor: no finite positive factor, nothing to draw.
    if (!std::isfinite(factor) || factor <= 0)
    {
        CCLog("CCBProxy::fixLabel: refused the factor %g", static_cast<double>(factor));
        return;
    }
    fixTree(node, recursive, [&](CCNode* visited) {
        // dynamic_cast also takes subclasses such as CCMultiColorLabelTTF.
        CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(visited);
        if (!label)
        {
            return;
        }
        label->setScale(1 / factor);
        label->setFontSize(label->getFontSize() * factor);
        const CCSize dimensions = label->getDimensions();
        label->setDimensions(CCSize(dimensions.width * factor, dimensions.height * factor));
        if (fontName)
        {
            label->setFontName(fontName);
        }
    });
}

// Each particle system in the tree gets the given duration and life and is set to remove itself
// when it finishes.
void CCBProxy::fixParticle(CCNode* node, float duration, float life, bool recursive)
{
    fixTree(node, recursive, [&](CCNode* visited) {
        CCParticleSystemQuad* system = dynamic_cast<CCParticleSystemQuad*>(visited);
        if (!system)
        {
            return;
        }
        printf("ccbproxy fixPar %" PRIxPTR " %" PRIxPTR "\n", reinterpret_cast<uintptr_t>(system),
               reinterpret_cast<uintptr_t>(system->getTexture()));
        system->setDuration(duration);
        system->setLife(life);
        system->setAutoRemoveOnFinish(true);
    });
}

void CCBProxy::fixParticleWithHandler(CCNode* node, LuaEventHandler* handler, bool recursive)
{
    if (!handler)
    {
        return;
    }
    // The handler runs script code, which may move or free any node of the tree: the
    // systems are found first and held while it runs.
    CCArray* systems = CCArray::create();
    fixTree(node, recursive, [&](CCNode* visited) {
        if (dynamic_cast<CCParticleSystemQuad*>(visited))
        {
            systems->addObject(visited);
        }
    });
    // Systems reach the handler in tree order, parent before children, each as the sender of
    // action.
    for (unsigned int i = 0; i < systems->count(); ++i)
    {
        handler->action(systems->objectAtIndex(i));
    }
}

// The order is: class table, sound menu item, menu item, layer colour, then a plain node; menu
// items return before any children are copied.
CCNode* CCBProxy::copyNode(CCNode* node)
{
    if (!node)
    {
        return nullptr;
    }
    CCNode* copy = copyOfClass(node);
    // Children of menu items are not copied.
    if (CCSoundMenuItemImage* item = dynamic_cast<CCSoundMenuItemImage*>(node))
    {
        CCSoundMenuItemImage* itemCopy = menuItemCopy<CCSoundMenuItemImage>(item);
        if (itemCopy)
        {
            // The sound id is copied here since the CCMenuItemImage overload does not know it.
            itemCopy->setSoundId(item->getSoundId());
        }
        return itemCopy;
    }
    if (CCMenuItemImage* item = dynamic_cast<CCMenuItemImage*>(node))
    {
        return menuItemCopy<CCMenuItemImage>(item);
    }
    if (!copy)
    {
        // Only when no table class matched: made with the colour's r, g, b and the layer's opacity
        // as alpha, at the source's content size.
        if (CCLayerColor* layer = dynamic_cast<CCLayerColor*>(node))
        {
            const ccColor3B& colour = layer->getColor();
            const CCSize& size = layer->getContentSize();
            CCLayerColor* layerCopy =
                CCLayerColor::create(ccc4(colour.r, colour.g, colour.b, layer->getOpacity()), size.width, size.height);
            if (layerCopy)
            {
                duplicate(static_cast<CCNode*>(layerCopy), node);
            }
            copy = layerCopy;
        }
    }
    if (!copy)
    {
        // The last resort keeps only CCNode properties: a node of an unlisted class loses its own
        // state but keeps copies of its children.
        copy = CCNode::create();
        duplicate(copy, node);
    }
    // Copies of these two classes get none of the source's children.
    if (dynamic_cast<CCScale9Sprite*>(copy) || dynamic_cast<CCLabelBMFont*>(copy))
    {
        return copy;
    }
    // Children are copied recursively and added in source order with addChild's default z order; a
    // child whose copy is null is skipped.
    forEachChild(node, [&](CCNode* child) {
        if (CCNode* childCopy = copyNode(child))
        {
            copy->addChild(childCopy);
        }
    });
    return copy;
}

// A null on either side does nothing. Copies geometry, visibility, vertex z, tag and the anchor
// flag; children, actions, user object and callbacks are not copied.
void CCBProxy::duplicate(CCNode* destination, CCNode* source)
{
    if (!destination || !source)
    {
        return;
    }
    destination->setPosition(source->getPosition());
    destination->setContentSize(source->getContentSize());
    destination->setAnchorPoint(source->getAnchorPoint());
    destination->setScaleX(source->getScaleX());
    destination->setScaleY(source->getScaleY());
    destination->setRotation(source->getRotation());
    destination->setVisible(source->isVisible());
    destination->setVertexZ(source->getVertexZ());
    destination->setTag(source->getTag());
    destination->ignoreAnchorPointForPosition(source->isIgnoreAnchorPointForPosition());
}

// Sprite state first and node properties last, so the source's content size is applied after the
// frame.
void CCBProxy::duplicate(CCSprite* destination, CCSprite* source)
{
    if (!destination || !source)
    {
        return;
    }
    if (CCSpriteFrame* frame = source->displayFrame())
    {
        destination->setDisplayFrame(frame);
    }
    destination->setOpacity(source->getOpacity());
    destination->setColor(source->getColor());
    destination->setFlipX(source->isFlipX());
    destination->setFlipY(source->isFlipY());
    destination->setBlendFunc(source->getBlendFunc());
    duplicate(static_cast<CCNode*>(destination), static_cast<CCNode*>(source));
}

// The fan's own Copy first, then sprite state and node properties.
void CCBProxy::duplicate(CCFanSprite* destination, CCFanSprite* source)
{
    if (!destination || !source)
    {
        return;
    }
    destination->Copy(source);
    duplicate(static_cast<CCSprite*>(destination), static_cast<CCSprite*>(source));
}

// Text settings first, then sprite state, then node properties.
void CCBProxy::duplicate(CCLabelTTF* destination, CCLabelTTF* source)
{
    if (!destination || !source)
    {
        return;
    }
    destination->setFontName(source->getFontName());
    destination->setFontSize(source->getFontSize());
    destination->setOpacity(source->getOpacity());
    destination->setDimensions(source->getDimensions());
    destination->setHorizontalAlignment(source->getHorizontalAlignment());
    destination->setVerticalAlignment(source->getVerticalAlignment());
    destination->setParagraphDirections(source->getParagraphDirections());
    destination->setString(source->getString());
    duplicate(static_cast<CCSprite*>(destination), static_cast<CCSprite*>(source));
}

void CCBProxy::duplicate(CCLabelBMFont* destination, CCLabelBMFont* source)
{
    if (!destination || !source)
    {
        return;
    }
    destination->setFntFile(source->getFntFile());
    destination->setOpacity(source->getOpacity());
    destination->setColor(source->getColor());
    destination->setBlendFunc(source->getBlendFunc());
    duplicate(static_cast<CCNode*>(destination), static_cast<CCNode*>(source));
}

// The frame spans the whole texture: a 64x32 texture gives the rect 0,0,64,32. A source without
// batch or texture leaves the destination as init makes it; preferred size and insets follow in
// either case.
void CCBProxy::duplicate(CCScale9Sprite* destination, CCScale9Sprite* source)
{
    if (!destination || !source)
    {
        return;
    }
    CCSpriteBatchNode* batch = source->getScale9Image();
    CCTexture2D* texture = batch ? batch->getTexture() : nullptr;
    if (texture)
    {
        const CCSize& size = texture->getContentSize();
        destination->setSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, size.width, size.height)));
    }
    else
    {
        destination->init();
    }
    destination->setPreferredSize(source->getPreferredSize());
    destination->setCapInsets(source->getCapInsets());
    destination->setOpacity(source->getOpacity());
    destination->setColor(source->getColor());
    duplicate(static_cast<CCNode*>(destination), static_cast<CCNode*>(source));
}

// Colour, opacity, cascade and input settings, then node properties.
void CCBProxy::duplicate(CCMenu* destination, CCMenu* source)
{
    if (!destination || !source)
    {
        return;
    }
    destination->setOpacity(source->getOpacity());
    destination->setColor(source->getColor());
    destination->setCascadeColorEnabled(source->isCascadeColorEnabled());
    destination->setCascadeOpacityEnabled(source->isCascadeOpacityEnabled());
    destination->setTouchEnabled(source->isTouchEnabled());
    destination->setAccelerometerEnabled(source->isAccelerometerEnabled());
    destination->setKeypadEnabled(source->isKeypadEnabled());
    destination->setTouchPriority(source->getTouchPriority());
    destination->setEnabled(source->isEnabled());
    duplicate(static_cast<CCNode*>(destination), static_cast<CCNode*>(source));
}

// Direction, clipping, bounce and view size, then node properties.
void CCBProxy::duplicate(CCScrollView* destination, CCScrollView* source)
{
    if (!destination || !source)
    {
        return;
    }
    destination->setDirection(source->getDirection());
    destination->setClippingToBounds(source->isClippingToBounds());
    destination->setBounceable(source->isBounceable());
    destination->setViewSize(source->getViewSize());
    duplicate(static_cast<CCNode*>(destination), static_cast<CCNode*>(source));
}

// A state's frame is taken only when the source's image for it is a CCSprite; otherwise the
// destination keeps what create gave it.
void CCBProxy::duplicate(CCMenuItemImage* destination, CCMenuItemImage* source)
{
    if (!destination || !source)
    {
        return;
    }
    destination->setEnabled(source->isEnabled());
    if (CCSprite* normal = dynamic_cast<CCSprite*>(source->getNormalImage()))
    {
        destination->setNormalSpriteFrame(normal->displayFrame());
    }
    if (CCSprite* selected = dynamic_cast<CCSprite*>(source->getSelectedImage()))
    {
        destination->setSelectedSpriteFrame(selected->displayFrame());
    }
    if (CCSprite* disabled = dynamic_cast<CCSprite*>(source->getDisabledImage()))
    {
        destination->setDisabledSpriteFrame(disabled->displayFrame());
    }
    duplicate(static_cast<CCNode*>(destination), static_cast<CCNode*>(source));
}

// Forwards to the CCParticleSystem overload.
void CCBProxy::duplicate(CCParticleSystemQuad* destination, CCParticleSystemQuad* source)
{
    duplicate(static_cast<CCParticleSystem*>(destination), static_cast<CCParticleSystem*>(source));
}

void CCBProxy::duplicate(CCParticleSystem* destination, CCParticleSystem* source)
{
    if (!destination || !source)
    {
        return;
    }
    // The mode is set first so the mode-specific setters that follow match it; only the source
    // mode's fields are read.
    destination->setEmitterMode(source->getEmitterMode());
    // The destination is put on the source's batch node and texture; these are shared, not copied.
    destination->setBatchNode(source->getBatchNode());
    destination->setDuration(source->getDuration());
    destination->setSourcePosition(source->getSourcePosition());
    destination->setPosVar(source->getPosVar());
    destination->setLife(source->getLife());
    destination->setLifeVar(source->getLifeVar());
    destination->setAngle(source->getAngle());
    destination->setAngleVar(source->getAngleVar());
    if (source->getEmitterMode() == kCCParticleModeRadius)
    {
        destination->setStartRadius(source->getStartRadius());
        destination->setStartRadiusVar(source->getStartRadiusVar());
        destination->setEndRadius(source->getEndRadius());
        destination->setEndRadiusVar(source->getEndRadiusVar());
        destination->setRotatePerSecond(source->getRotatePerSecond());
        destination->setRotatePerSecondVar(source->getRotatePerSecondVar());
    }
    else if (source->getEmitterMode() == kCCParticleModeGravity)
    {
        destination->setTangentialAccel(source->getTangentialAccel());
        destination->setTangentialAccelVar(source->getTangentialAccelVar());
        destination->setGravity(source->getGravity());
        destination->setSpeed(source->getSpeed());
        destination->setSpeedVar(source->getSpeedVar());
        destination->setRadialAccel(source->getRadialAccel());
        destination->setRadialAccelVar(source->getRadialAccelVar());
    }
    destination->setScaleX(source->getScaleX());
    destination->setScaleY(source->getScaleY());
    destination->setRotation(source->getRotation());
    destination->setBlendAdditive(source->isBlendAdditive());
    destination->setStartSize(source->getStartSize());
    destination->setStartSizeVar(source->getStartSizeVar());
    destination->setEndSize(source->getEndSize());
    destination->setEndSizeVar(source->getEndSizeVar());
    destination->setStartColor(source->getStartColor());
    destination->setStartColorVar(source->getStartColorVar());
    destination->setEndColor(source->getEndColor());
    destination->setEndColorVar(source->getEndColorVar());
    destination->setStartSpin(source->getStartSpin());
    destination->setStartSpinVar(source->getStartSpinVar());
    destination->setEndSpin(source->getEndSpin());
    destination->setEndSpinVar(source->getEndSpinVar());
    destination->setEmissionRate(source->getEmissionRate());
    destination->setTotalParticles(source->getTotalParticles());
    destination->setTexture(source->getTexture());
    destination->setBlendFunc(source->getBlendFunc());
    destination->setOpacityModifyRGB(source->getOpacityModifyRGB());
    destination->setPositionType(source->getPositionType());
    destination->setAutoRemoveOnFinish(source->isAutoRemoveOnFinish());
    // Node properties last, so they override the scale and rotation set above with the same
    // values.
    duplicate(static_cast<CCNode*>(destination), static_cast<CCNode*>(source));
}
