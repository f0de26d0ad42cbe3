# cmake -DNM=<nm> -DLIBRARY=<file> -P check_exports.cmake
# Fails unless the library's dynamic symbol table defines exactly the four
# server entry points.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(symbols "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "[^ ]+$" name "${line}")
  if(name)
    list(APPEND symbols "${name}")
  endif()
endforeach()
list(SORT symbols)
set(expected DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports [${symbols}], expected [${expected}]")
endif()
message(STATUS "${LIBRARY}: ${symbols}")
