/*
 * Covers how templates are read from JSON and how object trees are copied from them or from live
 * objects. Loading yields a prototype on which no hook runs; Instantiate then builds a whole copy,
 * points references inside the tree at the copy's own parts, and runs the creation hooks before
 * the enable hooks. The Journal records those hooks in order. Further tests check placement under
 * rotated and scaled parents, references between the roots of a scene, and the errors that broken
 * files give.
 */
#include "TestComponents.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TemplateTest : public ::testing::Test {
protected:
    TestApp app;
};

TEST_F(TemplateTest, InstancesGetTheirOwnRemappedReferencesAndShareAssets) {
    auto pair = Resources::LoadTemplate("Pair");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair, Resources::LoadTemplate("Pair")) << "a template file is parsed once";
    // Has to come before the first Instantiate, which adds entries of its own.
    EXPECT_THAT(Journal(), ::testing::IsEmpty()) << "no hook runs on the prototype";

    SceneObject* first = Instantiate(*pair);
    SceneObject* second = Instantiate(*pair);
    ASSERT_TRUE(first && second);
    for (SceneObject* copy : {first, second}) {
        auto* linker = copy->GetComponent<Linker>();
        ASSERT_NE(linker, nullptr);
        // Each copy is searched from its own root, so a reference still aimed at the prototype or
        // at the other copy would fail here.
        EXPECT_EQ(linker->m_Target.Get(), copy->FindByPath("Arm/Hand"));
        EXPECT_EQ(linker->m_Probe.Get(), copy->FindByPath("Arm")->GetComponent<Probe>());
        EXPECT_TRUE(linker->m_SawTargetInCreate) << "creation hooks run once the whole copy exists";
    }
    // Assets are not part of the copied tree, so both copies hold the same parameter object.
    EXPECT_EQ(first->GetComponent<Linker>()->m_Param, second->GetComponent<Linker>()->m_Param);
    EXPECT_FLOAT_EQ(first->GetComponent<Linker>()->m_Param->m_Speed, 12.5f);
    EXPECT_EQ(first->GetComponent<Linker>()->m_Param->m_Lives, 2) << "class default where the file is silent";
    // Every creation hook of a copy before any enable hook; the inactive hand is created only.
    EXPECT_THAT(Journal(), ElementsAre("arm:OnCreate", "hand:OnCreate", "arm:OnEnable", "arm:OnCreate",
                                       "hand:OnCreate", "arm:OnEnable"));
}

TEST_F(TemplateTest, PlacementUnderAParentAndInTheWorld) {
    auto pair = Resources::LoadTemplate("Pair");
    ASSERT_TRUE(pair);
    SceneObject* parent = SceneObject::Create("Parent");
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});

    // Given only a parent, the root keeps the local position from the template, and its world
    // position follows from the parent.
    SceneObject* local = Instantiate(*pair, parent);
    EXPECT_EQ(local->Parent(), parent);
    EXPECT_TRUE(math::ApproxEqual(local->GetTransform().LocalPosition(), {0, 0, 2}));
    EXPECT_TRUE(math::ApproxEqual(local->GetTransform().Position(), {2, 0, 0}))
        << "local (0,0,2) under a yaw of 90";

    SceneObject* placed = Instantiate(*pair, Vec3{10, 0, 0}, math::Identity(), parent);
    EXPECT_TRUE(math::ApproxEqual(placed->GetTransform().Position(), {10, 0, 0}));
    // The Arm lies one unit along world x from the root. If the parent's yaw still applied, that
    // offset would point along -z and give (10, 0, -1).
    EXPECT_TRUE(math::ApproxEqual(placed->FindByPath("Arm")->GetTransform().Position(), {11, 0, 0}));
}

