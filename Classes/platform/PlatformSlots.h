#ifndef TALVOK_PLATFORMSLOTS_H
#define TALVOK_PLATFORMSLOTS_H

// Calls into Platform_CallBack slots that the platform layer may have left empty: an empty
// slot is logged by name and answered with the empty value of its result.

#include <string>
#include <type_traits>
#include <utility>

namespace platform_slots {

void logEmpty(const char* name);

// A text of the platform layer: "" for an empty slot or a null answer.
template <typename Slot, typename... Args>
std::string text(Slot slot, const char* name, Args&&... args)
{
    if (!slot)
    {
        logEmpty(name);
        return std::string();
    }
    const char* answer = slot(std::forward<Args>(args)...);
    return answer ? std::string(answer) : std::string();
}

// A call whose answer is a number (0 for an empty slot) or nothing.
template <typename Result, typename Slot, typename... Args>
Result call(Slot slot, const char* name, Args&&... args)
{
    if (!slot)
    {
        logEmpty(name);
        return Result();
    }
    if constexpr (std::is_void_v<Result>)
    {
        slot(std::forward<Args>(args)...);
    }
    else
    {
        return slot(std::forward<Args>(args)...);
    }
}

}

#endif
