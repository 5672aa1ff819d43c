# Generates the engine's Lua binding module (tolua_Lantern_open) from the binding lists
# beside this file and adds it to the Lua host library. Included by scripting/CMakeLists.txt.
find_package(Python3 COMPONENTS Interpreter REQUIRED)

file(GLOB LANTERN_BINDING_LISTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.pkg)
list(SORT LANTERN_BINDING_LISTS)
set(LANTERN_BINDGEN ${PROJECT_SOURCE_DIR}/tools/bindgen/bindgen.py)
set(LANTERN_BINDINGS_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/LuaLantern.cpp)

# The generator reads the values of enumerations from the engine's headers; the depfile
# names the headers it read, so that a changed enumeration regenerates the module.
add_custom_command(
  OUTPUT ${LANTERN_BINDINGS_SOURCE}
  COMMAND Python3::Interpreter ${LANTERN_BINDGEN} --output ${LANTERN_BINDINGS_SOURCE}
          --include-dir ${PROJECT_SOURCE_DIR}/lantern --include-dir ${PROJECT_SOURCE_DIR}/lantern/include
          --include-dir ${PROJECT_SOURCE_DIR}/extensions
          --depfile ${LANTERN_BINDINGS_SOURCE}.d ${LANTERN_BINDING_LISTS}
  DEPENDS ${LANTERN_BINDGEN} ${LANTERN_BINDING_LISTS}
  DEPFILE ${LANTERN_BINDINGS_SOURCE}.d
  COMMENT "Generating the engine Lua bindings"
  VERBATIM)

target_sources(lantern_lua PRIVATE ${LANTERN_BINDINGS_SOURCE})
target_compile_definitions(lantern_lua PRIVATE LANTERN_LUA_ENGINE_API=1)
