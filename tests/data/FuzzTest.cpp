// Mutated and random input for the save loader and both table parsers, from a fixed seed: none
// may crash, and whatever they accept must behave like a well-formed file.

#include "DataWorld.h"

#include "data/DataTableImport.h"
#include "data/ExpTable.h"
#include "data/SaveData.h"
#include "data/SaveDataManager.h"
#include "data/TimeTable.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

// Pieces a mutation may splice in: values of every JSON type, the keys the files use, and
// broken bits of syntax.
const char* const kTokens[] = {
    "0",
    "-1",
    "2147483647",
    "2147483648",
    "-2147483649",
    "1e308",
    "-0.0",
    "2.5",
    "1e999",
    "true",
    "false",
    "null",
    "\"\"",
    "\"x\"",
    "[]",
    "{}",
    "[[[[",
    "]]]]",
    "{{",
    "}}",
    ",",
    ":",
    "\"",
    "\\u0000",
    "\\ud800",
    "\xff",
    "\xc3\xa9",
    "\"stage_id\"",
    "\"stage_data\"",
    "\"stageId\"",
    "\"clear_count\"",
    "\"once\"",
    "\"Elements\"",
    "\"Courses\"",
    "\"Gimmicks\"",
    "\"Objects\"",
    "\"Duration\"",
    "\"CourseIndex\"",
    "\"Level\"",
    "\"RequireExp\"",
};

// Every draw comes from the one generator m_Random, so the inputs depend on the seed and on the
// order of the calls. One extra draw changes everything made after it.
class Mutator {
public:
    explicit Mutator(unsigned seed) : m_Random(seed) {}

    // Works on its own copy and applies one to four steps in a row, each to the result of the
    // last. An earlier step can leave the text empty, which is why the cases check for that before
    // they ask Index for a position.
    std::string Mutate(std::string text) {
        const int steps = Pick(1, 4);
        for (int i = 0; i < steps; ++i) {
            switch (Pick(0, 6)) {
                case 0:  // flip a byte
                    if (!text.empty())
                        text[Index(text)] = static_cast<char>(Pick(0, 255));
                    break;
                case 1:  // drop a stretch
                    if (!text.empty()) {
                        const std::size_t at = Index(text);
                        // erase stops at the end of the text, so a count larger than what is left
                        // is fine.
                        text.erase(at, static_cast<std::size_t>(Pick(1, 16)));
                    }
                    break;
                case 2:  // splice in a token
                    // Index never gives the position past the last byte, so the token lands in
                    // front of an existing byte; an empty text takes it at 0.
                    text.insert(text.empty() ? 0 : Index(text), kTokens[Pick(0, std::size(kTokens) - 1)]);
                    break;
                case 3:  // cut short
                    // The new length is at most size - 1, so a text that is not empty always loses
                    // something.
                    text.resize(text.empty() ? 0 : Index(text));
                    break;
                case 4: {  // repeat a stretch
                    if (!text.empty()) {
                        const std::size_t at = Index(text);
                        // The piece is copied out first, because the insert shifts the bytes it
                        // came from.
                        const std::string piece = text.substr(at, static_cast<std::size_t>(Pick(1, 40)));
                        text.insert(Index(text), piece);
                    }
                    break;
                }
                case 5: {  // swap one number, string or literal for a token of another type
                    // The search starts at a random place and takes the first byte that could open
                    // a value, which may just as well be a letter inside a key. With no such byte
                    // left the step does nothing.
                    const std::size_t at =
                        text.find_first_of("0123456789tfn\"[{", text.empty() ? 0 : Index(text));
                    if (at != std::string::npos) {
                        std::size_t end = at + 1;
                        // Strings are not tracked: the value is taken to end at the next comma or
                        // closing bracket. In {"stage_id":2,"once":true} a hit on the 2 replaces
                        // just the 2, while a hit on the quote before stage_id replaces key, colon
                        // and value together.
                        while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']')
                            ++end;
                        // 0 to 19 are the values and bracket runs at the head of kTokens. An entry
                        // added among them shifts what this range covers.
                        text.replace(at, end - at, kTokens[Pick(0, 19)]);
                    }
                    break;
                }
                default:  // random bytes
                    text.insert(text.empty() ? 0 : Index(text), RandomBytes(Pick(1, 8)));
                    break;
            }
        }
        return text;
    }

    // Valid JSON with one value replaced by a value of any type, a key dropped or a key added:
    // what reaches the field readers once the text parses.
    std::string Scramble(const std::string& seedText) {
        // parse throws on malformed text, so a seed must be valid JSON.
        nlohmann::json root = nlohmann::json::parse(seedText);
        const int steps = Pick(1, 3);
        for (int i = 0; i < steps; ++i) {
            std::vector<nlohmann::json*> nodes;
            // The pointers are collected again for each step, since the step before may have
            // replaced, erased or moved the nodes they pointed to. The root is always among them,
            // so nodes is never empty.
            Collect(root, nodes);
            nlohmann::json& node = *nodes[static_cast<std::size_t>(Pick(0, nodes.size() - 1))];
            switch (Pick(0, 2)) {
                case 0:
                    // The node can be the root, and then the whole document becomes, say, a lone
                    // number.
                    node = RandomValue();
                    break;
                case 1:
                    // An empty object has no member to pick, and size() - 1 would wrap around.
                    if (node.is_object() && !node.empty())
                        node.erase(std::next(node.begin(), Pick(0, node.size() - 1)));
                    break;
                default:
                    // An object gains the key, or has its value overwritten if the key is there
                    // already. Nodes that are neither object nor array stay as they are.
                    if (node.is_object())
                        node[kKeys[Pick(0, std::size(kKeys) - 1)]] = RandomValue();
                    else if (node.is_array())
                        node.push_back(RandomValue());
                    break;
            }
        }
        return root.dump();
    }

    std::string RandomBytes(int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes += static_cast<char>(Pick(0, 255));
        return bytes;
    }

    // Both ends are inclusive, and low must not exceed high.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Random); }
    // Lets callers pass size() - 1 without a cast.
    int Pick(int low, std::size_t high) { return Pick(low, static_cast<int>(high)); }

