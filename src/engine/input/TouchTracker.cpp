#include "engine/input/TouchTracker.h"

#include <algorithm>

namespace engine {

namespace {

bool IsFingerKind(ContactEvent::Kind kind) {
    using Kind = ContactEvent::Kind;
    return kind == Kind::FingerDown || kind == Kind::FingerMove || kind == Kind::FingerUp ||
           kind == Kind::FingerCancel;
}

bool IsFinished(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

TouchTracker::TouchTracker(bool mouseStandsForTouch) : m_MouseStandsForTouch(mouseStandsForTouch) {
    m_StandIn.fingerId = kMouseTouchId;
}

void TouchTracker::Push(const ContactEvent& event) {
    m_Queue.push_back(event);
}

void TouchTracker::Reset() {
    m_Queue.clear();
    m_Contacts.clear();
    m_MouseHeld = m_MouseDown = m_MouseUp = m_MouseCanceled = m_MouseSettled = false;
    m_StandInListed = false;
    m_Frame = InputFrame{};
    m_Frame.mouse.position = m_MousePosition;
}

TouchTracker::Contact* TouchTracker::FindContact(const FingerKey& key) {
    const auto it = std::find_if(m_Contacts.begin(), m_Contacts.end(),
                                 [&](const Contact& contact) { return contact.key == key; });
    return it == m_Contacts.end() ? nullptr : &*it;
}

int TouchTracker::LowestFreeId() const {
    // Touches that finish this frame still hold their number, so no two touches of a frame share one.
    for (int id = 0;; ++id) {
        const bool used = std::any_of(m_Contacts.begin(), m_Contacts.end(),
                                      [&](const Contact& contact) { return contact.id == id; });
        if (!used)
            return id;
    }
}

bool TouchTracker::ApplyFingerEvent(const ContactEvent& event) {
    using Kind = ContactEvent::Kind;
    Contact* contact = FindContact(event.finger);
    if (event.kind == Kind::FingerDown) {
        if (contact != nullptr) {
            if (contact->settled)
                return false;
            // The system never told us this finger lifted: the old touch is cancelled now and the
            // new one lands in the next frame, so no frame lists the finger twice.
            contact->phase = TouchPhase::Canceled;
            contact->settled = true;
            return false;
        }
        Contact landed;
        landed.key = event.finger;
        landed.id = LowestFreeId();
        landed.phase = TouchPhase::Began;
        landed.position = landed.framePosition = event.position;
        landed.settled = true;
        m_Contacts.push_back(landed);
        return true;
    }

    // Moves and lifts of fingers we do not know (lifted already, or down before we listened)
    // have nothing to change.
    if (contact == nullptr)
        return true;
    if (contact->settled)
        return false;
    switch (event.kind) {
        case Kind::FingerMove:
            contact->position = event.position;
            break;
        case Kind::FingerUp:
            contact->position = event.position;
            contact->phase = TouchPhase::Ended;
            contact->settled = true;
            break;
        case Kind::FingerCancel:
            contact->phase = TouchPhase::Canceled;
            contact->settled = true;
            break;
        default:
            break;
    }
    return true;
}

bool TouchTracker::ApplyMouseEvent(const ContactEvent& event) {
    using Kind = ContactEvent::Kind;
    if (m_MouseSettled)
        return false;
    switch (event.kind) {
        case Kind::MouseMove:
            m_MousePosition = event.position;
            break;
        case Kind::MouseDown:
            m_MousePosition = event.position;
            // A second press without a release in between changes nothing.
            if (!m_MouseHeld) {
                m_MouseHeld = m_MouseDown = m_MouseSettled = true;
            }
            break;
        case Kind::MouseUp:
            m_MousePosition = event.position;
            [[fallthrough]];
        case Kind::MouseCancel:
            if (m_MouseHeld) {
                m_MouseHeld = false;
                m_MouseUp = m_MouseSettled = true;
                m_MouseCanceled = event.kind == Kind::MouseCancel;
            }
            break;
        default:
            break;
    }
    return true;
}

void TouchTracker::UpdateStandIn() {
    const bool fingersListed = !m_Contacts.empty();
    if (m_StandInListed) {
        if (fingersListed) {
            // A finger takes over; the press does not stand in again until it is let go.
            m_StandIn.phase = TouchPhase::Canceled;
        } else {
            m_StandIn.position = m_MousePosition;
            if (m_MouseUp)
                m_StandIn.phase = m_MouseCanceled ? TouchPhase::Canceled : TouchPhase::Ended;
            else
                m_StandIn.phase =
                    m_StandIn.position != m_StandInFramePosition ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        m_StandIn.deltaPosition = m_StandIn.position - m_StandInFramePosition;
    } else if (m_MouseStandsForTouch && m_MouseDown && !fingersListed) {
        m_StandInListed = true;
        m_StandIn.phase = TouchPhase::Began;
        m_StandIn.position = m_MousePosition;
        m_StandIn.deltaPosition = Vec2(0.0f);
    }
}

const InputFrame& TouchTracker::NextFrame() {
    // What finished last frame is gone now; everything else starts the frame where it was.
    std::erase_if(m_Contacts, [](const Contact& contact) { return IsFinished(contact.phase); });
    for (Contact& contact : m_Contacts) {
        contact.framePosition = contact.position;
        contact.settled = false;
    }
    m_MouseDown = m_MouseUp = m_MouseCanceled = m_MouseSettled = false;
    if (m_StandInListed && IsFinished(m_StandIn.phase))
        m_StandInListed = false;
    m_StandInFramePosition = m_StandIn.position;

    // Events of a finger (or of the mouse) that has made its transition this frame wait for the
    // next one, and so does everything after them for the same finger, to keep their order.
    std::deque<ContactEvent> waiting;
    std::vector<FingerKey> blocked;
    bool mouseBlocked = false;
    while (!m_Queue.empty()) {
        const ContactEvent event = m_Queue.front();
        m_Queue.pop_front();

        if (event.kind == ContactEvent::Kind::CancelAll) {
            // One cancel per finger known or waiting, and one for the mouse, each under the rules above.
            std::vector<ContactEvent> cancels;
            auto cancel = [&](const FingerKey& key) {
                const bool listed = std::any_of(cancels.begin(), cancels.end(),
                                                [&](const ContactEvent& c) { return c.finger == key; });
                if (!listed)
                    cancels.push_back({ContactEvent::Kind::FingerCancel, key, {}});
            };
            for (const Contact& contact : m_Contacts)
                if (!IsFinished(contact.phase))
                    cancel(contact.key);
            for (const FingerKey& key : blocked)
                cancel(key);
            cancels.push_back({ContactEvent::Kind::MouseCancel, {}, {}});
            m_Queue.insert(m_Queue.begin(), cancels.begin(), cancels.end());
            continue;
        }

        if (IsFingerKind(event.kind)) {
            const bool isBlocked = std::find(blocked.begin(), blocked.end(), event.finger) != blocked.end();
            if (isBlocked || !ApplyFingerEvent(event)) {
                waiting.push_back(event);
                if (!isBlocked)
                    blocked.push_back(event.finger);
            }
        } else if (mouseBlocked || !ApplyMouseEvent(event)) {
            waiting.push_back(event);
            mouseBlocked = true;
        }
    }
    m_Queue = std::move(waiting);

    for (Contact& contact : m_Contacts)
        if (!contact.settled)
            contact.phase =
                contact.position != contact.framePosition ? TouchPhase::Moved : TouchPhase::Stationary;
    UpdateStandIn();

    m_Frame.touches.clear();
    for (const Contact& contact : m_Contacts) {
        Touch touch;
        touch.fingerId = contact.id;
        touch.phase = contact.phase;
        touch.position = contact.position;
        touch.deltaPosition =
            contact.phase == TouchPhase::Began ? Vec2(0.0f) : contact.position - contact.framePosition;
        m_Frame.touches.push_back(touch);
    }
    if (m_StandInListed)
        m_Frame.touches.push_back(m_StandIn);
    m_Frame.mouse = MouseState{m_MousePosition, m_MouseDown, m_MouseHeld, m_MouseUp};
    return m_Frame;
}

}  // namespace engine
