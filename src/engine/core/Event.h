#pragma once
// A multicast handler list. Raising walks a snapshot of the handlers, so a handler may add or
// remove handlers (or destroy the event) while it runs. Meant for the main thread: adding,
// removing and raising are not synchronised.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// Names a handler added as a function, for removing it later. Tokens are unique across all
/// events, so a token never removes a handler of another event. The default token names nothing.
struct EventToken {
    std::uint64_t id = 0;

    bool IsValid() const { return id != 0; }
    friend bool operator==(const EventToken&, const EventToken&) = default;
};

namespace detail {
inline std::atomic<std::uint64_t> g_NextEventToken{1};
}  // namespace detail

/// Handlers run in the order they were added. Every handler present when a raise begins is called
/// once, even if it is removed meanwhile; handlers added during a raise wait for the next one.
/// Adding the same object and method twice adds it twice; removing takes the last-added match.
template <typename... Args>
class Event {
public:
    Event() = default;
    /// Copies share the handler list until either side changes it.
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    /// Adds `object->method`. `object` may be of a class derived from the method's class.
    /// A null object or method is ignored.
    template <typename T, typename U>
    requires std::is_convertible_v<U*, T*>
    void Add(U* object, void (T::*method)(Args...)) { AddMember<T>(static_cast<T*>(object), method); }
    template <typename T, typename U>
    requires std::is_convertible_v<const U*, const T*>
    void Add(const U* object, void (T::*method)(Args...) const) {
        AddMember<const T>(static_cast<const T*>(object), method);
    }

    /// Removes the last-added handler with this object and method; false when there is none.
    template <typename T, typename U>
    requires std::is_convertible_v<U*, T*>
    bool Remove(U* object, void (T::*method)(Args...)) {
        return RemoveMember<T>(static_cast<T*>(object), method);
    }
    template <typename T, typename U>
    requires std::is_convertible_v<const U*, const T*>
    bool Remove(const U* object, void (T::*method)(Args...) const) {
        return RemoveMember<const T>(static_cast<const T*>(object), method);
    }

    /// Adds a function; the token removes it again. An empty function is ignored and gets an
    /// invalid token.
    EventToken Add(std::function<void(Args...)> function) {
        if (!function) {
            return {};
        }
        Handler handler;
        handler.call = &CallFunction;
        handler.token = EventToken{detail::g_NextEventToken.fetch_add(1, std::memory_order_relaxed)};
        handler.function = std::move(function);
        const EventToken token = handler.token;
        Writable().push_back(std::move(handler));
        return token;
    }

    /// Removes the handler added with `token`; false when this event holds no such handler.
    bool Remove(EventToken token) {
        if (!token.IsValid() || !m_Handlers) {
            return false;
        }
        for (std::size_t i = m_Handlers->size(); i-- > 0;) {
            if ((*m_Handlers)[i].token == token) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }

    /// Calls every handler with `args`. Touches nothing of this event once the snapshot is taken,
    /// so a handler may destroy the event itself.
    void Invoke(Args... args) const {
        const std::shared_ptr<const std::vector<Handler>> snapshot = m_Handlers;
        if (!snapshot) {
            return;
        }
        for (const Handler& handler : *snapshot) {
            handler.call(handler, args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    std::size_t HandlerCount() const { return m_Handlers ? m_Handlers->size() : 0; }
    bool Empty() const { return HandlerCount() == 0; }
    /// Removes every handler; a raise in progress still finishes its snapshot.
    void Clear() { m_Handlers.reset(); }

private:
    struct Handler;
    // Arguments reach the handlers as lvalues of the raise's own copies, so each handler gets
    // what it would get from a direct call and nothing is moved out from under the next one.
    using Call = void (*)(const Handler&, std::add_lvalue_reference_t<Args>...);

    // Large enough for any member function pointer under the Itanium ABI (pointer + adjustment).
    static constexpr std::size_t kMethodSize = 2 * sizeof(void*);

    struct Handler {
        Call call = nullptr;
        const void* object = nullptr;
        alignas(void*) unsigned char method[kMethodSize] = {};
        EventToken token;
        std::function<void(Args...)> function;
    };

    template <typename T, typename Method>
    static void CallMember(const Handler& handler, std::add_lvalue_reference_t<Args>... args) {
        Method method;
        std::memcpy(&method, handler.method, sizeof(Method));
        T* object = static_cast<T*>(const_cast<void*>(handler.object));
        (object->*method)(args...);
    }

    static void CallFunction(const Handler& handler, std::add_lvalue_reference_t<Args>... args) {
        handler.function(args...);
    }

    template <typename T, typename Method>
    void AddMember(T* object, Method method) {
        static_assert(sizeof(Method) <= kMethodSize, "member function pointer larger than expected");
        if (object == nullptr || method == nullptr) {
            return;
        }
        Handler handler;
        handler.call = &CallMember<T, Method>;
        handler.object = object;
        std::memcpy(handler.method, &method, sizeof(Method));
        Writable().push_back(std::move(handler));
    }

    template <typename T, typename Method>
    bool RemoveMember(T* object, Method method) {
        if (!m_Handlers || object == nullptr) {
            return false;
        }
        // The call thunk is unique to (T, Method), so a matching thunk means the stored bytes
        // hold a Method and can be compared as one.
        const Call call = &CallMember<T, Method>;
        for (std::size_t i = m_Handlers->size(); i-- > 0;) {
            const Handler& handler = (*m_Handlers)[i];
            if (handler.call != call || handler.object != object) {
                continue;
            }
            Method stored;
            std::memcpy(&stored, handler.method, sizeof(Method));
            if (stored == method) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }

    void EraseAt(std::size_t index) {
        std::vector<Handler>& handlers = Writable();
        handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(index));
        if (handlers.empty()) {
            m_Handlers.reset();
        }
    }

    // Copy-on-write: the list is changed in place only when no raise (and no copy of this event)
    // shares it; otherwise the change goes to a fresh copy and the snapshot stays intact.
    std::vector<Handler>& Writable() {
        if (!m_Handlers) {
            m_Handlers = std::make_shared<std::vector<Handler>>();
        } else if (m_Handlers.use_count() > 1) {
            m_Handlers = std::make_shared<std::vector<Handler>>(*m_Handlers);
        }
        return *m_Handlers;
    }

    std::shared_ptr<std::vector<Handler>> m_Handlers;
};

}  // namespace engine
