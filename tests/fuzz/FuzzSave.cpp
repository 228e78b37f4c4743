// The save file: any bytes load as a record (fresh when nothing fits), and whatever loads is a
// record the game can write compactly and read back unchanged.

#include "FuzzSupport.h"

#include "data/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace forcerun;
    fuzz::LogCheck log;
    const SaveData read = SaveData::FromJson(fuzz::AsText(data, size));
    const std::string text = read.ToJson();
    fuzz::Check(text.find_first_of(" \n\t\r") == std::string::npos, "the written record is not compact", text);
    fuzz::Check(SaveData::FromJson(text) == read, "the written record reads back differently", text);
    // Loading a save is silent by design: a bad file is a fresh start, not an error.
    fuzz::Check(log.Errors() == 0, "reading a save logged an error");
    return 0;
}
