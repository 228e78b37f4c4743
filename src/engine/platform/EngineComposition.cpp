// The one place where the engine's subsystems are put together into a running application.
// Core's frame loop knows them only by their phases; the order here is the order their handlers
// join those phases.

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

bool ComposeEngine(Application& app) {
    // Input first, so that a bad replay stops the run before anything loads.
    if (!AttachInputSystem(app))
        return false;
    // The rest in frame order: physics, animators, particles and drawing, the UI, then audio at the end.
    AttachPhysics(app);
    AttachAnimationSystem(app);
    AttachRenderPhases(app);
    // UI after the renderer: pointers after input, layout after the late updates, drawing over
    // the 3D scene.
    AttachUiSystem(app);
    AttachAudioSystem(app);
    return true;
}

// Every program links the engine whole, so this runs before main.
[[maybe_unused]] const bool g_Composed = Application::SetSubsystemComposer(&ComposeEngine);

}  // namespace

}  // namespace engine
