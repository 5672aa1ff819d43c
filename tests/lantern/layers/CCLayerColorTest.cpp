/*
 * Checks colour and gradient layers by reading their corner vertices and corner colours instead of
 * drawing them. Inspected subclasses a layer type so a case can read the protected square arrays
 * and call updateColor. The small factory helpers build autoreleased layers through a lambda that
 * picks the initialiser. The LayerColor fixture gives the director a 480 x 320 window before each
 * case and purges it afterwards, so a layer made without a size takes that window size. colorNear
 * compares all four float channels within kTolerance and prints both colours when they differ.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"
#include "platform/CCGL.h"
#include "CCDirector.h"
#include "support/HeadlessGL.h"

using namespace lantern;

namespace {

// Opens the vertices and their colours to the test.
template <typename Base>
class Inspected : public Base
{
public:
    // Autoreleased, after the initialiser given.
    template <typename Init>
    static Inspected* make(Init init)
    {
        // Built with new and initialised through the callback, because Inspected has no create of
        // its own; the lambda decides which initWithColor overload runs before the layer is handed
        // to the autorelease pool.
        Inspected* layer = new Inspected();
        init(layer);
        layer->autorelease();
        return layer;
    }

    // Corners run 0 (0, 0), 1 (w, 0), 2 (0, h), 3 (w, h), as the size case shows; the index is not
    // checked, so callers keep it in 0..3.
    const ccColor4F& colorAt(int corner) const { return this->m_pSquareColors[corner]; }
    const ccVertex2F& vertexAt(int corner) const { return this->m_pSquareVertices[corner]; }
    // Lets a case recompute the corner colours on demand and see what a cascaded change leaves
    // until then.
    void refresh() { this->updateColor(); }
};

typedef Inspected<CCLayerColor> InspectedColor;
typedef Inspected<CCLayerGradient> InspectedGradient;

// Absolute tolerance per channel on the 0..1 float scale, for values such as 102 / 255.
const float kTolerance = 1e-5f;

::testing::AssertionResult colorNear(const ccColor4F& actual, float r, float g, float b, float a)
{
    if (fabsf(actual.r - r) > kTolerance || fabsf(actual.g - g) > kTolerance ||
        fabsf(actual.b - b) > kTolerance || fabsf(actual.a - a) > kTolerance)
    {
        return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                             << actual.a << ") is not (" << r << ", " << g << ", " << b
                                             << ", " << a << ")";
    }
    return ::testing::AssertionSuccess();
}

InspectedColor* colorLayer(const ccColor4B& color, float width, float height)
{
    // Capturing by reference holds because make runs the lambda before it returns.
    return InspectedColor::make([&](InspectedColor* layer) { layer->initWithColor(color, width, height); });
}

InspectedColor* colorLayer(const ccColor4B& color)
{
    return InspectedColor::make([&](InspectedColor* layer) { layer->initWithColor(color); });
}

InspectedGradient* gradientLayer(const ccColor4B& start, const ccColor4B& end, const CCPoint& vector)
{
    return InspectedGradient::make([&](InspectedGradient* layer) { layer->initWithColor(start, end, vector); });
}

// Colour layers take their shader program from the cache, which needs the GL context.
class LayerColor : public lantern_test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Set before any layer is made, so layers created without a size pick up 480 x 320.
        CCDirector::sharedDirector()->setWinSizeInPoints(CCSize(480, 320));
    }
    void TearDown() override { CCDirector::sharedDirector()->purgeDirector(); }
};

TEST_F(LayerColor, ACreatedColorLayerIsTransparentBlackOverTheWindow)
{
    CCLayerColor* layer = CCLayerColor::create();

    EXPECT_TRUE(ccc3BEqual(layer->getColor(), ccBLACK));
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_TRUE(layer->getContentSize().equals(CCSize(480, 320)));
    EXPECT_EQ(layer->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(layer->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_NE(layer->getShaderProgram(), nullptr);
}

TEST_F(LayerColor, TheSquareFollowsTheSize)
{
    InspectedColor* layer = colorLayer(ccc4(1, 2, 3, 4), 50, 60);
    // Corner 3 is the far corner, so it carries the full width and height.
    EXPECT_FLOAT_EQ(layer->vertexAt(3).x, 50);
    EXPECT_FLOAT_EQ(layer->vertexAt(3).y, 60);

    layer->changeWidth(70);
    layer->changeHeight(80);
    EXPECT_TRUE(layer->getContentSize().equals(CCSize(70, 80)));
    // Only this last call decides the square; the earlier width and height changes are checked
    // through the content size alone.
    layer->changeWidthAndHeight(10, 20);

    EXPECT_FLOAT_EQ(layer->vertexAt(0).x, 0);
    EXPECT_FLOAT_EQ(layer->vertexAt(0).y, 0);
    EXPECT_FLOAT_EQ(layer->vertexAt(1).x, 10);
    EXPECT_FLOAT_EQ(layer->vertexAt(1).y, 0);
    EXPECT_FLOAT_EQ(layer->vertexAt(2).x, 0);
    EXPECT_FLOAT_EQ(layer->vertexAt(2).y, 20);
    EXPECT_FLOAT_EQ(layer->vertexAt(3).x, 10);
    EXPECT_FLOAT_EQ(layer->vertexAt(3).y, 20);
}

TEST_F(LayerColor, SettingColorOrOpacityRefreshesTheVertexColors)
{
    InspectedColor* layer = colorLayer(ccc4(255, 0, 0, 255));
    // A byte channel of 255 maps to 1.0 in the float corner colours.
    EXPECT_TRUE(colorNear(layer->colorAt(2), 1, 0, 0, 1));

    // With colour (0, 51, 255) and opacity 102, every corner should read 51 / 255 = 0.2 green, 1
    // blue and 102 / 255 = 0.4 alpha.
    layer->setColor(ccc3(0, 51, 255));
    layer->setOpacity(102);

    for (int corner = 0; corner < 4; ++corner)
    {
        EXPECT_TRUE(colorNear(layer->colorAt(corner), 0, 0.2f, 1, 0.4f));
    }
}

TEST_F(LayerColor, ACascadedChangeWaitsForTheNextColorUpdate)
{
    CCLayerRGBA* parent = CCLayerRGBA::create();
    InspectedColor* layer = colorLayer(ccc4(255, 255, 255, 255));
    parent->addChild(layer);
    parent->setCascadeOpacityEnabled(true);
    layer->setCascadeOpacityEnabled(true);

    parent->setOpacity(51);
    EXPECT_EQ(layer->getDisplayedOpacity(), 51);
    // The displayed opacity has already changed, but the corner colours still hold the old alpha
    // until updateColor runs.
    EXPECT_TRUE(colorNear(layer->colorAt(0), 1, 1, 1, 1));

    layer->refresh();
    // After the refresh the alpha is 51 / 255 = 0.2.
    EXPECT_TRUE(colorNear(layer->colorAt(0), 1, 1, 1, 0.2f));
}

TEST_F(LayerColor, LayerRGBACascadesOnlyWhereSwitchedOn)
{
    struct Case
    {
        bool parentCascades;
        bool childCascades;
        unsigned char childOpacity;
        unsigned char childGreen;
    };
    // With both cascading: opacity 254 * 128 / 255 = 127.5, read as 127, and green 254 * 128 / 255
    // gives 127; a 255 in the table stands for the child's own value 254.
    const Case cases[] = {
        {true, true, 127, 127},
        {true, false, 255, 255},
        // The child asks its parent only when it cascades itself.
        {false, true, 255, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.parentCascades << c.childCascades);
        CCLayerRGBA* parent = CCLayerRGBA::create();
        CCLayerRGBA* child = CCLayerRGBA::create();
        parent->addChild(child);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        parent->setCascadeColorEnabled(c.parentCascades);
        parent->setOpacity(128);
        parent->setColor(ccc3(255, 128, 0));

        child->setCascadeOpacityEnabled(c.childCascades);
        child->setCascadeColorEnabled(c.childCascades);
        child->setOpacity(254);
        child->setColor(ccc3(10, 254, 30));

        // The table's 255 means no cascade happened, so the child's own opacity 254 is expected.
        const unsigned char expectedOpacity = c.childOpacity == 255 ? 254 : c.childOpacity;
        EXPECT_EQ(child->getDisplayedOpacity(), expectedOpacity);
        EXPECT_EQ(child->getOpacity(), 254);
        EXPECT_EQ(child->getDisplayedColor().g, c.childGreen == 255 ? 254 : c.childGreen);
        // Blue is 30 * 0 / 255 = 0 only when both sides cascade; otherwise the child keeps its own
        // 30.
        EXPECT_EQ(child->getDisplayedColor().b, c.childCascades && c.parentCascades ? 0 : 30);
    }
}

TEST_F(LayerColor, GradientCornersFollowTheVector)
{
    struct Case
    {
        const char* title;
        CCPoint vector;
        bool compressed;
        // Share of the start colour at (0, 0), (w, 0), (0, h), (w, h).
        float t[4];
    };
    // About 0.146 and 0.854: the shares the uncompressed downward case expects at the top and
    // bottom corners.
    const float kAxisLow = (1.4142135f - 1) / 2.828427f;
    const float kAxisHigh = (1.4142135f + 1) / 2.828427f;
    const Case cases[] = {
        {"down, compressed", CCPoint(0, -1), true, {0, 0, 1, 1}},
        {"right, compressed", CCPoint(1, 0), true, {1, 0, 1, 0}},
        {"diagonal", CCPoint(1, 1), false, {1, 0.5f, 0.5f, 0}},
        {"down, not compressed", CCPoint(0, -1), false, {kAxisLow, kAxisLow, kAxisHigh, kAxisHigh}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Start red and end blue, so a corner's red channel equals its start share t and its blue
        // channel 1 - t.
        InspectedGradient* layer = gradientLayer(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255), c.vector);
        layer->setCompressedInterpolation(c.compressed);
        for (int corner = 0; corner < 4; ++corner)
        {
            // Green stays 0 and alpha 1 because both end opacities are 255.
            EXPECT_TRUE(colorNear(layer->colorAt(corner), c.t[corner], 0, 1 - c.t[corner], 1)) << corner;
        }
    }
}

TEST_F(LayerColor, GradientOpacitiesScaleWithTheDisplayedOpacity)
{
    InspectedGradient* layer = gradientLayer(ccc4(255, 255, 255, 204), ccc4(0, 0, 0, 102), CCPoint(0, -1));
    EXPECT_EQ(layer->getStartOpacity(), 204);
    EXPECT_EQ(layer->getEndOpacity(), 102);
    // The layer's own opacity starts opaque.
    EXPECT_EQ(layer->getOpacity(), 255);

    layer->setOpacity(127);

    // 127 / 255 is about 0.498; for a downward vector corner 2 at (0, h) holds the start opacity
    // 204 and corner 0 the end opacity 102, each scaled by it.
    const float factor = 127 / 255.0f;
    EXPECT_TRUE(colorNear(layer->colorAt(2), 1, 1, 1, 204 * factor / 255));
    EXPECT_TRUE(colorNear(layer->colorAt(0), 0, 0, 0, 102 * factor / 255));
}

TEST_F(LayerColor, AGradientWithoutDirectionIsFlat)
{
    // With a zero vector every corner takes the start colour; the expected alpha 0.2 is 51 / 255,
    // so neither the start opacity 10 nor the end opacity 20 enters.
    InspectedGradient* layer = gradientLayer(ccc4(0, 255, 0, 10), ccc4(0, 0, 255, 20), CCPoint(0, 0));
    layer->setOpacity(51);

    for (int corner = 0; corner < 4; ++corner)
    {
        EXPECT_TRUE(colorNear(layer->colorAt(corner), 0, 1, 0, 0.2f));
    }
}

TEST_F(LayerColor, GradientSettersRefreshTheCorners)
{
    // The argument-free init gives black at both ends, a downward vector and compressed
    // interpolation.
    InspectedGradient* layer = InspectedGradient::make([](InspectedGradient* layer) { layer->init(); });
    EXPECT_TRUE(ccc3BEqual(layer->getStartColor(), ccBLACK));
    EXPECT_TRUE(ccc3BEqual(layer->getEndColor(), ccBLACK));
    EXPECT_TRUE(layer->getVector().equals(CCPoint(0, -1)));
    EXPECT_TRUE(layer->isCompressedInterpolation());

    layer->setStartColor(ccc3(255, 0, 0));
    layer->setEndColor(ccc3(0, 255, 0));
    layer->setStartOpacity(255);
    layer->setEndOpacity(0);
    // An upward vector puts the start colour at corner 0 and the end colour at corner 3, the
    // reverse of a downward one.
    layer->setVector(CCPoint(0, 1));

    EXPECT_TRUE(ccc3BEqual(layer->getStartColor(), ccc3(255, 0, 0)));
    EXPECT_TRUE(colorNear(layer->colorAt(0), 1, 0, 0, 1));
    EXPECT_TRUE(colorNear(layer->colorAt(3), 0, 1, 0, 0));
}

}
