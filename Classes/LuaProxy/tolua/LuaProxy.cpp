/*
 * Binds CCBProxy to Lua through tolua: methods that read layout files, look up named members,
 * attach Lua functions to edit boxes, buttons, menu items, animation managers, the keypad and
 * selectors, remove them again, and adjust or copy nodes; it also adds two global functions and
 * numeric constants. Each binding checks its arguments with tolua and raises a "#ferror" message
 * on a mismatch, and chaining methods hand back the proxy they were called on. Lua functions
 * become handler ids through toluafix_ref_function. The objects a call works on are held by
 * LuaCallHold for its duration, because handler or exit code run inside may let go of them.
 * luaopen_LuaProxy declares the types, fills the global and class tables, then registers the
 * engine classes and guards the tolua entries.
 */
#include "LuaProxy.h"

#include <memory>
#include <string>

extern "C" {
#include "lua.h"
}

#include "CCBProxy.h"
#include "CCBReader/CCBAnimationManager.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "LuaBindingSupport.h"
#include "LuaEngineClasses.h"
#include "LuaToluaEntries.h"
#include "CCBReader/CCBFile.h"
#include "LuaEventHandler.h"
#include "cocoa/CCArray.h"
#include "menu_nodes/CCMenuItem.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCClientFiles.h"
#include "sprite_nodes/CCSprite.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "tolua++.h"
#include "tolua_fix.h"

USING_NS_CC;
USING_NS_CC_EXT;
using lantern::lua_binding::LuaCallHold;
using lantern::lua_binding::luaIsUsertypeNamed;
using lantern::lua_binding::luaNumberTo;
using lantern::lua_binding::luaPushObject;

namespace {

// Touch up inside: what a button handler listens for when the script names no events.
const CCControlEvent kDefaultButtonEvents = CCControlEventTouchUpInside;

// tolua_error raises a Lua error and does not return, so the 0 only satisfies the signature.
int refuse(lua_State* L, const char* message, tolua_Error* err)
{
    tolua_error(L, message, err);
    return 0;
}

CCBProxy* proxyAt(lua_State* L)
{
    // Argument 1 as a CCBProxy, null when tolua has no object for it.
    return static_cast<CCBProxy*>(tolua_tousertype(L, 1, nullptr));
}

template <typename T>
T* objectAt(lua_State* L, int index)
{
    return static_cast<T*>(tolua_tousertype(L, index, nullptr));
}

// Methods that chain give back the proxy they were called on.
int returnProxy(lua_State* L)
{
    // A copy of argument 1 is the single result, which lets scripts chain, as in
    // proxy:handleKeypad(f):handleSelector(g).
    lua_pushvalue(L, 1);
    return 1;
}

bool isProxy(lua_State* L, tolua_Error* err)
{
    return tolua_isusertype(L, 1, "CCBProxy", 0, err) != 0;
}

// The first of the proxy's handlers whose function is the value at the index; 0 for none.
int handlerOfFunction(lua_State* L, CCBProxy* proxy, int index)
{
    // Functions are compared with lua_rawequal, so only the very same function matches; when one
    // function was handed over twice, the earlier handler's id is found. Each fetched function is
    // popped before the next is fetched.
    CCArray* handlers = proxy->getHandlers();
    for (unsigned int i = 0; i < handlers->count(); ++i)
    {
        const int id = static_cast<LuaEventHandler*>(handlers->objectAtIndex(i))->getHandler();
        toluafix_get_function_by_refid(L, id);
        const bool same = lua_rawequal(L, -1, index) != 0;
        lua_pop(L, 1);
        if (same)
        {
            return id;
        }
    }
    return 0;
}

int create(lua_State* L)
{
    CCBProxy* proxy = CCBProxy::create();
    if (proxy)
    {
        // The calling state is handed over only when creation succeeded; a null proxy still goes
        // to luaPushObject.
        proxy->initProxy(L);
    }
    luaPushObject(L, proxy, "CCBProxy");
    return 1;
}

int releaseMembers(lua_State* L)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !tolua_isnoobj(L, 2, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.releaseMembers'.", &err);
    }
    // A member's exit handler may let go of the proxy's last holder.
    CCBProxy* proxy = proxyAt(L);
    const LuaCallHold held(proxy);
    if (proxy)
    {
        proxy->releaseMembers();
    }
    return returnProxy(L);
}

