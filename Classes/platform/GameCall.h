#ifndef TALVOK_GAMECALL_H
#define TALVOK_GAMECALL_H

// The numbered platform commands that scripts send with a JSON text of arguments. Runs on
// the main thread and waits for the platform layer; results come back as platform events
// (1 role-name check, 2 login data, 4 network state, 5 pipeline reply). Unknown commands
// do nothing.

#include <string>

void GameCall(int command, const std::string& json);

#endif
