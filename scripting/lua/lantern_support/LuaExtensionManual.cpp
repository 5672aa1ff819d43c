/*
 * Gives scripts the table view, table cell and scroll view calls written by hand: registering
 * handlers, setting a data source and creating tables and cells. Each call that installs a helper
 * (a script delegate or data source) creates it with new, hands it to the view through
 * keepScriptObject and, for a table, the dictionary set as the table's user object, and only then
 * releases the reference that new gave it. Each view is held by LuaCallHold while its user object
 * may be replaced. register_all_lantern_extension_manual writes these functions into the class
 * tables that tolua registered, skipping any class that is absent.
 */
#include "LuaExtensionManual.h"

#include "GUI/CCScrollView/CCTableView.h"
#include "LUA_TableViewDataSource.h"
#include "LUA_TableViewDelegate.h"
#include "LuaBindingSupport.h"
#include "LuaScrollViewDelegate.h"
#include "cocoa/CCDictionary.h"
#include "tolua++.h"
#include "tolua_fix.h"

using namespace lantern;
using namespace lantern::extension;
using lantern::lua_binding::luaIsUsertypeNamed;
using lantern::lua_binding::luaNumberTo;
using lantern::lua_binding::luaRefusedAsGone;
using lantern::lua_binding::LuaCallHold;
using lantern::lua_binding::luaPushObject;

namespace {

// Keys under which the dictionary and keepScriptObject keep each helper; the scroll view's helper
// is kept only through keepScriptObject and its user object.
const char kDataSourceKey[] = "TableViewDataSource";
const char kDelegateKey[] = "TableViewDelegate";
const char kScrollDelegateKey[] = "ScrollViewDelegate";

// The table's user object as the dictionary that holds the host's objects, made and set
// when there is none. Another kind of user object is the script's own: refused.
CCDictionary* hostDictionary(lua_State* L, CCTableView* table, const char* function)
{
    // An absent user object gets a new dictionary: new gives one reference, setUserObject takes
    // the table's own, and release drops the first, so the table holds it alone.
    CCObject* userObject = table->getUserObject();
    if (!userObject)
    {
        CCDictionary* dictionary = new CCDictionary();
        table->setUserObject(dictionary);
        dictionary->release();
        return dictionary;
    }
    if (CCDictionary* dictionary = dynamic_cast<CCDictionary*>(userObject))
    {
        return dictionary;
    }
    // Refused as every other wrong argument is, its marker expanded: self is not what the
    // host can keep its objects in.
    tolua_Error err = {};
    // Index 1 blames self; the "#f" message has tolua_error fill in the argument details from err.
    err.index = 1;
    err.array = 0;
    err.type = "CCTableView whose user object is a CCDictionary";
    tolua_error(L, lua_pushfstring(L, "#ferror in function '%s'.", function), &err);
    return nullptr;  // tolua_error does not return
}

// A script's setDelegate does nothing, so the delegate that registerScriptHandler installed stays
// in place.
int noDelegate(lua_State*)
{
    return 0;
}

// Checks self, a function and a number, and gives back the view.
template <typename View>
View* handlerArguments(lua_State* L, const char* type)
{
    tolua_Error err;
    // Exactly three arguments: a fourth one fails tolua_isnoobj.
    if (!tolua_isusertype(L, 1, type, 0, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err))
    {
        tolua_error(L, "#ferror in function 'registerScriptHandler'.", &err);
        return nullptr;
    }
    View* view = static_cast<View*>(tolua_tousertype(L, 1, nullptr));
    // A userdata whose object is gone reads as a null self, which passes the type check above.
    if (!view)
    {
        // tolua_error raises a Lua error, so the return below is reached only when view is
        // non-null.
        tolua_error(L, "invalid 'self' in function 'registerScriptHandler'", nullptr);
    }
    return view;
}

void registerHandler(lua_State* L, CCScrollView* view)
{
    // The function at index 2 is referenced, and the number at index 3, converted to int, tells
    // the view which handler it is.
    const int handler = toluafix_ref_function(L, 2, 0);
    view->registerScriptHandler(handler, luaNumberTo<int>(tolua_tonumber(L, 3, 0)));
}

int scrollViewRegisterScriptHandler(lua_State* L)
{
    CCScrollView* view = handlerArguments<CCScrollView>(L, "CCScrollView");
    if (!view)
    {
        return 0;
    }
    // the user object a call replaces may hold the view's last reference
    const LuaCallHold held(view);
    // The delegate is made only once; later calls only register further handlers with it.
    if (!view->getDelegate())
    {
        LuaScrollViewDelegate* delegate = new LuaScrollViewDelegate();
        view->setUserObject(delegate);
        view->keepScriptObject(kScrollDelegateKey, delegate);
        view->setDelegate(delegate);
        delegate->release();
    }
    registerHandler(L, view);
    return 0;
}

int tableViewRegisterScriptHandler(lua_State* L)
{
    CCTableView* table = handlerArguments<CCTableView>(L, "CCTableView");
    if (!table)
    {
        return 0;
    }
    const LuaCallHold held(table);
    if (!table->getDelegate())
    {
        // A table keeps its helpers in the dictionary instead, so the delegate and the data source
        // share one user object.
        CCDictionary* dictionary = hostDictionary(L, table, "registerScriptHandler");
        if (!dictionary)
        {
            return 0;
        }
        LUA_TableViewDelegate* delegate = new LUA_TableViewDelegate();
        dictionary->setObject(delegate, kDelegateKey);
        table->keepScriptObject(kDelegateKey, delegate);
        table->setDelegate(delegate);
        delegate->release();
    }
    registerHandler(L, table);
    return 0;
}

int tableViewSetDataSource(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "CCTableView", 0, &err) || !tolua_isnoobj(L, 2, &err))
    {
        tolua_error(L, "#ferror in function 'setDataSource'.", &err);
        return 0;
    }
    CCTableView* table = static_cast<CCTableView*>(tolua_tousertype(L, 1, nullptr));
    if (!table)
    {
        tolua_error(L, "invalid 'self' in function 'setDataSource'", nullptr);
        return 0;
    }
    const LuaCallHold held(table);
    CCDictionary* dictionary = hostDictionary(L, table, "setDataSource");
    if (!dictionary)
    {
        return 0;
    }
    // Each call makes a new data source; the dictionary entry under the same key is overwritten.
    LUA_TableViewDataSource* dataSource = new LUA_TableViewDataSource();
    dictionary->setObject(dataSource, kDataSourceKey);
    table->keepScriptObject(kDataSourceKey, dataSource);
    table->setDataSource(dataSource);
    dataSource->release();
    return 0;
}

