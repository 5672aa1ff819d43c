#ifndef LANTERN_CCMOTIONSTREAK_H
#define LANTERN_CCMOTIONSTREAK_H

// A fading ribbon behind a moving point: each frame the head position is recorded when it
// has moved far enough, older points fade out over the fade time, and the points left are
// drawn as one textured triangle strip of the stroke's width. The node itself stays at its
// parent's origin; the position given to it is the ribbon's head.

#include <vector>

#include "base_nodes/CCNodeRGBA.h"
#include "base_nodes/CCTextureProtocol.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CCTexture2D;

class CC_DLL CCMotionStreak : public CCNodeRGBA, public CCTextureProtocol
{
public:
    // Points a streak may hold: fade × 60 + 2 must stay within this.
    static const unsigned int kMaxPoints = 16384;

    CCMotionStreak();
    CCMotionStreak(const CCMotionStreak&) = delete;
    CCMotionStreak& operator=(const CCMotionStreak&) = delete;
    ~CCMotionStreak() override;

    // Null for a fade that is not finite and positive or that would hold more than
    // kMaxPoints points. A minimum segment of -1 means stroke / 5.
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  const char* path);
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  CCTexture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, const char* path);
    bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, CCTexture2D* texture);

    // Recolours the ribbon's points, keeping their fading alphas.
    void tintWithColor(const ccColor3B& colors);
    void reset();

    // Moves the head; the node stays where it is.
    using CCNodeRGBA::setPosition;
    void setPosition(const CCPoint& position) override;
    void draw() override;
    void update(float delta) override;

    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    // The ribbon fades by itself: opacity is not used.
    unsigned char getOpacity() override { return 0; }
    void setOpacity(unsigned char) override {}
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

    bool isFastMode() const { return m_bFastMode; }
    void setFastMode(bool bFastMode) { m_bFastMode = bFastMode; }
    bool isStartingPositionInitialized() const { return m_bStartingPositionInitialized; }
    void setStartingPositionInitialized(bool bStartingPositionInitialized)
    {
        m_bStartingPositionInitialized = bStartingPositionInitialized;
    }

    unsigned int getMaxPoints() const { return m_uMaxPoints; }
    unsigned int getPointCount() const { return m_uNuPoints; }
    float getMinSegment() const { return m_fMinSeg; }
    const CCPoint* getPoints() const { return m_pointVertexes.data(); }
    const ccVertex2F* getVertices() const { return m_vertices.data(); }
    const GLubyte* getColorBytes() const { return m_colorPointer.data(); }
    const ccTex2F* getTexCoords() const { return m_texCoords.data(); }

protected:
    void dropFadedPoints(float delta);
    bool headIsFarEnough() const;
    void appendHead();

    bool m_bFastMode;
    bool m_bStartingPositionInitialized;
    CCTexture2D* m_pTexture;
    ccBlendFunc m_tBlendFunc;
    CCPoint m_tPositionR;
    float m_fStroke;
    float m_fFadeDelta;
    // Squared.
    float m_fMinSeg;
    unsigned int m_uMaxPoints;
    unsigned int m_uNuPoints;
    unsigned int m_uPreviousNuPoints;
    // Sized once by init, so frames allocate nothing.
    std::vector<CCPoint> m_pointVertexes;
    std::vector<float> m_pointState;
    std::vector<ccVertex2F> m_vertices;
    std::vector<GLubyte> m_colorPointer;
    std::vector<ccTex2F> m_texCoords;
};

NS_CC_END

#endif
