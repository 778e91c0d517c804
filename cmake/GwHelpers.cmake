# gw_test_environment(<out-var>)
# The environment of every test: the sanitizers report leaks (with the third-party
# suppressions of cmake/lsan.supp) and stop at the first fault.
function(gw_test_environment out)
  set(${out} "GW_TEST_BIN=${CMAKE_BINARY_DIR}/bin"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
      PARENT_SCOPE)
endfunction()

# gw_test_command(<out-var> <command...>)
# A test's command line run through cmake/gw-test-home.sh: HOME and the XDG user folders point
# into a fresh folder of the test's own below the build tree (test-home/<first word>).
function(gw_test_command out name)
  set(${out} sh ${PROJECT_SOURCE_DIR}/cmake/gw-test-home.sh ${CMAKE_BINARY_DIR}/test-home/${name} ${ARGN}
      PARENT_SCOPE)
endfunction()

# gw_add_test(<name> SOURCES <files...> LIBS <targets...> [NEEDS_GL])
# One Qt Test executable registered with ctest, run on the offscreen platform (NEEDS_GL: on a
# virtual X display of its own, through xvfb-run, with Mesa's software OpenGL), in the test
# environment above.
function(gw_add_test name)
  cmake_parse_arguments(T "NEEDS_GL" "" "SOURCES;LIBS" ${ARGN})
  # A test whose source is not there yet does not stop the configuration of the whole tree:
  # it is built from a stub that fails, naming the missing file.
  foreach(src ${T_SOURCES})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${src})
      message(WARNING "test ${name}: ${src} is missing; the test fails until it exists")
      set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_missing.cpp)
      file(WRITE ${_stub} "#include <cstdio>\nint main() { std::puts(\"missing source: ${src}\"); return 1; }\n")
      set(T_SOURCES ${_stub})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR})
      break()
    endif()
  endforeach()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  # The helpers every test may use (the one test edition).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  gw_test_environment(_env)
  find_program(GW_XVFB_RUN xvfb-run)
  if(T_NEEDS_GL AND GW_XVFB_RUN)
    # OpenGL needs a real (virtual) X display with Mesa's software renderer.
    gw_test_command(_cmd ${name} ${GW_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
    add_test(NAME ${name} COMMAND ${_cmd})
    list(APPEND _env "QT_QPA_PLATFORM=xcb" "LIBGL_ALWAYS_SOFTWARE=1")
    # Mesa's software driver is unloaded before the leak check, so the blocks it leaves in the
    # sanitizer's runtime have no module name to suppress them by: these tests alone run
    # without the leak check.
    list(APPEND _env "ASAN_OPTIONS=detect_leaks=0")
  else()
    gw_test_command(_cmd ${name} $<TARGET_FILE:${name}>)
    add_test(NAME ${name} COMMAND ${_cmd})
    list(APPEND _env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${_env}")
  if(T_NEEDS_GL AND GW_XVFB_RUN)
    # xvfb-run -a picks a free display number racily: one virtual display at a time.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK gw_xvfb)
  endif()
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
