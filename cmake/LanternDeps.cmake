# Libraries the engine links against, found once for every target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
