# The shared library exports exactly the functions that tavrin32.h declares: nothing of the
# engine's C++ internals (its test hooks included) is reachable through the symbol table.
# Run as: cmake -DLIBRARY=... -DHEADER=... -DNM=... -P exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(exported)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]+ [A-Za-z] (.+)$")
    list(APPEND exported ${CMAKE_MATCH_1})
  endif()
endforeach()

file(READ ${HEADER} header)
string(REGEX MATCHALL "\nTV_API[^;(]*[ *]([A-Za-z_][A-Za-z_0-9]*)\\(" declarations "${header}")
set(declared)
foreach(d IN LISTS declarations)
  string(REGEX REPLACE ".*[ *]([A-Za-z_][A-Za-z_0-9]*)\\($" "\\1" name "${d}")
  list(APPEND declared ${name})
endforeach()

list(SORT exported)
list(SORT declared)
set(extra ${exported})
list(REMOVE_ITEM extra ${declared})
set(missing ${declared})
list(REMOVE_ITEM missing ${exported})
list(LENGTH declared count)
if(extra OR missing OR count LESS 60)
  list(LENGTH extra extraCount)
  message(FATAL_ERROR "exports differ from the header (${count} declared)\n"
                      "exported but not declared (${extraCount}): ${extra}\n"
                      "declared but not exported: ${missing}")
endif()
message(STATUS "${count} functions exported, as declared")
