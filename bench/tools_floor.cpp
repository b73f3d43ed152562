// What korvane-tools' two libraries cost before any code of the project: a
// program that links CLI11 and nlohmann-json as the tools do, statically,
// parses one option and one JSON text and prints it. The bench builds it
// with the tools' own flags and sets its stripped size beside theirs.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"The floor of korvane-tools' size"};
    std::string text = "{}";
    app.add_option("--json", text, "a JSON text to parse and print");
    CLI11_PARSE(app, argc, argv);
    std::puts(nlohmann::json::parse(text).dump().c_str());
    return 0;
}
