# Runs the client once and checks how it ended; ctest runs it with `cmake -P`.
#   CLIENT        the tazmerin program
#   ARGS          its arguments, a list
#   DISPLAY_MODE  "xvfb" (a virtual screen of SCREEN, e.g. 1280x720x24) or "none" (no display)
#   EXPECT_EXIT   "0" or "nonzero"
#   EXPECT_ERROR  a regular expression the error output must match (optional)
#   PNG, PNG_SIZE a picture the run must leave behind and its WIDTHxHEIGHT (optional)
# Without xvfb-run the test prints "SKIPPED" and ctest counts it as skipped.
if(PNG)
  file(REMOVE "${PNG}")
endif()

if(DISPLAY_MODE STREQUAL "xvfb")
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    message("SKIPPED: xvfb-run is not installed")
    return()
  endif()
  set(command "${XVFB_RUN}" -a -s "-screen 0 ${SCREEN}" "${CLIENT}" ${ARGS})
else()
  set(command "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER "${CLIENT}" ${ARGS})
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE exitCode OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 90)
message("exit: ${exitCode}\n--- output\n${output}--- errors\n${errors}---")

if(EXPECT_EXIT STREQUAL "0" AND NOT exitCode STREQUAL "0")
  message(FATAL_ERROR "expected exit code 0, got ${exitCode}")
elseif(EXPECT_EXIT STREQUAL "nonzero" AND (exitCode STREQUAL "0" OR NOT exitCode MATCHES "^[0-9]+$"))
  message(FATAL_ERROR "expected a failing exit code, got ${exitCode}")
endif()
if(EXPECT_ERROR AND NOT errors MATCHES "${EXPECT_ERROR}")
  message(FATAL_ERROR "the error output does not match: ${EXPECT_ERROR}")
endif()

if(PNG)
  if(NOT EXISTS "${PNG}")
    message(FATAL_ERROR "no picture at ${PNG}")
  endif()
  # The PNG header chunk: width and height, big-endian, at bytes 16 and 20.
  file(READ "${PNG}" header HEX LIMIT 24)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 widthHex)
  string(SUBSTRING "${header}" 40 8 heightHex)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${PNG} is not a PNG file")
  endif()
  math(EXPR width "0x${widthHex}")
  math(EXPR height "0x${heightHex}")
  if(NOT "${width}x${height}" STREQUAL "${PNG_SIZE}")
    message(FATAL_ERROR "${PNG} is ${width}x${height}, expected ${PNG_SIZE}")
  endif()
endif()
