# Renders the photographs and their label masks afresh and checks that every file is
# byte-identical to the committed one. Run with -DPHOTOGEN, -DASSETS, -DLABELS, -DOUT and
# -DTHREADS set.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/labels")
execute_process(
    COMMAND "${PHOTOGEN}" "${OUT}" --labels "${OUT}/labels" --threads "${THREADS}"
    RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "photogen failed: ${status}")
endif()
foreach(id DeBase Aseul Bseul Cseul AB AC BC ABC Xtrem XtremCapotNoir)
    foreach(pair "${ASSETS}/${id}.jpg;${OUT}/${id}.jpg" "${LABELS}/${id}.pgm;${OUT}/labels/${id}.pgm")
        list(GET pair 0 committed)
        list(GET pair 1 rendered)
        file(SHA256 "${committed}" expected)
        file(SHA256 "${rendered}" actual)
        if(NOT expected STREQUAL actual)
            message(SEND_ERROR "${rendered} differs from ${committed}")
        endif()
    endforeach()
endforeach()
