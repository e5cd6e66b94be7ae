# Makes the default book with the just-built engine's own "makebook":
#   cmake -DENGINE=... -DGAMES=... -DBOOK=... -P make_book.cmake
# The engine writes beside the book and the result is renamed into place, so
# that a failed run leaves no half-written book behind; its output goes to
# BOOK.log and is shown only when the book did not come out whole.
set(partial "${BOOK}.partial")
file(REMOVE "${partial}")
execute_process(COMMAND "${ENGINE}" "makebook ${GAMES} ${partial} # quit"
                INPUT_FILE /dev/null OUTPUT_VARIABLE output ERROR_VARIABLE output
                RESULT_VARIABLE status)
file(WRITE "${BOOK}.log" "${output}")
if(NOT status EQUAL 0 OR NOT output MATCHES "->[^\n]*\\.partial \\[[0-9]+ positions, [1-9][0-9]* entries")
  message(FATAL_ERROR "makebook did not write ${partial} (exit ${status}):\n${output}")
endif()
file(RENAME "${partial}" "${BOOK}")
