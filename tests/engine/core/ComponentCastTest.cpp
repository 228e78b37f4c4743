// The remembered casts: the table of steps keeps every class it was told of as it grows, and a
// cast through it lands where dynamic_cast would, an interface behind another base included.

#include "TestComponents.h"

#include "engine/core/ComponentCast.h"

#include <gtest/gtest.h>

#include <array>
#include <typeinfo>
#include <utility>

namespace engine::test {
namespace {

template <int N>
struct Tag {};

template <int... N>
std::array<const std::type_info*, sizeof...(N)> Tags(std::integer_sequence<int, N...>) {
    return {&typeid(Tag<N>)...};
}

TEST(ComponentCastTest, TheTableOfStepsKeepsEveryClassAsItGrows) {
    const auto types = Tags(std::make_integer_sequence<int, 100>{});
    detail::CastSteps steps;
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(steps.Find(types[i]), nullptr) << i;
        steps.Add(types[i], i % 3 == 0 ? detail::CastSteps::kNotA : static_cast<std::ptrdiff_t>(i * 8));
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::ptrdiff_t* step = steps.Find(types[i]);
        ASSERT_NE(step, nullptr) << i;
        EXPECT_EQ(*step, i % 3 == 0 ? detail::CastSteps::kNotA : static_cast<std::ptrdiff_t>(i * 8)) << i;
    }
    EXPECT_EQ(steps.Find(&typeid(int)), nullptr);
}

TEST(ComponentCastTest, CastsLandWhereDynamicCastWouldAskedOnceOrAgain) {
    Pinger pinger;
    Probe probe;
    for (int round = 0; round < 2; ++round) {  // the second round is answered from the table
        EXPECT_EQ(ComponentCast<IPing>(&pinger), dynamic_cast<IPing*>(&pinger)) << "behind Component";
        EXPECT_EQ(ComponentCast<Pinger>(&pinger), &pinger);
        EXPECT_EQ(ComponentCast<IPing>(&probe), nullptr);
        EXPECT_EQ(ComponentCast<Pinger>(static_cast<Component*>(&probe)), nullptr);
        EXPECT_EQ(ComponentCast<Component>(&probe), &probe);
        EXPECT_EQ(ComponentCast<IPing>(static_cast<Component*>(nullptr)), nullptr);
    }
}

}  // namespace
}  // namespace engine::test
