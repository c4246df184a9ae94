# One static library per source folder: every .cpp of the folder (not its subfolders)
# goes into ledra_<name>. Folders without sources yet get an interface library, so
# that dependants can name them already.
function(ledra_library name folder)
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c
       ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(FILTER _src INCLUDE REGEX "\\.(c|cpp)$")
  if(_src)
    file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    add_library(ledra_${name} STATIC ${_src} ${_hdr})
    target_include_directories(ledra_${name} PUBLIC ${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_SOURCE_DIR})
    target_link_libraries(ledra_${name} PUBLIC ${ARGN})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/resources.qrc)
      # The files listed in resources.qrc (prefix "/"), compiled as resources named after the
      # library, so that several folders' resources can meet in one program.
      file(STRINGS ${CMAKE_SOURCE_DIR}/${folder}/resources.qrc _lines REGEX "<file>")
      list(TRANSFORM _lines REPLACE ".*<file>(.*)</file>.*" "\\1")
      list(TRANSFORM _lines PREPEND ${CMAKE_SOURCE_DIR}/${folder}/)
      qt_add_resources(ledra_${name} ledra_${name} PREFIX "/" BASE ${CMAKE_SOURCE_DIR}/${folder}
                       FILES ${_lines})
    endif()
  else()
    add_library(ledra_${name} INTERFACE)
    target_include_directories(ledra_${name} INTERFACE ${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_SOURCE_DIR})
    target_link_libraries(ledra_${name} INTERFACE ${ARGN})
  endif()
endfunction()

# Tests of one source folder: every tests/<folder>/test_*.cpp is its own executable
# (so one broken file cannot hide the others' results); the folder's other .cpp files
# are support code linked into each.
function(ledra_tests folder)
  set(_dir ${CMAKE_SOURCE_DIR}/tests/${folder})
  file(GLOB _tests CONFIGURE_DEPENDS ${_dir}/test_*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${_dir}/*.cpp)
  list(FILTER _support EXCLUDE REGEX "/test_[^/]*\\.cpp$")
  string(REPLACE "/" "_" _tag ${folder})
  if(_support)
    add_library(ledra_testsupport_${_tag} STATIC ${_support})
    target_link_libraries(ledra_testsupport_${_tag} PUBLIC ledra_testmain ${ARGN})
    target_include_directories(ledra_testsupport_${_tag} PUBLIC ${_dir})
    set(_links ledra_testsupport_${_tag})
  else()
    set(_links ledra_testmain ${ARGN})
  endif()
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    set(_exe ${_tag}_${_n})
    add_executable(${_exe} ${_t})
    target_link_libraries(${_exe} PRIVATE ${_links})
    # Tests that talk to the server start the real VornServerAll binary.
    add_dependencies(${_exe} VornServerAll)
    set_target_properties(${_exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${_exe} TEST_PREFIX "${_tag}." DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LEDRA_BIN=${CMAKE_BINARY_DIR}/bin;LEDRA_SOURCE=${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()
