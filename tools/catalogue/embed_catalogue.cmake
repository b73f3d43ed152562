# Writes OUTPUT, the unit of the bundled catalogue, from TEMPLATE: the
# readable JSON text (JSON) and the bytes of species.new packed from it at
# build time (PACKED), which the tools read as Korvane reads the file.
file(READ ${JSON} KORVANE_CATALOGUE_JSON)
file(READ ${PACKED} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," KORVANE_CATALOGUE_BYTES "${hex}")
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