int getMemberName(lua_State* L)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !luaIsUsertypeNamed(L, 2, "CCObject", 0, &err) || !tolua_isnoobj(L, 3, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.getMemberName'.", &err);
    }
    CCBProxy* proxy = proxyAt(L);
    CCObject* object = objectAt<CCObject>(L, 2);
    // An empty string when the proxy or the object is null.
    lua_pushstring(L, proxy && object ? proxy->getMemberName(object) : "");
    return 1;
}

int getNode(lua_State* L)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.getNode'.", &err);
    }
    CCBProxy* proxy = proxyAt(L);
    // The named node reaches Lua as a plain CCNode; getNodeWithType instead pushes it as the type
    // the script names.
    luaPushObject(L, proxy ? proxy->getNode(tolua_tostring(L, 2, nullptr)) : nullptr, "CCNode");
    return 1;
}

int getNodeWithType(lua_State* L)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isstring(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.getNodeWithType'.", &err);
    }
    CCBProxy* proxy = proxyAt(L);
    // nodeToTypeForLua pushes the single result itself, hence the return of 1 with no push here.
    CCBProxy::nodeToTypeForLua(L, proxy ? proxy->getNode(tolua_tostring(L, 2, nullptr)) : nullptr,
                               tolua_tostring(L, 3, nullptr));
    return 1;
}

int nodeToType(lua_State* L)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !luaIsUsertypeNamed(L, 2, "CCObject", 0, &err) || !tolua_isstring(L, 3, 0, &err) ||
        !tolua_isnoobj(L, 4, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.nodeToType'.", &err);
    }
    CCBProxy* proxy = proxyAt(L);
    // With a null proxy, nodeToTypeForLua receives null instead of the object.
    CCBProxy::nodeToTypeForLua(L, proxy ? objectAt<CCObject>(L, 2) : nullptr, tolua_tostring(L, 3, nullptr));
    return 1;
}

// The checks of (proxy, object of the type, function) methods; the function's new handler
// id, or 0 when the proxy or the object is null (then no id is taken). Raises the message
// on bad arguments.
template <typename T>
int proxyObjectAndFunction(lua_State* L, const char* type, const char* message, CCBProxy** proxy, T** object)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !luaIsUsertypeNamed(L, 2, type, 0, &err) ||
        !toluafix_isfunction(L, 3, "LUA_FUNCTION", 0, &err) || !tolua_isnoobj(L, 4, &err))
    {
        refuse(L, message, &err);
        return 0;
    }
    *proxy = proxyAt(L);
    *object = objectAt<T>(L, 2);
    // An id is made only when both are non-null, so a call that can do nothing adds nothing to the
    // function table.
    return *proxy && *object ? toluafix_ref_function(L, 3, 0) : 0;
}

int handleEditEvent(lua_State* L)
{
    CCBProxy* proxy = nullptr;
    CCEditBox* box = nullptr;
    const int handler = proxyObjectAndFunction(L, "CCEditBox", "#ferror in function 'CCBProxy.handleEditEvent'.",
                                               &proxy, &box);
    const LuaCallHold heldProxy(proxy);
    const LuaCallHold heldBox(box);
    // A non-zero id implies that both the proxy and the box are non-null.
    if (handler)
    {
        proxy->handleEvent(box, handler);
    }
    return returnProxy(L);
}

int handleAnimationComplate(lua_State* L)
{
    CCBProxy* proxy = nullptr;
    CCBAnimationManager* manager = nullptr;
    const int handler = proxyObjectAndFunction(
        L, "CCBAnimationManager", "#ferror in function 'CCBProxy.handleAnimationComplate'.", &proxy, &manager);
    const LuaCallHold heldProxy(proxy);
    const LuaCallHold heldManager(manager);
    if (handler)
    {
        proxy->handleEvent(manager, handler);
    }
    return returnProxy(L);
}

