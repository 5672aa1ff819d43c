-- LÖVE's side of the Lua sprite benchmark: a 640 x 960 window, no vsync, no multisampling,
-- and none of the modules the benchmark does not use.
function love.conf(t)
  t.identity = "lantern-love-sprites"
  t.version = "11.4"
  t.console = false
  t.window.title = "lantern-love-sprites"
  t.window.width = 640
  t.window.height = 960
  t.window.vsync = 0
  t.window.msaa = 0
  t.window.resizable = false
  t.window.highdpi = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.video = false
end
