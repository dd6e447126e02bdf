# Fails unless the DLL exports exactly the given names and imports nothing but KERNEL32.dll and
# msvcrt.dll (the C and C++ runtimes and winpthread are linked in statically).
# Run with -DOBJDUMP=<objdump> -DMODULE=<dll> -DEXPORTS=<name>,<name>...
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${MODULE}")
endif()

# The export table lists "[Ordinal/Name Pointer] Table", then one "[   n] Name" line per name.
# Brackets become parentheses first: CMake's lists do not split inside brackets.
string(REPLACE "[" "(" dump "${dump}")
string(REPLACE "]" ")" dump "${dump}")
string(REGEX MATCH "\\(Ordinal/Name Pointer\\) Table[^\n]*\n(([ \t]+\\([ 0-9]+\\) [^\n]+\n)*)"
       table "${dump}")
string(REGEX MATCHALL "\\) [^\n]+" entries "${CMAKE_MATCH_1}")
set(names)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\) " "" name "${entry}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
string(REPLACE "," ";" expected "${EXPORTS}")
list(SORT expected)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "exports of ${MODULE}: '${names}', expected '${expected}'")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
string(REPLACE "DLL Name: " "" imports "${imports}")
list(SORT imports)
if(NOT imports STREQUAL "KERNEL32.dll;msvcrt.dll")
    message(FATAL_ERROR "imports of ${MODULE}: '${imports}', expected only KERNEL32.dll, msvcrt.dll")
endif()
message(STATUS "exports: ${names}; imports: ${imports}")