int handleButtonEvent(lua_State* L)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !luaIsUsertypeNamed(L, 2, "CCControlButton", 0, &err) ||
        !toluafix_isfunction(L, 3, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 4, 0, &err) ||
        !tolua_isnoobj(L, 5, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.handleButtonEvent'.", &err);
    }
    CCBProxy* proxy = proxyAt(L);
    CCControlButton* button = objectAt<CCControlButton>(L, 2);
    const LuaCallHold heldProxy(proxy);
    const LuaCallHold heldButton(button);
    // 0 falls back to touch up inside: handleButtonEvent(button, f, 0) listens for
    // CCControlEventTouchUpInside, while any other value is used as given.
    CCControlEvent events = luaNumberTo<unsigned int>(tolua_tonumber(L, 4, 0));
    if (events == 0)
    {
        events = kDefaultButtonEvents;
    }
    if (proxy && button)
    {
        // The id is taken only here, after both objects were found non-null.
        proxy->handleEvent(button, toluafix_ref_function(L, 3, 0), false, events);
    }
    return returnProxy(L);
}

// The checks of (proxy, function) methods; the function's new handler id, or 0 when the
// proxy is null. Raises the message on bad arguments.
int proxyAndFunction(lua_State* L, const char* message, CCBProxy** proxy)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) || !tolua_isnoobj(L, 3, &err))
    {
        refuse(L, message, &err);
        return 0;
    }
    *proxy = proxyAt(L);
    // As in proxyObjectAndFunction, no proxy means no id.
    return *proxy ? toluafix_ref_function(L, 2, 0) : 0;
}

int handleKeypad(lua_State* L)
{
    CCBProxy* proxy = nullptr;
    const int handler = proxyAndFunction(L, "#ferror in function 'CCBProxy.handleKeypad'.", &proxy);
    const LuaCallHold held(proxy);
    if (proxy)
    {
        proxy->handleKeypad(handler);
    }
    return returnProxy(L);
}

int handleSelector(lua_State* L)
{
    CCBProxy* proxy = nullptr;
    const int handler = proxyAndFunction(L, "#ferror in function 'CCBProxy.handleSelector'.", &proxy);
    const LuaCallHold held(proxy);
    if (proxy)
    {
        proxy->handleSelector(handler);
    }
    return returnProxy(L);
}

int handleMenuEvent(lua_State* L)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !luaIsUsertypeNamed(L, 2, "CCObject", 0, &err) ||
        !toluafix_isfunction(L, 3, "LUA_FUNCTION", 0, &err) || !tolua_isnoobj(L, 4, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.handleMenuEvent'.", &err);
    }
    // Argument 2 is checked only as a CCObject; an object that is not a menu item is skipped
    // without an error and the proxy is still returned.
    CCMenuItem* item = dynamic_cast<CCMenuItem*>(objectAt<CCObject>(L, 2));
    const LuaCallHold held(item);
    if (proxyAt(L) && item)
    {
        // The tap handler goes straight onto the item; the proxy only has to be non-null.
        item->registerScriptTapHandler(toluafix_ref_function(L, 3, 0));
    }
    return returnProxy(L);
}

// removeHandler and setSelectorHandler: (proxy, handler) methods.
int applyHandler(lua_State* L, const char* message, void (CCBProxy::*apply)(LuaEventHandler*))
{
    tolua_Error err;
    if (!isProxy(L, &err) || !luaIsUsertypeNamed(L, 2, "LuaEventHandler", 0, &err) || !tolua_isnoobj(L, 3, &err))
    {
        return refuse(L, message, &err);
    }
    CCBProxy* proxy = proxyAt(L);
    LuaEventHandler* handler = objectAt<LuaEventHandler>(L, 2);
    const LuaCallHold heldProxy(proxy);
    const LuaCallHold heldHandler(handler);
    if (proxy)
    {
        (proxy->*apply)(handler);
    }
    return returnProxy(L);
}

int removeHandler(lua_State* L)
{
    return applyHandler(L, "#ferror in function 'CCBProxy.removeHandler'.", &CCBProxy::removeHandler);
}

// removeFunction and removeKeypadHandler: the handler is the first whose stored function
// is the one passed (each reference to a function makes a new id, so the id can not say).
int removeByFunction(lua_State* L, const char* message, LuaEventHandler* (CCBProxy::*remove)(int))
{
    tolua_Error err;
    if (!isProxy(L, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) || !tolua_isnoobj(L, 3, &err))
    {
        return refuse(L, message, &err);
    }
    CCBProxy* proxy = proxyAt(L);
    const LuaCallHold held(proxy);
    if (proxy)
    {
        // When no handler of the proxy holds the function, nothing is removed and the proxy is
        // still returned.
        if (const int handler = handlerOfFunction(L, proxy, 2))
        {
            (proxy->*remove)(handler);
        }
    }
    return returnProxy(L);
}

