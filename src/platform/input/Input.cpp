#include "platform/input/Input.h"

#include <utility>

#include <algorithm>

namespace lf {
namespace {
constexpr int kNone = -2;  // no pointer owns the primary pointer

struct InputState {
    bool Down = false;
    bool DownThisFrame = false;
    bool UpThisFrame = false;
    int Owner = kNone;  // -1 mouse, >= 0 finger
    glm::vec2 Position{0.0f};
    std::vector<Touch> Touches;
    std::vector<glm::vec2> PrevPositions;  // parallel to Touches: position at the start of the frame
    std::vector<PointerEvent> Queue;
    glm::vec2 Scroll{0.0f}, QueuedScroll{0.0f};
    std::string Text, QueuedText;
    std::vector<TypedKey> Keys, QueuedKeys;
};
InputState& S() {
    static InputState s;
    return s;
}

Touch* FindTouch(int finger) {
    for (auto& t : S().Touches)
        if (t.FingerId == finger) return &t;
    return nullptr;
}

void Apply(const PointerEvent& e) {
    auto& s = S();
    if (e.Finger < 0) {  // mouse
        switch (e.Type) {
            case PointerEvent::Kind::Down:
                if (!s.Down) {
                    s.Down = true;
                    s.DownThisFrame = true;
                    s.Owner = -1;
                }
                if (s.Owner == -1) s.Position = e.Position;
                break;
            case PointerEvent::Kind::Move:
                if (!s.Down || s.Owner == -1) s.Position = e.Position;
                break;
            case PointerEvent::Kind::Up:
            case PointerEvent::Kind::Cancel:
                if (s.Down && s.Owner == -1) {
                    s.Down = false;
                    s.UpThisFrame = true;
                    s.Owner = kNone;
                    s.Position = e.Position;
                }
                break;
        }
        return;
    }
    Touch* t = FindTouch(e.Finger);
    switch (e.Type) {
        case PointerEvent::Kind::Down:
            if (t && t->Phase != TouchPhase::Ended && t->Phase != TouchPhase::Canceled)
                return;  // already down
            if (t) {     // ended earlier in this frame: cannot happen (deferred), but stay safe
                t->Phase = TouchPhase::Began;
                t->Position = e.Position;
                t->DeltaPosition = glm::vec2(0.0f);
            } else {
                s.Touches.push_back(Touch{e.Finger, e.Position, glm::vec2(0.0f), TouchPhase::Began});
                s.PrevPositions.push_back(e.Position);
            }
            if (!s.Down) {
                s.Down = true;
                s.DownThisFrame = true;
                s.Owner = e.Finger;
                s.Position = e.Position;
            }
            break;
        case PointerEvent::Kind::Move:
            if (!t || t->Phase == TouchPhase::Ended || t->Phase == TouchPhase::Canceled) return;
            if (t->Phase != TouchPhase::Began && e.Position != t->Position) t->Phase = TouchPhase::Moved;
            t->Position = e.Position;
            if (s.Owner == e.Finger) s.Position = e.Position;
            break;
        case PointerEvent::Kind::Up:
        case PointerEvent::Kind::Cancel:
            if (!t || t->Phase == TouchPhase::Ended || t->Phase == TouchPhase::Canceled) return;
            t->Phase = e.Type == PointerEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            t->Position = e.Position;
            if (s.Owner == e.Finger) {
                s.Down = false;
                s.UpThisFrame = true;
                s.Owner = kNone;
                s.Position = e.Position;
            }
            break;
    }
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().DownThisFrame;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && S().Down;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().UpThisFrame;
}
glm::vec2 Input::MousePosition() {
    return S().Position;
}

int Input::TouchCount() {
    return static_cast<int>(S().Touches.size());
}

Touch Input::GetTouch(int index) {
    auto& t = S().Touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    return S().Touches;
}

void Input::Enqueue(const PointerEvent& event) {
    S().Queue.push_back(event);
}

std::optional<PointerEvent::Kind> PointerKindForPhase(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return PointerEvent::Kind::Down;
        case TouchPhase::Moved:
            return PointerEvent::Kind::Move;
        case TouchPhase::Stationary:
            return std::nullopt;
        case TouchPhase::Ended:
            return PointerEvent::Kind::Up;
        case TouchPhase::Canceled:
            return PointerEvent::Kind::Cancel;
    }
    return std::nullopt;
}

glm::vec2 Input::ScrollDelta() {
    return S().Scroll;
}
const std::string& Input::TypedText() {
    return S().Text;
}
const std::vector<TypedKey>& Input::TypedKeys() {
    return S().Keys;
}

void Input::EnqueueScroll(glm::vec2 delta) {
    S().QueuedScroll += delta;
}
void Input::EnqueueText(const std::string& utf8) {
    S().QueuedText += utf8;
}
void Input::EnqueueKey(TypedKey key) {
    S().QueuedKeys.push_back(key);
}

void Input::BeginFrame() {
    auto& s = S();
    s.DownThisFrame = false;
    s.UpThisFrame = false;
    s.Scroll = std::exchange(s.QueuedScroll, glm::vec2(0.0f));
    s.Text = std::exchange(s.QueuedText, std::string());
    s.Keys = std::exchange(s.QueuedKeys, std::vector<TypedKey>());
    // Touches that ended last frame are gone; the others start the frame stationary.
    for (std::size_t i = 0; i < s.Touches.size();) {
        auto ph = s.Touches[i].Phase;
        if (ph == TouchPhase::Ended || ph == TouchPhase::Canceled) {
            s.Touches.erase(s.Touches.begin() + static_cast<std::ptrdiff_t>(i));
            s.PrevPositions.erase(s.PrevPositions.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        s.Touches[i].Phase = TouchPhase::Stationary;
        s.Touches[i].DeltaPosition = glm::vec2(0.0f);
        s.PrevPositions[i] = s.Touches[i].Position;
        ++i;
    }
    // Apply the queue; a second press/release of the same pointer in this frame, and everything of that
    // pointer after it, waits for the next frame.
    auto queue = std::move(s.Queue);
    s.Queue.clear();
    std::vector<int> transitioned, deferredPointers;
    auto has = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    std::vector<PointerEvent> deferred;
    for (auto& e : queue) {
        const bool transition = e.Type != PointerEvent::Kind::Move;
        if (has(deferredPointers, e.Finger) || (transition && has(transitioned, e.Finger))) {
            deferred.push_back(e);
            if (!has(deferredPointers, e.Finger)) deferredPointers.push_back(e.Finger);
            continue;
        }
        Apply(e);
        if (transition) transitioned.push_back(e.Finger);
    }
    s.Queue = std::move(deferred);
    for (std::size_t i = 0; i < s.Touches.size(); ++i)
        s.Touches[i].DeltaPosition = s.Touches[i].Position - s.PrevPositions[i];
}

void Input::Reset() {
    S() = InputState();
}

}  // namespace lf
