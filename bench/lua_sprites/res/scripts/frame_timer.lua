-- Times frames for the Lua sprite benchmark on both sides, the client's bundle and LÖVE's
-- bench/love_sprites (tools/run-bench.sh copies this file beside it): a frame is the wall
-- time and the calling thread's CPU time from one tick to the next. After `warm` frames
-- it keeps `frames`; the tick that ends the last one returns their medians in ms.

local ffi = require("ffi")
ffi.cdef([[
typedef struct { long tv_sec; long tv_nsec; } lantern_bench_timespec;
int clock_gettime(int clock, lantern_bench_timespec* now);
]])
local CLOCK_MONOTONIC = 1
local CLOCK_THREAD_CPUTIME_ID = 3
local now = ffi.new("lantern_bench_timespec")

local function seconds(clock)
    ffi.C.clock_gettime(clock, now)
    return tonumber(now.tv_sec) + tonumber(now.tv_nsec) * 1e-9
end

local function median(values)
    table.sort(values)
    local n = #values
    return n % 2 == 1 and values[(n + 1) / 2] or (values[n / 2] + values[n / 2 + 1]) / 2
end

local FrameTimer = {}

function FrameTimer.new(warm, frames)
    local wall, cpu = {}, {}
    for i = 1, frames do
        wall[i], cpu[i] = 0, 0
    end
    local seen, lastWall, lastCpu = 0, 0, 0
    return function()
        local w, c = seconds(CLOCK_MONOTONIC), seconds(CLOCK_THREAD_CPUTIME_ID)
        seen = seen + 1
        local index = seen - warm - 1
        lastWall, lastCpu, w, c = w, c, w - lastWall, c - lastCpu
        if index < 1 or index > frames then
            return nil
        end
        wall[index], cpu[index] = w * 1e3, c * 1e3
        if index < frames then
            return nil
        end
        return median(wall), median(cpu)
    end
end

return FrameTimer
