#pragma once
// One channel the level-clear event goes out through (EventSender fans out to each).

namespace forcerun {

class ISendableEvent {
public:
    virtual ~ISendableEvent() = default;

    virtual bool IsReady() const = 0;
    virtual void SendLevelClear(int level, int score) = 0;
};

}  // namespace forcerun
