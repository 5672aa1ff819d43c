#ifndef TALVOK_GAMEENGINEHOST_H
#define TALVOK_GAMEENGINEHOST_H

// The engine as the platform layer starts and steers it: the launcher gives the real one,
// which runs the engine application and ends the frame loop; this base only logs.

class GameEngineHost
{
public:
    virtual ~GameEngineHost() = default;

    // Installs the engine's view and runs the engine application.
    virtual void run();
    // Lets the engine's touch dispatcher deliver touches again, or stops it.
    virtual void setRootViewTouchEnable(bool enable);
    // Ends the application.
    virtual void exitApplication();
};

#endif
