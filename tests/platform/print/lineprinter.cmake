kovlu_test(platform_lineprinter_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineprinter_test.cpp LIBS kovlu_lineprinter)
