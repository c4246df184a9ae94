# Precompiled headers: one set for code without widgets (protocol, workbook, server) and one
# for the client's widget libraries; every library reuses the set of its kind, so each is
# compiled once. GCC takes a precompiled header only where the macros it was made with are
# defined alike, so each set is made with the Qt modules that all its users share (users may
# define more); the tests' set is made in tests/.
set(LEDRA_PCH_CORE
    <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QList> <QObject> <QString> <QStringList>
    <QVariant> <algorithm> <cmath> <functional> <memory> <optional> <stdexcept> <vector>)
set(LEDRA_PCH_WIDGETS ${LEDRA_PCH_CORE}
    <QAbstractScrollArea> <QApplication> <QColor> <QComboBox> <QDialog> <QFont> <QFontMetrics>
    <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPushButton>
    <QScrollBar> <QTimer> <QVBoxLayout> <QWidget>)
set(LEDRA_PCH_TESTS ${LEDRA_PCH_WIDGETS} <QTemporaryDir> <QTest> <gtest/gtest.h> <gmock/gmock.h>)

function(ledra_pch_target kind)
  set(_src ${CMAKE_CURRENT_BINARY_DIR}/ledra_pch_${kind}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// Carries the precompiled headers that the ${kind} targets reuse.\n")
  endif()
  add_library(ledra_pch_${kind} STATIC ${_src})
  set_target_properties(ledra_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_link_libraries(ledra_pch_${kind} PRIVATE ${ARGN})
  string(TOUPPER ${kind} _KIND)
  target_precompile_headers(ledra_pch_${kind} PRIVATE ${LEDRA_PCH_${_KIND}})
endfunction()

ledra_pch_target(core Qt6::Core)
ledra_pch_target(widgets Qt6::Core Qt6::Gui Qt6::Widgets)

# A target of the widget kind when it links Qt Widgets or a library of that kind.
function(ledra_use_pch target)
  set(_kind core)
  foreach(_lib ${ARGN})
    if(_lib STREQUAL "Qt6::Widgets")
      set(_kind widgets)
    elseif(TARGET ${_lib})
      get_target_property(_k ${_lib} LEDRA_PCH)
      if(_k STREQUAL "widgets")
        set(_kind widgets)
      endif()
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY LEDRA_PCH ${_kind})
  get_target_property(_type ${target} TYPE)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    target_precompile_headers(${target} REUSE_FROM ledra_pch_${_kind})
  endif()
endfunction()

# One static library per source folder: every .cpp of the folder (not its subfolders)
# goes into ledra_<name>, which exports that folder alone as its include folder, so a
# library sees only the headers of what it links. Folders without sources yet get an
# interface library, so that dependants can name them already.
function(ledra_library name folder)
  set(_dir ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB _src CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.c)
  if(_src)
    file(GLOB _hdr CONFIGURE_DEPENDS ${_dir}/*.h)
    # Headers are included by bare name, so a name may exist in one library only.
    foreach(_h ${_hdr})
      get_filename_component(_hname ${_h} NAME)
      get_property(_owner GLOBAL PROPERTY LEDRA_HEADER_${_hname})
      if(_owner)
        message(FATAL_ERROR "header ${_hname} exists in both ${_owner} and ${folder}: give one a unique name")
      endif()
      set_property(GLOBAL PROPERTY LEDRA_HEADER_${_hname} ${folder})
    endforeach()
    add_library(ledra_${name} STATIC ${_src} ${_hdr})
    target_include_directories(ledra_${name} PUBLIC ${_dir})
    target_link_libraries(ledra_${name} PUBLIC ${ARGN})
    if(EXISTS ${_dir}/resources.qrc)
      # The files listed in resources.qrc (prefix "/"), compiled as resources named after the
      # library, so that several folders' resources can meet in one program.
      file(STRINGS ${_dir}/resources.qrc _lines REGEX "<file>")
      list(TRANSFORM _lines REPLACE ".*<file>(.*)</file>.*" "\\1")
      list(TRANSFORM _lines PREPEND ${_dir}/)
      qt_add_resources(ledra_${name} ledra_${name} PREFIX "/" BASE ${_dir} FILES ${_lines})
    endif()
  else()
    add_library(ledra_${name} INTERFACE)
    target_include_directories(ledra_${name} INTERFACE ${_dir})
    target_link_libraries(ledra_${name} INTERFACE ${ARGN})
  endif()
  ledra_use_pch(ledra_${name} ${ARGN})
endfunction()

# A client subsystem (its forms): a library that VornClientCW links.
function(ledra_client_subsystem name folder)
  ledra_library(${name} ${folder} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY LEDRA_CLIENT_SUBSYSTEMS ledra_${name})
endfunction()

# The tests of one source folder, tests/<folder>/, are one executable: every .cpp of the
# folder plus the shared main. CTest runs each suite as one test, <folder>.<Suite>
# (SuiteTests.cmake). APPLICATION <class> HEADER <file>: the application class the tests run under
# (QApplication otherwise). BOTH_BACKENDS: the tests run a second time with the server's
# databases on PostgreSQL, as pg.<folder>.<Suite> (ledra_postgres_pass).
include(${CMAKE_CURRENT_LIST_DIR}/SuiteTests.cmake)

function(ledra_tests folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "BOTH_BACKENDS" "APPLICATION;HEADER" "")
  set(_dir ${CMAKE_SOURCE_DIR}/tests/${folder})
  file(GLOB _src CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/*.h)
  string(REPLACE "/" "_" _tag ${folder})
  set(_exe tests_${_tag})
  add_executable(${_exe} ${_src} ${CMAKE_SOURCE_DIR}/tests/common/test_main.cpp)
  target_include_directories(${_exe} PRIVATE ${_dir})
  target_link_libraries(${_exe} PRIVATE ledra_testcommon ${arg_UNPARSED_ARGUMENTS})
  if(arg_APPLICATION)
    target_compile_definitions(${_exe} PRIVATE LEDRA_TEST_APPLICATION=${arg_APPLICATION}
                               LEDRA_TEST_APPLICATION_HEADER="${arg_HEADER}")
  endif()
  target_precompile_headers(${_exe} REUSE_FROM ledra_pch_tests)
  # Tests that talk to the server start the real VornServerAll binary.
  add_dependencies(${_exe} VornServerAll)
  set_target_properties(${_exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  ledra_suite_tests(${_exe} PREFIX "${_tag}." PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(arg_BOTH_BACKENDS)
    ledra_postgres_pass(${_exe} ${_tag})
  endif()
endfunction()

# The PostgreSQL pass of a suite: its tests again, on the cluster that the fixture
# ledra_pg_cluster starts for the whole run (tests/CMakeLists.txt), less those that
# tests/postgres/skipped.txt lists for the folder.
function(ledra_postgres_pass exe tag)
  set(_list ${CMAKE_SOURCE_DIR}/tests/postgres/skipped.txt)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_list})
  file(STRINGS ${_list} _lines REGEX "^${tag}\\.")
  set(_skipped "")
  foreach(_line ${_lines})
    string(REGEX REPLACE "^${tag}\\.([^ \t]+).*" "\\1" _name "${_line}")
    list(APPEND _skipped ${_name})
  endforeach()
  list(JOIN _skipped ":" _filter)
  ledra_suite_tests(${exe} PREFIX "pg.${tag}." FILTER "${_filter}"
                    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                               ENVIRONMENT_MODIFICATION "LEDRA_TEST_STORAGE=set:postgresql:${LEDRA_TEST_PG_CLUSTER}"
                               FIXTURES_REQUIRED ledra_pg_cluster LABELS postgresql)
endfunction()
