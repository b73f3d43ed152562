# cmake -DVERSION=... -DPAGES="a.1;b.1" -P manual_version.cmake: every manual
# page names the project's version in its title line, so a new version in
# CMakeLists.txt that the pages do not follow fails the tests.
foreach(page IN LISTS PAGES)
  file(STRINGS ${page} title LIMIT_COUNT 1 REGEX "^\\.TH ")
  if(NOT title MATCHES "\"korvane ${VERSION}\"")
    message(FATAL_ERROR "${page}: the title line ${title} does not name korvane ${VERSION}")
  endif()
endforeach()
