#ifndef LANTERN_CCTOUCH_H
#define LANTERN_CCTOUCH_H

// One finger on the screen, from its begin to its end: the GL view's slot number as id and
// its current and previous points in view coordinates (design points, origin top left).

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CC_DLL CCTouch : public CCObject
{
public:
    CCTouch() : m_nId(0) {}

    // The previous point becomes the old current point.
    void setTouchInfo(int id, float x, float y);

    CCPoint getLocationInView() const { return m_point; }
    CCPoint getPreviousLocationInView() const { return m_prevPoint; }
    // In GL coordinates (origin bottom left), through the director.
    CCPoint getLocation() const;
    CCPoint getPreviousLocation() const;
    CCPoint getDelta() const;
    int getID() const { return m_nId; }

private:
    int m_nId;
    CCPoint m_point;
    CCPoint m_prevPoint;
};

NS_CC_END

#endif
