#ifndef TALVOK_LUAGAMECONTAINERS_H
#define TALVOK_LUAGAMECONTAINERS_H

// What the scripts' containers allow: indexes inside the container, front, back and pops
// on a non-empty one, and no size or reserve beyond a fixed limit, so that a script's
// number never becomes an out-of-range access or a runaway allocation.

#include <cmath>
#include <cstddef>

constexpr unsigned int kMaxLuaContainerSize = 1u << 20;

// The index is the Lua number itself, before any conversion: a negative or fractional one
// is no index (as an unsigned parameter -1 would arrive as 0, the first element).
template <typename Container>
bool luaHoldsIndex(const Container* container, double index)
{
    return container && index >= 0 && std::floor(index) == index && index < static_cast<double>(container->size());
}

template <typename Container>
bool luaHoldsElements(const Container* container)
{
    return container && !container->empty();
}

#endif
