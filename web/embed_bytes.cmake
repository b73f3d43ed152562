# Writes OUTPUT, a C++ unit whose korvane::web::bundled_species() holds the
# bytes of INPUT (the packed species.new), and bundled_species_sha256() their
# SHA-256, which a roll code made on them holds.
file(READ ${INPUT} hex HEX)
file(SHA256 ${INPUT} digest)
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
  "std::string_view bundled_species_sha256() { return \"${digest}\"; }\n\n"
  "}  // namespace korvane::web\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
