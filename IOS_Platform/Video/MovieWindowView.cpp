/*
 * Forwards every background tap to the skip callback; an empty callback ignores the tap.
 */
#include "MovieWindowView.h"

void MovieWindowView::backgroundTapped(const lantern::CCPoint&)
{
    if (m_skip)
    {
        m_skip();
    }
}
