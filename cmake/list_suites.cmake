# Run by the build as each test program is linked (cmake -P, see glimmerhall_test_program in
# cmake/tests.cmake): lists the program's tests and writes, for ctest, one test for each suite,
# which runs that suite's tests in one process, or for a few short suites together. A process for
# each test spent more on starting, loading the layers and making what the first test makes than
# most unit tests take themselves. Each test still reports its own result in the output, and a
# failure names it.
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
# goes by COST, which is the kept time of the suite, or a guess from its count of tests. A group of
# short suites (below) is kept under its name, the suites' names joined by '+': its time is shared
# among them by their counts of tests, unless a suite has a time of its own.
function(tenths_of seconds variable)
  string(REGEX MATCH "^([0-9]*)(\\.([0-9]))?" digits "${seconds}")
  set(whole "${CMAKE_MATCH_1}")
  set(tenth "${CMAKE_MATCH_3}")
  if(whole STREQUAL "")
    set(whole 0)
  endif()
  if(tenth STREQUAL "")
    set(tenth 0)
  endif()
  math(EXPR tenths "${whole} * 10 + ${tenth}")
  set(${variable} ${tenths} PARENT_SCOPE)
endfunction()

if(EXISTS ${times})
  file(STRINGS ${times} kept REGEX "^[^ ]+ [0-9.]+$")
  foreach(entry IN LISTS kept)
    string(REPLACE " " ";" entry ${entry})
    list(GET entry 0 name)
    list(GET entry 1 seconds)
    tenths_of(${seconds} tenths)
    if(name MATCHES "\\+")
      string(REPLACE "+" ";" members ${name})
      set(tests 0)
      foreach(member IN LISTS members)
        if(DEFINED count_${member})
          math(EXPR tests "${tests} + ${count_${member}}")
        endif()
      endforeach()
      foreach(member IN LISTS members)
        if(DEFINED count_${member} AND tests GREATER 0 AND NOT DEFINED kept_${member})
          math(EXPR shared_${member} "${tenths} * ${count_${member}} / ${tests}")
        endif()
      endforeach()
    else()
      set(kept_${name} ${tenths})
    endif()
  endforeach()
endif()

foreach(suite IN LISTS suites)
  if(DEFINED kept_${suite})
    set(cost_${suite} ${kept_${suite}})
  elseif(DEFINED shared_${suite})
    set(cost_${suite} ${shared_${suite}})
  else()
    math(EXPR cost_${suite} "${count_${suite}} * ${tenths_per_test}")
  endif()
endforeach()

# Starting a test program costs a few tenths of a second: loading the layers, the static objects
# of each, and the leak check as it ends. The suites that take less than two seconds are run a few
# to a process, in the program's order, up to about eight seconds a group. gtest still reports each
# test on its own line, with its time, and names each that failed; a group's name names its suites,
# so that `ctest -R` finds a suite in it.
set(shortest_alone 20)  # tenths of a second
set(group_tenths 80)
set(most_in_group 12)
set(longest_name 100)  # characters, so that ctest's lines stay readable

set(script)
function(add_suites_test members tenths)
  list(JOIN members "+" name)
  set(filter)
  foreach(member IN LISTS members)
    list(APPEND filter "${member}.*")
  endforeach()
  list(JOIN filter ":" filter)
  math(EXPR whole "${tenths} / 10")
  math(EXPR tenth "${tenths} % 10")
  string(APPEND script
    "add_test([=[${name}]=] ${program} [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY ${directory} "
    "LABELS ${label} COST ${whole}.${tenth})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

set(group)
set(group_cost 0)
foreach(suite IN LISTS suites)
  if(cost_${suite} GREATER_EQUAL shortest_alone)
    add_suites_test(${suite} ${cost_${suite}})
    continue()
  endif()
  list(JOIN group "+" name)
  string(LENGTH "${name}+${suite}" length)
  if(group AND length GREATER longest_name)
    add_suites_test("${group}" ${group_cost})
    set(group)
    set(group_cost 0)
  endif()
  list(APPEND group ${suite})
  math(EXPR group_cost "${group_cost} + ${cost_${suite}}")
  list(LENGTH group members)
  if(group_cost GREATER_EQUAL group_tenths OR members EQUAL most_in_group)
    add_suites_test("${group}" ${group_cost})
    set(group)
    set(group_cost 0)
  endif()
endforeach()
if(group)
  add_suites_test("${group}" ${group_cost})
endif()
# Disabled tests are listed one by one, as ctest counts them, and run only when asked by name.
foreach(test IN LISTS disabled)
  string(APPEND script
    "add_test([=[${test}]=] ${program} [==[--gtest_filter=${test}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([=[${test}]=] PROPERTIES WORKING_DIRECTORY ${directory} "
    "LABELS ${label} DISABLED TRUE)\n")
endforeach()
file(WRITE ${output} "${script}")
