#include "platform/linux/EAGLView.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/CCCommon.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCIMEDispatcherBridge.h"
#include "platform/linux/EAGLSubview.h"
#include "platform/linux/EGLHeadlessSurface.h"
#include "platform/linux/SDLWindowSurface.h"
#include "platform/linux/StatusBarOrientation.h"

NS_CC_BEGIN

namespace {

// The control whose keyboard a tap closes while the keyboard shows.
const char* const kEditBoxTextFieldClass = "CustomUITextField";
// The simulated keyboard covers this share of the view's height, like a phone keyboard.
const float kSimulatedKeyboardHeightRatio = 0.45f;
const float kSimulatedKeyboardDuration = 0.25f;
// The caret sits this far (points) above the keyboard: the small system font's size.
const float kSmallSystemFontSize = 12.0f;

EAGLView* s_pSharedView = nullptr;
// The view installed in the window, owned here.
std::unique_ptr<EAGLView> s_windowView;

CCRect scaled(const CCRect& rect, float sx, float sy)
{
    return CCRect(rect.origin.x * sx, rect.origin.y * sy, rect.size.width * sx,
                  rect.size.height * sy);
}

// Turns a UIKit keyboard rectangle (origin top left of the screen) into one with its origin
// at the bottom left of the interface, for the current status-bar orientation.
CCRect orientKeyboardRect(CCRect rect, float width, float height)
{
    switch (StatusBarOrientation::get())
    {
    case kStatusBarOrientationPortrait:
        rect.origin.y = height - rect.origin.y - rect.size.height;
        break;
    case kStatusBarOrientationPortraitUpsideDown:
        rect.origin.x = width - (rect.origin.x + rect.size.width);
        break;
    case kStatusBarOrientationLandscapeRight:
        std::swap(rect.size.width, rect.size.height);
        std::swap(rect.origin.x, rect.origin.y);
        break;
    case kStatusBarOrientationLandscapeLeft:
    {
        std::swap(rect.size.width, rect.size.height);
        const float oldX = rect.origin.x;
        rect.origin.x = rect.origin.y;
        rect.origin.y = width - oldX - rect.size.height;
        break;
    }
    default:
        break;
    }
    return rect;
}

// The software GL driver builds each frame in heap blocks it frees once the frame is drawn.
// glibc's own limit for handing the heap's free top back to the kernel depends on what the
// process freed before, and once low it gives back and faults in again several hundred KiB
// a few dozen times a frame: milliseconds of the main thread's frame at 10,000 sprites.
const int kKeptHeapTopBytes = 64 << 20;
// Setting the trim threshold also fixes glibc's mmap threshold at its 128 KiB floor, so each
// larger block (a label's bitmap and its texture's copy, a particle system's buffers) would
// be a fresh mapping whose pages are faulted in and given back at every use: a label's
// render paid several times its drawing for it. Blocks up to this size come from the heap,
// whose free top the trim threshold above still hands back.
const int kHeapBlockBytes = 32 << 20;

void keepHeapTopForFrames()
{
    static const bool kept =
        mallopt(M_TRIM_THRESHOLD, kKeptHeapTopBytes) == 1 && mallopt(M_MMAP_THRESHOLD, kHeapBlockBytes) == 1;
    (void)kept;
}

EAGLView* installInWindow(std::unique_ptr<GLSurface> surface)
{
    if (!surface)
    {
        return nullptr;
    }
    // The new view becomes the shared one before the old one goes.
    std::unique_ptr<EAGLView> view(new EAGLView(std::move(surface)));
    s_windowView = std::move(view);
    return s_windowView.get();
}

}

EAGLView::EAGLView(std::unique_ptr<GLSurface> surface)
    : m_surface(std::move(surface)),
      m_pIMEDelegate(CCIMEDispatcherBridge::sharedBridge()),
      m_pTouchFilter(nullptr),
      m_pResponderSubview(nullptr),
      m_keyboardShowNotification(),
      m_bHasKeyboardShowNotification(false),
      m_bKeyboardShown(false),
      m_bUseUITextField(true),
      m_bFirstResponder(false)
{
    keepHeapTopForFrames();
    const float scale = getContentScaleFactor();
    m_frame = CCRect(0, 0, getWidth() / scale, getHeight() / scale);
    m_originalRect = m_frame;
    s_pSharedView = this;
}

EAGLView::~EAGLView()
{
    if (s_pSharedView == this)
    {
        s_pSharedView = nullptr;
    }
}

EAGLView* EAGLView::viewHeadless(int width, int height)
{
    return installInWindow(EGLHeadlessSurface::create(width, height));
}

