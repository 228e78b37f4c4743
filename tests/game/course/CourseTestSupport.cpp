/*
 * Starts a headless application on a copy of the assets with an empty scene and lays course pieces
 * in it for tests. The constructor brings the application up, NewCreator then loads both parameter
 * sets into an initialised creator, and Lay runs one creation on such a creator and returns its
 * records.
 */
#include "CourseTestSupport.h"

#include "engine/core/Assets.h"
#include "game/player/PlayerParam.h"

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace forcerun::test {

namespace fs = std::filesystem;

::testing::AssertionResult Near(const engine::Vec3& actual, const engine::Vec3& expected, float epsilon) {
    if (engine::math::ApproxEqual(actual, expected, epsilon))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x
           << ", " << expected.y << ", " << expected.z << ") within " << epsilon;
}

CourseWorld::CourseWorld(engine::IFrameHost* host) {
    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = ShippedAssetsWithEmptyScene();
    m_App = std::make_unique<engine::Application>(settings);
    if (host != nullptr)
        m_App->SetFrameHost(host);
    // An EXPECT, because gtest's ASSERT macros return from the function and so do not compile in a
    // constructor.
    EXPECT_TRUE(m_App->Start());
}

CourseWorld::~CourseWorld() = default;

CourseCreator& CourseWorld::NewCreator() {
    auto* creator = engine::SceneObject::Create("Course")->AddComponent<CourseCreator>();
    creator->SetCourseParam(engine::Assets::Load<CourseParam>("params/CourseParam"));
    creator->SetPlayerParam(engine::Assets::Load<PlayerParam>("params/PlayerParam"));
    creator->Init();
    return *creator;
}

const CourseCreator::CourseDataList& CourseWorld::Lay(const std::vector<CourseCreateData>& pieces) {
    // Nothing here removes an earlier call's creator, so a second Lay adds to the same world.
    CourseCreator& creator = NewCreator();
    creator.Create(pieces);
    return *creator.GetCourseData();
}

}  // namespace forcerun::test
