/*
 * Declares the liquid effect with its wave count, its amplitude and a rate that scales the
 * amplitude.
 */
#ifndef LANTERN_CCLIQUID_H
#define LANTERN_CCLIQUID_H

// Sways the inner points sideways and up and down like a liquid; the border stays fixed.

#include "actions/CCGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCLiquid : public CCGrid3DAction
{
public:
    CCLiquid()
        : m_nWaves(0)
        , m_fAmplitude(0.0f)
        , m_fAmplitudeRate(1.0f)
    {
    }

    static CCLiquid* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    using CCGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);

    float getAmplitude() { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) override { m_fAmplitudeRate = amplitudeRate; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    // Full sine cycles over the duration.
    unsigned int m_nWaves;
    // Largest shift of a point on each axis, before the rate.
    float m_fAmplitude;
    // Multiplies the amplitude in every update; it is 1 unless set.
    float m_fAmplitudeRate;
};

NS_CC_END

#endif
