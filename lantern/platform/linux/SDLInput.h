#ifndef LANTERN_SDLINPUT_H
#define LANTERN_SDLINPUT_H

// Turns SDL2 input events into what the platform view takes: the left mouse button and
// fingers become touches (finger ids folded to small ints), text events become keyboard text
// for the subview holding the keyboard (a text field) or else the view, and losing the focus
// cancels the touches that are down.

#include <map>

#include <SDL2/SDL_events.h>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class EAGLSubview;
class EAGLView;

// The touch id the mouse uses; fingers get the lowest free id above it.
static const int kMouseTouchId = 0;

class CC_DLL SDLInput
{
public:
    explicit SDLInput(EAGLView* pView);

    // True when the event was input for the view.
    bool handleEvent(const SDL_Event& event);

private:
    bool handleMouse(const SDL_Event& event);
    bool handleFinger(const SDL_Event& event);
    bool handleText(const SDL_Event& event);
    bool handleFieldText(EAGLSubview* field, const SDL_Event& event);
    void cancelAll();
    // The lowest id that no finger down holds.
    int foldFingerId() const;

    struct Touch
    {
        int id;
        float x;
        float y;
    };

    EAGLView* m_pView;
    bool m_bMouseDown;
    Touch m_mouse;
    std::map<SDL_FingerID, Touch> m_fingers;
};

NS_CC_END

#endif
