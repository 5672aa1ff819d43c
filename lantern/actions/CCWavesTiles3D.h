/*
 * Declares the tile wave action. It holds the wave count and height set by create or
 * initWithDuration. It also holds an amplitude rate that update multiplies in, read and set
 * through the overridden rate accessors.
 */
#ifndef LANTERN_CCWAVESTILES3D_H
#define LANTERN_CCWAVESTILES3D_H

// Raises and lowers whole tiles in depth by a wave running across the picture.

#include "actions/CCTiledGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCWavesTiles3D : public CCTiledGrid3DAction
{
public:
    CCWavesTiles3D()
        : m_nWaves(0)
        , m_fAmplitude(0.0f)
        , m_fAmplitudeRate(1.0f)
    {
    }

    static CCWavesTiles3D* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    using CCTiledGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);

    float getAmplitude() { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) override { m_fAmplitudeRate = amplitudeRate; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    // Number of full sine periods over the action's run.
    unsigned int m_nWaves;
    float m_fAmplitude;
    // Starts at 1, so the full amplitude shows until a rate is set.
    float m_fAmplitudeRate;
};

NS_CC_END

#endif
