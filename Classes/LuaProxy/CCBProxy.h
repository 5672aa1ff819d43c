#ifndef TALVOK_CCBPROXY_H
#define TALVOK_CCBPROXY_H

// How scripts load layouts: the proxy reads a document as its owner, so every member the
// document names for its owner is kept here by name and every owner-bound menu or control
// callback reaches one Lua handler, whatever selector name the document gives it. It also
// keeps the Lua handlers it attaches to buttons, timelines and the keypad, and offers the
// node utilities scripts need around layouts: typed views for Lua, deep copies, and label
// and particle fixes.

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "GUI/CCControlExtension/CCInvocation.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

struct lua_State;

namespace lantern {
class CCArray;
class CCDictionary;
class CCLabelBMFont;
class CCLabelTTF;
class CCMenu;
class CCMenuItemImage;
class CCParticleSystem;
class CCParticleSystemQuad;
class CCSprite;
class CCString;
namespace extension {
class CCBAnimationManager;
class CCControlButton;
class CCEditBox;
class CCScale9Sprite;
class CCScrollView;
}
}

class CCFanSprite;
class LuaEventHandler;

class CCBProxy : public lantern::CCLayer,
                 public lantern::extension::CCBSelectorResolver,
                 public lantern::extension::CCBMemberVariableAssigner
{
public:
    CCBProxy();
    ~CCBProxy() override;

    // Autoreleased and initialised as a layer; null when that fails.
    static CCBProxy* create();
    void initProxy(lua_State* L) { m_state = L; }
    lua_State* getLuaState() const { return m_state; }

    // The document's root with its animation manager as user object; null when the
    // document can not be read (and then no user object is set). The scale is not used.
    lantern::CCNode* readCCBFromFile(const char* fileName, float scale = 1);

    lantern::SEL_MenuHandler onResolveCCBCCMenuItemSelector(lantern::CCObject* target,
                                                             const char* selectorName) override;
    lantern::SEL_MenuHandler onResolveCCBCCMenuItemSelector(lantern::CCObject* target,
                                                             lantern::CCString* selectorName);
    lantern::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(lantern::CCObject* target,
                                                                           const char* selectorName) override;
    lantern::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(lantern::CCObject* target,
                                                                           lantern::CCString* selectorName);
    // Keeps the node under the name (a later one replaces it); true in every case.
    bool onAssignCCBMemberVariable(lantern::CCObject* target, const char* name, lantern::CCNode* node) override;
    bool onAssignCCBMemberVariable(lantern::CCObject* target, lantern::CCString* name, lantern::CCNode* node);
    virtual void onNodeLoaded(lantern::CCNode* node, lantern::CCObject* nodeLoader);
    // A bare proxy (constructed only, not autoreleased, no Lua state), as a resolver.
    virtual lantern::extension::CCBSelectorResolver* createNew();

    void menuItemCallback(lantern::CCObject* sender);
    void controlCallback(lantern::CCObject* sender, lantern::extension::CCControlEvent event);

    // The name of the first member (in the order stored) that is the object; "" for none.
    const char* getMemberName(lantern::CCObject* object);
    lantern::CCNode* getNode(const char* name);

    // Below 1 clears the selector handler.
    void handleSelector(int handler);
    void setSelectorHandler(LuaEventHandler* handler);
    LuaEventHandler* getSelectorHandler() { return m_selectorHandler; }
    LuaEventHandler* getHandler(int handler);
    LuaEventHandler* addHandler(int handler, bool multiTouches = false);
    void handleEvent(lantern::extension::CCControlButton* button, int handler, bool multiTouches,
                     lantern::extension::CCControlEvent events);
    // Edit box events reach a new handler, the box's delegate.
    void handleEvent(lantern::extension::CCEditBox* box, int handler);
    // A new handler becomes the manager's delegate, hearing of finished sequences.
    void handleEvent(lantern::extension::CCBAnimationManager* manager, int handler);
    void handleKeypad(int handler);
    // The handler leaves the array and every control and edit box it was attached to;
    // timelines and the keypad, which keep it alive, keep it.
    void removeHandler(LuaEventHandler* handler);
    LuaEventHandler* removeFunction(int handler);
    LuaEventHandler* removeKeypadHandler(int handler);
    lantern::CCArray* getHandlers() { return m_handlers; }
    // What the documents read so far bound to this proxy and still hold it by a plain
    // pointer: their menu items, controls and timeline players. Let go of when the proxy goes.
    lantern::CCArray* getBindings() { return m_bindings; }

    // Takes every member out of the scene and lets go of members and handlers at the end
    // of the frame.
    void releaseMembers();

    // Pushes the object as the named type (checked), nil when it is not one.
    static void nodeToTypeForLua(lua_State* L, lantern::CCObject* object, const char* typeName);

    static void fixLabel(lantern::CCNode* node, float factor, bool recursive, const char* fontName);
    static void fixParticle(lantern::CCNode* node, float duration, float life, bool recursive);
    static void fixParticleWithHandler(lantern::CCNode* node, LuaEventHandler* handler, bool recursive);

    static lantern::CCNode* copyNode(lantern::CCNode* node);
    static void duplicate(lantern::CCLabelTTF* destination, lantern::CCLabelTTF* source);
    static void duplicate(lantern::CCLabelBMFont* destination, lantern::CCLabelBMFont* source);
    static void duplicate(lantern::CCParticleSystemQuad* destination, lantern::CCParticleSystemQuad* source);
    static void duplicate(CCFanSprite* destination, CCFanSprite* source);
    static void duplicate(lantern::CCSprite* destination, lantern::CCSprite* source);
    static void duplicate(lantern::extension::CCScale9Sprite* destination,
                          lantern::extension::CCScale9Sprite* source);
    static void duplicate(lantern::CCMenu* destination, lantern::CCMenu* source);
    static void duplicate(lantern::extension::CCScrollView* destination, lantern::extension::CCScrollView* source);
    static void duplicate(lantern::CCMenuItemImage* destination, lantern::CCMenuItemImage* source);
    static void duplicate(lantern::CCNode* destination, lantern::CCNode* source);
    static void duplicate(lantern::CCParticleSystem* destination, lantern::CCParticleSystem* source);

private:
    // Keeps the document's menu items and controls bound to this proxy and the timeline
    // players it owns; those no one else holds any more are let go of first.
    void keepBindings(lantern::CCNode* root);
    // Clears what points at this proxy in each kept object, then releases it.
    void letGoOfBindings(bool onlyUnheld);

    lua_State* m_state;
    lantern::CCDictionary* m_members;
    lantern::CCArray* m_handlers;
    LuaEventHandler* m_selectorHandler;
    lantern::CCArray* m_bindings;
};

#endif
