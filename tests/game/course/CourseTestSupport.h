#pragma once
// The shipped course data in a headless application: a copy of the game's assets whose scene list
// holds one empty scene, so nothing but what a test lays is in the world.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/course/CourseCreator.h"

#include "ShippedAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace forcerun::test {

/// Every coordinate within `epsilon`, with both vectors in the message when not.
::testing::AssertionResult Near(const engine::Vec3& actual, const engine::Vec3& expected,
                                float epsilon = 1e-3f);


class CourseWorld : public ::testing::Test {
protected:
    /// `host` draws the frames when given (pixel tests); headless otherwise.
    explicit CourseWorld(engine::IFrameHost* host = nullptr);
    ~CourseWorld() override;

    engine::Application& App() { return *m_App; }
    /// A creator on a fresh root object, with the shipped CourseParam and PlayerParam, after Init.
    CourseCreator& NewCreator();
    /// Lays `pieces` with a new creator and returns its records.
    const CourseCreator::CourseDataList& Lay(const std::vector<CourseCreateData>& pieces);

private:
    std::unique_ptr<engine::Application> m_App;
};

}  // namespace forcerun::test
