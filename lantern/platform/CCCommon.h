#ifndef LANTERN_CCCOMMON_H
#define LANTERN_CCCOMMON_H

// Engine logging and the system alert.

#include <string>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

// Longest message CCLog writes; longer ones are cut.
static const int kMaxLogLength = 16 * 1024 - 1;
// Characters of a text a log line quotes at the most (CCLogQuoted).
static const size_t kMaxLogQuotedCharacters = 80;

// Writes "Lantern: " and the formatted message, then a newline, to standard output.
void CC_DLL CCLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// A text to quote in a log line, in double quotes: all of it when it is short, else its first
// kMaxLogQuotedCharacters characters and how many it has, so that a line names a huge text (a
// label's, a font name a script gave) without holding it. Null is an empty text.
std::string CC_DLL CCLogQuoted(const char* text);

// Writes a script's text as it stands, then a newline, to standard output.
void CC_DLL CCLuaLog(const char* pszText);

// The debug log: off unless switched on (the client's --debug-log). Lua's print and the
// engine's debug-only lines go there, to standard error.
void CC_DLL CCSetDebugLogEnabled(bool enabled);
bool CC_DLL CCDebugLogEnabled();
// Writes the text as it stands, then a newline, when the debug log is on.
void CC_DLL CCDebugLogLine(const char* pszText);
// An engine line for the debug log only, written as CCLog writes its own: what is normal
// enough to stay out of the log (a file that is not there) but helps while debugging.
void CC_DLL CCDebugLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Shows an error in a system alert (logged on this platform; the window layer may add a box).
void CC_DLL CCMessageBox(const char* pszMsg, const char* pszTitle);

// The engine's version text, as the configuration reports it.
const char* CC_DLL lanternVersion();

NS_CC_END

#endif
