# The korvane-tools program on real files, as a user runs it:
#   cmake -DTOOL=... -DKORVANE=... -DSPECIES_NEW=... -DWORK=... -P cli_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs a command; fails the test unless it exits with `expected`.
function(expect_exit expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${WORK} INPUT_FILE /dev/null)
  if(NOT rc EQUAL expected)
    message(FATAL_ERROR "${ARGN}\nexited ${rc}, expected ${expected}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_text haystack needle)
  string(FIND "${haystack}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected to find \"${needle}\" in:\n${haystack}")
  endif()
endfunction()

# The catalogue packed at build time unpacks and packs back to the same bytes.
expect_exit(0 ${TOOL} species unpack ${SPECIES_NEW} -o species.json)
expect_exit(0 ${TOOL} species pack species.json -o species.again)
expect_exit(0 ${CMAKE_COMMAND} -E compare_files ${SPECIES_NEW} species.again)

# A bad catalogue is refused with every reason, and nothing is written.
file(READ ${WORK}/species.json good)
string(REPLACE "\"ship_attack\": -20" "\"ship_attack\": 200" bad "${good}")
file(WRITE ${WORK}/bad.json "${bad}")
expect_exit(1 ${TOOL} species pack bad.json -o bad.new)
expect_text("${err}" "profile.ship_attack is 200, outside a signed byte (-128..127)")
expect_text("${err}" "species 0 (\"Ossary Tidewrights\")")
if(EXISTS ${WORK}/bad.new)
  message(FATAL_ERROR "a refused catalogue was written")
endif()

# The demo's road: a sample game, a run of korvane without a terminal, the
# diff of before and after, and the map.
expect_exit(0 ${TOOL} sample --seed 5 -o game)
expect_exit(0 ${CMAKE_COMMAND} -E compare_files ${SPECIES_NEW} game/species.new)
execute_process(COMMAND ${KORVANE} WORKING_DIRECTORY ${WORK}/game INPUT_FILE /dev/null
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "korvane exited ${rc}:\n${out}")
endif()
file(SIZE ${WORK}/game/save6.gam size)
if(NOT size EQUAL 208000)
  message(FATAL_ERROR "save6.gam is ${size} bytes")
endif()
# diff(1)'s statuses: 1 when the games differ, 0 for a game against itself.
expect_exit(1 ${TOOL} diff game/save5.gam game/save6.gam --species game/species.new)
expect_text("${out}" "Summary\n  players in play: ")
expect_text("${out}" " accounted for below, 0 unexplained)")
expect_exit(1 ${TOOL} diff game/save5.gam game/save6.gam --json)
expect_text("${out}" "\"players\"")
expect_exit(0 ${TOOL} diff game/save6.gam game/save6.gam)
expect_exit(0 ${TOOL} map game/save5.gam game/save6.gam -o game/map.svg)
file(READ ${WORK}/game/map.svg svg)
expect_text("${svg}" "<svg xmlns=\"http://www.w3.org/2000/svg\"")
expect_exit(0 ${TOOL} show game/save6.gam)
expect_text("${out}" "Saved game \"Sample galaxy 5\"")

# sample never replaces a saved game unless asked to.
expect_exit(1 ${TOOL} sample -o game)
expect_text("${err}" "exists already; use --force")
expect_exit(0 ${TOOL} sample -o game --force)

# Usage errors are told apart from problems with files.
expect_exit(1 ${TOOL} show missing.gam)
expect_text("${err}" "missing.gam: cannot open")
expect_exit(2 ${TOOL} frobnicate)
expect_text("${err}" "korvane-tools: unknown subcommand 'frobnicate'")
