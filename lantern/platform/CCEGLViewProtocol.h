#ifndef LANTERN_CCEGLVIEWPROTOCOL_H
#define LANTERN_CCEGLVIEWPROTOCOL_H

// The platform-independent half of the GL view: the frame size in pixels, the design
// resolution in points and the policy that maps one onto the other (scale and viewport),
// and the turning of the platform's raw touches into CCTouch objects for one delegate.

#include "cocoa/CCGeometry.h"
#include "platform/EGLTouchDelegate.h"

NS_CC_BEGIN

enum ResolutionPolicy
{
    // Stretches each axis on its own.
    kResolutionExactFit = 0,
    // Fills the frame; one axis is cropped.
    kResolutionNoBorder = 1,
    // Shows the whole design; one axis gets borders.
    kResolutionShowAll = 2,
    // Keeps the design height; the width follows the frame.
    kResolutionFixedHeight = 3,
    // Keeps the design width; the height follows the frame.
    kResolutionFixedWidth = 4,

    kResolutionUnKnown = 5,
};

// The most touches followed at once; a further touch is dropped.
static const int kMaxTouches = 5;
// Longest view name kept, terminator included.
static const int kViewNameLength = 50;

class CC_DLL CCEGLViewProtocol
{
public:
    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool bOpen) = 0;

    virtual const CCSize& getFrameSize() const;
    // Also makes the design resolution the frame size.
    virtual void setFrameSize(float width, float height);
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;
    // Ignored when a side is 0. Updates the director's window size and GL defaults.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const CCSize& getDesignResolutionSize() const;
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate);
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual CCRect getScissorRect();
    // A null or empty name is ignored; a long one is cut to fit.
    virtual void setViewName(const char* pszViewName);
    const char* getViewName() const { return m_szViewName; }

    // Platform touches: ids are any distinct ints, positions in pixels of the frame.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    const CCRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }
    EGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }

protected:
    EGLTouchDelegate* m_pDelegate;
    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    CCRect m_obViewPortRect;
    char m_szViewName[kViewNameLength];
    float m_fScaleX;
    float m_fScaleY;
    ResolutionPolicy m_eResolutionPolicy;

private:
    enum class TouchPhase
    {
        Moved,
        Ended,
        Cancelled,
    };
    // Moves the followed touches of a platform event and hands them to the delegate; touches
    // that end or are cancelled also give up their slots.
    void handleFollowedTouches(TouchPhase phase, int num, int ids[], float xs[], float ys[]);
    CCPoint toViewPoint(float x, float y) const;
};

NS_CC_END

#endif
