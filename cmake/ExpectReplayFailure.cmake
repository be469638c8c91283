# Runs a fuzz replay driver (REPLAY) on a corpus path (CORPUS) that must not
# exist, and fails unless the driver exits with an error whose message names
# that path.
if(EXISTS "${CORPUS}")
    message(FATAL_ERROR "${CORPUS} exists; the check needs a missing corpus")
endif()
execute_process(COMMAND "${REPLAY}" "${CORPUS}"
                RESULT_VARIABLE result
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(result EQUAL 0)
    message(FATAL_ERROR "the replay of the missing corpus ${CORPUS} passed:\n${out}${err}")
endif()
string(FIND "${err}" "${CORPUS}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the replay failed (${result}) without naming ${CORPUS}:\n${out}${err}")
endif()
