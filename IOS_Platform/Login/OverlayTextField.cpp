/*
 * Wraps a platform text field as a scene node. init sizes the node and the field alike, adds the
 * field's display node as a child and puts the field on the shared GL view. screenFrame maps the
 * node's corners to world space and then into the current overlay's root, and returns view points
 * with a top-left origin. activate moves the field to that frame before it takes the keyboard.
 */
#include "OverlayTextField.h"

#include "GUI/CCEditBox/linux/CustomUITextField.h"
#include "OverlayStyle.h"
#include "PlatformOverlay.h"
#include "base_nodes/CCNode.h"
#include "platform/linux/EAGLView.h"

USING_NS_CC;
using lantern::extension::CustomUITextField;

OverlayTextField* OverlayTextField::create(const std::string& name, const std::string& placeholder,
                                           const CCSize& size, float fontSize)
{
    OverlayTextField* control = new OverlayTextField();
    // A failed init deletes the control and returns null; only a control that built is
    // autoreleased.
    if (!control->init(name, placeholder, size, fontSize))
    {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

OverlayTextField::~OverlayTextField()
{
    // The field leaves the platform view (giving the keyboard up) before its nodes go.
    m_field.reset();
}

bool OverlayTextField::init(const std::string& name, const std::string& placeholder, const CCSize& size,
                            float fontSize)
{
    if (!CCNode::init())
    {
        return false;
    }
    setName(name);
    setContentSize(size);
    m_field.reset(new CustomUITextField(CCRect(0, 0, size.width, size.height)));
    m_field->setFont(OverlayStyle::kFontName, fontSize);
    m_field->setTextColor(OverlayStyle::kText);
    m_field->setPlaceholder(placeholder);
    m_field->setHidden(false);
    addChild(m_field->getDisplayNode());
    m_field->addToSuperview(EAGLView::sharedEGLView());
    return true;
}

std::string OverlayTextField::title() const
{
    return m_field->getPlaceholder();
}

CCRect OverlayTextField::screenFrame()
{
    const CCSize& size = getContentSize();
    CCPoint bottomLeft = convertToWorldSpace(CCPointZero);
    CCPoint topRight = convertToWorldSpace(CCPoint(size.width, size.height));
    PlatformOverlay* overlay = PlatformOverlay::current();
    if (overlay)
    {
        // The overlay's root is laid out in pixels of the surface.
        bottomLeft = overlay->root()->convertToNodeSpace(bottomLeft);
        topRight = overlay->root()->convertToNodeSpace(topRight);
    }
    EAGLView* view = EAGLView::sharedEGLView();
    const float scale = view ? view->getContentScaleFactor() : 1.0f;
    const float surfaceHeight = PlatformOverlay::surfaceSize().height;
    // Y is flipped against the surface height and every part is divided by the content scale. For
    // example, with scale 2, a surface 1136 high and corners (56, 900) and (584, 944), the result
    // is (28, 96, 264, 22).
    return CCRect(bottomLeft.x / scale, (surfaceHeight - topRight.y) / scale, (topRight.x - bottomLeft.x) / scale,
                  (topRight.y - bottomLeft.y) / scale);
}

void OverlayTextField::activate()
{
    // The frame is set first, so the field sits over the control's current place when editing
    // begins.
    m_field->setFrame(screenFrame());
    m_field->becomeFirstResponder();
}
