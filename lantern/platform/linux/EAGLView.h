#ifndef LANTERN_EAGLVIEW_H
#define LANTERN_EAGLVIEW_H

// The platform view the engine draws into: it owns the GL surface (headless EGL or an SDL
// window), presents frames, passes touches on to the engine's GL view in pixels, takes
// keyboard text, and tracks a simulated on-screen keyboard. The engine talks to the view
// that was made last (sharedEGLView).

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cocoa/CCGeometry.h"
#include "platform/linux/EAGLTouchFilter.h"
#include "platform/linux/EAGLViewIMEDelegate.h"
#include "platform/linux/GLSurface.h"

NS_CC_BEGIN

class EAGLSubview;

// The four keyboard notifications.
enum EAGLKeyboardNotification
{
    kEAGLKeyboardWillShow,
    kEAGLKeyboardDidShow,
    kEAGLKeyboardWillHide,
    kEAGLKeyboardDidHide,
};

// Touches of one event passed on to the engine; more are dropped.
static const int kMaxTouchesPerEvent = 10;

class CC_DLL EAGLView
{
public:
    // Becomes the shared view.
    explicit EAGLView(std::unique_ptr<GLSurface> surface);
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;
    ~EAGLView();

    // A view over a new surface, kept as the window's view (the one before is destroyed)
    // until removeFromSuperview. Null, with a log line, when the surface cannot be made.
    static EAGLView* viewHeadless(int width, int height);
    static EAGLView* viewWithWindow(const char* title, int width, int height);
    static EAGLView* sharedEGLView();
    // Destroys this view when it is the window's view; a view owned elsewhere is left alone.
    void removeFromSuperview();

    GLSurface* getSurface() const { return m_surface.get(); }
    // Drawable size in pixels.
    int getWidth() const;
    int getHeight() const;
    float getContentScaleFactor() const;
    // In points; moved by the keyboard animation.
    const CCRect& getFrame() const { return m_frame; }
    bool makeCurrent();
    void swapBuffers();

    // Positions in view points, ids any distinct ints.
    void touchesBegan(int count, const int ids[], const float xs[], const float ys[]);
    void touchesMoved(int count, const int ids[], const float xs[], const float ys[]);
    void touchesEnded(int count, const int ids[], const float xs[], const float ys[]);
    void touchesCancelled(int count, const int ids[], const float xs[], const float ys[]);
    // Asked first about every touch; the touches it takes go no further. Not owned; null
    // for none.
    void setTouchFilter(EAGLTouchFilter* pFilter) { m_pTouchFilter = pFilter; }
    EAGLTouchFilter* getTouchFilter() const { return m_pTouchFilter; }

    void setIMEDelegate(EAGLViewIMEDelegate* pDelegate) { m_pIMEDelegate = pDelegate; }
    bool canBecomeFirstResponder();
    // Takes keyboard input for the engine and shows the keyboard.
    bool becomeFirstResponder();
    // Leaves keyboard input to platform text fields and hides the keyboard.
    bool resignFirstResponder();
    bool isFirstResponder() const { return m_bFirstResponder; }
    bool isUseUITextField() const { return m_bUseUITextField; }
    void insertText(const char* text);
    void deleteBackward();
    // Uncommitted text of an input method.
    void setMarkedText(const char* text);
    void unmarkText();
    bool hasText() const { return false; }
    const CCRect& caretRect() const { return m_caretRect; }

    // The keyboard's rectangles in view points, origin top left.
    void onKeyboardNotification(EAGLKeyboardNotification name, const CCRect& begin,
                                const CCRect& end, float duration);
    // Posts will-show and did-show (or will-hide and did-hide) for a keyboard over the
    // bottom part of the view.
    void showSimulatedKeyboard();
    void hideSimulatedKeyboard();
    bool isKeyboardShown() const { return m_bKeyboardShown; }
    // Moves the view out of the keyboard's way by distance design points (0 moves it back).
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Posts the kept will-show notification again, so a second edit box recomputes its shift.
    void doAnimationWhenAnotherEditBeClicked();

    // Not owned; remove before destroying.
    void addSubview(EAGLSubview* pSubview);
    void removeSubview(EAGLSubview* pSubview);
    // A subview took the keyboard: the one holding it before resigns (the keyboard stays up),
    // text input starts with the input method's window at frame (view points, origin top
    // left) and the keyboard shows if it was down.
    void subviewDidBecomeFirstResponder(EAGLSubview* pSubview, const CCRect& frame);
    // The subview gave the keyboard up: text input stops and the keyboard hides, unless
    // another subview holds it by now.
    void subviewDidResignFirstResponder(EAGLSubview* pSubview);
    // The subview that takes keyboard input, or null.
    EAGLSubview* getFirstResponderSubview() const { return m_pResponderSubview; }

private:
    using TouchPhase = EAGLTouchPhase;
    struct KeyboardNotice
    {
        CCRect begin;
        CCRect end;
        float duration;
    };

    void handleTouches(TouchPhase phase, int count, const int ids[], const float xs[],
                       const float ys[]);
    // Keeps in ids/xs/ys the touches the filter leaves; returns how many.
    int filterTouches(TouchPhase phase, int count, int ids[], float xs[], float ys[]);
    void handleTouchesAfterKeyboardShow();
    void dropMarkedText() { m_markedText.clear(); }
    void postSimulatedKeyboard(bool show);
    void setKeyboardTaken(bool taken);
    void setTextInput(bool on, const CCRect* frame);

    std::unique_ptr<GLSurface> m_surface;
    EAGLViewIMEDelegate* m_pIMEDelegate;
    EAGLTouchFilter* m_pTouchFilter;
    std::vector<EAGLSubview*> m_subviews;
    EAGLSubview* m_pResponderSubview;
    // Ids passed to the engine as began and not yet ended.
    std::set<int> m_activeTouchIds;
    CCRect m_frame;
    CCRect m_originalRect;
    CCRect m_caretRect;
    std::string m_markedText;
    KeyboardNotice m_keyboardShowNotification;
    bool m_bHasKeyboardShowNotification;
    bool m_bKeyboardShown;
    bool m_bUseUITextField;
    bool m_bFirstResponder;
};

NS_CC_END

#endif
