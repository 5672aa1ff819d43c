/*
 * Hands events from the platform layer to the game's locked event queue.
 */
#include "Game_CallBack.h"

#include "TalvokPlatform.h"

void Game_CallBack::Call_back(int event, const char* json)
{
    TalvokPlatform::AddNativeEvent(event, json ? json : "");
}
