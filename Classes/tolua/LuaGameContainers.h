#ifndef TALVOK_LUAGAMECONTAINERS_H
#define TALVOK_LUAGAMECONTAINERS_H

// What the scripts' containers allow: indexes inside the container, front, back and pops
// on a non-empty one, and no size or reserve beyond a fixed limit, so that a script's
// number never becomes an out-of-range access or a runaway allocation.

#include <cstddef>

constexpr unsigned int kMaxLuaContainerSize = 1u << 20;

template <typename Container>
bool luaHoldsIndex(const Container* container, unsigned int index)
{
    return container && index < container->size();
}

template <typename Container>
bool luaHoldsElements(const Container* container)
{
    return container && !container->empty();
}

#endif
