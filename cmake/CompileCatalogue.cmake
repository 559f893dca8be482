# cmake -DMSGFMT=… -DMSGCMP=… -DPO=<language>.po -DTEMPLATE=zerval.pot -DMO=<out>.mo
#       -P CompileCatalogue.cmake
# Compiles one language's catalogue, and fails unless it translates every
# text of the template: no text missing, none untranslated, none fuzzy.
cmake_minimum_required(VERSION 3.25)
execute_process(
    COMMAND ${MSGCMP} ${PO} ${TEMPLATE}
    RESULT_VARIABLE missing ERROR_VARIABLE missing_text)
if(NOT missing EQUAL 0)
    message(FATAL_ERROR "${PO} lacks translations of texts in the template:\n${missing_text}")
endif()
execute_process(
    COMMAND ${MSGFMT} --check --statistics --output-file=${MO} ${PO}
    RESULT_VARIABLE failed ERROR_VARIABLE statistics)
string(STRIP "${statistics}" statistics)
if(NOT failed EQUAL 0)
    message(FATAL_ERROR "msgfmt rejects ${PO}:\n${statistics}")
endif()
if(statistics MATCHES "fuzzy|untranslated")
    file(REMOVE ${MO})
    message(FATAL_ERROR "${PO} is not fully translated: ${statistics}")
endif()
message(STATUS "${PO}: ${statistics}")
