#include "platform/linux/SDLInput.h"

#include <SDL2/SDL.h>

#include "platform/linux/EAGLView.h"

NS_CC_BEGIN

SDLInput::SDLInput(EAGLView* pView) : m_pView(pView), m_bMouseDown(false)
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
    default:
        return false;
    }
}

bool SDLInput::handleMouse(const SDL_Event& event)
{
    // Mouse events SDL makes up from fingers would count each touch twice.
    const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
    if (which == SDL_TOUCH_MOUSEID)
    {
        return false;
    }
    const int id = kMouseTouchId;
    if (event.type == SDL_MOUSEMOTION)
    {
        if (!m_bMouseDown)
        {
            return false;
        }
        const float x = static_cast<float>(event.motion.x);
        const float y = static_cast<float>(event.motion.y);
        m_pView->touchesMoved(1, &id, &x, &y);
        return true;
    }
    if (event.button.button != SDL_BUTTON_LEFT)
    {
        return false;
    }
    const float x = static_cast<float>(event.button.x);
    const float y = static_cast<float>(event.button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN)
    {
        if (m_bMouseDown)
        {
            return true;
        }
        m_bMouseDown = true;
        m_pView->touchesBegan(1, &id, &x, &y);
        return true;
    }
    if (!m_bMouseDown)
    {
        return true;
    }
    m_bMouseDown = false;
    m_pView->touchesEnded(1, &id, &x, &y);
    return true;
}

bool SDLInput::handleFinger(const SDL_Event& event)
{
    // Finger positions are fractions of the window.
    const CCSize& size = m_pView->getFrame().size;
    const float x = event.tfinger.x * size.width;
    const float y = event.tfinger.y * size.height;
    const auto known = m_fingerIds.find(event.tfinger.fingerId);
    if (event.type == SDL_FINGERDOWN)
    {
        if (known != m_fingerIds.end())
        {
            return true;
        }
        const int id = foldFingerId(event.tfinger.fingerId);
        m_pView->touchesBegan(1, &id, &x, &y);
        return true;
    }
    if (known == m_fingerIds.end())
    {
        return true;
    }
    const int id = known->second;
    if (event.type == SDL_FINGERMOTION)
    {
        m_pView->touchesMoved(1, &id, &x, &y);
        return true;
    }
    m_fingerIds.erase(known);
    m_pView->touchesEnded(1, &id, &x, &y);
    return true;
}

bool SDLInput::handleText(const SDL_Event& event)
{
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

int SDLInput::foldFingerId(SDL_FingerID fingerId)
{
    int id = kMouseTouchId + 1;
    bool taken = true;
    while (taken)
    {
        taken = false;
        for (const auto& entry : m_fingerIds)
        {
            if (entry.second == id)
            {
                taken = true;
                ++id;
                break;
            }
        }
    }
    m_fingerIds[fingerId] = id;
    return id;
}

NS_CC_END
