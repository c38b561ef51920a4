# Lists the test suites of a test program and writes the ctest file that runs them: one ctest
# test a suite (the program forks a process for each of its tests, tests/runner/test_main.cpp),
# a suite that takes long split into shards, each with its cost, so that ctest starts the long
# ones first and keeps every core busy to the end.
#
# Run as a script after the program is built:
#   cmake -D PROGRAM=<name> -D EXECUTABLE=<path> -D CTEST_FILE=<out> -D WORKING_DIRECTORY=<dir>
#         -D ENVIRONMENT=<a|b> -D TIMEOUT=<s> -D COSTS=<tests/test_costs.txt> -D LABELS=<l>
#         [-D FILTER=<gtest filter>] -P discover_suites.cmake
#
# COSTS holds one line per suite that takes more than a second or two: "<program> <suite>
# <seconds>" (whole seconds), measured in the sanitized build on a quiet machine (tools/test_costs.py writes it
# from a ctest run). A suite not listed costs a second a test.

# A shard of a long suite should take about this long.
set(shard_seconds 12)

if(NOT FILTER)
  set(FILTER "*")
endif()
execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests "--gtest_filter=${FILTER}"
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${listing_errors}")
endif()

set(known_costs "")
if(EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" cost_lines REGEX "^[^#]")
  foreach(line ${cost_lines})
    string(REGEX MATCH "^([^ ]+) ([^ ]+) ([0-9]+)$" matched "${line}")
    if(matched AND CMAKE_MATCH_1 STREQUAL PROGRAM)
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_2}" key)
      set(cost_${key} "${CMAKE_MATCH_3}")
    endif()
  endforeach()
endif()

# The listing: "Suite." (with "  # TypeParam = ..." for typed suites) and "  Test" lines.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line ${lines})
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    string(MAKE_C_IDENTIFIER "${suite}" key)
    set(count_${key} 0)
  elseif(line MATCHES "^  [^ ]" AND suite)
    math(EXPR count_${key} "${count_${key}} + 1")
  endif()
endforeach()

string(REPLACE "|" ";" ENVIRONMENT "${ENVIRONMENT}")
set(out "# Written by tests/runner/discover_suites.cmake from ${EXECUTABLE}\n")
foreach(suite ${suites})
  string(MAKE_C_IDENTIFIER "${suite}" key)
  set(count ${count_${key}})
  if(DEFINED cost_${key})
    set(cost ${cost_${key}})
  else()
    set(cost ${count})
  endif()
  # Shards: the cost over the shard's length, rounded up, at most one a test.
  math(EXPR shards "(${cost} + ${shard_seconds} - 1) / ${shard_seconds}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  if(shards GREATER count)
    set(shards ${count})
  endif()
  # Each shard's own share of the suite's cost, for ctest's order.
  math(EXPR shard_cost "(${cost} + ${shards} - 1) / ${shards}")
  foreach(index RANGE 1 ${shards})
    if(shards EQUAL 1)
      set(name "${PROGRAM}:${suite}")
      set(shard_env "")
    else()
      set(name "${PROGRAM}:${suite}[${index}/${shards}]")
      math(EXPR zero_based "${index} - 1")
      set(shard_env ";GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${zero_based}")
    endif()
    string(APPEND out
      "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " ENVIRONMENT [==[${ENVIRONMENT}${shard_env}]==]"
      " TIMEOUT ${TIMEOUT} COST ${shard_cost} LABELS [==[${LABELS}]==])\n")
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${out}")
