# One CTest test per GoogleTest suite of a test executable. The suites share their server
# and seeded sets through SetUpTestSuite; run one test to a process, every test paid for
# that set-up again (a second of a server start and a set or two made), which was most of
# the suite's time. The suites are listed when CTest starts, once the executable is newer
# than the last listing, as gtest_discover_tests does.
#
# ledra_suite_tests(<target> PREFIX <prefix> [FILTER <negative gtest patterns>]
#                   [PROPERTIES <test properties>...])

# A suite may hold many slow tests; the run's --timeout is meant for one.
set(LEDRA_SUITE_TIMEOUT 1500)

function(ledra_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;FILTER" "PROPERTIES")
  set(_exe $<TARGET_FILE:${target}>)
  set(_base ${CMAKE_CURRENT_BINARY_DIR}/${target}_${arg_PREFIX})
  set(_properties "")
  foreach(_p IN LISTS arg_PROPERTIES)
    string(APPEND _properties " [==[${_p}]==]")
  endforeach()
  file(GENERATE OUTPUT ${_base}include.cmake CONTENT
"set(_exe [==[${_exe}]==])
set(_tests [==[${_base}tests.cmake]==])
if(NOT EXISTS \"\${_exe}\")
  add_test([==[${arg_PREFIX}NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
  return()
endif()
if(NOT EXISTS \"\${_tests}\" OR NOT \"\${_tests}\" IS_NEWER_THAN \"\${_exe}\"
   OR NOT \"\${_tests}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
  include([==[${CMAKE_SOURCE_DIR}/cmake/SuiteTestsList.cmake]==])
  ledra_list_suite_tests(\"\${_exe}\" \"\${_tests}\" [==[${arg_PREFIX}]==] [==[${arg_FILTER}]==]
                         [==[${CMAKE_CURRENT_BINARY_DIR}]==] ${LEDRA_SUITE_TIMEOUT}${_properties})
endif()
include(\"\${_tests}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_base}include.cmake)
endfunction()
