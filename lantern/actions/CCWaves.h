/*
 * Declares the in-plane wave effect. The init stores the wave count, the amplitude and both
 * direction flags after the grid init succeeds. update reads them together with m_fAmplitudeRate.
 */
#ifndef LANTERN_CCWAVES_H
#define LANTERN_CCWAVES_H

// Waves in the picture's plane: points sway sideways with their height (vertical waves)
// and up and down with their x (horizontal waves).

#include "actions/CCGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCWaves : public CCGrid3DAction
{
public:
    // With both flags false, update changes no vertex.
    CCWaves()
        : m_nWaves(0)
        , m_fAmplitude(0.0f)
        , m_fAmplitudeRate(1.0f)
        , m_bVertical(false)
        , m_bHorizontal(false)
    {
    }

    static CCWaves* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude, bool horizontal, bool vertical);
    using CCGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude, bool horizontal, bool vertical);

    float getAmplitude() { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) override { m_fAmplitudeRate = amplitudeRate; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    unsigned int m_nWaves;
    float m_fAmplitude;
    // Starts at 1; update multiplies the amplitude by it.
    float m_fAmplitudeRate;
    // Enables the sideways sway driven by each point's y.
    bool m_bVertical;
    // Enables the up-and-down sway driven by each point's x.
    bool m_bHorizontal;
};

NS_CC_END

#endif
