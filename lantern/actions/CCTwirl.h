/*
 * Declares the twirl effect. The init stores the centre point, twirl count and amplitude only
 * after the grid init succeeds. update reads them together with m_fAmplitudeRate, which the getter
 * and setter expose to callers that scale the effect.
 */
#ifndef LANTERN_CCTWIRL_H
#define LANTERN_CCTWIRL_H

// Turns the picture around a point, by angles that grow with the distance from the grid's
// centre.

#include "actions/CCGrid3DAction.h"

NS_CC_BEGIN

class CC_DLL CCTwirl : public CCGrid3DAction
{
public:
    CCTwirl()
        : m_nTwirls(0)
        , m_fAmplitude(0.0f)
        , m_fAmplitudeRate(1.0f)
    {
    }

    static CCTwirl* create(float duration, const CCSize& gridSize, const CCPoint& position, unsigned int twirls, float amplitude);
    using CCGrid3DAction::initWithDuration;
    bool initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, unsigned int twirls, float amplitude);

    float getAmplitude() { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    // Overrides let a caller that scales amplitudes change this effect's strength.
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) override { m_fAmplitudeRate = amplitudeRate; }
    const CCPoint& getPosition() { return m_position; }
    void setPosition(const CCPoint& position) { m_position = position; }
    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;

protected:
    // Centre of the rotation, in the same coordinates as the grid's vertices.
    CCPoint m_position;
    // How many cosine periods the angle passes through over the run.
    unsigned int m_nTwirls;
    float m_fAmplitude;
    // Starts at 1, so the set amplitude applies unchanged until a caller lowers it.
    float m_fAmplitudeRate;
};

NS_CC_END

#endif
