# The map in a real browser: headless Chromium must parse the SVG without an
# error, hold one circle per star in use, and render it to a PNG.
#   cmake -DTOOL=... -DCHROMIUM=... -DWORK=... -P chromium_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(flags --headless --disable-gpu --no-sandbox --hide-scrollbars)

execute_process(COMMAND ${TOOL} sample --seed 2 -o ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sample failed")
endif()
execute_process(COMMAND ${TOOL} map ${WORK}/save5.gam -o ${WORK}/map.svg RESULT_VARIABLE rc ERROR_QUIET)
execute_process(COMMAND ${TOOL} show --json ${WORK}/save5.gam OUTPUT_VARIABLE summary)
string(JSON stars GET "${summary}" header stars_in_use)

execute_process(COMMAND ${CHROMIUM} ${flags} --dump-dom file://${WORK}/map.svg
                OUTPUT_VARIABLE dom ERROR_QUIET TIMEOUT 90 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "chromium exited ${rc}")
endif()
string(FIND "${dom}" "parsererror" error_at)
if(NOT error_at EQUAL -1)
  message(FATAL_ERROR "chromium could not parse the map:\n${dom}")
endif()
string(REGEX MATCHALL "<circle " circles "${dom}")
list(LENGTH circles n)
if(NOT n EQUAL stars)
  message(FATAL_ERROR "chromium shows ${n} circles for ${stars} stars in use")
endif()

execute_process(COMMAND ${CHROMIUM} ${flags} --window-size=640,616 --screenshot=${WORK}/map.png file://${WORK}/map.svg
                OUTPUT_QUIET ERROR_QUIET TIMEOUT 90)
if(NOT EXISTS ${WORK}/map.png)
  message(FATAL_ERROR "chromium wrote no screenshot")
endif()
file(SIZE ${WORK}/map.png size)
if(size LESS 10000)
  message(FATAL_ERROR "the screenshot is only ${size} bytes: the map was not drawn")
endif()
message(STATUS "chromium parsed the map (${n} circles) and rendered ${WORK}/map.png")
