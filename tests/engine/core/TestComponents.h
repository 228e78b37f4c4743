/*
 * Supplies components whose effects a test can observe after stepping an application. Probes write
 * their hooks to a shared list, while Linker and AllKinds expose fields of many types to a
 * FieldVisitor under string keys. Building a TestApp clears that list, so a test builds the
 * application first, steps it, then reads the entries or the fields.
 */
#pragma once
// Small components the core tests build scenes from. Every hook a Probe sees goes into one
// journal, as "<tag>:<hook>", so tests can assert on the exact order.

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/ParamAsset.h"

#include <array>
#include <string>
#include <vector>

namespace engine::test {

// One list for the whole process, so entries of several probes interleave in the order their hooks
// ran.
std::vector<std::string>& Journal();

class Probe : public Component {
public:
    std::string m_Tag;
    // Kept on the probe itself, so clearing the journal does not reset it.
    int m_Updates = 0;

    void VisitFields(FieldVisitor& v) override { v("m_Tag", m_Tag); }
    // With an empty m_Tag the object's name stands in: an untagged probe on an object named "Door"
    // notes "Door:OnStart".
    const std::string& Tag() const { return m_Tag.empty() ? GetSceneObject().Name() : m_Tag; }

protected:
    void Note(const char* hook) { Journal().push_back(Tag() + ":" + hook); }
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void OnUpdate() override {
        ++m_Updates;
        Note("OnUpdate");
    }
    void OnLateUpdate() override { Note("OnLateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class TuningParam : public ParamAsset {
public:
    float m_Speed = 3.0f;
    int m_Lives = 2;
    void VisitFields(FieldVisitor& v) override {
        v("m_Speed", m_Speed);
        v("m_Lives", m_Lives);
    }
};

/// Holds references of every kind; its OnCreate records what they point at, to show that
/// creation hooks see a whole tree.
class Linker : public Component {
public:
    Ref<SceneObject> m_Target;
    Ref<Probe> m_Probe;
    std::shared_ptr<TuningParam> m_Param;
    // Left out of VisitFields, so a visitor cannot overwrite what OnCreate found.
    bool m_SawTargetInCreate = false;

    void VisitFields(FieldVisitor& v) override {
        v("m_Target", m_Target);
        v("m_Probe", m_Probe);
        v("m_Param", m_Param);
    }

protected:
    // Looks at the reference once, at creation. A target that resolves later still leaves the flag
    // false.
    void OnCreate() override { m_SawTargetInCreate = static_cast<bool>(m_Target); }
};

/// Survives scene switches, as a long-lived service does.
class Survivor : public Component {
protected:
    void OnCreate() override { DontDestroyOnLoad(GetSceneObject()); }
};

enum class Kind : std::int32_t { Nomal = 0, Fire = 1, Dark = 2, Fairy = 3 };

// Not a Component: VisitFields is a plain member here, not an override. A field the visitor leaves
// alone keeps its default, 0 or "unnamed".
struct Record {
    int m_Id = 0;
    std::string m_Name = "unnamed";
    void VisitFields(FieldVisitor& v) {
        v("m_Id", m_Id);
        v("m_Name", m_Name);
    }
};

class AllKinds : public Component {
public:
    bool m_Flag = false;
    int m_Count = 0;
    std::uint8_t m_Small = 0;
    float m_Ratio = 0;
    std::string m_Label;
    Kind m_Kind = Kind::Nomal;
    Kind m_KindByNumber = Kind::Nomal;
    Vec2 m_Offset2{0};
    Vec3 m_Offset{0};
    Quat m_Turn = math::Identity();
    Rgba32 m_Tint;
    Rgba32 m_Tint2;
    std::vector<int> m_Numbers;
    // Holds exactly two elements whatever the input, unlike m_Numbers, which can grow.
    std::array<int, 2> m_Fixed{};
    std::vector<Record> m_Records;
    Record m_Record;
    Ref<SceneObject> m_Self;

    void VisitFields(FieldVisitor& v) override {
        v("m_Flag", m_Flag);
        v("m_Count", m_Count);
        v("m_Small", m_Small);
        v("m_Ratio", m_Ratio);
        v("m_Label", m_Label);
        v("m_Kind", m_Kind);
        v("m_KindByNumber", m_KindByNumber);
        v("m_Offset2", m_Offset2);
        v("m_Offset", m_Offset);
        v("m_Turn", m_Turn);
        v("m_Tint", m_Tint);
        v("m_Tint2", m_Tint2);
        v("m_Numbers", m_Numbers);
        v("m_Fixed", m_Fixed);
        v("m_Records", m_Records);
        v("m_Record", m_Record);
        v("m_Self", m_Self);
    }
};

class IPing {
public:
    virtual ~IPing() = default;
    virtual int Ping() const = 0;
};

// Has two polymorphic bases, so getting from a Component pointer to IPing takes a dynamic_cast;
// the two base parts lie at different addresses.
class Pinger : public Component, public IPing {
public:
    int m_Value = 0;
    void VisitFields(FieldVisitor& v) override { v("m_Value", m_Value); }
    int Ping() const override { return m_Value; }
};

/// An application over the test assets, run headless; the journal starts empty.
class TestApp {
public:
    TestApp();
    // The reference is good only while this TestApp lives, since it owns the application.
    Application& App() { return *m_App; }
    World& GetWorld() { return m_App->GetWorld(); }
    void Step(int frames = 1) { m_App->Step(frames); }

private:
    std::unique_ptr<Application> m_App;
};

}  // namespace engine::test

template <>
struct engine::EnumNames<engine::test::Kind> {
    // The size is written out, so a fifth enumerator needs a new row and the count raised to 5; a
    // row too many does not compile.
    static constexpr std::array<EnumEntry<test::Kind>, 4> Entries{{
        {test::Kind::Nomal, "Nomal"},
        {test::Kind::Fire, "Fire"},
        {test::Kind::Dark, "Dark"},
        {test::Kind::Fairy, "Fairy"},
    }};
};
