# Tests and benchmarks. Each folder of tests/, two levels deep, is one program: the *_test.cpp of
# tests/engine/ui and below make test-engine-ui. It links the layer that it tests, the layers
# below, and their helpers from tests/support.

enable_testing()
add_custom_target(tests)

# ctest runs each suite of a program as one test (cmake/list_suites.cmake), the longest first: in a
# new build folder by the times kept in cmake/suite_seconds.txt, afterwards by its own. The suites
# are listed as each program is linked, while the rest builds, rather than one program after
# another before the first test can start. To keep a run's times for the next new build folder:
#   awk 'NF == 3 { print $1, $3 }' build/dev/Testing/Temporary/CTestCostData.txt |
#     LC_ALL=C sort >cmake/suite_seconds.txt
set(glimmerhall_suite_seconds ${PROJECT_SOURCE_DIR}/cmake/suite_seconds.txt)
function(glimmerhall_list_suites program label tenths_per_test)
  set(listed ${PROJECT_BINARY_DIR}/${program}-suites.cmake)
  add_custom_command(TARGET ${program} POST_BUILD BYPRODUCTS ${listed}
    COMMAND ${CMAKE_COMMAND} -D program=$<TARGET_FILE:${program}> -D output=${listed}
      -D directory=${PROJECT_BINARY_DIR} -D label=${label} -D tenths_per_test=${tenths_per_test}
      -D times=${glimmerhall_suite_seconds} -P ${PROJECT_SOURCE_DIR}/cmake/list_suites.cmake
    VERBATIM)
  set(include ${PROJECT_BINARY_DIR}/${program}-include.cmake)
  file(WRITE ${include} "if(EXISTS \"${listed}\")\n  include(\"${listed}\")\n"
    "else()\n  add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# The tests that aren't a program's suites take their kept times as their COST.
file(STRINGS ${glimmerhall_suite_seconds} kept_seconds REGEX "^[^ ]+ [0-9.]+$")
function(glimmerhall_kept_cost)
  foreach(test IN LISTS ARGN)
    foreach(entry IN LISTS kept_seconds)
      if(entry MATCHES "^${test} ([0-9.]+)$")
        set_tests_properties(${test} PROPERTIES COST ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
endfunction()

# A failed suite's output shows its start and its end, where the test program names each test that
# failed, however long the output between.
file(WRITE ${PROJECT_BINARY_DIR}/CTestCustom.cmake
  "set(CTEST_CUSTOM_MAXIMUM_FAILED_TEST_OUTPUT_SIZE 1048576)\n"
  "set(CTEST_CUSTOM_TEST_OUTPUT_TRUNCATION middle)\n")

function(glimmerhall_test_support layer)
  set(uses ${layer})
  foreach(library IN LISTS ARGN)
    if(TARGET ${library})
      list(APPEND uses ${library})
    endif()
  endforeach()
  glimmerhall_library(${layer}-support HELPER FOLDERS tests/support/${layer} USES ${uses}
    LINKS GTest::gmock)
endfunction()

glimmerhall_test_support(base)
glimmerhall_test_support(engine base-support)
glimmerhall_test_support(protocol base-support message-yaml)
glimmerhall_test_support(core engine-support protocol-support)
glimmerhall_test_support(client core-support server)
glimmerhall_test_support(ui client-support)
glimmerhall_test_support(game ui-support)

# Folders that share a layer with another; any folder not named after a layer gets the whole game.
set(layer_of_assets client)
set(layer_of_platform client)
set(layer_of_server client)
set(layer_of_input ui)

# Every build compiles a program's test sources a few to a file, GLIMMERHALL_TEST_BATCH of them
# (0 for one by one): most of a test source's time goes on the headers that its neighbours read
# too. A failure still names the test's own file and line. Sources that can't share a file with
# their neighbours are listed in cmake/unity.cmake.
set(GLIMMERHALL_TEST_BATCH 8 CACHE STRING "Test sources compiled together in one file; 0 for none")

file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/tests
  tests/*_test.cpp)
list(FILTER test_sources EXCLUDE REGEX "^support/")
set(test_programs)
foreach(source IN LISTS test_sources)
  string(REGEX MATCH "^[^/]+/([^/]+/)?" folder ${source})
  string(REGEX REPLACE "/$" "" folder ${folder})
  string(REPLACE / - program test-${folder})
  if(NOT program IN_LIST test_programs)
    list(APPEND test_programs ${program})
    set(folder_of_${program} ${folder})
  endif()
  list(APPEND sources_of_${program} ${PROJECT_SOURCE_DIR}/tests/${source})
endforeach()

foreach(program IN LISTS test_programs)
  set(folder ${folder_of_${program}})
  set(sources ${sources_of_${program}})
  if(GLIMMERHALL_TEST_BATCH GREATER 1)
    glimmerhall_batch(sources ${program} ${GLIMMERHALL_TEST_BATCH} ${sources})
  endif()

  string(REGEX MATCH "^[^/]+" top ${folder})
  if(DEFINED layer_of_${top})
    set(layer ${layer_of_${top}})
  elseif(TARGET ${top}-support)
    set(layer ${top})
  else()
    set(layer game)
  endif()
  glimmerhall_program(${program} TEST SOURCES ${sources} USES ${layer}-support)
  set_target_properties(${program} PROPERTIES EXCLUDE_FROM_ALL ON)
  add_dependencies(tests ${program})
  if(NOT layer MATCHES "^(base|engine|protocol|core)$")
    glimmerhall_needs_content(${program})
  endif()

  set(label unit)
  if(top STREQUAL "journeys")
    set(label journey)
  elseif(top STREQUAL "reliability")
    set(label reliability)
  endif()
  if(NOT label STREQUAL "unit")
    add_dependencies(${program} bootstrap-data)
  endif()
  # A journey or a trial takes seconds where a unit test takes a fraction of one: without a kept
  # time, a suite of them is guessed at 5 s a test and one of unit tests at 0.1 s.
  set(tenths 1)
  if(NOT label STREQUAL "unit")
    set(tenths 50)
  endif()
  glimmerhall_list_suites(${program} ${label} ${tenths})
endforeach()

# It runs the real programs.
if(TARGET test-reliability-kill)
  add_dependencies(test-reliability-kill glimmerhall glimmerhall-server)
  # It signs store purchases with the stand-in store's key from the content's sources.
  target_compile_definitions(test-reliability-kill PRIVATE
    GLIMMERHALL_CONTENT_SOURCES="${PROJECT_SOURCE_DIR}/content")
endif()

# It runs an HTTPS server of its own.
target_link_libraries(test-client-api PRIVATE PkgConfig::HTTPLIB)

add_test(NAME LayerRule COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/check_layers_test.sh)
add_test(NAME OrderingsDontSubtract COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/check_comparators_test.sh)
add_test(NAME FormatPatternsAreChecked COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/format_check_test.sh
  ${CMAKE_CXX_COMPILER} ${PROJECT_SOURCE_DIR}/src)
add_test(NAME ContentReferences COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/content_references_test.sh
  $<TARGET_FILE:content-checker> ${PROJECT_BINARY_DIR}/content)
add_test(NAME ContentRemovalsFindTheirKey COMMAND
  ${PROJECT_SOURCE_DIR}/tests/tools/content_removals_test.sh $<TARGET_FILE:content-builder>)
glimmerhall_kept_cost(LayerRule OrderingsDontSubtract FormatPatternsAreChecked ContentReferences
  ContentRemovalsFindTheirKey)

# The benchmarks play the real game against the local server, with the journeys' player.
glimmerhall_glob(bench_sources bench)
if(bench_sources)
  glimmerhall_program(glimmerhall-bench TEST
    SOURCES bench/main.cpp ${bench_sources} tests/support/engine/engine_test_support.cpp
      tests/support/engine/known_names.cpp tests/support/engine/player.cpp
      tests/support/engine/sight.cpp
      tests/support/client/test_server.cpp tests/support/game/game_player.cpp
    USES game server LINKS benchmark::benchmark GTest::gtest)
  glimmerhall_needs_content(glimmerhall-bench)
  add_dependencies(glimmerhall-bench bootstrap-data glimmerhall-server)
  # Its figures come from the players' build, which makes it; no test runs it, so the developers'
  # build makes it, and the reference's messages that it races, only when asked to.
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    set_target_properties(glimmerhall-bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()

include(cmake/protocol_tests.cmake OPTIONAL)

# It reads what the window system shows of a real window, on an X server of its own.
if(TARGET test-engine-display)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  target_link_libraries(test-engine-display PRIVATE PkgConfig::SDL PkgConfig::X11)
endif()
