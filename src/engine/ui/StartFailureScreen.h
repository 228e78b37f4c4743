#pragma once
// What a start that cannot work shows in place of the game: a title, the failure's one line (the
// log's own, naming the file and what it broke) and a button that closes it, drawn with the UI
// toolkit in the game's font and the current language, over whatever else was made.
//
// Built only when it can be read: the default font opens, the language has its texts and the UI
// shader is there. Otherwise Open says what is missing and the caller shows the line as plain text
// (the system's message box, the page's own element), so a window is never left empty.
//
// Language keys: "start_failure.title", "start_failure.close".

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>

namespace engine {

class StartFailureScreen {
public:
    static constexpr const char* kTitleKey = "start_failure.title";
    static constexpr const char* kCloseKey = "start_failure.close";
    /// Drawn over every other canvas, and catching every pointer.
    static constexpr int kSortOrder = 32000;

    /// Builds the screen for `why` in the running world; nullptr, with what is missing in
    /// `*reason`, when it could not be read (nothing is built then).
    static std::unique_ptr<StartFailureScreen> Open(const std::string& why, std::string* reason);
    ~StartFailureScreen();
    StartFailureScreen(const StartFailureScreen&) = delete;
    StartFailureScreen& operator=(const StartFailureScreen&) = delete;

    /// The player tapped the close button.
    bool IsClosed() const { return *m_Closed; }
    /// The screen's root object (empty once the world is gone).
    SceneObject* Root() const { return m_Root.Get(); }

private:
    StartFailureScreen() = default;

    Ref<SceneObject> m_Root;
    // Shared with the button's handler, which may outlive neither but is not tied to this object.
    std::shared_ptr<bool> m_Closed = std::make_shared<bool>(false);
};

}  // namespace engine