int createTable(lua_State* L, CCNode* container)
{
    // Callers have already checked that argument 2 is a non-nil CCSize, so the dereference has a
    // value.
    const CCSize size = *static_cast<CCSize*>(tolua_tousertype(L, 2, nullptr));
    LUA_TableViewDataSource* dataSource = new LUA_TableViewDataSource();
    CCTableView* table = CCTableView::create(dataSource, size, container);
    // When creation fails, the data source's only reference is released and nothing is pushed, so
    // the script's call yields no value.
    if (!table)
    {
        dataSource->release();
        return 0;
    }
    table->reloadData();
    // The dictionary takes its reference to the data source before the data source's own reference
    // is released at the end.
    CCDictionary* dictionary = new CCDictionary();
    dictionary->setObject(dataSource, kDataSourceKey);
    table->setUserObject(dictionary);
    table->keepScriptObject(kDataSourceKey, dataSource);
    dictionary->release();
    dataSource->release();
    luaPushObject(L, table, "CCTableView");
    return 1;
}

int tableViewCreateWithSize(lua_State* L)
{
    tolua_Error err;
    // Argument 1 must be the class table itself, as in CCTableView:create(size).
    if (!tolua_isusertable(L, 1, "CCTableView", 0, &err) || tolua_isvaluenil(L, 2, &err) ||
        !luaIsUsertypeNamed(L, 2, "CCSize", 0, &err) || !tolua_isnoobj(L, 3, &err))
    {
        tolua_error(L, "#ferror in function 'create'.", &err);
        return 0;
    }
    return createTable(L, nullptr);
}

int tableViewCreateWithSizeAndContainer(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "CCTableView", 0, &err) || tolua_isvaluenil(L, 2, &err) ||
        !luaIsUsertypeNamed(L, 2, "CCSize", 0, &err) || !luaIsUsertypeNamed(L, 3, "CCNode", 0, &err) ||
        !tolua_isnoobj(L, 4, &err))
    {
        // a container that is gone is refused as gone, not as one argument too many
        if (luaRefusedAsGone(&err))
        {
            tolua_error(L, "#ferror in function 'create'.", &err);
        }
        return tableViewCreateWithSize(L);
    }
    return createTable(L, static_cast<CCNode*>(tolua_tousertype(L, 3, nullptr)));
}

int tableViewCellNew(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "CCTableViewCell", 0, &err) || !tolua_isnoobj(L, 2, &err))
    {
        tolua_error(L, "#ferror in function 'new'.", &err);
        return 0;
    }
    CCTableViewCell* cell = new CCTableViewCell();
    // Autoreleased, so the cell is freed unless the script or a table retains it.
    cell->autorelease();
    luaPushObject(L, cell, "CCTableViewCell");
    return 1;
}

// Runs fill on the class table registered under name, when there is one.
template <typename Fill>
void fillClass(lua_State* L, const char* name, Fill fill)
{
    // tolua stores each class table in the registry under its name; tolua_function writes into the
    // table left on top of the stack.
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
    {
        fill();
    }
    lua_pop(L, 1);
}

}

int register_all_lantern_extension_manual(lua_State* L)
{
    if (!L)
    {
        return 0;
    }
    fillClass(L, "CCScrollView", [L] {
        tolua_function(L, "setDelegate", noDelegate);
        tolua_function(L, "registerScriptHandler", scrollViewRegisterScriptHandler);
    });
    fillClass(L, "CCTableView", [L] {
        tolua_function(L, "setDelegate", noDelegate);
        tolua_function(L, "setDataSource", tableViewSetDataSource);
        tolua_function(L, "create", tableViewCreateWithSize);
        // Set last, tried first: it falls back to the size-only form.
        tolua_function(L, "create", tableViewCreateWithSizeAndContainer);
        tolua_function(L, "registerScriptHandler", tableViewRegisterScriptHandler);
    });
    fillClass(L, "CCTableViewCell", [L] { tolua_function(L, "new", tableViewCellNew); });
    return 0;
}
