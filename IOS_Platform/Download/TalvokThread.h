#ifndef TALVOK_TALVOKTHREAD_H
#define TALVOK_TALVOKTHREAD_H

// A thread entry that runs one member function of the object it is given.

namespace Talvok {

template <typename T, void (T::*Method)()>
void _thread_t(T* object)
{
    (object->*Method)();
}

}

#endif
