#ifndef TALVOK_CCFANSPRITE_H
#define TALVOK_CCFANSPRITE_H

// A sprite drawn as a polygon cut out of its quad: each point, in the quad's unit square
// ((0, 0) bottom left, (1, 1) top right), becomes one vertex of a triangle fan with the
// matching texture coordinates. With fewer than 3 points it draws as a plain sprite.

#include <vector>

#include "sprite_nodes/CCSprite.h"

class CCFanSprite : public lantern::CCSprite
{
public:
    ~CCFanSprite() override;

    static CCFanSprite* create(const char* file);
    static CCFanSprite* create();

    // Null is ignored.
    void AddFanPoint(const lantern::CCPoint* point);
    void ClearFanList();
    // Appends each point of the other sprite.
    void Copy(CCFanSprite* other);
    void UpdateFan();
    void ParsePt(const lantern::CCPoint& point, lantern::ccV3F_C4B_T2F& vertex);

    const std::vector<lantern::CCPoint>& fanPoints() const { return m_fanPoints; }

    void draw() override;
    void updateTransform() override;
    void setTextureRect(const lantern::CCRect& rect, bool rotated, const lantern::CCSize& untrimmedSize) override;
    using lantern::CCSprite::setTextureRect;
    void setTextureCoords(lantern::CCRect rect) override;

private:
    std::vector<lantern::CCPoint> m_fanPoints;
    // One vertex per point; grows with the points.
    std::vector<lantern::ccV3F_C4B_T2F> m_fanVertices;
};

#endif
