# SPDX-License-Identifier: Apache-2.0
# Builds one probe target of tests/layering and checks the outcome:
# EXPECT=refused wants the compiler to stop at the probed header, not found
# (any other failure is a broken probe, not a proof); EXPECT=built wants the
# probe to compile.
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCH "${HEADER}[:']? (No such file or directory|file not found)" missing "${out}")
if(EXPECT STREQUAL "refused")
    if(result EQUAL 0)
        message(FATAL_ERROR "${TARGET} compiled: its layer reaches ${HEADER}")
    elseif(NOT missing)
        message(FATAL_ERROR "${TARGET} failed for another reason than ${HEADER}:\n${out}")
    endif()
elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should have compiled:\n${out}")
endif()
