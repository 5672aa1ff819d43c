-- LÖVE 11.4 doing what the Lua sprite bundle (bench/lua_sprites) does, for
-- tools/run-bench.sh --peer: n sprites of the bundle's own 26 x 37 image, premultiplied and
-- blended as the engine blends it (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), anchored at their
-- centres, moved every frame by the same rule on a fixed 1/60 s step.
--
--   love <folder holding this, frame_timer.lua and bench_sheet.png> n=5000 variant=A|B churn=0|1 [warm=30] [frames=300]
--
-- A draws each sprite with its own love.graphics.draw (LÖVE batches them); B sets every
-- sprite in one SpriteBatch and draws it once. With churn=1 each frame also makes 200 new
-- sprite records at random places in place of the 200 of the frame before (B keeps them in
-- 200 slots of its batch: a SpriteBatch can not drop one), and the first 2,000 sprites take
-- their place through a new point table each, kept until the next frame, as the bundle makes
-- 2,000 points with ccp.
--
-- A frame is the wall time and the main thread's CPU time from the start of one turn of the
-- loop to the next (the loop has no sleep), timed by the bundle's frame_timer.lua. Prints one
-- JSON line with the medians of the measured frames, then quits.

local FrameTimer = require("frame_timer")

local DT = 1 / 60
local CHURN_SPRITES = 200
local POINTS = 2000

local opts = {}
local n, variant, churn
local image, ox, oy, batch
local width, height
local xs, ys, vxs, vys = {}, {}, {}, {}
local points, fresh = {}, {}
local pointed = 0

local function premultipliedImage(file)
  local data = love.image.newImageData(file)
  data:mapPixel(function(_, _, r, g, b, a) return r * a, g * a, b * a, a end)
  return love.graphics.newImage(data)
end

local function load()
  n = tonumber(opts.n or "5000")
  variant = (opts.variant or "A"):upper()
  churn = opts.churn == "1"
  image = premultipliedImage("bench_sheet.png")
  ox, oy = image:getWidth() / 2, image:getHeight() / 2
  width, height = love.graphics.getDimensions()
  math.randomseed(20240601)
  for i = 1, n do
    xs[i], ys[i] = math.random() * width, math.random() * height
    vxs[i], vys[i] = math.random(-100, 100), math.random(-100, 100)
  end
  pointed = churn and math.min(POINTS, n) or 0
  if variant == "B" then
    local slots = n + (churn and CHURN_SPRITES or 0)
    batch = love.graphics.newSpriteBatch(image, slots, "stream")
    for _ = 1, slots do batch:add(0, 0) end
  end
end

local function update()
  for i = 1, n do
    local x, y = xs[i] + vxs[i] * DT, ys[i] + vys[i] * DT
    if x < 0 or x > width then vxs[i] = -vxs[i] end
    if y < 0 or y > height then vys[i] = -vys[i] end
    xs[i], ys[i] = x, y
    if i <= pointed then points[i] = { x = x, y = y } end
  end
  if churn then
    for i = 1, CHURN_SPRITES do
      fresh[i] = { x = math.random() * width, y = math.random() * height }
    end
  end
end

local function draw()
  if variant == "A" then
    local paint = love.graphics.draw
    for i = 1, pointed do
      local p = points[i]
      paint(image, p.x, p.y, 0, 1, 1, ox, oy)
    end
    for i = pointed + 1, n do
      paint(image, xs[i], ys[i], 0, 1, 1, ox, oy)
    end
    if churn then
      for i = 1, CHURN_SPRITES do
        local s = fresh[i]
        paint(image, s.x, s.y, 0, 1, 1, ox, oy)
      end
    end
    return
  end
  for i = 1, pointed do
    local p = points[i]
    batch:set(i, p.x, p.y, 0, 1, 1, ox, oy)
  end
  for i = pointed + 1, n do
    batch:set(i, xs[i], ys[i], 0, 1, 1, ox, oy)
  end
  if churn then
    for i = 1, CHURN_SPRITES do
      local s = fresh[i]
      batch:set(n + i, s.x, s.y, 0, 1, 1, ox, oy)
    end
  end
  love.graphics.draw(batch)
end

function love.run()
  for _, a in ipairs(love.arg.parseGameArguments(arg)) do
    local k, v = a:match("^([%w_]+)=(.*)$")
    if k then opts[k] = v end
  end
  load()
  local frames = tonumber(opts.frames or "300")
  local tick = FrameTimer.new(tonumber(opts.warm or "30"), frames)

  return function()
    local frameMs, cpuMs = tick()
    if frameMs then
      io.stdout:write(string.format(
        '{"case":"love_%s","n":%d,"churn":%d,"frames":%d,"frame_ms_median":%.4f,"cpu_ms_median":%.4f}\n',
        variant, n, churn and 1 or 0, frames, frameMs, cpuMs))
      io.stdout:flush()
      return 0
    end

    love.event.pump()
    for name, a in love.event.poll() do
      if name == "quit" then return a or 0 end
    end
    update()
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    love.graphics.setBlendMode("alpha", "premultiplied")
    draw()
    love.graphics.present()
  end
end
