-- Times the bundle's frames from a scheduled function, as LÖVE's side of the benchmark times
-- its loop: after LANTERN_BENCH_WARM frames (30 by default) it keeps LANTERN_BENCH_FRAMES and
-- prints their medians as one JSON line on standard output. The client's --frames must leave
-- it those frames and a few more.

local FrameTimer = require("res/scripts/frame_timer")

local sprites = tonumber(os.getenv("LANTERN_BENCH_SPRITES") or "") or 5000
local churn = os.getenv("LANTERN_BENCH_CHURN") == "1" and 1 or 0
local case = os.getenv("LANTERN_BENCH_CLASS") == "1" and "engine_class" or "engine"
local frames = tonumber(os.getenv("LANTERN_BENCH_FRAMES") or "") or 300
local tick = FrameTimer.new(tonumber(os.getenv("LANTERN_BENCH_WARM") or "") or 30, frames)

CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    local frameMs, cpuMs = tick()
    if frameMs then
        io.stdout:write(string.format(
            '{"case":"%s","n":%d,"churn":%d,"frames":%d,"frame_ms_median":%.4f,"cpu_ms_median":%.4f}\n',
            case, sprites, churn, frames, frameMs, cpuMs))
        io.stdout:flush()
    end
end, 0, false)
