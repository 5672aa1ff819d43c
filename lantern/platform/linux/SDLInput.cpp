/*
 * Routes SDL events to one EAGLView: handleEvent picks a handler by event type. The handlers keep
 * the pointer state, the left button and a map from SDL finger ids to folded touches with their
 * last positions, which lets cancelAll report every touch still down. Touches reach the view in
 * window points, one per call except in cancelAll. Text goes to the subview holding the keyboard,
 * or else to the view when it is first responder. A false return leaves the event to the caller.
 */
#include "platform/linux/SDLInput.h"

#include <SDL2/SDL.h>

#include <vector>

#include "platform/linux/EAGLSubview.h"
#include "platform/linux/EAGLView.h"

NS_CC_BEGIN

SDLInput::SDLInput(EAGLView* pView) : m_pView(pView), m_bMouseDown(false), m_mouse{kMouseTouchId, 0, 0}
{
}

bool SDLInput::handleEvent(const SDL_Event& event)
{
    if (!m_pView)
    {
        return false;
    }
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        return handleMouse(event);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return handleFinger(event);
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_KEYDOWN:
        return handleText(event);
    case SDL_WINDOWEVENT:
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
        {
            return false;
        }
        cancelAll();
        return true;
    case SDL_APP_WILLENTERBACKGROUND:
        cancelAll();
        return true;
    default:
        return false;
    }
}

bool SDLInput::handleMouse(const SDL_Event& event)
{
    // Mouse events SDL makes up from fingers would count each touch twice.
    const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
    // SDLWindowSurface turns these events off by hint; this check covers any that still arrive.
    if (which == SDL_TOUCH_MOUSEID)
    {
        return false;
    }
    if (event.type == SDL_MOUSEMOTION)
    {
        // Movement with the button up is hover, not a touch.
        if (!m_bMouseDown)
        {
            return false;
        }
        m_mouse.x = static_cast<float>(event.motion.x);
        m_mouse.y = static_cast<float>(event.motion.y);
        m_pView->touchesMoved(1, &m_mouse.id, &m_mouse.x, &m_mouse.y);
        return true;
    }
    if (event.button.button != SDL_BUTTON_LEFT)
    {
        return false;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // A repeated press or release changes nothing, so the view never gets a second began for an id
    // it holds, nor an end for one it never got.
    if (down == m_bMouseDown)
    {
        return true;
    }
    m_bMouseDown = down;
    // The position is kept so cancelAll can cancel the touch where it last was.
    m_mouse.x = static_cast<float>(event.button.x);
    m_mouse.y = static_cast<float>(event.button.y);
    if (down)
    {
        m_pView->touchesBegan(1, &m_mouse.id, &m_mouse.x, &m_mouse.y);
    }
    else
    {
        m_pView->touchesEnded(1, &m_mouse.id, &m_mouse.x, &m_mouse.y);
    }
    return true;
}

bool SDLInput::handleFinger(const SDL_Event& event)
{
    // Finger positions are fractions of the window.
    const CCSize& size = m_pView->getFrame().size;
    // Example: x 0.25 over a frame 800 points wide gives 200.
    const float x = event.tfinger.x * size.width;
    const float y = event.tfinger.y * size.height;
    auto known = m_fingers.find(event.tfinger.fingerId);
    if (event.type == SDL_FINGERDOWN)
    {
        // A repeated down for a finger already held is swallowed.
        if (known != m_fingers.end())
        {
            return true;
        }
        Touch touch = {foldFingerId(), x, y};
        m_fingers[event.tfinger.fingerId] = touch;
        m_pView->touchesBegan(1, &touch.id, &touch.x, &touch.y);
        return true;
    }
    // Motion or a lift of an unknown finger, such as one cancelAll dropped, is swallowed too.
    if (known == m_fingers.end())
    {
        return true;
    }
    // The entry is copied before erase, so the pointers passed to touchesEnded stay valid.
    Touch touch = known->second;
    touch.x = x;
    touch.y = y;
    if (event.type == SDL_FINGERMOTION)
    {
        known->second = touch;
        m_pView->touchesMoved(1, &touch.id, &touch.x, &touch.y);
        return true;
    }
    m_fingers.erase(known);
    m_pView->touchesEnded(1, &touch.id, &touch.x, &touch.y);
    return true;
}

bool SDLInput::handleText(const SDL_Event& event)
{
    // A subview holding the keyboard takes text ahead of the view.
    if (EAGLSubview* field = m_pView->getFirstResponderSubview())
    {
        return handleFieldText(field, event);
    }
    if (!m_pView->isFirstResponder())
    {
        return false;
    }
    if (event.type == SDL_TEXTINPUT)
    {
        m_pView->insertText(event.text.text);
        return true;
    }
    if (event.type == SDL_TEXTEDITING)
    {
        m_pView->setMarkedText(event.edit.text);
        return true;
    }
    switch (event.key.keysym.sym)
    {
    case SDLK_BACKSPACE:
        m_pView->deleteBackward();
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // A phone keyboard's return key types a newline, which ends a text field.
        m_pView->insertText("\n");
        return true;
    default:
        return false;
    }
}

bool SDLInput::handleFieldText(EAGLSubview* field, const SDL_Event& event)
{
    if (event.type == SDL_TEXTINPUT)
    {
        field->insertText(event.text.text);
        return true;
    }
    if (event.type == SDL_TEXTEDITING)
    {
        // The field shows only committed text; the input method's window shows the rest.
        return true;
    }
    switch (event.key.keysym.sym)
    {
    case SDLK_BACKSPACE:
        field->deleteBackward();
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        field->insertReturn();
        return true;
    default:
        return false;
    }
}

void SDLInput::cancelAll()
{
    // The system took the pointer away: every touch still down is cancelled where it was.
    std::vector<Touch> down;
    // State is cleared before the view is called, so a later release of these touches finds
    // nothing down. A mouse up then matches m_bMouseDown and sends no end, and a finger up finds
    // no entry.
    if (m_bMouseDown)
    {
        down.push_back(m_mouse);
        m_bMouseDown = false;
    }
    for (const auto& entry : m_fingers)
    {
        down.push_back(entry.second);
    }
    m_fingers.clear();
    if (down.empty())
    {
        return;
    }
    std::vector<int> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    for (const Touch& touch : down)
    {
        ids.push_back(touch.id);
        xs.push_back(touch.x);
        ys.push_back(touch.y);
    }
    // Every cancelled touch goes in this one call.
    m_pView->touchesCancelled(static_cast<int>(down.size()), ids.data(), xs.data(), ys.data());
}

int SDLInput::foldFingerId() const
{
    int id = kMouseTouchId + 1;
    bool taken = true;
    // The scan restarts after each bump, because the map is ordered by SDL id, not by folded id.
    // With fingers holding 1 and 2, it tries 1, then 2, and returns 3. Once 1 lifts, the next
    // finger gets 1 again.
    while (taken)
    {
        taken = false;
        for (const auto& entry : m_fingers)
        {
            if (entry.second.id == id)
            {
                taken = true;
                ++id;
                break;
            }
        }
    }
    return id;
}

NS_CC_END
