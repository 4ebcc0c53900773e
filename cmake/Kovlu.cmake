# The sanitizer build: every finding stops the program at once (tests fail with the report);
# leaks are reported at exit, less those of the system libraries in tests/sanitizers/lsan.supp.
set(KOVLU_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen" "TZ=Asia/Tokyo")
if(KOVLU_SANITIZE)
  # -O1 after the build type's -O2, as ASan advises: reports as clear, and a much shorter build.
  add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # GCC's bounds warnings misfire on instrumented code (inside Qt's headers); ASan checks bounds
  # at run time here, and the release build keeps the warning.
  add_compile_options(-Wno-array-bounds)
  add_link_options(-fsanitize=address,undefined)
  set(KOVLU_ASAN_OPTIONS "detect_leaks=1:halt_on_error=1:check_initialization_order=1")
  list(APPEND KOVLU_TEST_ENVIRONMENT
    "ASAN_OPTIONS=${KOVLU_ASAN_OPTIONS}"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0")
endif()

# What the sanitizer build runs: the code that parses files and holds data, through its tests — the
# data layer (platform/data, with the CSV text writer), the importer of Access files, and the
# engine's readers and writers of layouts, bitmaps, metafiles and page records. Everything is built
# there (./test.sh builds it with clang, the release build with gcc, so CI builds all with both),
# but the other tests are disabled, and ./test.sh --sanitize runs those labelled "sanitized"
# (ctest -L sanitized). The fuzz targets carry their own sanitizers in the plain build.
set(KOVLU_SANITIZE_SCOPE
  "^(data_.*|lists_csv_textexport|tools_(jetsource|importer|tvrc)|engine_(pagerecord|wmfwriter|pictures|clips|report|reportobjects|hostile))_test$")

# Test files fetched from Debian's archive by scripts/fixtures.sh (./test.sh runs it).
set(KOVLU_FIXTURES_DIR ${CMAKE_BINARY_DIR}/fixtures)

# Precompiled headers: the Qt, standard and GoogleTest headers nearly every file parses, compiled
# once for the libraries (kovlu_pch) and once for the tests (kovlu_testpch, tests/CMakeLists.txt),
# and reused by every target of the kind. A precompiled header is used only where the compiler
# options match those it was made with (-Winvalid-pch and -Werror make any other use an error),
# so the one for the libraries is made with the definitions every library has (Qt Core's) and
# only the include folders of Qt Gui and Widgets, not their definitions; the headers never test
# those (only Qt Test's do, and they are left to the tests' header).
set(KOVLU_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdlib> <functional> <memory> <optional> <string> <vector>
  <QCoreApplication> <QDate> <QDateTime> <QDir> <QEvent> <QFile> <QFileInfo> <QHash> <QList>
  <QPointer> <QRegularExpression> <QString> <QStringList> <QTextStream> <QTimer> <QVariant>
  <QAction> <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDialog> <QFrame> <QGridLayout>
  <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMenuBar> <QPainter>
  <QPushButton> <QScreen> <QTabWidget> <QVBoxLayout> <QWidget>)
set(KOVLU_TEST_PCH_HEADERS ${KOVLU_PCH_HEADERS}
  <QImage> <QProcess> <QTemporaryDir> <QTest> <gmock/gmock.h> <gtest/gtest.h>)

add_library(kovlu_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(kovlu_pch PRIVATE Qt6::Core)
target_include_directories(kovlu_pch SYSTEM PRIVATE
  $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
target_precompile_headers(kovlu_pch PRIVATE ${KOVLU_PCH_HEADERS})

# Qt Test defines, per folder, where QTest's own main would look for test data. The tests run
# under GoogleTest's main and never ask; without the definitions every test compiles alike and
# shares the tests' precompiled header.
get_target_property(kovlu_qttest_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER kovlu_qttest_definitions EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${kovlu_qttest_definitions}")

# kovlu_library(NAME SOURCES ... LIBS ...): one static library per folder.
function(kovlu_library name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${K_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_LIBS})
  target_precompile_headers(${name} REUSE_FROM kovlu_pch)
endfunction()

# The tests' own code (their checks, tables and fixtures' calls) is compiled at -O1: it is little
# work at run time, most of its compile time goes into optimising GoogleTest's expansions, and what
# it tests is the libraries, built as the program is. The sanitizer build's -O1 is already so.
set(KOVLU_TEST_OPTIMIZE "")
if(NOT KOVLU_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(KOVLU_TEST_OPTIMIZE -O1)
endif()

# Test programs are linked by gold, several times faster than the default linker on programs of
# this size; by lld under clang, whose sanitizer runtime gold warns about symbol by symbol.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(KOVLU_TEST_LINKER -fuse-ld=lld)
else()
  set(KOVLU_TEST_LINKER -fuse-ld=gold)
endif()

# kovlu_test(NAME SOURCES ... LIBS ... [SESSION script] [CASES Suite.Test ...]): a GoogleTest
# program run by ctest with the environment every test expects (offscreen Qt, Japanese local
# time); with SESSION, run by that script (given the program's path), which sets up what the
# program needs around it.
# In the sanitizer build a test outside KOVLU_SANITIZE_SCOPE is built but not run.
function(kovlu_test name)
  cmake_parse_arguments(K "" "SESSION" "SOURCES;LIBS;CASES" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${K_LIBS} GTest::gtest GTest::gmock kovlu_testmain)
  target_link_options(${name} PRIVATE ${KOVLU_TEST_LINKER})
  target_compile_options(${name} PRIVATE ${KOVLU_TEST_OPTIMIZE})
  target_precompile_headers(${name} REUSE_FROM kovlu_testpch)
  # With CASES, each named test of the program is an entry of its own (NAME.Suite.Test), which ctest
  # runs beside the others, and NAME.others runs the rest of the program's tests.
  set(entries)
  if(K_CASES)
    set(others)
    foreach(case ${K_CASES})
      list(APPEND entries ${name}.${case})
      add_test(NAME ${name}.${case} COMMAND ${name} --gtest_filter=${case})
      # A name that no longer matches a test runs none: that is a failure, not a pass.
      set_tests_properties(${name}.${case} PROPERTIES PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\.")
      string(APPEND others ":${case}")
    endforeach()
    string(SUBSTRING "${others}" 1 -1 others)
    list(APPEND entries ${name}.others)
    add_test(NAME ${name}.others COMMAND ${name} --gtest_filter=-${others})
  elseif(K_SESSION)
    list(APPEND entries ${name})
    add_test(NAME ${name} COMMAND bash ${K_SESSION} $<TARGET_FILE:${name}>)
  else()
    list(APPEND entries ${name})
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${entries} PROPERTIES
    ENVIRONMENT "${KOVLU_TEST_ENVIRONMENT};KOVLU_PROGRAM_DIR=${KOVLU_PROGRAM_DIR};KOVLU_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
  if(K_SESSION AND NOT K_CASES)
    set_property(TEST ${name} PROPERTY KOVLU_SESSION "${K_SESSION}")
  endif()
  if(K_SESSION AND NOT K_CASES AND TARGET kovlu_taskbar)
    # The desktop session's task bar (tests/support/desktop_session.sh).
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "KOVLU_TASKBAR=$<TARGET_FILE:kovlu_taskbar>")
  endif()
  if(KOVLU_SANITIZE)
    if(name MATCHES "${KOVLU_SANITIZE_SCOPE}")
      set_tests_properties(${entries} PROPERTIES LABELS sanitized)
    else()
      set_tests_properties(${entries} PROPERTIES DISABLED TRUE)
    endif()
  endif()
endfunction()

# kovlu_test_again(NAME AS OTHER ENVIRONMENT ...): the test program of kovlu_test NAME run once more
# as the ctest entry OTHER, the same way, with more environment (another window manager, say).
function(kovlu_test_again name)
  cmake_parse_arguments(K "" "AS" "ENVIRONMENT" ${ARGN})
  get_test_property(${name} ENVIRONMENT environment)
  get_test_property(${name} DISABLED disabled)
  get_test_property(${name} LABELS labels)
  get_test_property(${name} TIMEOUT timeout)
  # The command as kovlu_test gave it: through its session script, when it has one.
  get_property(session TEST ${name} PROPERTY KOVLU_SESSION)
  if(session)
    add_test(NAME ${K_AS} COMMAND bash ${session} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${K_AS} COMMAND ${name})
  endif()
  set_tests_properties(${K_AS} PROPERTIES ENVIRONMENT "${environment};${K_ENVIRONMENT}" TIMEOUT ${timeout})
  if(disabled)
    set_tests_properties(${K_AS} PROPERTIES DISABLED TRUE)
  endif()
  if(labels)
    set_tests_properties(${K_AS} PROPERTIES LABELS "${labels}")
  endif()
endfunction()

# The sanitizer build's "all": the tests in its scope and what they need, nothing else. Called at
# the end of the top-level CMakeLists.txt, when every target exists.
function(kovlu_limit_to_sanitizer_scope)
  get_property(wanted GLOBAL PROPERTY KOVLU_SANITIZED_TESTS)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      if(NOT target IN_LIST wanted)
        set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL TRUE)
      endif()
    endforeach()
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
  endwhile()
endfunction()
