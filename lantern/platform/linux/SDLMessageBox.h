#ifndef LANTERN_SDLMESSAGEBOX_H
#define LANTERN_SDLMESSAGEBOX_H

// The error alert of a windowed run: an SDL message box with an "OK" button. Headless runs
// have no window to show it over, and the alert is only logged.

#include "CCPlatformMacros.h"

NS_CC_BEGIN

// Shows the box when a window is open and returns at once, like the device's alert; false
// when there is no window. Null texts show as empty.
bool showSDLMessageBox(const char* pszTitle, const char* pszMsg);

NS_CC_END

#endif
