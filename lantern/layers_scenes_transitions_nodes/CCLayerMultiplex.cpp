/*
 * Holds a list of retained layers and shows one of them, by index, as its only child from that
 * list. The create functions gather layers from a null-terminated argument list or a CCArray.
 * initWithLayerList retains each layer and adds the first as the child. switchTo swaps the shown
 * child. switchToAndReleaseMe also releases and clears the outgoing slot, and canSwitchTo then
 * refuses that index.
 */
#include "layers_scenes_transitions_nodes/CCLayerMultiplex.h"

#include "cocoa/CCArray.h"
#include "support/CCAutoreleaseCreate.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

CCLayerMultiplex::CCLayerMultiplex() : m_nEnabledLayer(0)
{
}

CCLayerMultiplex::~CCLayerMultiplex()
{
    releaseLayers();
}

void CCLayerMultiplex::releaseLayers()
{
    // CC_SAFE_RELEASE skips the null slots left by switchToAndReleaseMe.
    for (CCLayer* layer : m_layers)
    {
        CC_SAFE_RELEASE(layer);
    }
    m_layers.clear();
}

CCLayerMultiplex* CCLayerMultiplex::create()
{
    return createAutoreleased(new CCLayerMultiplex(), [](CCLayerMultiplex* layer) { return layer->init(); });
}

CCLayerMultiplex* CCLayerMultiplex::create(CCLayer* layer, ...)
{
    va_list args;
    // args is read inside initWithLayers through the lambda, so va_end waits until
    // createAutoreleased returns.
    va_start(args, layer);
    CCLayerMultiplex* multiplex = createAutoreleased(
        new CCLayerMultiplex(), [&](CCLayerMultiplex* m) { return m->initWithLayers(layer, args); });
    va_end(args);
    return multiplex;
}

CCLayerMultiplex* CCLayerMultiplex::createWithLayer(CCLayer* layer)
{
    // The nullptr ends the argument list after the one layer.
    return create(layer, nullptr);
}

CCLayerMultiplex* CCLayerMultiplex::createWithArray(CCArray* arrayOfLayers)
{
    return createAutoreleased(new CCLayerMultiplex(),
                        [&](CCLayerMultiplex* m) { return m->initWithArray(arrayOfLayers); });
}

bool CCLayerMultiplex::initWithLayers(CCLayer* layer, va_list params)
{
    if (!layer)
    {
        CCLog("CCLayerMultiplex: no first layer");
        return false;
    }
    std::vector<CCLayer*> layers;
    // Reading stops at the first null argument. Example: create(a, b, nullptr) collects [a, b]. An
    // unterminated list is read past its end.
    for (CCLayer* next = layer; next; next = va_arg(params, CCLayer*))
    {
        layers.push_back(next);
    }
    return initWithLayerList(layers);
}

bool CCLayerMultiplex::initWithArray(CCArray* arrayOfLayers)
{
    if (!arrayOfLayers || arrayOfLayers->count() == 0)
    {
        CCLog("CCLayerMultiplex: no layers in the array");
        return false;
    }
    std::vector<CCLayer*> layers;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(arrayOfLayers, object)
    {
        // Entries that are not layers are dropped. An array holding only such entries yields an
        // empty list, which initWithLayerList rejects.
        CCLayer* layer = dynamic_cast<CCLayer*>(object);
        if (!layer)
        {
            CCLog("CCLayerMultiplex: an entry of the array that is not a layer is skipped");
            continue;
        }
        layers.push_back(layer);
    }
    return initWithLayerList(layers);
}

bool CCLayerMultiplex::initWithLayerList(const std::vector<CCLayer*>& layers)
{
    if (layers.empty() || !CCLayer::init())
    {
        return false;
    }
    // Drops any layers held from an earlier init before retaining the new ones.
    releaseLayers();
    for (CCLayer* layer : layers)
    {
        addLayer(layer);
    }
    m_nEnabledLayer = 0;
    // Both construction paths collect only non-null layers, so slot 0 exists and is non-null here.
    addChild(m_layers[0]);
    return true;
}

void CCLayerMultiplex::addLayer(CCLayer* layer)
{
    if (!layer)
    {
        CCLog("CCLayerMultiplex: addLayer with a null layer ignored");
        return;
    }
    layer->retain();
    m_layers.push_back(layer);
}

bool CCLayerMultiplex::canSwitchTo(unsigned int n) const
{
    // Rejects an index past the end and a slot already released by switchToAndReleaseMe.
    if (n >= m_layers.size() || !m_layers[n])
    {
        CCLog("CCLayerMultiplex: can not switch to layer %u of %u", n,
              static_cast<unsigned int>(m_layers.size()));
        return false;
    }
    return true;
}

void CCLayerMultiplex::switchTo(unsigned int n)
{
    if (!canSwitchTo(n))
    {
        return;
    }
    if (m_nEnabledLayer < m_layers.size() && m_layers[m_nEnabledLayer])
    {
        // Removal with cleanup detaches the shown layer; the multiplex's own retain keeps it alive
        // for later switches.
        removeChild(m_layers[m_nEnabledLayer], true);
    }
    m_nEnabledLayer = n;
    // Switching to the index already shown removes and re-adds the same layer.
    addChild(m_layers[n]);
}

void CCLayerMultiplex::switchToAndReleaseMe(unsigned int n)
{
    if (!canSwitchTo(n))
    {
        return;
    }
    // Releasing the shown layer and then re-adding it from a null slot cannot work, so this case
    // is refused.
    if (n == m_nEnabledLayer)
    {
        CCLog("CCLayerMultiplex: layer %u can not release itself and stay shown", n);
        return;
    }
    if (m_nEnabledLayer < m_layers.size() && m_layers[m_nEnabledLayer])
    {
        removeChild(m_layers[m_nEnabledLayer], true);
        // Gives up the multiplex's reference. The null slot is then skipped by releaseLayers and
        // refused by canSwitchTo.
        m_layers[m_nEnabledLayer]->release();
        m_layers[m_nEnabledLayer] = nullptr;
    }
    m_nEnabledLayer = n;
    addChild(m_layers[n]);
}

NS_CC_END
