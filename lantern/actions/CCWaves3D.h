#ifndef LANTERN_CCWAVES3D_H
#define LANTERN_CCWAVES3D_H

// Waves run across the picture in depth: each point rises and falls by a sine of time and
// of its place.

#include "actions/CCGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCWaves3D : public CCGrid3DAction
{
public:
    CCWaves3D()
        : m_nWaves(0)
        , m_fAmplitude(0.0f)
        , m_fAmplitudeRate(1.0f)
    {
    }

    static CCWaves3D* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    using CCGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);

    float getAmplitude() { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) override { m_fAmplitudeRate = amplitudeRate; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    unsigned int m_nWaves;
    float m_fAmplitude;
    float m_fAmplitudeRate;
};

NS_CC_END

#endif