TEST_F(TemplateTest, CopyOfALiveObjectKeepsOutsideReferencesAndCopiesState) {
    SceneObject* outside = SceneObject::Create("Outside");
    SceneObject* original = SceneObject::Create("Original");
    SceneObject* inner = SceneObject::Create("Inner", original);
    // One reference leads out of the tree and one stays within it, so a single copy shows both
    // rules.
    auto* linker = original->AddComponent<Linker>();
    linker->m_Target = outside;
    linker->m_Probe = inner->AddComponent<Probe>();
    inner->GetComponent<Probe>()->m_Tag = "inner";
    inner->GetComponent<Probe>()->SetEnabled(false);
    original->GetTransform().SetPosition({3, 4, 5});

    // There is no parent here, and true asks for the world placement to be kept.
    SceneObject* copy = Instantiate(*original, nullptr, true);
    auto* copied = copy->GetComponent<Linker>();
    EXPECT_EQ(copied->m_Target.Get(), outside) << "references outside the copied tree stay";
    EXPECT_EQ(copied->m_Probe.Get(), copy->FindChild("Inner")->GetComponent<Probe>());
    EXPECT_NE(copied->m_Probe.Get(), linker->m_Probe.Get());
    EXPECT_EQ(copied->m_Probe->m_Tag, "inner");
    EXPECT_FALSE(copied->m_Probe->IsEnabled());
    EXPECT_TRUE(math::ApproxEqual(copy->GetTransform().Position(), {3, 4, 5}));
}

TEST_F(TemplateTest, ACopyInWorldSpaceUnderAScaledParentKeepsItsWorldPose) {
    SceneObject* holder = SceneObject::Create("Holder");
    holder->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* original = SceneObject::Create("Original", holder);
    // The holder doubles each axis: 2 * 1, 2 * 1.5 and 2 * 2.
    original->GetTransform().SetLocalScale({1, 1.5f, 2});  // world (2, 3, 4)
    original->GetTransform().SetPositionAndRotation({1, 2, 3}, math::FromEulerDegrees({0, 30, 0}));
    SceneObject* parent = SceneObject::Create("Parent");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({4, 0.5f, 2});

    SceneObject* copy = Instantiate(*original, parent, true);
    const Transform& placed = copy->GetTransform();
    EXPECT_EQ(placed.Parent(), &parent->GetTransform());
    EXPECT_TRUE(math::ApproxEqual(placed.Position(), {1, 2, 3}));
    EXPECT_TRUE(math::ApproxEqual(placed.Rotation(), original->GetTransform().Rotation()));
    EXPECT_TRUE(math::ApproxEqual(placed.LossyScale(), {2, 3, 4})) << "the world scale stays";
    // Divided axis by axis: 2 / 4 = 0.5, 3 / 0.5 = 6 and 4 / 2 = 2.
    EXPECT_TRUE(math::ApproxEqual(placed.LocalScale(), {0.5f, 6, 2})) << "world scale / parent's";
}

TEST_F(TemplateTest, NestedTemplatesAndScenesResolveReferencesAcrossRoots) {
    app.GetWorld().LoadSceneNow(0);
    Scene& scene = app.GetWorld().ActiveScene();
    EXPECT_EQ(scene.Name(), "First");
    auto* wiring = scene.Find("Wiring")->GetComponent<Linker>();
    EXPECT_EQ(wiring->m_Target.Get(), scene.Find("Controller"));
    SceneObject* keeper = app.GetWorld().PersistentScene().FindRoot("Keeper");
    ASSERT_NE(keeper, nullptr) << "moved by its own OnCreate";
    // The reference still reaches the Probe even though its object has moved to the persistent
    // scene.
    EXPECT_EQ(wiring->m_Probe.Get(), keeper->GetComponent<Probe>());

    SceneObject* spawned = scene.Find("Spawned");
    ASSERT_NE(spawned, nullptr) << "a template instance takes the entry's name";
    EXPECT_TRUE(math::ApproxEqual(spawned->GetTransform().LocalPosition(), {5, 0, 0}));
    // The nested instance resolves its references inside itself, although the scene around it
    // holds other objects and links.
    EXPECT_EQ(spawned->GetComponent<Linker>()->m_Target.Get(), spawned->FindByPath("Arm/Hand"));
}

// One broken file and the pieces of text that must all appear in its error message.
struct BrokenCase {
    const char* file;
    std::vector<const char*> mentions;
};

