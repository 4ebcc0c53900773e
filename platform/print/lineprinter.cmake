# The line printer of the ward lists (the printer object over QPrinter, with a recording back end
# for tests). Its own file and target beside the other printing of this folder.
kovlu_library(kovlu_lineprinter
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/linedevice.cpp ${CMAKE_CURRENT_LIST_DIR}/lineprinter.cpp
  LIBS Qt6::Gui Qt6::PrintSupport)
