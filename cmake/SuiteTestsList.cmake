# Run by CTest (through ledra_suite_tests' include file): lists the suites of a test
# executable, less the tests `negative` leaves out, and writes one test per suite into
# `tests_file`. The remaining arguments are the tests' properties.
function(ledra_list_suite_tests exe tests_file prefix negative working_dir timeout)
  set(_filter "")
  if(negative)
    set(_filter "--gtest_filter=-${negative}")
  endif()
  execute_process(COMMAND "${exe}" --gtest_list_tests ${_filter} WORKING_DIRECTORY "${working_dir}"
                  OUTPUT_VARIABLE _listing RESULT_VARIABLE _result TIMEOUT 60)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${exe} could not list its tests (${_result}):\n${_listing}")
  endif()
  set(_properties "")
  foreach(_p IN LISTS ARGN)
    string(APPEND _properties " [==[${_p}]==]")
  endforeach()
  # A suite's line has no indent and ends in '.', perhaps followed by a "# TypeParam" note;
  # its tests follow, indented. A suite whose tests are all left out is not listed.
  string(REPLACE "\n" ";" _lines "${_listing}")
  set(_script "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
      set(_suite ${CMAKE_MATCH_1})
      set(_pattern "${_suite}.*")
      if(negative)
        string(APPEND _pattern "-${negative}")
      endif()
      string(APPEND _script
             "add_test([==[${prefix}${_suite}]==] [==[${exe}]==] [==[--gtest_filter=${_pattern}]==])\n"
             "set_tests_properties([==[${prefix}${_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
             " TIMEOUT ${timeout}${_properties})\n")
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${_script}")
endfunction()
