#ifndef LANTERN_CCPROGRESSTIMER_H
#define LANTERN_CCPROGRESSTIMER_H

// Shows part of a sprite by a percentage: a radial sweep about a midpoint, or a bar growing
// from the midpoint along one or both axes. It draws its own geometry from the sprite's
// texture, colour and blend function; the sprite is not a child.

#include <cstddef>
#include <vector>

#include "base_nodes/CCNodeRGBA.h"
#include "ccTypes.h"

NS_CC_BEGIN

class CCSprite;

enum CCProgressTimerType
{
    kCCProgressTimerTypeRadial,
    kCCProgressTimerTypeBar,
};

class CC_DLL CCProgressTimer : public CCNodeRGBA
{
public:
    CCProgressTimer();
    ~CCProgressTimer() override;

    // Null, with a log line, for a null sprite.
    static CCProgressTimer* create(CCSprite* sp);
    bool initWithSprite(CCSprite* sp);

    CCProgressTimerType getType() { return m_eType; }
    // Discards the built geometry when the type changes.
    void setType(CCProgressTimerType type);
    float getPercentage() { return m_fPercentage; }
    // Clamped to 0..100; a change rebuilds the geometry. NaN is ignored.
    void setPercentage(float fPercentage);
    CCSprite* getSprite() { return m_pSprite; }
    // Null is refused with a log line; the sprite's size becomes the timer's.
    void setSprite(CCSprite* pSprite);
    bool isReverseDirection() { return m_bReverseDirection; }
    // Stores the flag only: the geometry follows at the next change of percentage.
    void setReverseDirection(bool value) { m_bReverseDirection = value; }
    // Stores the flag and, when it changes, discards the built geometry.
    void setReverseProgress(bool reverse);

    void draw() override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;

    // The sprite's colour and opacity, copied into the geometry when set.
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override;
    unsigned char getOpacity() override;
    void setOpacity(unsigned char opacity) override;

    virtual CCPoint getMidpoint() { return m_tMidpoint; }
    // Kept within the unit square.
    virtual void setMidpoint(CCPoint point);
    virtual CCPoint getBarChangeRate() { return m_tBarChangeRate; }
    virtual void setBarChangeRate(CCPoint barChangeRate) { m_tBarChangeRate = barChangeRate; }

    // The built geometry: a fan for radial timers, one strip (or two of 4 when reversed) for
    // bars; empty when nothing is drawn.
    int getVertexCount() { return static_cast<int>(m_vertices.size()); }
    const ccV2F_C4B_T2F* getVertexData() { return m_vertices.data(); }

protected:
    void updateProgress();
    void updateRadial();
    void updateBar();
    void updateColor();
    // Sizes the geometry; the block is reserved once, so sweeps allocate nothing.
    void resizeVertices(size_t count);
    void setVertex(size_t index, const CCPoint& alpha);
    CCPoint boundaryTexCoord(unsigned int index);
    ccTex2F textureCoordFromAlphaPoint(CCPoint alpha);
    ccVertex2F vertexFromAlphaPoint(CCPoint alpha);

    CCProgressTimerType m_eType;
    float m_fPercentage;
    CCSprite* m_pSprite;
    std::vector<ccV2F_C4B_T2F> m_vertices;
    CCPoint m_tMidpoint;
    CCPoint m_tBarChangeRate;
    bool m_bReverseDirection;
};

NS_CC_END

#endif
