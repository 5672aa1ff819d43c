#include "CCBAnimationManager.h"

#include "CCBSequence.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

USING_NS_CC;

NS_CC_EXT_BEGIN

namespace {

CCArray* newArray()
{
    CCArray* array = new CCArray();
    array->init();
    return array;
}

}

CCBAnimationManager::CCBAnimationManager()
    : m_pSequences(nullptr), m_nAutoPlaySequenceId(-1), m_pRootNode(nullptr),
      m_pDocumentOutletNames(nullptr), m_pDocumentOutletNodes(nullptr),
      m_pDocumentCallbackNames(nullptr), m_pDocumentCallbackNodes(nullptr),
      m_pDocumentCallbackControlEvents(nullptr), m_pKeyframeCallbacks(nullptr),
      m_bJSControlled(false), m_pOwner(nullptr)
{
    init();
}

CCBAnimationManager::~CCBAnimationManager()
{
    releaseEntries(m_nodeSequences);
    releaseEntries(m_baseValues);
    m_pRootNode = nullptr;
    CC_SAFE_RELEASE(m_pSequences);
    CC_SAFE_RELEASE(m_pDocumentOutletNames);
    CC_SAFE_RELEASE(m_pDocumentOutletNodes);
    CC_SAFE_RELEASE(m_pDocumentCallbackNames);
    CC_SAFE_RELEASE(m_pDocumentCallbackNodes);
    CC_SAFE_RELEASE(m_pDocumentCallbackControlEvents);
    CC_SAFE_RELEASE(m_pKeyframeCallbacks);
}

bool CCBAnimationManager::init()
{
    m_pSequences = newArray();
    m_pDocumentOutletNames = newArray();
    m_pDocumentOutletNodes = newArray();
    m_pDocumentCallbackNames = newArray();
    m_pDocumentCallbackNodes = newArray();
    m_pDocumentCallbackControlEvents = newArray();
    m_pKeyframeCallbacks = newArray();
    return true;
}

CCSize CCBAnimationManager::getContainerSize(CCNode* pNode)
{
    return pNode ? pNode->getContentSize() : m_rootContainerSize;
}

CCBAnimationManager::NodeEntry* CCBAnimationManager::findEntry(NodeEntries& entries, CCNode* pNode)
{
    for (NodeEntry& entry : entries)
    {
        if (entry.node == pNode)
        {
            return &entry;
        }
    }
    return nullptr;
}

void CCBAnimationManager::putEntry(NodeEntries& entries, CCNode* pNode, CCDictionary* values)
{
    values->retain();
    NodeEntry* existing = findEntry(entries, pNode);
    if (existing)
    {
        existing->values->release();
        existing->values = values;
        return;
    }
    const bool retainsNode = pNode != m_pRootNode;
    if (retainsNode)
    {
        pNode->retain();
    }
    entries.push_back(NodeEntry{pNode, values, retainsNode});
}

void CCBAnimationManager::releaseEntries(NodeEntries& entries)
{
    for (NodeEntry& entry : entries)
    {
        entry.values->release();
        if (entry.retainsNode)
        {
            entry.node->release();
        }
    }
    entries.clear();
}

void CCBAnimationManager::addNode(CCNode* pNode, CCDictionary* pSeq)
{
    putEntry(m_nodeSequences, pNode, pSeq);
}

CCDictionary* CCBAnimationManager::getNodeSequences(CCNode* pNode)
{
    NodeEntry* entry = findEntry(m_nodeSequences, pNode);
    return entry ? entry->values : nullptr;
}

void CCBAnimationManager::setBaseValue(CCObject* pValue, CCNode* pNode, const char* pPropName)
{
    NodeEntry* entry = findEntry(m_baseValues, pNode);
    if (!entry)
    {
        CCDictionary* values = CCDictionary::create();
        putEntry(m_baseValues, pNode, values);
        entry = findEntry(m_baseValues, pNode);
    }
    entry->values->setObject(pValue, pPropName);
}

CCObject* CCBAnimationManager::getBaseValue(CCNode* pNode, const char* pPropName)
{
    NodeEntry* entry = findEntry(m_baseValues, pNode);
    return entry ? entry->values->objectForKey(pPropName) : nullptr;
}

CCBSequence* CCBAnimationManager::getSequence(int nSequenceId)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pSequences, object)
    {
        CCBSequence* sequence = static_cast<CCBSequence*>(object);
        if (sequence->getSequenceId() == nSequenceId)
        {
            return sequence;
        }
    }
    return nullptr;
}

void CCBAnimationManager::moveAnimationsFromNode(CCNode* fromNode, CCNode* toNode)
{
    for (NodeEntries* entries : {&m_baseValues, &m_nodeSequences})
    {
        for (size_t i = 0; i < entries->size(); ++i)
        {
            if ((*entries)[i].node != fromNode)
            {
                continue;
            }
            NodeEntry moved = (*entries)[i];
            entries->erase(entries->begin() + i);
            putEntry(*entries, toNode, moved.values);
            moved.values->release();
            if (moved.retainsNode)
            {
                fromNode->release();
            }
            break;
        }
    }
}

std::vector<CCNode*> CCBAnimationManager::getAnimatedNodes() const
{
    std::vector<CCNode*> nodes;
    for (const NodeEntry& entry : m_nodeSequences)
    {
        nodes.push_back(entry.node);
    }
    return nodes;
}

void CCBAnimationManager::addDocumentOutletName(const std::string& name)
{
    m_pDocumentOutletNames->addObject(CCString::create(name));
}

void CCBAnimationManager::addDocumentOutletNode(CCNode* node)
{
    m_pDocumentOutletNodes->addObject(node);
}

void CCBAnimationManager::addDocumentCallbackName(const std::string& name)
{
    m_pDocumentCallbackNames->addObject(CCString::create(name));
}

void CCBAnimationManager::addDocumentCallbackNode(CCNode* node)
{
    m_pDocumentCallbackNodes->addObject(node);
}

void CCBAnimationManager::addDocumentCallbackControlEvents(unsigned int eventType)
{
    m_pDocumentCallbackControlEvents->addObject(CCInteger::create(static_cast<int>(eventType)));
}

NS_CC_EXT_END
