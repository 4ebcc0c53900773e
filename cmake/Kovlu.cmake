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

# Test files fetched from Debian's archive by scripts/fixtures.sh (./test.sh runs it).
set(KOVLU_FIXTURES_DIR ${CMAKE_BINARY_DIR}/fixtures)

# kovlu_library(NAME SOURCES ... LIBS ...): one static library per folder.
function(kovlu_library name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${K_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_LIBS})
endfunction()

# kovlu_test(NAME SOURCES ... LIBS ... [SESSION script]): a GoogleTest program run by ctest with
# the environment every test expects (offscreen Qt, Japanese local time); with SESSION, run by
# that script (given the program's path), which sets up what the program needs around it.
function(kovlu_test name)
  cmake_parse_arguments(K "" "SESSION" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${K_LIBS} GTest::gtest GTest::gmock kovlu_testmain)
  if(K_SESSION)
    add_test(NAME ${name} COMMAND bash ${K_SESSION} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${KOVLU_TEST_ENVIRONMENT};KOVLU_PROGRAM_DIR=${KOVLU_PROGRAM_DIR};KOVLU_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
