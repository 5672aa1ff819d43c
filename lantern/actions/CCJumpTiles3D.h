/*
 * Declares the chessboard jump effect with its count of jump cycles and its depth amplitude, which
 * a rate scales.
 */
#ifndef LANTERN_CCJUMPTILES3D_H
#define LANTERN_CCJUMPTILES3D_H

// Makes the tiles jump in depth, neighbours in opposite phase like a chessboard.

#include "actions/CCTiledGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCJumpTiles3D : public CCTiledGrid3DAction
{
public:
    CCJumpTiles3D()
        : m_nJumps(0)
        , m_fAmplitude(0.0f)
        , m_fAmplitudeRate(1.0f)
    {
    }

    static CCJumpTiles3D* create(float duration, const CCSize& gridSize, unsigned int jumps, float amplitude);
    using CCTiledGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int jumps, float amplitude);

    float getAmplitude() { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) override { m_fAmplitudeRate = amplitudeRate; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    // Number of full up-and-down cycles over the duration.
    unsigned int m_nJumps;
    // Peak depth offset of a tile, before the rate.
    float m_fAmplitude;
    // Factor on the amplitude in both offsets of every update; it is 1 unless set.
    float m_fAmplitudeRate;
};

NS_CC_END

#endif
