// The command line: the input is split at NUL bytes into arguments. Every argument list is
// either taken or refused with one printable UTF-8 line that starts "forcerun: ".

#include "FuzzSupport.h"

#include "engine/platform/CommandLine.h"

#include <variant>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace forcerun;
    fuzz::LogCheck log;
    const std::string_view text = fuzz::AsText(data, size);
    std::vector<std::string_view> args;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (text.empty())
        args.clear();
    const engine::CommandLineResult result = engine::ParseCommandLine(args);
    if (const auto* refused = std::get_if<engine::CommandLineError>(&result)) {
        fuzz::Check(refused->message.rfind("forcerun: ", 0) == 0, "a refusal without the program's name",
                    refused->message);
        fuzz::Check(refused->message.find('\n') == std::string::npos, "a refusal of more than one line",
                    refused->message);
        // main prints it to a terminal as it stands.
        fuzz::Check(engine::Utf8::IsValid(refused->message), "a refusal that is not UTF-8", refused->message);
        for (const char c : refused->message)
            fuzz::Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control byte in a refusal",
                        refused->message);
    }
    return 0;
}
