#ifndef LANTERN_CCGL_H
#define LANTERN_CCGL_H

// The GL ES 2 headers every drawing file includes, and the OES entry points that
// the driver hands out only by name.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "platform/linux/CCGLExtensionLoader.h"

#endif
