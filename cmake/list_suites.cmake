# Run by the build as each test program is linked (cmake -P, see glimmerhall_test_program in
# cmake/tests.cmake): lists the program's tests and writes, for ctest, one test for each suite,
# which runs that suite's tests in one process. A process for each test spent more on starting,
# loading the layers and making what the first test makes than most unit tests take themselves.
# Each test still reports its own result in the output, and a failure names it.
#
# Inputs: program, output, directory, label, tenths_per_test (a guess at a test's time, in tenths
# of a second), times (the kept times of suites, "suite seconds" a line).

execute_process(COMMAND ${program} --gtest_list_tests
  WORKING_DIRECTORY ${directory}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  file(REMOVE ${output})
  message(FATAL_ERROR "${program} could not list its tests (${result}):\n${listing}${errors}")
endif()

# The names are C++ names, with '/' and digits for the parameterised ones; only the comments after
# them ("# GetParam() = ...") can hold what a CMake list can't.
string(REGEX REPLACE "[][;\\]" "" listing "${listing}")
string(REGEX REPLACE "\r?\n" ";" lines "${listing}")

set(suites)
set(disabled)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #.]+)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
  elseif(suite AND line MATCHES "^  ([^ #]+)")
    set(test ${CMAKE_MATCH_1})
    if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
      list(APPEND disabled ${suite}.${test})
    else()
      if(NOT DEFINED count_${suite})
        list(APPEND suites ${suite})
        set(count_${suite} 0)
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endif()
endforeach()

# ctest starts the longest first, by the times of its own earlier runs; in a new build folder it
# goes by COST, which is the kept time of the suite, or a guess from its count of tests.
if(EXISTS ${times})
  file(STRINGS ${times} kept REGEX "^[^ ]+ [0-9.]+$")
  foreach(entry IN LISTS kept)
    string(REPLACE " " ";" entry ${entry})
    list(GET entry 0 name)
    list(GET entry 1 seconds)
    set(kept_${name} ${seconds})
  endforeach()
endif()

set(script)
foreach(suite IN LISTS suites)
  if(DEFINED kept_${suite})
    set(cost ${kept_${suite}})
  else()
    math(EXPR tenths "${count_${suite}} * ${tenths_per_test}")
    math(EXPR whole "${tenths} / 10")
    math(EXPR tenth "${tenths} % 10")
    set(cost ${whole}.${tenth})
  endif()
  string(APPEND script
    "add_test([=[${suite}]=] ${program} [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY ${directory} "
    "LABELS ${label} COST ${cost})\n")
endforeach()
# Disabled tests are listed one by one, as ctest counts them, and run only when asked by name.
foreach(test IN LISTS disabled)
  string(APPEND script
    "add_test([=[${test}]=] ${program} [==[--gtest_filter=${test}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([=[${test}]=] PROPERTIES WORKING_DIRECTORY ${directory} "
    "LABELS ${label} DISABLED TRUE)\n")
endforeach()
file(WRITE ${output} "${script}")