int removeFunction(lua_State* L)
{
    return removeByFunction(L, "#ferror in function 'CCBProxy.removeFunction'.", &CCBProxy::removeFunction);
}

int removeKeypadHandler(lua_State* L)
{
    return removeByFunction(L, "#ferror in function 'CCBProxy.removeKeypadHandler'.", &CCBProxy::removeKeypadHandler);
}

int getSelectorHandler(lua_State* L)
{
    tolua_Error err;
    if (!isProxy(L, &err) || !tolua_isnoobj(L, 2, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.getSelectorHandler'.", &err);
    }
    CCBProxy* proxy = proxyAt(L);
    // A null proxy gives luaPushObject a null handler.
    luaPushObject(L, proxy ? proxy->getSelectorHandler() : nullptr, "LuaEventHandler");
    return 1;
}

int setSelectorHandler(lua_State* L)
{
    return applyHandler(L, "#ferror in function 'CCBProxy.setSelectorHandler'.", &CCBProxy::setSelectorHandler);
}

// Whether the node is the ancestor or the node itself.
bool isWithin(CCNode* node, CCNode* ancestor)
{
    // Walks up from node through its parents: if D's parent is C, isWithin(D, C) is true, as is
    // isWithin(D, D).
    for (CCNode* up = node; up; up = up->getParent())
    {
        if (up == ancestor)
        {
            return true;
        }
    }
    return false;
}

int deliverChildren(lua_State* L)
{
    tolua_Error err;
    // Argument 1 is not checked, so this works on the class or any instance; no value is returned
    // to Lua.
    if (!luaIsUsertypeNamed(L, 2, "CCNode", 0, &err) || !luaIsUsertypeNamed(L, 3, "CCNode", 0, &err) ||
        !tolua_isnoobj(L, 4, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.deliverChildren'.", &err);
    }
    CCNode* source = objectAt<CCNode>(L, 2);
    CCNode* destination = objectAt<CCNode>(L, 3);
    // A moved child's exit handler runs script code, which may let go of either node.
    const LuaCallHold heldSource(source);
    const LuaCallHold heldDestination(destination);
    // A source without a children array has nothing to move.
    if (!source || !destination || !source->getChildren())
    {
        return 0;
    }
    // A snapshot keeps every child alive and moved once, whatever the moves do to the list.
    CCArray* children = CCArray::createWithArray(source->getChildren());
    // All children are checked before any move, so a refusal leaves the tree as it was.
    for (unsigned int i = 0; i < children->count(); ++i)
    {
        // A node can not become a child of itself or of its own descendant.
        if (isWithin(destination, static_cast<CCNode*>(children->objectAtIndex(i))))
        {
            CCLog("CCBProxy.deliverChildren: refused, the destination lies inside a child of the source");
            return 0;
        }
    }
    for (unsigned int i = 0; i < children->count(); ++i)
    {
        CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
        // Removed with cleanup, so the child's running actions and schedules stop; the snapshot's
        // hold keeps it alive until addChild takes it.
        child->removeFromParentAndCleanup(true);
        destination->addChild(child);
    }
    return 0;
}

int readCCBFromFile(lua_State* L)
{
    tolua_Error err;
    // The number is optional and defaults to 1, so calling without it reads the file as a call
    // passing 1 would.
    if (!isProxy(L, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isnumber(L, 3, 1, &err) ||
        !tolua_isnoobj(L, 4, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.readCCBFromFile'.", &err);
    }
    CCBProxy* proxy = proxyAt(L);
    const LuaCallHold held(proxy);
    CCNode* root = nullptr;
    if (proxy)
    {
        root = proxy->readCCBFromFile(tolua_tostring(L, 2, nullptr),
                                      luaNumberTo<float>(tolua_tonumber(L, 3, 1)));
    }
    // The root, or null when the proxy is null.
    luaPushObject(L, root, "CCNode");
    return 1;
}

int fixLabel(lua_State* L)
{
    tolua_Error err;
    // A number and a boolean are required; the string is optional and reaches fixLabel as null
    // when left out.
    if (!isProxy(L, &err) || !luaIsUsertypeNamed(L, 2, "CCNode", 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isboolean(L, 4, 0, &err) || !tolua_isstring(L, 5, 1, &err) || !tolua_isnoobj(L, 6, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.fixLabel'.", &err);
    }
    CCNode* node = objectAt<CCNode>(L, 2);
    const LuaCallHold held(node);
    // fixLabel is static: the proxy is only checked to be non-null.
    if (proxyAt(L) && node)
    {
        CCBProxy::fixLabel(node, luaNumberTo<float>(tolua_tonumber(L, 3, 0)), tolua_toboolean(L, 4, 0) != 0,
                           tolua_tostring(L, 5, nullptr));
    }
    return returnProxy(L);
}

int fixParticle(lua_State* L)
{
    tolua_Error err;
    // Two numbers are required; the trailing boolean is optional and counts as false when left
    // out.
    if (!isProxy(L, &err) || !luaIsUsertypeNamed(L, 2, "CCNode", 0, &err) || !tolua_isnumber(L, 3, 0, &err) ||
        !tolua_isnumber(L, 4, 0, &err) || !tolua_isboolean(L, 5, 1, &err) || !tolua_isnoobj(L, 6, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.fixParticle'.", &err);
    }
    CCNode* node = objectAt<CCNode>(L, 2);
    const LuaCallHold held(node);
    if (proxyAt(L) && node)
    {
        CCBProxy::fixParticle(node, luaNumberTo<float>(tolua_tonumber(L, 3, 0)),
                              luaNumberTo<float>(tolua_tonumber(L, 4, 0)), tolua_toboolean(L, 5, 0) != 0);
    }
    return returnProxy(L);
}

int fixParticleWithHandler(lua_State* L)
{
    tolua_Error err;
    // The trailing boolean is optional and false when absent.
    if (!isProxy(L, &err) || !luaIsUsertypeNamed(L, 2, "CCNode", 0, &err) ||
        !luaIsUsertypeNamed(L, 3, "LuaEventHandler", 0, &err) || !tolua_isboolean(L, 4, 1, &err) ||
        !tolua_isnoobj(L, 5, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.fixParticleWithHandler'.", &err);
    }
    CCBProxy* proxy = proxyAt(L);
    CCNode* node = objectAt<CCNode>(L, 2);
    LuaEventHandler* handler = objectAt<LuaEventHandler>(L, 3);
    // The handler's function may let go of any of them.
    const LuaCallHold heldProxy(proxy);
    const LuaCallHold heldNode(node);
    const LuaCallHold heldHandler(handler);
    if (proxy && node)
    {
        CCBProxy::fixParticleWithHandler(node, handler, tolua_toboolean(L, 4, 0) != 0);
    }
    return returnProxy(L);
}

int copyNode(lua_State* L)
{
    tolua_Error err;
    // Argument 1 must be the CCBProxy class table, not an instance, as in CCBProxy:copyNode(node).
    if (!tolua_isusertable(L, 1, "CCBProxy", 0, &err) || !luaIsUsertypeNamed(L, 2, "CCNode", 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.copyNode'.", &err);
    }
    CCNode* node = objectAt<CCNode>(L, 2);
    const LuaCallHold held(node);
    luaPushObject(L, CCBProxy::copyNode(node), "CCNode");
    return 1;
}

template <typename T>
void duplicateAs(CCNode* destination, CCNode* source)
{
    // A node that is not a T reaches the typed overload as null.
    CCBProxy::duplicate(dynamic_cast<T*>(destination), dynamic_cast<T*>(source));
}

int duplicate(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "CCBProxy", 0, &err) || !luaIsUsertypeNamed(L, 2, "CCNode", 0, &err) ||
        !luaIsUsertypeNamed(L, 3, "CCNode", 0, &err) || !tolua_isstring(L, 4, 0, &err) || !tolua_isnoobj(L, 5, &err))
    {
        return refuse(L, "#ferror in function 'CCBProxy.duplicate'.", &err);
    }
    typedef void (*Duplicate)(CCNode*, CCNode*);
    // Names are matched exactly and the first hit picks the typed overload: "CCSprite" uses
    // duplicateAs<CCSprite>, while a name not listed, "CCNode" among them, falls to the CCNode
    // overload below.
    static const struct
    {
        const char* name;
        Duplicate duplicate;
    } kOverloads[] = {
        {"CCScale9Sprite", duplicateAs<CCScale9Sprite>},
        {"CCSprite", duplicateAs<CCSprite>},
        {"CCLabelBMFont", duplicateAs<CCLabelBMFont>},
        {"CCLabelTTF", duplicateAs<CCLabelTTF>},
        {"CCParticleSystem", duplicateAs<CCParticleSystem>},
        {"CCParticleSystemQuad", duplicateAs<CCParticleSystemQuad>},
    };
    CCNode* destination = objectAt<CCNode>(L, 2);
    CCNode* source = objectAt<CCNode>(L, 3);
    const LuaCallHold heldDestination(destination);
    const LuaCallHold heldSource(source);
    const std::string type = tolua_tostring(L, 4, "");
    for (const auto& overload : kOverloads)
    {
        if (type == overload.name)
        {
            overload.duplicate(destination, source);
            return 0;
        }
    }
    CCBProxy::duplicate(destination, source);
    return 0;
}

int copyAssetFileToData(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isstring(L, 1, 0, &err) || !tolua_isstring(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err))
    {
        return refuse(L, "#ferror in function 'copyAssetFileToData'.", &err);
    }
    const std::string source = tolua_tostring(L, 1, "");
    std::string destination = tolua_tostring(L, 2, "");
    // An empty destination copies under the source's own name, so ("a.db", "") writes a.db into
    // the writable folder.
    if (destination.empty())
    {
        destination = source;
    }
    // The name comes from a script: it must stay inside the writable folder.
    if (!CCFileUtils::isContainedRelativeName(destination))
    {
        CCLog("copyAssetFileToData: refused %s: it is absolute or leaves the writable folder", destination.c_str());
        // A refused name gives nil without reading the source.
        lua_pushnil(L);
        return 1;
    }
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    const std::string fullSource = fileUtils->fullPathForFilename(source.c_str());
    // The source is resolved through the file search paths; the destination is only joined to the
    // writable path.
    const std::string fullDestination = fileUtils->getWritablePath() + destination;
    unsigned long size = 0;
    // The buffer belongs to the unique_ptr and is freed on every return below.
    std::unique_ptr<unsigned char[]> data(fileUtils->getFileData(fullSource.c_str(), "r", &size, true));
    // A missing or empty source or a failed write gives nil; success returns the full destination
    // path.
    if (!data || size == 0 || !CCClientFiles::write(fullDestination, reinterpret_cast<const char*>(data.get()), size))
    {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, fullDestination.c_str());
    return 1;
}

int touchedNodesChild(lua_State* L)
{
    tolua_Error err;
    if (!luaIsUsertypeNamed(L, 1, "CCNode", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isstring(L, 4, 1, &err) || !tolua_isnoobj(L, 5, &err))
    {
        return refuse(L, "#ferror in function 'touchedNodesChild'.", &err);
    }
    // A global function: argument 1 is the parent node, not a proxy.
    CCNode* node = objectAt<CCNode>(L, 1);
    CCArray* children = node ? node->getChildren() : nullptr;
    if (!children)
    {
        lua_pushnil(L);
        return 1;
    }
    // Coordinates pass through int before the conversion, so fractions are dropped; the point ends
    // up in node's own space, where its children's bounding boxes are measured.
    const CCPoint point = node->convertToNodeSpace(CCPoint(static_cast<float>(luaNumberTo<int>(tolua_tonumber(L, 2, 0))),
                                                           static_cast<float>(luaNumberTo<int>(tolua_tonumber(L, 3, 0)))));
    // The first child in list order whose box holds the point wins; it is pushed as the type in
    // argument 4, CCNode when that is left out.
    for (unsigned int i = 0; i < children->count(); ++i)
    {
        CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->boundingBox().containsPoint(point))
        {
            CCBProxy::nodeToTypeForLua(L, child, tolua_tostring(L, 4, "CCNode"));
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

// A name and value registered as a global number in luaopen_LuaProxy.
struct Constant
{
    const char* name;
    lua_Number value;
};

// Scripts branch on the platform constants: the game runs as its iOS build.
const Constant kConstants[] = {
    {"GL_LINEAR", 9729},
    {"GL_REPEAT", 10497},
    {"GL_NEAREST", 9728},
    {"GL_CLAMP_TO_EDGE", 33071},
    {"GL_TEXTURE", 5890},
    {"CC_TARGET_PLATFORM", 1},
    {"CC_PLATFORM_IOS", 1},
    {"CC_PLATFORM_ANDROID", 2},
    {"CC_PLATFORM_WIN32", 3},
    {"CC_PLATFORM_MAC", 8},
    {"CC_PLATFORM_LINUX", 5},
    {"CC_PLATFORM_UNKNOW", 0},
};

// Values of these types reach Lua through the proxy. They carry no methods of their own;
// their bases let them pass as what they are (a CCBFile as a CCNode).
struct TypeName
{
    const char* name;
    const char* base;
};

// Each entry is declared with tolua_usertype before any class is registered, then registered as a
// class over its base.
const TypeName kTypeNames[] = {
    {"CCBAnimationManager", "CCObject"},
    {"LuaEventHandler", "CCLayer"},
    {"CCBFile", "CCNode"},
};

// tolua.cast hands an engine object on only as a class it really is: the root's user
// object becomes a CCBAnimationManager, a proxy a CCLayer.
using lantern::lua_binding::LuaEngineClass;
using lantern::lua_binding::luaObjectOf;
using lantern::lua_binding::luaStoredFor;
// Passed to luaRegisterEngineClasses with a count computed from the array, so an entry added here
// needs no other change.
const LuaEngineClass kEngineClasses[] = {
    {"CCBProxy", luaObjectOf<CCBProxy>, luaStoredFor<CCBProxy>},
    {"CCBAnimationManager", luaObjectOf<CCBAnimationManager>, luaStoredFor<CCBAnimationManager>},
    {"LuaEventHandler", luaObjectOf<LuaEventHandler>, luaStoredFor<LuaEventHandler>},
    {"CCBFile", luaObjectOf<CCBFile>, luaStoredFor<CCBFile>},
};

struct Method
{
    const char* name;
    lua_CFunction function;
};

// Each entry becomes a function of the CCBProxy class table, called on an instance as
// proxy:name(...) or, for copyNode and duplicate, on the class.
const Method kMethods[] = {
    {"create", create},
    {"releaseMembers", releaseMembers},
    {"getMemberName", getMemberName},
    {"getNode", getNode},
    {"getNodeWithType", getNodeWithType},
    {"nodeToType", nodeToType},
    {"handleEditEvent", handleEditEvent},
    {"handleButtonEvent", handleButtonEvent},
    {"handleKeypad", handleKeypad},
    {"handleMenuEvent", handleMenuEvent},
    {"handleAnimationComplate", handleAnimationComplate},
    {"handleSelector", handleSelector},
    {"removeHandler", removeHandler},
    {"removeFunction", removeFunction},
    {"removeKeypadHandler", removeKeypadHandler},
    {"getSelectorHandler", getSelectorHandler},
    {"setSelectorHandler", setSelectorHandler},
    {"deliverChildren", deliverChildren},
    {"readCCBFromFile", readCCBFromFile},
    {"fixLabel", fixLabel},
    {"fixParticle", fixParticle},
    {"fixParticleWithHandler", fixParticleWithHandler},
    {"copyNode", copyNode},
    {"duplicate", duplicate},
};

}

int luaopen_LuaProxy(lua_State* L)
{
    tolua_open(L);
    // All types are declared before tolua_cclass refers to them as classes or bases.
    tolua_usertype(L, "CCBProxy");
    for (const TypeName& type : kTypeNames)
    {
        tolua_usertype(L, type.name);
    }
    // Module nil is the global table, so copyAssetFileToData, touchedNodesChild and the constants
    // become globals.
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_function(L, "copyAssetFileToData", copyAssetFileToData);
    tolua_function(L, "touchedNodesChild", touchedNodesChild);
    for (const Constant& constant : kConstants)
    {
        tolua_constant(L, constant.name, constant.value);
    }
    for (const TypeName& type : kTypeNames)
    {
        tolua_cclass(L, type.name, type.name, type.base, nullptr);
    }
    // CCBProxy has CCLayer as its base in Lua, so layer methods work on a proxy.
    tolua_cclass(L, "CCBProxy", "CCBProxy", "CCLayer", nullptr);
    tolua_beginmodule(L, "CCBProxy");
    for (const Method& method : kMethods)
    {
        tolua_function(L, method.name, method.function);
    }
    tolua_endmodule(L);
    tolua_endmodule(L);
    // Runs after both modules are closed, once every class table exists.
    lantern::lua_binding::luaRegisterEngineClasses(L, kEngineClasses, sizeof(kEngineClasses) / sizeof(kEngineClasses[0]));
    lantern::lua_binding::luaGuardToluaEntries(L);
    return 1;
}
