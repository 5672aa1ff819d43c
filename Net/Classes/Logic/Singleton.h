#ifndef TALVOK_SINGLETON_H
#define TALVOK_SINGLETON_H

// Base of the game's one-per-process classes: GetSingleton gives a function-local
// instance, built on the first call and destroyed at process exit.

template <class T>
class Singleton
{
public:
    static T& GetSingleton()
    {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
};

#endif
