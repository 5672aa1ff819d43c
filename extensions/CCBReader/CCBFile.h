#ifndef LANTERN_EXT_CCBFILE_H
#define LANTERN_EXT_CCBFILE_H

// The placeholder node of an embedded sub-document; the reader swaps in the embedded node.

#include "base_nodes/CCNode.h"

NS_CC_EXT_BEGIN

class CC_DLL CCBFile : public lantern::CCNode
{
public:
    CCBFile() : m_pCCBFileNode(nullptr) {}
    ~CCBFile() override { CC_SAFE_RELEASE(m_pCCBFileNode); }

    static CCBFile* create();

    lantern::CCNode* getCCBFileNode() { return m_pCCBFileNode; }
    void setCCBFileNode(lantern::CCNode* pNode);

private:
    lantern::CCNode* m_pCCBFileNode;
};

NS_CC_EXT_END

#endif