private:
    // Keys of the save record, plus one it does not know.
    static constexpr const char* kKeys[] = {"stage_id",    "stage_clear_count", "stage_data",
                                            "once",        "isFirstClear",      "stageId",
                                            "clear_count", "high_score",        "other"};

    // Lists a node before its children. The pointers hold only until the tree is changed.
    static void Collect(nlohmann::json& node, std::vector<nlohmann::json*>& nodes) {
        nodes.push_back(&node);
        if (node.is_structured()) {
            for (auto& child : node)
                Collect(child, nodes);
        }
    }

    nlohmann::json RandomValue() {
        switch (Pick(0, 9)) {
            case 0:
                return Pick(-3, 3);
            case 1:
                // Powers of two from 2^20 to 2^62 with either sign, on both sides of the int
                // range: 2^30 fits, 2^31 is one too many.
                return static_cast<long long>(Pick(0, 1) ? 1 : -1) * (1LL << Pick(20, 62));
            case 2:
                // Eighths give whole and broken numbers alike: 16 becomes 2.0, which the save
                // loader takes as an integer, and 13 becomes 1.625, which it does not.
                return Pick(-100, 100) / 8.0;
            case 3:
                return std::string("2");
            case 4:
                return Pick(0, 1) == 1;
            case 5:
                return nullptr;
            case 6:
                return nlohmann::json::array({Pick(0, 5), "x"});
            case 7:
                return nlohmann::json::object({{"stageId", Pick(0, 3)}, {"clear_count", Pick(-1, 9)}});
            case 8:
                // A usable list entry followed by one that is no object, so a reader has to judge
                // the entries one by one.
                return nlohmann::json::array({nlohmann::json::object({{"stageId", Pick(0, 3)}}), 1});
            default:
                return nlohmann::json::object();
        }
    }

    // The text must not be empty, or the range would be 0 to -1.
    std::size_t Index(const std::string& text) {
        return static_cast<std::size_t>(Pick(0, static_cast<int>(text.size()) - 1));
    }

    std::mt19937 m_Random;
};

// A table that cannot be read becomes {}, which Scramble can still parse.
std::string ShippedTable(const char* name) {
    return engine::Files::ReadAllText(engine::Application::DefaultAssetsRoot() / "DataTable" /
                                      (std::string(name) + ".json"))
        .value_or("{}");
}

// Deep nesting, which recursive readers choke on.
std::vector<std::string> Hostile() {
    // The first two nest at the root, the next two below a key the loaders read. The last is valid
    // JSON with a long run of spaces.
    return {std::string(100000, '['),
            std::string(100000, '[') + std::string(100000, ']'),
            "{\"stage_data\":" + std::string(50000, '[') + std::string(50000, ']') + "}",
            "{\"Elements\":[" + std::string(50000, '{') + "]}",
            std::string(4096, '\0'),
            "{\"stage_id\":1" + std::string(20000, ' ') + "}"};
}

// The hostile inputs, then `count` made from the seeds: scrambled, mutated, and one in ten
// plain random bytes.
std::vector<std::string> FuzzInputs(const std::vector<std::string>& seeds, int count, unsigned randomSeed) {
    Mutator mutator(randomSeed);
    std::vector<std::string> inputs = Hostile();
    for (int i = 0; i < count; ++i) {
        // The seeds take turns, so the list must not be empty.
        const std::string& seed = seeds[static_cast<std::size_t>(i) % seeds.size()];
        // Tested first because such an i is odd and would otherwise go to Mutate. Ten inputs in a
        // row are thus five scrambled, four mutated and one random, which may have no bytes at
        // all.
        if (i % 10 == 9)
            inputs.push_back(mutator.RandomBytes(mutator.Pick(0, 64)));
        else if (i % 2 == 0)
            inputs.push_back(mutator.Scramble(seed));
        else
            inputs.push_back(mutator.Mutate(seed));
    }
    return inputs;
}

