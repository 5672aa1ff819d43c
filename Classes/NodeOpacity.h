#ifndef TALVOK_NODEOPACITY_H
#define TALVOK_NODEOPACITY_H

// Sets the opacity of a node, when it carries one, and of every descendant, depth first;
// a null node is ignored.

#include "platform/CCGL.h"

namespace lantern {
class CCNode;
}

void setNodeOpacity(lantern::CCNode* node, GLubyte opacity);

#endif
