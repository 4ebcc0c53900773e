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
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Tokyo;KOVLU_PROGRAM_DIR=${KOVLU_PROGRAM_DIR};KOVLU_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