TEST(FuzzTest, TheSaveLoaderTakesAnyBytes) {
    SaveData full;
    full.WriteStageClear(1, 30);
    full.WriteStageClear(2, 7);
    full.stage_id = 2;
    full.once = true;
    // A fresh record, a filled one, and hand-written text with spaces, an unknown key and an entry
    // that lacks its counters.
    const std::vector<std::string> seeds = {
        SaveData{}.ToJson(), full.ToJson(),
        R"({ "stage_data": [ { "stageId": 1 } ], "extra": {"a": [1, 2]} })"};
    const std::vector<std::string> inputs = FuzzInputs(seeds, 6000, 1);
    int notFresh = 0;
    for (const std::string& input : inputs) {
        const SaveData read = SaveData::FromJson(input);
        // Whatever is read is a record the game can write and read back unchanged.
        const std::string text = read.ToJson();
        ASSERT_EQ(text.find_first_of(" \n\t\r"), std::string::npos) << text;
        ASSERT_EQ(SaveData::FromJson(text), read) << "from " << testing::PrintToString(input);
        // A loader that gave back a fresh record for everything would pass the checks above; this
        // count rules that out.
        notFresh += read == SaveData{} ? 0 : 1;
    }
    EXPECT_GT(notFresh, 1000) << "the mutations should leave many files readable";

    // And through the manager, from the file itself.
    DataWorld world;
    SaveDataManager& manager = *SaveDataManager::Instance();
    // Every 37th of the 6006 inputs makes 163 files. 37 shares no factor with 10, so the sample
    // still goes through scrambled, mutated and random ones.
    for (std::size_t i = 0; i < inputs.size(); i += 37) {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the load.
        std::ofstream(SaveDataManager::GetSavePath(), std::ios::binary | std::ios::trunc) << inputs[i];
        manager.LoadSaveData();
        ASSERT_TRUE(manager.IsLoaded());
        ASSERT_EQ(manager.SaveData(), SaveData::FromJson(inputs[i]));
    }
}

// Both table types go through TimeTable::ParseTable. A failed ASSERT leaves this function only, so
// the test still goes on to the other table.
template <class TTable>
void FuzzTableParser(const char* name, const std::vector<std::string>& seeds, unsigned randomSeed) {
    SCOPED_TRACE(name);
    // A refusal must begin with this text, which rfind at position 0 checks.
    const std::string file = std::string("DataTable/") + name;
    const std::vector<std::string> inputs = FuzzInputs(seeds, 2000, randomSeed);
    int accepted = 0;
    for (const std::string& input : inputs) {
        TTable table;
        std::string error;
        if (TimeTable::ParseTable(input, file, table, &error)) {
            ASSERT_TRUE(error.empty());
            ++accepted;
        } else {
            // A refusal always says which table and where.
            ASSERT_EQ(error.rfind(file, 0), 0u) << error;
        }
    }
    // Neither a parser that refuses everything nor one that accepts everything may pass.
    EXPECT_GT(accepted, 100);
    EXPECT_LT(accepted, static_cast<int>(inputs.size()));
}

TEST(FuzzTest, TheTableParsersTakeAnyBytes) {
    FuzzTableParser<TimeTable::Table>("TimeTable",
                                      {ShippedTable("TimeTable"), R"({"Elements":[{"StageId":1}]})"}, 2);
    FuzzTableParser<ExpTable::Table>("ExpTable", {ShippedTable("ExpTable"), R"({"Elements":[]})"}, 3);
}

// A few mutated tables through the loaders themselves: each either loads or logs its one error.
TEST(FuzzTest, MutatedTablesThroughTheLoaders) {
    Mutator mutator(4);
    const std::string seeds[] = {ShippedTable("TimeTable"), ShippedTable("ExpTable")};
    for (int round = 0; round < 40; ++round) {
        // Braced lists are evaluated from left to right, so TimeTable draws its mutation first in
        // every round and the run repeats.
        DataWorld world(std::map<std::string, std::string>{{"TimeTable", mutator.Mutate(seeds[0])},
                                                           {"ExpTable", mutator.Mutate(seeds[1])}});
        TimeTable& time = *TimeTable::Instance();
        ExpTable& exp = *ExpTable::Instance();
        // Capturing starts before Init and LoadTable so that their errors are counted.
        engine::LogCapture log;
        time.Init();
        exp.Init();
        time.LoadTable();
        exp.LoadTable();
        world.OnEveryFrame([&] {
            time.ManagedUpdate();
            exp.ManagedUpdate();
        });
        // The updates above run inside these frames, and the outcome is judged after them.
        world.App().Step(3);
        // If TimeTable is refused and ExpTable loads, exactly one error is expected.
        const int failed = (time.IsLoaded() ? 0 : 1) + (exp.IsLoaded() ? 0 : 1);
        ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), static_cast<std::size_t>(failed));
        if (exp.IsLoaded()) {
            ASSERT_EQ(exp.GetRequireExps().size(), exp.GetTable().Elements.size());
        }
    }
}

}  // namespace
}  // namespace forcerun::test
