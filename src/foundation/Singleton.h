#pragma once
// One process-wide instance of a plain class, made on first use and kept until the process ends.

#include <memory>

namespace forcerun {

template <class T>
class Singleton {
public:
    static T& Instance() {
        auto& slot = Slot();
        if (!slot)
            slot = std::make_unique<T>();
        return *slot;
    }

    /// Tests start every case from a fresh instance; the game never calls this.
    static void ResetInstanceForTesting() { Slot() = std::make_unique<T>(); }

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

}  // namespace forcerun
