# Libraries the engine links against, found once for every target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)

# Image decoding and text rendering.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Text of scripts that are shaped (HarfBuzz).
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
# Unicode's algorithms on text: line breaking, normalisation.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)

# Rendering: Mesa EGL and GLES 2 headless, SDL2 for the window.
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
find_package(SDL2 CONFIG REQUIRED)

# File reading: property lists, zip archives, zlib.
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
find_package(ZLIB REQUIRED)

# XML: the SAX parser and the legacy user-defaults file.
find_package(tinyxml2 CONFIG REQUIRED)

# JSON of the platform bridge (the game aliases its namespace as CSJson).
find_package(jsoncpp CONFIG REQUIRED)

# The HTTP client for scripts and the platform layer's account-server client; OpenSSL is
# the TLS library under it, whose per-thread state the platform's workers release.
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)

# The audio engine: OpenAL Soft plays, libsndfile decodes.
find_package(OpenAL REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis)
# The audio fixtures: libogg pages Vorbis headers, libvorbisfile decodes the reference samples.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile ogg)
