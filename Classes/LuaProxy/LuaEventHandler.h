#ifndef TALVOK_LUAEVENTHANDLER_H
#define TALVOK_LUAEVENTHANDLER_H

// Stands in for one Lua function wherever the engine expects a native listener: the
// target of a control's actions, an edit box's or a timeline's delegate, a keypad
// delegate, the receiver of a layout proxy's menu and control callbacks, and the table and
// scroll roles. Each callback turns the event into Lua arguments and calls the function
// kept under the handler id.
//
// Controls and edit boxes do not keep their targets and delegates alive, so the handler
// keeps the controls and boxes it is attached to and detaches from them when it is removed
// or destroyed: a later tap or keystroke never reaches a freed handler.

#include <string>
#include <utility>
#include <vector>

#include "CCBReader/CCBAnimationManagerDelegate.h"
#include "GUI/CCControlExtension/CCControl.h"
#include "GUI/CCEditBox/CCEditBoxDelegate.h"
#include "GUI/CCScrollView/CCTableViewDataSource.h"
#include "GUI/CCScrollView/CCTableViewDelegate.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

struct lua_State;

namespace lantern {
namespace extension {
class CCBAnimationManager;
}
}

class LuaEventHandler : public lantern::CCLayer,
                        public lantern::extension::CCBAnimationManagerDelegate,
                        public lantern::extension::CCTableViewDelegate,
                        public lantern::extension::CCTableViewDataSource,
                        public lantern::extension::CCEditBoxDelegate
{
public:
    LuaEventHandler();
    ~LuaEventHandler() override;

    // Autoreleased, for the state (the installed engine's state when null). Not a layer yet.
    static LuaEventHandler* create(lua_State* L);

    // Switches the handler to the function under the id. The value on top of the Lua stack
    // (the calling method's last argument) is kept by a registry reference until the next
    // switch or the end of the handler. Id 0 leaves the handler without a function.
    LuaEventHandler* handle(int handler, bool multiTouches = false, int priority = 0, bool swallows = false);
    // Becomes the manager's delegate (the manager keeps it), switched to the id first when
    // that is above 0.
    LuaEventHandler* handle(lantern::extension::CCBAnimationManager* manager, int handler);
    lantern::extension::CCBAnimationManager* getAnimationManager() const { return m_manager; }
    int getHandler() const { return m_handler; }
    // The type under which senders of control and menu callbacks reach Lua.
    LuaEventHandler* setTypename(const char* name);
    const std::string& getTypename() const { return m_typename; }

    void controlAction(lantern::CCObject* sender, lantern::extension::CCControlEvent event);
    void action(lantern::CCObject* sender);

    // Becomes the control's target for the events with controlAction, keeping the control.
    void attachToControl(lantern::extension::CCControl* control, lantern::extension::CCControlEvent events);
    // Becomes the box's delegate, keeping the box.
    void attachToEditBox(lantern::extension::CCEditBox* box);
    // Leaves every control it was attached to and every box whose delegate it still is.
    void detachFromControls();

    // Lua receives the manager, the sequence name and this handler.
    void completedAnimationSequenceNamed(const char* name) override;

    // Lua receives the event name and the box (as a light userdata); no name, no event.
    void editBoxEvent(const char* event, lantern::extension::CCEditBox* box);
    void editBoxEditingDidBegin(lantern::extension::CCEditBox* box) override;
    void editBoxEditingDidEnd(lantern::extension::CCEditBox* box) override;
    void editBoxTextChanged(lantern::extension::CCEditBox* box);
    void editBoxTextChanged(lantern::extension::CCEditBox* box, const std::string& text) override;
    void editBoxReturn(lantern::extension::CCEditBox* box) override;

    void keyBackClicked() override;
    void keyMenuClicked() override;

    lantern::CCSize cellSizeForTable(lantern::extension::CCTableView* table) override;
    lantern::extension::CCTableViewCell* tableCellAtIndex(lantern::extension::CCTableView* table,
                                                          unsigned int idx) override;
    unsigned int numberOfCellsInTableView(lantern::extension::CCTableView* table) override;
    void tableCellTouched(lantern::extension::CCTableView* table, lantern::extension::CCTableViewCell* cell) override;
    void tableCellTouched(lantern::extension::CCTableView* table, lantern::extension::CCTableViewCell* cell,
                          lantern::CCTouch* touch);
    void scrollViewDidScroll(lantern::extension::CCScrollView* view) override;
    void scrollViewDidZoom(lantern::extension::CCScrollView* view) override;

private:
    // The installed engine's state when it is the one this handler was made for.
    lua_State* liveState() const;
    // Drops the function kept under the handler id from the state's function table.
    void forgetFunction(lua_State* L);
    void callWithInt(int value);
    void callWithView(const char* event, lantern::CCObject* view, const char* type);
    void callWithSender(lantern::CCObject* sender, const char* fallbackType, const int* event);

    lua_State* m_state;
    std::string m_typename;
    int m_handler;
    int m_reference;
    bool m_multiTouches;
    int m_priority;
    bool m_swallows;
    // Not retained: the manager keeps its delegate, not the other way round.
    lantern::extension::CCBAnimationManager* m_manager;
    std::vector<std::pair<lantern::extension::CCControl*, lantern::extension::CCControlEvent>> m_controls;
    std::vector<lantern::extension::CCEditBox*> m_editBoxes;
};

#endif
