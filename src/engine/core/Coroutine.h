#pragma once
// Routines that span frames, on C++20 coroutines. A component writes
//
//     engine::Coroutine Blink() {
//         for (;;) {
//             Toggle();
//             co_await engine::NextFrame{};
//         }
//     }
//
// and hands it to the application's runner: `runner.Start(Blink(), this)`. The runner resumes
// every waiting routine once a frame (after the per-frame updates, before the late updates).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

class Coroutine;
class CoroutineRunner;

/// Awaitable: suspends the routine until the runner's next `ResumeAll()`.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

/// Return type of a routine. Move-only; owns its coroutine frame (and with it every sub-routine the
/// frame is waiting on) until it is handed to a `CoroutineRunner`. Creating one runs none of its body:
/// the body starts when the runner starts it, or when another routine `co_await`s it.
///
/// Inside a routine, `co_await` accepts `NextFrame` and another `Coroutine` (a sub-routine: it starts
/// at once, and the caller goes on as soon as it ends; an exception it lets out is rethrown in the
/// caller). Sub-routines nest to any depth. Other awaitables are refused at compile time, because
/// only the runner may resume a routine.
///
/// Control passes between a caller and its sub-routine by symmetric transfer, with the runner as the
/// trampoline: the frame that hands over suspends, and the runner resumes the other one in the same
/// step. A direct transfer returned from await_suspend is only a tail call when the optimiser makes it
/// one; unoptimised builds would grow the stack with every sub-routine that ends without waiting.
class Coroutine {
public:
    class promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    /// Destroys the frame and the locals it holds, sub-routines included (innermost first).
    ~Coroutine();

    /// True while this object holds a frame (false once moved from or handed to a runner).
    explicit operator bool() const noexcept { return static_cast<bool>(m_handle); }

private:
    friend class CoroutineRunner;
    class SubroutineAwaiter;
    struct FinalAwaiter;

    explicit Coroutine(Handle handle) noexcept : m_handle(handle) {}

    Handle m_handle;
};

class Coroutine::SubroutineAwaiter {
public:
    explicit SubroutineAwaiter(Coroutine&& child) noexcept : m_child(std::move(child)) {}

    // An empty routine has nothing to run: the caller simply goes on.
    bool await_ready() const noexcept { return !m_child.m_handle || m_child.m_handle.done(); }
    void await_suspend(Handle caller) noexcept;
    void await_resume();

private:
    // Owned here so that the child frame dies with the co_await expression, or with the caller's
    // frame if the caller is destroyed while waiting on it.
    Coroutine m_child;
};

struct Coroutine::FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle finished) const noexcept;
    void await_resume() const noexcept {}
};

class Coroutine::promise_type {
public:
    Coroutine get_return_object() noexcept;
    // Lazy start: the runner (or an awaiting caller) decides when the first step runs.
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { m_exception = std::current_exception(); }

    NextFrame await_transform(NextFrame next) const noexcept { return next; }
    SubroutineAwaiter await_transform(Coroutine&& child) const noexcept {
        return SubroutineAwaiter(std::move(child));
    }
    template <typename T>
    void await_transform(T&&) const {
        static_assert(std::is_same_v<T, void>,
                      "a routine may co_await only engine::NextFrame{} or another engine::Coroutine "
                      "(as an rvalue: co_await Sub() or co_await std::move(routine))");
    }

private:
    friend class Coroutine;
    friend class CoroutineRunner;

    // The outermost promise of the chain this frame belongs to. It tracks the frame to resume next:
    // the innermost one, since a caller waits while its sub-routine runs.
    promise_type* m_root = this;
    Handle m_innermost;
    // Set when a frame suspended only to hand control to its sub-routine or back to its caller; the
    // runner then resumes `m_innermost` in the same step.
    bool m_transferPending = false;
    // The routine waiting on this one as a sub-routine; empty for the outermost routine.
    Handle m_caller;
    std::exception_ptr m_exception;
};

