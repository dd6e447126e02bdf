# Fails unless the module's dynamic symbol table defines exactly EffectMain and
# PluginDataEntryFunction. Run with -DNM=<nm> -DMODULE=<module file>.
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(names)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL "EffectMain;PluginDataEntryFunction")
    message(FATAL_ERROR "unexpected exports of ${MODULE}: ${names}")
endif()
message(STATUS "exports: ${names}")
