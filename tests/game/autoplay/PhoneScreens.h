#pragma once
// The three screens the whole-stage tests play on: an upright phone, a notched tall one and a
// landscape window. A test is a FlowWorld run once a screen, which puts the safe area back after.

#include "../flow/FlowTestSupport.h"

#include "engine/core/Screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace forcerun::test {

struct Phone {
    const char* name;
    const char* id;
    int width;
    int height;
    std::optional<engine::ScreenRect> safeArea;
};

class PhoneWorld : public FlowWorld, public ::testing::WithParamInterface<Phone> {
protected:
    /// Starts the game on this screen.
    void StartOnPhone() {
        Start();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        engine::Screen::SetSafeAreaOverride(GetParam().safeArea);
    }
    void TearDown() override {
        engine::Screen::SetSafeAreaOverride(std::nullopt);
        FlowWorld::TearDown();
    }
};

inline auto ThreePhones() {
    return ::testing::Values(Phone{"upright 720x1280", "Upright", 720, 1280, std::nullopt},
                             Phone{"notched 1080x2400", "Notched", 1080, 2400, engine::ScreenRect{0, 90, 1080, 2190}},
                             Phone{"landscape 1280x720", "Landscape", 1280, 720, std::nullopt});
}

inline std::string PhoneName(const ::testing::TestParamInfo<Phone>& phone) {
    return phone.param.id;
}

}  // namespace forcerun::test
