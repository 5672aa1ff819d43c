#include "OverlayStyle.h"

namespace OverlayStyle {

const char* const kFontName = "WenQuanYi Micro Hei";

}
