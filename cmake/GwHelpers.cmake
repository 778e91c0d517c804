# The sanitizer runtime's options common to every test and fuzz run.
# intercept_tls_get_addr=0: the runtime of GCC 12 (and of clang up to 16) takes a dynamic TLS
# block that happens to start at one particular offset in its page for the header glibc had
# before 2.25, and reads a wrong range from it; LeakSanitizer's tracer then dies on that range
# at exit ("Tracer caught signal 11"). Where the block lands depends on every allocation before
# it, so the locale alone (C on a fresh machine, UTF-8 on a desktop) decides whether a test
# fails. Without the interception the runtime takes the thread's TLS range from glibc itself;
# the leak check stays on.
set(GW_ASAN_OPTIONS "intercept_tls_get_addr=0")

# The leak suppressions go beside the test programs (bin/, where every test, tool and fuzz
# target the tests start is built) and are named without a folder: the sanitizer finds a
# relative name next to the running program. The runtime splits its options at spaces and
# colons, so the source tree's full path would not survive a checkout in "My Projects".
configure_file(${CMAKE_CURRENT_LIST_DIR}/lsan.supp ${CMAKE_BINARY_DIR}/bin/gw-lsan.supp COPYONLY)

# gw_test_environment(<out-var> [NO_LEAK_CHECK])
# The environment of every test: the sanitizers report leaks (with the third-party
# suppressions of cmake/lsan.supp) and stop at the first fault. NO_LEAK_CHECK: the leak check
# is off (see gw_add_test).
function(gw_test_environment out)
  cmake_parse_arguments(E "NO_LEAK_CHECK" "" "" ${ARGN})
  set(_asan "${GW_ASAN_OPTIONS}")
  if(E_NO_LEAK_CHECK)
    string(APPEND _asan ":detect_leaks=0")
  endif()
  set(${out} "GW_TEST_BIN=${CMAKE_BINARY_DIR}/bin"
      "ASAN_OPTIONS=${_asan}"
      "LSAN_OPTIONS=suppressions=gw-lsan.supp:print_suppressions=0"
      PARENT_SCOPE)
endfunction()

# gw_test_command(<out-var> <command...>)
# A test's command line run through cmake/gw-test-home.sh: HOME and the XDG user folders point
# into a fresh folder of the test's own below the build tree (test-home/<first word>), and the
# Qt variables with which a desktop sets its scaling, font DPI or style are dropped.
function(gw_test_command out name)
  set(${out} sh ${PROJECT_SOURCE_DIR}/cmake/gw-test-home.sh ${CMAKE_BINARY_DIR}/test-home/${name} ${ARGN}
      PARENT_SCOPE)
endfunction()

# gw_add_test(<name> SOURCES <files...> LIBS <targets...> [NEEDS_GL] [NO_LEAK_CHECK])
# One Qt Test executable registered with ctest, run on the offscreen platform (NEEDS_GL: on a
# virtual X display of its own, through xvfb-run (cmake/gw-xvfb-run.sh), with Mesa's software
# OpenGL), in the test environment above. NO_LEAK_CHECK: the sanitizer's leak check is off, for a test whose
# third-party leaks cannot be suppressed by name (say why where it is used).
function(gw_add_test name)
  cmake_parse_arguments(T "NEEDS_GL;NO_LEAK_CHECK" "" "SOURCES;LIBS" ${ARGN})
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
  # The test program's own code is compiled without optimisation: that halves its compile time
  # and costs a test nothing; the libraries it tests keep the build's optimisation.
  target_compile_options(${name} PRIVATE -O0)
  # The helpers every test may use (the one test edition).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  set(_leaks)
  if(T_NO_LEAK_CHECK)
    set(_leaks NO_LEAK_CHECK)
  endif()
  gw_test_environment(_env ${_leaks})
  find_program(GW_XVFB_RUN xvfb-run)
  if(T_NEEDS_GL AND GW_XVFB_RUN)
    # OpenGL needs a real (virtual) X display with Mesa's software renderer.
    gw_test_command(_cmd ${name} sh ${PROJECT_SOURCE_DIR}/cmake/gw-xvfb-run.sh ${GW_XVFB_RUN} 1280x1024
                    $<TARGET_FILE:${name}>)
    add_test(NAME ${name} COMMAND ${_cmd})
    list(APPEND _env "QT_QPA_PLATFORM=xcb" "LIBGL_ALWAYS_SOFTWARE=1")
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
    if(GW_UNITY)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# gw_add_fuzz_target(<name> SOURCE <file> LIBS <targets...> CORPUS <folder> RUNS <n>)
# A fuzz target (LLVMFuzzerTestOneInput in SOURCE) and its ctest run tst_<name>_fuzz over the
# corpus. In a normal build the target is linked with the replay driver of
# tests/transfer/fuzz/fuzz_driver.cpp (the corpus, then RUNS seeded mutations of it); with GW_FUZZ
# it is a libFuzzer binary, run for GW_FUZZ_SECONDS over the corpus. Every fuzz target is a
# dependency of the target fuzz_targets.
function(gw_add_fuzz_target name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS;RUNS" "LIBS" ${ARGN})
  if(GW_FUZZ)
    add_executable(fuzz_${name} ${F_SOURCE})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${name} ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tests/transfer/fuzz/fuzz_driver.cpp)
  endif()
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
  add_dependencies(fuzz_targets fuzz_${name})
  if(GW_FUZZ)
    # A few seconds of libFuzzer over the corpus; what it finds new goes to a scratch folder of
    # the build, never into the corpus in the source tree.
    set(_scratch ${CMAKE_BINARY_DIR}/fuzz-scratch/${name})
    file(MAKE_DIRECTORY ${_scratch})
    gw_test_command(_cmd tst_${name}_fuzz $<TARGET_FILE:fuzz_${name}> -max_total_time=${GW_FUZZ_SECONDS}
                    ${_scratch} ${F_CORPUS})
  else()
    gw_test_command(_cmd tst_${name}_fuzz $<TARGET_FILE:fuzz_${name}> -runs=${F_RUNS} ${F_CORPUS})
  endif()
  add_test(NAME tst_${name}_fuzz COMMAND ${_cmd})
  gw_test_environment(_env)
  set_tests_properties(tst_${name}_fuzz PROPERTIES TIMEOUT 300 ENVIRONMENT "${_env}" LABELS fuzz)
endfunction()

# gw_targets_below(<folder> <out-var>): the targets made in folder and every folder below it.
function(gw_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${_subdirs})
    gw_targets_below(${sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# gw_add_program_bench(<name> SOURCES <files...> LIBS <targets...>)
# A benchmark that starts the program against the simulated ECU: bench/common on its include
# path, the program driver (tools/driver), and the run-time libraries the program loads
# beside itself (resources, the simulated ECU, languages) built before it.
function(gw_add_program_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/common)
  target_link_libraries(${name} PRIVATE ${B_LIBS} gw_program_driver)
  foreach(t Resources gw_simecu Languages)
    if(TARGET ${t})
      add_dependencies(${name} ${t})
    endif()
  endforeach()
endfunction()
