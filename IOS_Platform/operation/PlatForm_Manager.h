#ifndef TALVOK_PLATFORM_MANAGER_H
#define TALVOK_PLATFORM_MANAGER_H

// The screen side of the platform layer: the launch steps of the application delegate,
// the start-up sequence (splash delays on the frame clock, the network check) and the end
// of the application. Main thread.

class Platform_Manager
{
public:
    static Platform_Manager* sharePlatformManager();

    // The platform's part of the application delegate's launch.
    void didFinishLaunching();
    void Start();
    // Also run by the retry button of the network alert.
    void Init();
    void ExitAppliaction();

    bool isInit() const { return m_isInit; }

    // Back to the state at process start (tests).
    void reset() { m_isInit = false; }

private:
    bool m_isInit = false;
};

#endif
