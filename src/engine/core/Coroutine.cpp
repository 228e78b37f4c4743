#include "engine/core/Coroutine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

namespace {

// Process-wide, so that handles from different runners never collide either.
std::atomic<std::uint64_t> g_nextRoutineId{1};

void WriteToStderr(std::string_view message) {
    std::fprintf(stderr, "[coroutine] %.*s\n", static_cast<int>(message.size()), message.data());
}

std::string DescribeException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

// --- Coroutine ---------------------------------------------------------------------------------

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (m_handle) {
            m_handle.destroy();
        }
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (m_handle) {
        m_handle.destroy();
    }
}

Coroutine Coroutine::promise_type::get_return_object() noexcept {
    Handle self = Handle::from_promise(*this);
    m_innermost = self;
    return Coroutine(self);
}

void Coroutine::SubroutineAwaiter::await_suspend(Handle caller) noexcept {
    promise_type& child = m_child.m_handle.promise();
    child.m_caller = caller;
    child.m_root = caller.promise().m_root;
    // The runner starts the child as soon as the caller has suspended.
    child.m_root->m_innermost = m_child.m_handle;
    child.m_root->m_transferPending = true;
}

void Coroutine::SubroutineAwaiter::await_resume() {
    if (!m_child.m_handle) {
        return;
    }
    if (std::exception_ptr error = std::exchange(m_child.m_handle.promise().m_exception, nullptr)) {
        std::rethrow_exception(error);
    }
}

void Coroutine::FinalAwaiter::await_suspend(Handle finished) const noexcept {
    promise_type& promise = finished.promise();
    if (promise.m_caller) {
        // Back to the routine that awaited this one, in the same step; its co_await then frees us.
        promise.m_root->m_innermost = promise.m_caller;
        promise.m_root->m_transferPending = true;
    }
}

// --- CoroutineRunner ---------------------------------------------------------------------------

CoroutineRunner::CoroutineRunner() : m_errorHandler(WriteToStderr) {
}

CoroutineRunner::~CoroutineRunner() {
    Clear();
}

void CoroutineRunner::SetErrorHandler(ErrorHandler handler) {
    m_errorHandler = handler ? std::move(handler) : ErrorHandler(WriteToStderr);
}

CoroutineHandle CoroutineRunner::Start(Coroutine routine, const void* owner) {
    if (!routine) {
        ReportError("Start was given an empty routine (moved from or already started)");
        return {};
    }
    const std::uint64_t id = g_nextRoutineId.fetch_add(1, std::memory_order_relaxed);
    auto [it, inserted] = m_entries.try_emplace(id);
    it->second.routine = std::move(routine);
    it->second.owner = owner;
    Step(it);
    return CoroutineHandle(id);
}

bool CoroutineRunner::Stop(CoroutineHandle handle) {
    auto it = m_entries.find(handle.Id());
    if (it == m_entries.end() || it->second.stopRequested) {
        return false;
    }
    if (it->second.executing) {
        it->second.stopRequested = true;
        return true;
    }
    // The frame dies with `node` at the end of this scope, once the map no longer lists it.
    EntryMap::node_type node = Detach(it);
    return true;
}

void CoroutineRunner::StopAll(const void* owner) {
    std::vector<EntryMap::node_type> detached;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        auto next = std::next(it);
        Entry& entry = it->second;
        if (entry.owner == owner) {
            if (entry.executing) {
                entry.stopRequested = true;
            } else {
                detached.push_back(Detach(it));
            }
        }
        it = next;
    }
}

bool CoroutineRunner::IsRunning(CoroutineHandle handle) const {
    auto it = m_entries.find(handle.Id());
    return it != m_entries.end() && !it->second.stopRequested;
}

std::size_t CoroutineRunner::Count() const {
    return static_cast<std::size_t>(std::count_if(
        m_entries.begin(), m_entries.end(), [](const auto& pair) { return !pair.second.stopRequested; }));
}

void CoroutineRunner::ResumeAll() {
    if (m_executingDepth > 0) {
        // The running frame is not suspended; resuming it again would corrupt it.
        ReportError("ResumeAll was called from inside a routine; ignored");
        return;
    }
    if (m_entries.empty()) {
        return;
    }
    // Anything started from here on has a larger id and waits for the next call.
    const std::uint64_t lastId = std::min(m_entries.rbegin()->first, m_resumeLimit);
    std::uint64_t cursor = 0;
    for (;;) {
        // Looked up afresh each time: the previous step may have started or destroyed any routine.
        auto it = m_entries.upper_bound(cursor);
        if (it == m_entries.end() || it->first > lastId) {
            break;
        }
        cursor = it->first;
        if (!it->second.stopRequested) {
            Step(it);
        }
    }
}

void CoroutineRunner::MarkFrameStart() {
    m_resumeLimit = g_nextRoutineId.load(std::memory_order_relaxed) - 1;
}

void CoroutineRunner::Clear() {
    std::vector<EntryMap::node_type> detached;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        auto next = std::next(it);
        if (it->second.executing) {
            it->second.stopRequested = true;
        } else {
            detached.push_back(Detach(it));
        }
        it = next;
    }
}

void CoroutineRunner::Step(EntryMap::iterator it) {
    Entry& entry = it->second;
    const Coroutine::Handle root = entry.routine.m_handle;

    Coroutine::promise_type& promise = root.promise();

    entry.executing = true;
    ++m_executingDepth;
    // Trampoline: each pass runs one frame of the chain until it suspends; a pending transfer means
    // it handed over to a sub-routine or back to its caller. A stopped routine goes no further.
    // resume() cannot throw: an exception in a body lands in unhandled_exception of its frame, and
    // from there travels up the chain through each caller's co_await.
    do {
        promise.m_transferPending = false;
        promise.m_innermost.resume();
    } while (promise.m_transferPending && !entry.stopRequested);
    --m_executingDepth;
    // The map node is stable: entries that are executing are never erased.
    entry.executing = false;

    if (root.done()) {
        if (std::exception_ptr error = std::exchange(promise.m_exception, nullptr)) {
            ReportError("routine ended by an exception: " + DescribeException(error));
        }
    } else if (!entry.stopRequested) {
        return;
    }
    EntryMap::node_type node = Detach(it);  // frame destroyed on leaving
}

CoroutineRunner::EntryMap::node_type CoroutineRunner::Detach(EntryMap::iterator it) {
    return m_entries.extract(it);
}

void CoroutineRunner::ReportError(std::string_view message) const {
    m_errorHandler(message);
}

}  // namespace engine
