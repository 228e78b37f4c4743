/*
 * Builds the scene that the stage tests share and turns the worked-out lists into short text. The
 * constructor puts the managers on one root object, gives them the shipped parameters and connects
 * them to the stage manager last. Tests then load the time table or swap the speed as needed. The
 * text functions read the stage manager's lists, not the laid objects, so they already work before
 * Create.
 */
#include "StageTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace forcerun::test {

StageWorld::StageWorld() {
    engine::SceneObject* root = engine::SceneObject::Create("Stage");
    m_Stage = root->AddComponent<StageManager>();
    auto* courseManager = root->AddComponent<CourseManager>();
    courseManager->SetCourseCreator(&NewCreator());
    m_Background = root->AddComponent<BackgroundManager>();
    m_Background->SetBackgroundModel(engine::Resources::LoadTemplate("Background"));
    m_ColorChanger = root->AddComponent<StageBackgroundColorChanger>();
    m_Stage->SetPlayerParam(engine::Assets::Load<PlayerParam>("params/PlayerParam"));
    m_Stage->SetStageColorParam(
        engine::Assets::Load<StageBackgroundColorParam>("params/StageBackgroundColorParam"));
    m_Stage->SetManagers(courseManager, &Gimmicks(), &Items(), m_Background, m_ColorChanger);
}

TimeTable& StageWorld::LoadShippedTimeTable() {
    auto* table = engine::SceneObject::Create("TimeTable")->AddComponent<TimeTable>();
    table->Init();
    table->LoadTable();
    // The limit of ten frames turns a load that never finishes into a failed check below instead
    // of an endless loop.
    for (int frame = 0; frame < 10 && !table->IsLoaded(); ++frame) {
        table->ManagedUpdate();
        App().Step();
    }
    EXPECT_TRUE(table->IsLoaded());
    return *table;
}

std::shared_ptr<PlayerParam> StageWorld::SpeedParam(float moveSpeed) {
    auto param = std::make_shared<PlayerParam>();
    std::string error;
    EXPECT_TRUE(param->LoadFromJson(nlohmann::json{{"m_MoveSpeed", moveSpeed}}, "test PlayerParam", &error))
        << error;
    return param;
}

namespace {
// A stream prints 50 and 2.5 without trailing zeros and rounds to six significant digits, so the
// tiny float error in 2.6 × 5 still reads 13.
std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

// The separator goes before each piece but the first, so an empty list gives an empty string.
std::string StageWorld::PieceList() const {
    std::string out;
    for (const CourseCreateData& piece : m_Stage->CourseCreateDatas())
        out += (out.empty() ? "" : " | ") + engine::EnumToString(piece.PartsType()) + " " +
               Number(piece.Length());
    return out;
}

std::string StageWorld::GateList() const {
    std::string out;
    for (const GimmickCreateData& gate : m_Stage->GimmickCreateDatas())
        out += (out.empty() ? "" : " ") + std::to_string(gate.GimmickId()) + "@" +
               Number(gate.GimmickLength()) + "#" + std::to_string(gate.CourseIndex());
    return out;
}

std::string StageWorld::ItemList() const {
    std::string out;
    for (const ObjectCreateData& item : m_Stage->ObjectCreateDatas())
        out += (out.empty() ? "" : " ") + std::to_string(item.ObjectId()) + "L" +
               std::to_string(item.LaneIndex()) + "@" + Number(item.ObjectLength()) + "#" +
               std::to_string(item.CourseIndex());
    return out;
}

}  // namespace forcerun::test
