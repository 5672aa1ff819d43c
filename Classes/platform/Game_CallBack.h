#ifndef TALVOK_GAME_CALLBACK_H
#define TALVOK_GAME_CALLBACK_H

// The platform layer's way into the game, from any thread.

class Game_CallBack
{
public:
    // Queues the event for the scripts; a null text queues "".
    static void Call_back(int event, const char* json);
};

#endif