EAGLView* EAGLView::viewWithWindow(const char* title, int width, int height)
{
    return installInWindow(SDLWindowSurface::create(title, width, height));
}

EAGLView* EAGLView::sharedEGLView()
{
    return s_pSharedView;
}

void EAGLView::removeFromSuperview()
{
    if (s_windowView.get() == this)
    {
        s_windowView.reset();
    }
}

int EAGLView::getWidth() const
{
    return m_surface ? m_surface->getWidth() : 0;
}

int EAGLView::getHeight() const
{
    return m_surface ? m_surface->getHeight() : 0;
}

float EAGLView::getContentScaleFactor() const
{
    return m_surface ? m_surface->getContentScaleFactor() : 1.0f;
}

bool EAGLView::makeCurrent()
{
    return m_surface && m_surface->makeCurrent();
}

void EAGLView::swapBuffers()
{
    if (m_surface)
    {
        m_surface->present();
    }
}

void EAGLView::touchesBegan(int count, const int ids[], const float xs[], const float ys[])
{
    handleTouches(TouchPhase::Began, count, ids, xs, ys);
}

void EAGLView::touchesMoved(int count, const int ids[], const float xs[], const float ys[])
{
    handleTouches(TouchPhase::Moved, count, ids, xs, ys);
}

void EAGLView::touchesEnded(int count, const int ids[], const float xs[], const float ys[])
{
    handleTouches(TouchPhase::Ended, count, ids, xs, ys);
}

void EAGLView::touchesCancelled(int count, const int ids[], const float xs[], const float ys[])
{
    handleTouches(TouchPhase::Cancelled, count, ids, xs, ys);
}

void EAGLView::handleTouches(TouchPhase phase, int count, const int ids[], const float xs[],
                             const float ys[])
{
    if (count < 0 || (count > 0 && (!ids || !xs || !ys)))
    {
        CCLog("EAGLView: touch event with %d touches and missing arrays ignored", count);
        return;
    }
    int keptIds[kMaxTouchesPerEvent];
    float keptXs[kMaxTouchesPerEvent];
    float keptYs[kMaxTouchesPerEvent];
    if (m_pTouchFilter)
    {
        count = std::min(count, kMaxTouchesPerEvent);
        std::copy(ids, ids + count, keptIds);
        std::copy(xs, xs + count, keptXs);
        std::copy(ys, ys + count, keptYs);
        const int offered = count;
        count = filterTouches(phase, count, keptIds, keptXs, keptYs);
        if (offered > 0 && count == 0)
        {
            return;
        }
        ids = keptIds;
        xs = keptXs;
        ys = keptYs;
    }
    if (m_bKeyboardShown)
    {
        if (phase == TouchPhase::Began)
        {
            handleTouchesAfterKeyboardShow();
            return;
        }
        if (phase == TouchPhase::Moved)
        {
            return;
        }
    }

    int passedIds[kMaxTouchesPerEvent];
    float passedXs[kMaxTouchesPerEvent];
    float passedYs[kMaxTouchesPerEvent];
    int passed = 0;
    const float scale = getContentScaleFactor();
    const bool finishing = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    for (int i = 0; i < count && passed < kMaxTouchesPerEvent; ++i)
    {
        // While the keyboard shows only touches that began before it may end, so that
        // their slots are freed; everything else stays away from the engine.
        if (m_bKeyboardShown && !m_activeTouchIds.count(ids[i]))
        {
            continue;
        }
        if (phase == TouchPhase::Began)
        {
            m_activeTouchIds.insert(ids[i]);
        }
        else if (finishing)
        {
            m_activeTouchIds.erase(ids[i]);
        }
        passedIds[passed] = ids[i];
        passedXs[passed] = xs[i] * scale;
        passedYs[passed] = ys[i] * scale;
        ++passed;
    }
    if (m_bKeyboardShown && passed == 0)
    {
        return;
    }

    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    switch (phase)
    {
    case TouchPhase::Began:
        glView->handleTouchesBegin(passed, passedIds, passedXs, passedYs);
        break;
    case TouchPhase::Moved:
        glView->handleTouchesMove(passed, passedIds, passedXs, passedYs);
        break;
    case TouchPhase::Ended:
        glView->handleTouchesEnd(passed, passedIds, passedXs, passedYs);
        break;
    case TouchPhase::Cancelled:
        glView->handleTouchesCancel(passed, passedIds, passedXs, passedYs);
        break;
    }
}

