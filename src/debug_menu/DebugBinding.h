#pragma once
// Calls of an element's getter and setter. Both are game code the menu cannot vouch for: one
// that throws costs its own element that one call (the widget keeps what it shows), is logged
// once until it works again, and never takes the frame down.

#include "engine/core/Log.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace forcerun::debug_menu_detail {

class BindingGuard {
public:
    template <class T>
    std::optional<T> Get(const std::function<T()>& getter, const std::string& title) {
        try {
            T value = getter();
            m_GetterFailed = false;
            return value;
        } catch (const std::exception& e) {
            Report(m_GetterFailed, title, "getter", e.what());
        } catch (...) {
            Report(m_GetterFailed, title, "getter", "unknown exception");
        }
        return std::nullopt;
    }

    template <class T>
    void Set(const std::function<void(T)>& setter, T value, const std::string& title) {
        try {
            setter(value);
            m_SetterFailed = false;
        } catch (const std::exception& e) {
            Report(m_SetterFailed, title, "setter", e.what());
        } catch (...) {
            Report(m_SetterFailed, title, "setter", "unknown exception");
        }
    }

private:
    static void Report(bool& failed, const std::string& title, const char* which, const char* what) {
        if (failed)
            return;
        failed = true;
        engine::Log::Error("debug menu '{}': its {} failed ({}); the shown value is kept", title, which, what);
    }

    bool m_GetterFailed = false;
    bool m_SetterFailed = false;
};

}  // namespace forcerun::debug_menu_detail
