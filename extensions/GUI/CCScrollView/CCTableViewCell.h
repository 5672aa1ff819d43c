#ifndef LANTERN_EXT_CCTABLEVIEWCELL_H
#define LANTERN_EXT_CCTABLEVIEWCELL_H

// One row of a table view. Its index is also its object id; a free cell has the invalid
// index.

#include "GUI/CCScrollView/CCSortableObject.h"
#include "base_nodes/CCNode.h"

NS_CC_EXT_BEGIN

class CC_DLL CCTableViewCell : public CCNode, public CCSortableObject
{
public:
    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;

    CCTableViewCell() : m_uIdx(kInvalidIndex) {}

    unsigned int getIdx() { return m_uIdx; }
    void setIdx(unsigned int uIdx) { m_uIdx = uIdx; }
    void reset() { m_uIdx = kInvalidIndex; }

    void setObjectID(unsigned int uIdx) override { m_uIdx = uIdx; }
    unsigned int getObjectID() override { return m_uIdx; }

private:
    unsigned int m_uIdx;
};

NS_CC_EXT_END

#endif