int EAGLView::filterTouches(TouchPhase phase, int count, int ids[], float xs[], float ys[])
{
    const float scale = getContentScaleFactor();
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        if (m_pTouchFilter->filterTouch(phase, ids[i], xs[i] * scale, ys[i] * scale))
        {
            continue;
        }
        ids[kept] = ids[i];
        xs[kept] = xs[i];
        ys[kept] = ys[i];
        ++kept;
    }
    return kept;
}

void EAGLView::handleTouchesAfterKeyboardShow()
{
    for (EAGLSubview* subview : m_subviews)
    {
        if (strcmp(subview->className(), kEditBoxTextFieldClass) == 0 && subview->isFirstResponder())
        {
            subview->resignFirstResponder();
            return;
        }
    }
}

bool EAGLView::canBecomeFirstResponder()
{
    dropMarkedText();
    return !m_bUseUITextField;
}

bool EAGLView::becomeFirstResponder()
{
    m_bUseUITextField = false;
    if (!m_bFirstResponder && canBecomeFirstResponder())
    {
        // A text field holding the keyboard gives it up first, ending its editing.
        if (m_pResponderSubview)
        {
            m_pResponderSubview->resignFirstResponder();
        }
        setKeyboardTaken(true);
    }
    return m_bFirstResponder;
}

bool EAGLView::resignFirstResponder()
{
    m_bUseUITextField = true;
    if (m_bFirstResponder)
    {
        setKeyboardTaken(false);
    }
    return true;
}

void EAGLView::setKeyboardTaken(bool taken)
{
    m_bFirstResponder = taken;
    setTextInput(taken, nullptr);
    postSimulatedKeyboard(taken);
}

void EAGLView::setTextInput(bool on, const CCRect* frame)
{
    // Only a window has SDL text input to switch; headless text comes from the caller.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        return;
    }
    if (!on)
    {
        SDL_StopTextInput();
        return;
    }
    if (frame)
    {
        SDL_Rect rect = {static_cast<int>(frame->origin.x), static_cast<int>(frame->origin.y),
                         static_cast<int>(frame->size.width), static_cast<int>(frame->size.height)};
        SDL_SetTextInputRect(&rect);
    }
    SDL_StartTextInput();
}

void EAGLView::insertText(const char* text)
{
    dropMarkedText();
    if (!text || !m_pIMEDelegate)
    {
        return;
    }
    m_pIMEDelegate->dispatchInsertText(text, static_cast<int>(strlen(text)));
}

void EAGLView::deleteBackward()
{
    dropMarkedText();
    if (m_pIMEDelegate)
    {
        m_pIMEDelegate->dispatchDeleteBackward();
    }
}

void EAGLView::setMarkedText(const char* text)
{
    m_markedText = text ? text : "";
}

void EAGLView::unmarkText()
{
    if (m_markedText.empty())
    {
        return;
    }
    const std::string text = m_markedText;
    dropMarkedText();
    if (m_pIMEDelegate)
    {
        m_pIMEDelegate->dispatchInsertText(text.c_str(), static_cast<int>(text.size()));
    }
}

void EAGLView::onKeyboardNotification(EAGLKeyboardNotification name, const CCRect& begin,
                                      const CCRect& end, float duration)
{
    const float width = m_frame.size.width;
    float height = m_frame.size.height;
    CCRect beginRect = orientKeyboardRect(begin, width, height);
    CCRect endRect = orientKeyboardRect(end, width, height);
    const int orientation = StatusBarOrientation::get();
    if (orientation == kStatusBarOrientationLandscapeRight ||
        orientation == kStatusBarOrientationLandscapeLeft)
    {
        height = width;
    }
    if (getContentScaleFactor() == 2.0f)
    {
        beginRect = scaled(beginRect, 2.0f, 2.0f);
        endRect = scaled(endRect, 2.0f, 2.0f);
    }

    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    const float offset = glView->getViewPortRect().origin.y;
    if (offset < 0.0f)
    {
        beginRect.origin.y += offset;
        beginRect.size.height -= offset;
        endRect.size.height -= offset;
    }
    const float sx = 1.0f / glView->getScaleX();
    const float sy = 1.0f / glView->getScaleY();
    const EAGLKeyboardInfo info = {scaled(beginRect, sx, sy), scaled(endRect, sx, sy), duration};

    switch (name)
    {
    case kEAGLKeyboardWillShow:
        m_keyboardShowNotification = {begin, end, duration};
        m_bHasKeyboardShowNotification = true;
        if (m_pIMEDelegate)
        {
            m_pIMEDelegate->dispatchKeyboardWillShow(info);
        }
        break;
    case kEAGLKeyboardDidShow:
        if (m_pIMEDelegate)
        {
            m_pIMEDelegate->dispatchKeyboardDidShow(info);
        }
        m_caretRect = info.end;
        m_caretRect.origin.y =
            height - (info.end.origin.y + info.end.size.height + kSmallSystemFontSize);
        m_caretRect.size.height = 0;
        m_bKeyboardShown = true;
        break;
    case kEAGLKeyboardWillHide:
        if (m_pIMEDelegate)
        {
            m_pIMEDelegate->dispatchKeyboardWillHide(info);
        }
        break;
    case kEAGLKeyboardDidHide:
        m_caretRect = CCRect();
        if (m_pIMEDelegate)
        {
            m_pIMEDelegate->dispatchKeyboardDidHide(info);
        }
        m_bKeyboardShown = false;
        break;
    }
}