TEST_F(TemplateTest, AComponentMayStartDisabledAndItsCopiesDoToo) {
    const auto json = nlohmann::json::parse(R"({"name": "Root", "components": [
        {"type": "Probe", "m_Tag": "off", "enabled": false}, {"type": "Probe", "m_Tag": "on"}]})");
    std::string error;
    // The name passed here opens no file; it serves as the source in error messages, as the
    // "Bad.json" check below shows.
    auto tmpl = Template::FromJson(json, "Switch.json", &error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject* made = Instantiate(*tmpl);
    // Copies the live object, not the template, so this also shows that the disabled state carries
    // over from a running component.
    SceneObject* copy = Instantiate(*made);
    for (SceneObject* object : {made, copy}) {
        const auto probes = object->GetComponents<Probe>();
        // Guards the two index accesses below.
        ASSERT_EQ(probes.size(), 2u);
        EXPECT_FALSE(probes[0]->IsEnabled());
        EXPECT_TRUE(probes[1]->IsEnabled()) << "enabled unless the file says otherwise";
    }
    EXPECT_THAT(Journal(), ElementsAre("off:OnCreate", "on:OnCreate", "on:OnEnable", "off:OnCreate",
                                       "on:OnCreate", "on:OnEnable"))
        << "a disabled component is created but never enabled";

    // The check is strict: 0 is not taken for false.
    const auto bad =
        nlohmann::json::parse(R"({"name": "Root", "components": [{"type": "Probe", "enabled": 0}]})");
    EXPECT_FALSE(Template::FromJson(bad, "Bad.json", &error));
    EXPECT_THAT(error, HasSubstr("Bad.json"));
    EXPECT_THAT(error, HasSubstr("enabled"));
    EXPECT_THAT(error, HasSubstr("expected true or false"));
}

TEST_F(TemplateTest, BrokenFilesGiveAClearErrorAndNoObject) {
    // The messages lead to the exact spot: object paths start at the root's name, list elements
    // carry an index counted from 0, and a syntax error gives the line in the file. Enum names
    // must match exactly, and the error lists the accepted ones.
    const BrokenCase cases[] = {
        {"UnknownType", {"UnknownType.json", "object 'Root/Child'", "unknown component type 'NoSuchThing'"}},
        {"UnknownField", {"UnknownField.json", "object 'Root'", "field 'Probe.m_Tga'", "unknown field"}},
        {"WrongType", {"WrongType.json", "field 'AllKinds.m_Count'", "expected an integer, got a string"}},
        {"BrokenReference", {"field 'Linker.m_Target'", "reference 'Root/Nowhere' names no object"}},
        {"MissingComponent", {"field 'Linker.m_Probe'", "'Root/Empty' has no component"}},
        {"MissingAsset", {"field 'Linker.m_Param'", "params/Absent", "not found"}},
        {"BadEnum", {"field 'AllKinds.m_Kind'", "'Normal' is not one of Nomal, Fire, Dark, Fairy"}},
        {"OutOfRange", {"field 'AllKinds.m_Small'", "300 is out of range [0, 255]"}},
        {"NestedField", {"field 'AllKinds.m_Records[1].m_Id'", "expected an integer"}},
        {"SelfInclude", {"includes itself"}},
        {"Syntax", {"Syntax.json:2:", "invalid JSON"}},
        {"DoesNotExist", {"broken/DoesNotExist", "not found"}},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so errors logged for one file cannot satisfy the checks of
        // the next.
        LogCapture log;
        auto loaded = Assets::Load<Template>(std::string("broken/") + c.file);
        EXPECT_FALSE(loaded) << c.file;
        const auto errors = log.Texts(LogLevel::Error);
        // back() on an empty list is undefined, so a case that logged nothing stops the test here.
        ASSERT_FALSE(errors.empty()) << c.file;
        // Just the last error is examined, which leaves room for others logged before it.
        for (const char* mention : c.mentions)
            EXPECT_THAT(errors.back(), HasSubstr(mention)) << c.file;
    }
}

}  // namespace
}  // namespace engine::test
