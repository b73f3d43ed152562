# Writes OUTPUT, a C++ unit whose korvane::web::bundled_species() holds the
# bytes of INPUT (the packed species.new).
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}.new
  "// Generated at build time from species.new; do not edit.\n"
  "#include \"page_roll.h\"\n\n"
  "namespace korvane::web {\n\n"
  "const FileBytes& bundled_species() {\n"
  "    static constexpr unsigned char packed[] = {${bytes}};\n"
  "    static const FileBytes bytes(reinterpret_cast<const std::byte*>(packed),\n"
  "                                 reinterpret_cast<const std::byte*>(packed) + sizeof packed);\n"
  "    return bytes;\n"
  "}\n\n"
  "}  // namespace korvane::web\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
