#ifndef TALVOK_SINGLETON_H
#define TALVOK_SINGLETON_H

// One lazily built instance of a plain class, built once even when two threads ask at the
// same time, destroyed at exit.

template <typename T>
class Talvok_Singleton
{
public:
    static T* GetInstancePtr()
    {
        static T s_instance;
        return &s_instance;
    }
};

#endif
