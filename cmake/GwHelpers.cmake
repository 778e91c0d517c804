# gw_add_test(<name> SOURCES <files...> LIBS <targets...> [NEEDS_GL])
# One Qt Test executable registered with ctest, run on the offscreen platform.
function(gw_add_test name)
  cmake_parse_arguments(T "NEEDS_GL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GW_TEST_BIN=${CMAKE_BINARY_DIR}/bin;ASAN_OPTIONS=detect_leaks=0")
endfunction()

# gw_library(<name> <folder> [WIDGETS] LIBS <targets...>)
# A static library made of every .cpp/.h directly inside <folder> (not its sub-folders).
# Includes are written from src/: #include "platform/Clock.h".
function(gw_library name folder)
  cmake_parse_arguments(L "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  foreach(ex ${L_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "${ex}")
  endforeach()
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()
