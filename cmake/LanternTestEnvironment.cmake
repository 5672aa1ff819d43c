# The environment every test runs in, whatever the machine's: fonts from the project's own
# fontconfig set, a fixed locale and time zone, no display, no audio device, and a home,
# settings and caches of the build's own. CTest starts each test through this launcher
# (LANTERN_TEST_LAUNCHER, an `env` command line), and tests that start the client pass
# it on to the child.
set(LANTERN_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${LANTERN_TEST_HOME})

set(lantern_test_unset
  DISPLAY WAYLAND_DISPLAY XAUTHORITY SDL_VIDEODRIVER SDL_AUDIODRIVER
  LANGUAGE LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES
  FONTCONFIG_PATH ALSOFT_CONF ALSOFT_LOGLEVEL ALSOFT_LOGFILE XDG_RUNTIME_DIR
  LANTERN_DEBUG_LOG LANTERN_NETWORK LANTERN_DOWNLOAD_STALL_SECONDS)

set(LANTERN_TEST_LAUNCHER env)
foreach(name IN LISTS lantern_test_unset)
  list(APPEND LANTERN_TEST_LAUNCHER -u ${name})
endforeach()
list(APPEND LANTERN_TEST_LAUNCHER
  HOME=${LANTERN_TEST_HOME}
  XDG_CONFIG_HOME=${LANTERN_TEST_HOME}/.config
  XDG_DATA_HOME=${LANTERN_TEST_HOME}/.local/share
  XDG_CACHE_HOME=${LANTERN_TEST_HOME}/.cache
  FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/support/fonts.conf
  LANG=C.UTF-8
  LC_ALL=C.UTF-8
  TZ=UTC
  ALSOFT_DRIVERS=null
  # A GPU's driver rasterises differently from the software one the frames were reviewed on.
  LIBGL_ALWAYS_SOFTWARE=1)