/// Identifies a started routine. A small value type: default-constructed = empty. Ids are unique for
/// the life of the process, so the handle of an ended routine never refers to a later one.
class CoroutineHandle {
public:
    CoroutineHandle() = default;

    bool IsEmpty() const noexcept { return m_id == 0; }
    explicit operator bool() const noexcept { return m_id != 0; }
    std::uint64_t Id() const noexcept { return m_id; }

    friend bool operator==(const CoroutineHandle&, const CoroutineHandle&) = default;
    friend auto operator<=>(const CoroutineHandle&, const CoroutineHandle&) = default;

private:
    friend class CoroutineRunner;
    explicit CoroutineHandle(std::uint64_t id) noexcept : m_id(id) {}

    std::uint64_t m_id = 0;
};

/// Runs routines frame by frame. The application owns one and calls `ResumeAll()` once a frame;
/// components start routines with themselves as the owner and stop them by handle or by owner.
/// Main thread only.
///
/// A routine is never destroyed while it is executing: stopping the routine that is running (itself,
/// or one further up the stack that started the current one) marks it, and it runs on until it next
/// suspends (waits for the next frame, enters or leaves a sub-routine) or returns, and is destroyed
/// then. Other routines are destroyed at once.
///
/// An exception that a routine lets out ends that routine and is reported through the error handler;
/// nothing escapes `Start` or `ResumeAll`.
class CoroutineRunner {
public:
    using ErrorHandler = std::function<void(std::string_view)>;

    CoroutineRunner();
    /// Destroys every live routine. Must not run from inside one of its routines.
    ~CoroutineRunner();
    CoroutineRunner(const CoroutineRunner&) = delete;
    CoroutineRunner& operator=(const CoroutineRunner&) = delete;

    /// Where failures go (a routine's exception, misuse of the runner). The default writes a line to
    /// stderr; the application routes it to the log. An empty function restores the default.
    void SetErrorHandler(ErrorHandler handler);

    /// Runs `routine` at once until its first suspension and returns its handle. A routine that ends
    /// (or throws) in that first step yields a handle that already reads as not running. An empty
    /// routine is reported and yields an empty handle. `owner` is only a key for `StopAll`.
    CoroutineHandle Start(Coroutine routine, const void* owner);

    /// Stops a routine: it is not resumed again. Returns false if it was not running (ended, stopped
    /// already, empty handle, or started by another runner).
    bool Stop(CoroutineHandle handle);

    /// Stops every routine started with `owner`.
    void StopAll(const void* owner);

    /// True while the routine has neither ended nor been stopped.
    bool IsRunning(CoroutineHandle handle) const;

    /// Number of running routines.
    std::size_t Count() const;

    /// Resumes, once and in start order, every routine that was waiting for the next frame when the
    /// call began. Routines started during the call first resume on the next call; routines stopped
    /// during the call are not resumed. Must not be called from inside a routine (reported, ignored).
    void ResumeAll();

    /// Marks the start of a frame: routines started from now on first resume in the next
    /// frame's ResumeAll, so "wait for the next frame" holds whichever hook started them.
    /// Without marks, ResumeAll resumes every routine that was waiting when it began.
    void MarkFrameStart();

    /// Stops every routine.
    void Clear();

private:
    struct Entry {
        Coroutine routine;
        const void* owner = nullptr;
        bool executing = false;
        bool stopRequested = false;
    };
    using EntryMap = std::map<std::uint64_t, Entry>;

    // Resumes the innermost suspended frame of the entry's chain and ends the entry if it finished,
    // threw or was stopped meanwhile.
    void Step(EntryMap::iterator it);
    // Takes a routine that is not executing out of the map; the caller destroys the returned node
    // once the map is consistent again, because the frame's destructors may call back into the runner.
    EntryMap::node_type Detach(EntryMap::iterator it);
    void ReportError(std::string_view message) const;

    // Keyed by id; ids only grow, so map order is start order.
    EntryMap m_entries;
    ErrorHandler m_errorHandler;
    int m_executingDepth = 0;
    std::uint64_t m_resumeLimit = UINT64_MAX;
};

}  // namespace engine
