// What the stage assembly tells the designer tools: each entry it leaves out, moves or whose
// piece it grows comes back as a finding naming the entry, and the ones it logs are logged in
// the finding's own words.

#include "StageRecord.h"
#include "engine/core/LazyAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/stage/StageLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using PartsType = CourseParam::PartsType;
using Severity = StageLayout::Finding::Severity;

struct Expected {
    Severity severity;
    const char* array;
    int index;
    const char* what;
};

struct FindingCase {
    const char* name;
    TimeTable::Data record;
    std::vector<Expected> findings;
};

// Named by its case in test listings.
void PrintTo(const FindingCase& c, std::ostream* os) {
    *os << c.name;
}

// Speed 5. Gate 1 stands on the course and is 3 long; gate 2 brings an 8-long cliff. Item 1 is
// 2 long. Gate 3 and item 2 have no template.
class LayoutFindings : public ::testing::TestWithParam<FindingCase> {
protected:
    LayoutFindings() {
        m_Gimmicks->GimmickList().resize(4);
        m_Gimmicks->GimmickList()[1].m_Length = 3.0f;
        m_Gimmicks->GimmickList()[1].m_Template = engine::LazyAsset<engine::Template>(std::string("gate"));
        m_Gimmicks->GimmickList()[2].m_Length = 8.0f;
        m_Gimmicks->GimmickList()[2].m_CourseReplacePartsType = PartsType::Cliff;
        m_Gimmicks->GimmickList()[2].m_Template = engine::LazyAsset<engine::Template>(std::string("cliff gate"));
        m_Objects->ObjectList().resize(3);
        m_Objects->ObjectList()[1].m_Length = 2.0f;
        m_Objects->ObjectList()[1].m_Template = engine::LazyAsset<engine::Template>(std::string("item"));
        m_Layout.SetMoveSpeed(5.0f);
        m_Layout.SetLookups(
            [this](int id) {
                return id >= 0 && id < 4 ? &m_Gimmicks->GimmickList()[static_cast<std::size_t>(id)] : nullptr;
            },
            [this](int id) {
                return id >= 0 && id < 3 ? &m_Objects->ObjectList()[static_cast<std::size_t>(id)] : nullptr;
            });
    }

    std::shared_ptr<GimmickParam> m_Gimmicks = std::make_shared<GimmickParam>();
    std::shared_ptr<ObjectParam> m_Objects = std::make_shared<ObjectParam>();
    StageLayout m_Layout;
};

TEST_P(LayoutFindings, NamesEachEntryAndLogsInTheSameWords) {
    const FindingCase& c = GetParam();
    engine::LogCapture log;
    m_Layout.Build(&c.record);

    const auto& findings = m_Layout.Findings();
    ASSERT_EQ(findings.size(), c.findings.size());
    for (std::size_t i = 0; i < findings.size(); ++i) {
        EXPECT_EQ(findings[i].severity, c.findings[i].severity) << i;
        EXPECT_EQ(findings[i].stageId, 9);
        EXPECT_EQ(findings[i].array, c.findings[i].array) << i;
        EXPECT_EQ(findings[i].index, c.findings[i].index) << i;
        EXPECT_EQ(findings[i].what, c.findings[i].what) << i << ": " << findings[i].why;
    }
    // Every line the assembly logged is one of its findings, word for word.
    for (engine::LogLevel level : {engine::LogLevel::Warning, engine::LogLevel::Error})
        for (const std::string& line : log.Texts(level))
            EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                    [&](const auto& f) { return line == "stage 9: " + f.why; }))
                << line;
}

INSTANTIATE_TEST_SUITE_P(
    Speed5, LayoutFindings,
    ::testing::Values(
        FindingCase{"LaidAsWritten", StageRecord({{1, 10.0f}}, {{1, 0, 2.0f}}, {{1, 0, 4, 5.0f}}), {}},
        // 10 × 5 + 3 = 53 > 50: grown; the item at 12 × 5 + 2 = 62 grows it again.
        FindingCase{"GrownPieces",
                    StageRecord({{1, 10.0f}}, {{1, 0, 10.0f}}, {{1, 0, 4, 12.0f}}),
                    {{Severity::Warning, "Gimmicks", 0, "grown"}, {Severity::Warning, "Objects", 0, "grown"}}},
        // A curve keeps its own length, so its entry growing moves nothing.
        FindingCase{"CurveIsNotGrown", StageRecord({{2, 1.0f}}, {}, {{1, 0, 4, 3.0f}}), {}},
        // The cliff gate at 20 cuts the piece; the item after it counts from the remainder.
        FindingCase{"MovedAfterACourseReplacement",
                    StageRecord({{1, 10.0f}}, {{2, 0, 4.0f}, {1, 0, 2.0f}}, {{1, 0, 9, 1.0f}}),
                    {{Severity::Warning, "Gimmicks", 1, "moved"}, {Severity::Warning, "Objects", 0, "moved"}}},
        FindingCase{"ReplacementIntoACurve", StageRecord({{3, 2.0f}}, {{2, 0, 1.0f}}),
                    {{Severity::Warning, "Gimmicks", 0, "moved"}}},
        // Left out: an unknown piece with what stands on it, an id outside the list, no
        // template, a time of 0, and a record out of course order with the one behind it.
        FindingCase{"DroppedEntries",
                    StageRecord({{7, 2.0f}, {1, 10.0f}},
                           {{1, 0, 1.0f}, {3, 1, 1.0f}, {1, 1, -1.0f}, {1, 0, 1.0f}, {1, 1, 2.0f}},
                           {{5, 1, 4, 1.0f}, {2, 1, 4, 2.0f}}),
                    {{Severity::Error, "Courses", 0, "unknown id"},
                     {Severity::Error, "Gimmicks", 0, "dropped"},
                     {Severity::Error, "Gimmicks", 1, "dropped"},
                     {Severity::Error, "Gimmicks", 2, "dropped"},
                     {Severity::Error, "Objects", 0, "unknown id"},
                     {Severity::Error, "Objects", 1, "dropped"},
                     {Severity::Error, "Gimmicks", 3, "dropped"},
                     {Severity::Error, "Gimmicks", 4, "dropped"}}},
        FindingCase{"NoCourses", StageRecord({}), {{Severity::Error, "", -1, "no courses"}}}),
    [](const ::testing::TestParamInfo<FindingCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace forcerun::test
