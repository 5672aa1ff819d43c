/*
 * Declares the ripple grid action with its centre, radius, wave count and amplitude, plus an
 * amplitude rate that starts at 1 and scales the amplitude in update.
 */
#ifndef LANTERN_CCRIPPLE3D_H
#define LANTERN_CCRIPPLE3D_H

// Ripples spread in depth from a point, fading towards the edge of their radius.

#include "actions/CCGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCRipple3D : public CCGrid3DAction
{
public:
    CCRipple3D()
        : m_fRadius(0.0f)
        , m_nWaves(0)
        , m_fAmplitude(0.0f)
        , m_fAmplitudeRate(1.0f)
    {
    }

    static CCRipple3D* create(float duration, const CCSize& gridSize, const CCPoint& position, float radius, unsigned int waves, float amplitude);
    using CCGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, float radius, unsigned int waves, float amplitude);

    float getAmplitude() { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    // These override the base accessors, so code holding the action as a CCGrid3DAction can change
    // its strength.
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) override { m_fAmplitudeRate = amplitudeRate; }
    const CCPoint& getPosition() { return m_position; }
    void setPosition(const CCPoint& position) { m_position = position; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    CCPoint m_position;
    float m_fRadius;
    unsigned int m_nWaves;
    float m_fAmplitude;
    float m_fAmplitudeRate;
};

NS_CC_END

#endif
