#include "stage/StageCommands.h"

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace forcerun::stagetool {

namespace {

constexpr std::string_view kUsage =
    "usage: forcerun-stage lint [--table FILE] [--json]\n"
    "       forcerun-stage map STAGE --out FILE.png [--table FILE]\n"
    "       forcerun-stage solve [STAGE] [--table FILE] [--json]\n";

}  // namespace

int RunStageTool(int argc, char** argv) {
    if (argc < 2) {
        fmt::print(stderr, "forcerun-stage: no command given\n{}", kUsage);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        fmt::print(stdout, "{}", kUsage);
        return 0;
    }
    fmt::print(stderr, "forcerun-stage: unknown command '{}'\n{}", command, kUsage);
    return 2;
}

}  // namespace forcerun::stagetool