void EAGLView::showSimulatedKeyboard()
{
    postSimulatedKeyboard(true);
}

void EAGLView::hideSimulatedKeyboard()
{
    postSimulatedKeyboard(false);
}

void EAGLView::postSimulatedKeyboard(bool show)
{
    const float width = m_frame.size.width;
    const float height = m_frame.size.height;
    const float keyboardHeight = height * kSimulatedKeyboardHeightRatio;
    const CCRect hidden(0, height, width, keyboardHeight);
    const CCRect shown(0, height - keyboardHeight, width, keyboardHeight);
    if (show)
    {
        onKeyboardNotification(kEAGLKeyboardWillShow, hidden, shown, kSimulatedKeyboardDuration);
        onKeyboardNotification(kEAGLKeyboardDidShow, hidden, shown, kSimulatedKeyboardDuration);
        return;
    }
    onKeyboardNotification(kEAGLKeyboardWillHide, shown, hidden, kSimulatedKeyboardDuration);
    onKeyboardNotification(kEAGLKeyboardDidHide, shown, hidden, kSimulatedKeyboardDuration);
}

void EAGLView::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    // A desktop window has nothing to animate: the frame takes its end position at once.
    CC_UNUSED_PARAM(duration);
    float shift = std::max(0.0f, distance) * CCEGLView::sharedOpenGLView()->getScaleY();
    if (getContentScaleFactor() == 2.0f)
    {
        shift /= 2.0f;
    }
    CCRect frame = m_originalRect;
    switch (StatusBarOrientation::get())
    {
    case kStatusBarOrientationPortrait:
        frame.origin.y -= shift;
        break;
    case kStatusBarOrientationPortraitUpsideDown:
        frame.origin.y += shift;
        break;
    case kStatusBarOrientationLandscapeRight:
        frame.origin.x += shift;
        break;
    case kStatusBarOrientationLandscapeLeft:
        frame.origin.x -= shift;
        break;
    default:
        return;
    }
    m_frame = frame;
}

void EAGLView::doAnimationWhenAnotherEditBeClicked()
{
    if (!m_bHasKeyboardShowNotification)
    {
        return;
    }
    const KeyboardNotice notice = m_keyboardShowNotification;
    onKeyboardNotification(kEAGLKeyboardWillShow, notice.begin, notice.end, notice.duration);
}

void EAGLView::addSubview(EAGLSubview* pSubview)
{
    if (pSubview && std::find(m_subviews.begin(), m_subviews.end(), pSubview) == m_subviews.end())
    {
        m_subviews.push_back(pSubview);
    }
}

void EAGLView::removeSubview(EAGLSubview* pSubview)
{
    if (pSubview && pSubview == m_pResponderSubview)
    {
        subviewDidResignFirstResponder(pSubview);
    }
    m_subviews.erase(std::remove(m_subviews.begin(), m_subviews.end(), pSubview), m_subviews.end());
}

void EAGLView::subviewDidBecomeFirstResponder(EAGLSubview* pSubview, const CCRect& frame)
{
    if (!pSubview)
    {
        return;
    }
    EAGLSubview* previous = m_pResponderSubview;
    // Set first, so that the previous holder's resignation leaves the keyboard up.
    m_pResponderSubview = pSubview;
    if (previous && previous != pSubview)
    {
        previous->resignFirstResponder();
    }
    // Keyboard text goes to the subview now; the engine's text field stops taking it.
    m_bFirstResponder = false;
    m_bUseUITextField = true;
    setTextInput(true, &frame);
    if (!m_bKeyboardShown)
    {
        postSimulatedKeyboard(true);
    }
}

void EAGLView::subviewDidResignFirstResponder(EAGLSubview* pSubview)
{
    if (!pSubview || pSubview != m_pResponderSubview)
    {
        return;
    }
    m_pResponderSubview = nullptr;
    setTextInput(false, nullptr);
    if (m_bKeyboardShown)
    {
        postSimulatedKeyboard(false);
    }
}

NS_CC_END
