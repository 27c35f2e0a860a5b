# ef_no_simulated_code(<name> <files>...): fails the configuration when one of
# the files includes the simulated machine (src/platform/sim/). Only the
# simulated backend itself, tests and benchmarks may name it; the layers stay
# the same whichever backend a build links behind the seam.
function(ef_no_simulated_code name)
  foreach(f ${ARGN})
    file(STRINGS "${f}" hits REGEX "#[ \t]*include[ \t]*[\"<]platform/sim/")
    if(hits)
      file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${f}")
      message(FATAL_ERROR "${rel}: layer ${name} includes the simulated machine (${hits})")
    endif()
  endforeach()
endfunction()

# ef_layer_includes_below(<name> <deps> <files>...): records the layers <name>
# may use (its own DEPS and theirs) and fails the configuration when one of the
# files includes a header of a layer folder outside them: a layer calls only
# the layers below it.
function(ef_layer_includes_below name deps)
  set(allowed ${name})
  foreach(d ${deps})
    get_property(known GLOBAL PROPERTY EF_LAYERS)
    if(d IN_LIST known)
      get_property(below GLOBAL PROPERTY EF_LAYER_USES_${d})
      list(APPEND allowed ${d} ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY EF_LAYER_USES_${name} ${allowed})
  set_property(GLOBAL APPEND PROPERTY EF_LAYERS ${name})
  set(layers catalogue platform common core sysmod commands schema operations xml engine installer)
  foreach(f ${ARGN})
    file(STRINGS "${f}" incs REGEX "#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(inc ${incs})
      string(REGEX REPLACE ".*include[ \t]*\"([a-z]+)/.*" "\\1" folder "${inc}")
      if(folder IN_LIST layers AND NOT folder IN_LIST allowed)
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${f}")
        message(FATAL_ERROR "${rel}: layer ${name} includes ${folder}/, a layer it does not build on (${inc})")
      endif()
    endforeach()
  endforeach()
endfunction()

# ef_layer(<name> DIR <dir> [DEPS <targets>...] [EXCLUDE <subfolders>...])
# One static library per layer. Sources are every .cpp below DIR (not in
# subfolders that are libraries of their own, listed in EXCLUDE). With
# SIMULATED the library is the simulated machine; every other layer is checked
# to include none of it.
function(ef_layer name)
  cmake_parse_arguments(L "SIMULATED" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${L_DIR}/*.cpp")
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS "${L_DIR}/*.h")
  foreach(ex ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${L_DIR}/${ex}/")
    list(FILTER hdrs EXCLUDE REGEX "^${L_DIR}/${ex}/")
  endforeach()
  if(NOT L_SIMULATED)
    ef_no_simulated_code(${name} ${srcs} ${hdrs})
    ef_layer_includes_below(${name} "${L_DEPS}" ${srcs} ${hdrs})
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# ef_threaded_sources(<out> <patterns> <files>...): the test sources a
# ThreadSanitizer build compiles: every file that defines no test (fixtures and
# helpers) and every file that defines a test suite one of the patterns names.
function(ef_threaded_sources out patterns)
  set(regexes)
  foreach(p ${patterns})
    # A suite instantiated under a prefix ("Scenarios/Suite.*") is named here
    # without it.
    string(REGEX REPLACE "^[A-Za-z0-9_]+/" "" p "${p}")
    string(REPLACE "." "\\." p "${p}")
    string(REPLACE "*" ".*" p "${p}")
    string(REPLACE "?" "." p "${p}")
    list(APPEND regexes "^${p}")
    string(REGEX REPLACE "\\\\\\..*" "" suite "${p}")
    if(NOT suite STREQUAL p)
      list(APPEND regexes "^${suite}\\.")
    endif()
  endforeach()
  set(picked)
  foreach(f ${ARGN})
    file(STRINGS "${f}" defs REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    if(NOT defs)
      list(APPEND picked "${f}")
      continue()
    endif()
    foreach(d ${defs})
      string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]+),?[ \t]*([A-Za-z0-9_]*).*" "\\1.\\2" full "${d}")
      foreach(r ${regexes})
        if(full MATCHES "${r}")
          list(APPEND picked "${f}")
          break()
        endif()
      endforeach()
      if("${f}" IN_LIST picked)
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} ${picked} PARENT_SCOPE)
endfunction()

# ef_test(<name> DIR <dir> DEPS <targets>... [THREADED <patterns>...]): one
# GoogleTest executable per folder of tests, registered as one test that runs
# the whole program (its tests share the process, as they would in a developer's
# run of the program). THREADED names the test suites or tests (GoogleTest
# filter patterns, such as Suite.* or Suite.Test) that run work on several
# threads. A ThreadSanitizer build (EF_SANITIZE_THREAD) builds only the
# executables that have such tests, from the sources that define them and the
# folder's helpers, runs only those tests, labelled "threaded", and the target
# threaded_tests builds them (see tests/CMakeLists.txt). Tests run in the
# build tree's root, where the sources are compiled: a source path that a
# compiler cache has made relative (__FILE__, golden files beside a test)
# is found from there.
function(ef_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS;THREADED" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  # Tests of what only a POSIX system has live below a posix/ folder, those
  # of what only Windows has below a windows/ folder.
  if(WIN32)
    list(FILTER srcs EXCLUDE REGEX "/posix/")
  else()
    list(FILTER srcs EXCLUDE REGEX "/windows/")
  endif()
  if(NOT srcs)
    return()
  endif()
  if(EF_SANITIZE_THREAD)
    if(NOT T_THREADED)
      return()
    endif()
    ef_threaded_sources(srcs "${T_THREADED}" ${srcs})
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_DEPS} ef_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  if(EF_SANITIZE_THREAD)
    set_property(GLOBAL APPEND PROPERTY EF_THREADED_TEST_TARGETS ${name})
    list(JOIN T_THREADED ":" filter)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=${filter} --gtest_brief=1
             WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800 LABELS threaded)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
  endif()
  if(WIN32)
    # Under Wine a program that crashes is handed to Wine's debugger and its
    # exit code can come back 0: a test program passes only when it printed
    # its summary and no failure.
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ test"
                                            FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\];Unhandled exception")
  endif()
endfunction()
