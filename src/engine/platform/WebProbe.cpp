#ifdef __EMSCRIPTEN__

#include "engine/platform/WebProbe.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

namespace engine::WebProbe {

namespace {

SceneObject* FindActive(SceneObject& object, std::string_view name) {
    // An inactive object hides its whole subtree, so the search turns back without looking at the
    // children.
    if (!object.ActiveInHierarchy())
        return nullptr;
    if (object.Name() == name)
        return &object;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (SceneObject* found = FindActive(object.Child(i), name))
            return found;
    return nullptr;
}

SceneObject* FindActive(Scene& scene, std::string_view name) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        if (SceneObject* found = FindActive(scene.Root(i), name))
            return found;
    return nullptr;
}

// A touch on a button may land on its label: the walk then climbs from the label to the button and
// gives true. No hit at all gives false.
bool IsAtOrBelow(const Graphic* hit, const SceneObject& target) {
    for (const SceneObject* o = hit != nullptr ? &hit->GetSceneObject() : nullptr; o != nullptr; o = o->Parent())
        if (o == &target)
            return true;
    return false;
}

}  // namespace

std::string Describe(std::string_view objectName) {
    nlohmann::json answer;
    const ScreenRect safe = Screen::SafeArea();
    answer["screen"] = {Screen::Width(), Screen::Height()};
    answer["safeArea"] = {safe.x, safe.y, safe.width, safe.height};
    const RenderScale& scale = RenderSystem::Instance().Scale();
    answer["renderScale"] = {{"scale", scale.Scale()}, {"adaptive", scale.IsAdaptive()},
                             {"pixelsPerPoint", Screen::PixelsPerPoint()}};
    answer["found"] = false;
    World* world = World::Current();
    SceneObject* object = nullptr;
    if (world != nullptr) {
        object = FindActive(world->ActiveScene(), objectName);
        if (object == nullptr)
            object = FindActive(world->PersistentScene(), objectName);
    }
    if (object == nullptr)
        return answer.dump();
    answer["found"] = true;
    const Vec3 position = object->GetTransform().Position();
    answer["world"] = {position.x, position.y, position.z};
    answer["rect"] = nullptr;
    answer["reachable"] = false;
    if (const auto* rect = object->GetComponent<RectTransform>()) {
        const auto corners = rect->GetWorldCorners();
        answer["rect"] = {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
        const Vec2 middle((corners[0] + corners[2]) * 0.5f);
        answer["reachable"] = IsAtOrBelow(UiSystem::Instance().Events().Raycast(middle), *object);
    }
    return answer.dump();
}

}  // namespace engine::WebProbe

// The page's entry point; the answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* forcerun_web_probe(const char* objectName) {
    static std::string answer;
    answer = engine::WebProbe::Describe(objectName != nullptr ? objectName : "");
    return answer.c_str();
}

namespace {

// The page calls Module.forcerunProbe(name) rather than juggling pointers itself.
void InstallProbe() {
    EM_ASM({
        Module["forcerunProbe"] = function(name) {
            // Counted in UTF-8 bytes plus the terminating zero, so a name of the single letter é
            // needs 3.
            var size = lengthBytesUTF8(name) + 1;
            var stack = stackSave();
            // The stack is put back even if parsing throws; otherwise each failed call would use
            // up some of it.
            try {
                var text = stackAlloc(size);
                stringToUTF8(name, text, size);
                return JSON.parse(UTF8ToString(_forcerun_web_probe(text)));
            } finally {
                stackRestore(stack);
            }
        };
    });
}

}  // namespace

ENGINE_STARTUP_HOOK(InstallProbe)

#endif
