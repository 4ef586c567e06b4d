# Precompiled headers: the standard library and Qt headers most units include, with Qt Widgets and
# GoogleTest where the target reaches them. One header is built for each set of Qt modules and GoogleTest
# a target reaches (their definitions differ, and a compiler takes a header only with the definitions it
# was built with); every other target of the set reuses it. Qt's test module counts apart: it defines each
# test program's own folders (QT_TESTCASE_BUILDDIR), so a target on it takes the header of its set built
# without it, and builds one of its own, shared with none, where there is none. QTest stays out of the
# header for the same reason. Off: -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON.
set(TOLVANE_PCH_CORE <algorithm> <functional> <map> <memory> <optional> <stdexcept> <string> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
  <QObject> <QRegularExpression> <QScopeGuard> <QSet> <QString> <QStringList> <QVariant>)
set(TOLVANE_PCH_WIDGETS <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QEvent> <QGridLayout>
  <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPushButton> <QTabWidget> <QTimer> <QToolButton>
  <QVBoxLayout> <QWidget>)
set(TOLVANE_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h> <QTemporaryDir>)
# Clang stamps a precompiled header with the times of its inputs, so that every unit built on it would
# miss the compiler cache after a new configure.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
function(tolvane_precompile target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(deps ${target} LINK_LIBRARIES)
  endif()
  # What the target reaches: Qt modules and GoogleTest named here, and what its own libraries reach.
  set(reaches)
  foreach(dep IN LISTS deps)
    if(dep MATCHES "^Qt6::(.*)$")
      list(APPEND reaches ${CMAKE_MATCH_1})
    elseif(dep MATCHES "^GTest::")
      list(APPEND reaches GTest)
    elseif(TARGET ${dep})
      get_target_property(more ${dep} TOLVANE_REACHES)
      if(more)
        list(APPEND reaches ${more})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES reaches)
  list(SORT reaches)
  set_target_properties(${target} PROPERTIES TOLVANE_REACHES "${reaches}")
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  set(shared ${reaches})
  list(REMOVE_ITEM shared Test)
  list(JOIN shared "_" set)
  get_property(host GLOBAL PROPERTY TOLVANE_PCH_HOST_${set})
  if(host)
    target_precompile_headers(${target} REUSE_FROM ${host})
    return()
  endif()
  set(headers ${TOLVANE_PCH_CORE})
  if("Widgets" IN_LIST reaches)
    list(APPEND headers ${TOLVANE_PCH_WIDGETS})
  endif()
  if("GTest" IN_LIST reaches)
    list(APPEND headers ${TOLVANE_PCH_GTEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(NOT "Test" IN_LIST reaches)
    set_property(GLOBAL PROPERTY TOLVANE_PCH_HOST_${set} ${target})
  endif()
endfunction()

# One static library per source folder. Sources are globbed so that adding a unit to a folder
# needs no edit of its CMakeLists.txt; main.cpp is left to the folder's executable.
function(tolvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  tolvane_precompile(${name})
endfunction()

# One test executable per folder under tests/. A folder with its own main.cpp (window tests need a
# QApplication) links plain GoogleTest; the others take gtest_main.
function(tolvane_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  # Every test program points the user's settings, books and window places, and the system's settings,
  # at scratch folders of the build before its first line runs (tests/ScratchPlaces.cpp).
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/ScratchPlaces.cpp)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  endif()
  tolvane_precompile(${name})
  target_compile_definitions(${name} PRIVATE
    TOLVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TOLVANE_PROGRAM_FOLDER="${TOLVANE_PROGRAM_FOLDER}"
    TOLVANE_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    TOLVANE_TEST_HOME="${CMAKE_BINARY_DIR}/test-home")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(${name} programfolder)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# The stored fields of a table-definition script, as a header that <target> includes as "data/<header>"
# (written to <binary dir>/<folder>/data/ by tolvane-stored-fields, built in data/CMakeLists.txt).
function(tolvane_stored_fields target script folder header)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${folder}/data/${header})
  add_custom_command(OUTPUT ${output}
    COMMAND tolvane-stored-fields ${script} ${output}
    DEPENDS tolvane-stored-fields ${script}
    COMMENT "Generating the stored fields of ${script}")
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${folder})
endfunction()

# The same tests once more on the database server that the fixture "pgserver" starts (scripts/pgserver):
# prefixed "pg:", each on a database of its own (tests/support/TestStore.h). `filter` leaves out the
# tests of what only a data folder has (its files and locks).
function(tolvane_test_on_server name filter)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "pg:" TEST_FILTER "${filter}"
    PROPERTIES ENVIRONMENT "TOLVANE_TEST_PG_FILE=${CMAKE_BINARY_DIR}/pgserver/address"
               ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
               FIXTURES_REQUIRED pgserver TIMEOUT 300)
endfunction()
