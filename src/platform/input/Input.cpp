/*
 * Turns raw input events into a per-frame snapshot that game code polls. The Enqueue functions
 * only append to queues inside one shared state object; BeginFrame moves the queued data into the
 * visible fields, and the getters just read those. Pointer events go through Apply, key and
 * extra-button events through ApplyButtons. Both paths let a key or pointer change once per frame
 * and put the rest back in the queue, so a fast tap is spread over frames instead of vanishing.
 * Apart from Reset, nothing a getter returns changes between two BeginFrame calls.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lf {
namespace {
// Must stay different from -1 and from finger numbers, because Apply compares Owner with both.
constexpr int kNone = -2;  // no pointer owns the primary pointer

// Keys and the right and middle mouse buttons share one table: the keys first, then buttons 1 and 2.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
// With 56 keys there are 58 slots: button 1 lands in slot 56 and button 2 in slot 57.
constexpr std::size_t kButtonSlots = kKeyCount + 2;

struct ButtonState {
    bool Held = false;
    bool DownThisFrame = false;
    bool UpThisFrame = false;
};
struct ButtonEvent {
    std::size_t Slot = 0;
    bool Down = false;
};

struct InputState {
    bool Down = false;
    bool DownThisFrame = false;
    bool UpThisFrame = false;
    int Owner = kNone;  // -1 mouse, >= 0 finger
    glm::vec2 Position{0.0f};
    std::vector<Touch> Touches;
    // Whoever adds or erases a touch must do the same here at the same index, or BeginFrame
    // computes one finger's delta from another's position.
    std::vector<glm::vec2> PrevPositions;  // parallel to Touches: position at the start of the frame
    std::vector<PointerEvent> Queue;
    glm::vec2 Scroll{0.0f}, QueuedScroll{0.0f};
    std::string Text, QueuedText;
    std::vector<TypedKey> Keys, QueuedKeys;
    std::array<ButtonState, kButtonSlots> Buttons{};
    std::vector<ButtonEvent> ButtonQueue;
};
InputState& S() {
    static InputState s;
    return s;
}

// The state of the right (1) or middle (2) mouse button; nullptr for any other button.
const ButtonState* MouseSlot(int button) {
    if (button != 1 && button != 2) return nullptr;
    return &S().Buttons[kKeyCount + static_cast<std::size_t>(button - 1)];
}

Touch* FindTouch(int finger) {
    for (auto& t : S().Touches)
        if (t.FingerId == finger) return &t;
    return nullptr;
}

// Applies one pointer event to the touch list and the primary pointer. It sets the edge flags but
// does not clear them; BeginFrame does that first and passes at most one non-Move event per
// pointer and frame.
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
                // While a finger owns the primary pointer, a mouse press neither takes it over nor
                // moves it.
                if (s.Owner == -1) s.Position = e.Position;
                break;
            case PointerEvent::Kind::Move:
                // With nothing pressed the mouse hovers and Position follows it; during a press
                // only the owner may move it.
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
            // A repeated Down for a live finger is dropped, so a finger number appears in the list
            // only once.
            if (t && t->Phase != TouchPhase::Ended && t->Phase != TouchPhase::Canceled)
                return;  // already down
            if (t) {     // ended earlier in this frame: cannot happen (deferred), but stay safe
                t->Phase = TouchPhase::Began;
                t->Position = e.Position;
                t->DeltaPosition = glm::vec2(0.0f);
            } else {
                s.Touches.push_back(Touch{e.Finger, e.Position, glm::vec2(0.0f), TouchPhase::Began});
                // The press point is the baseline for the first delta: Down at (10, 10) and Move
                // to (14, 10) in one frame give a delta of (4, 0).
                s.PrevPositions.push_back(e.Position);
            }
            // Only a finger that lands while the pointer is free becomes its owner. When the owner
            // lifts, a second finger still down does not inherit the pointer; a new Down is
            // needed.
            if (!s.Down) {
                s.Down = true;
                s.DownThisFrame = true;
                s.Owner = e.Finger;
                s.Position = e.Position;
            }
            break;
        case PointerEvent::Kind::Move:
            if (!t || t->Phase == TouchPhase::Ended || t->Phase == TouchPhase::Canceled) return;
            // Began outlasts moves within the press frame, so readers do not miss the start. A
            // Move to the same position leaves the touch Stationary.
            if (t->Phase != TouchPhase::Began && e.Position != t->Position) t->Phase = TouchPhase::Moved;
            t->Position = e.Position;
            if (s.Owner == e.Finger) s.Position = e.Position;
            break;
        case PointerEvent::Kind::Up:
        case PointerEvent::Kind::Cancel:
            if (!t || t->Phase == TouchPhase::Ended || t->Phase == TouchPhase::Canceled) return;
            // The touch stays listed with its final phase until the next BeginFrame erases it.
            t->Phase = e.Type == PointerEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            t->Position = e.Position;
            if (s.Owner == e.Finger) {
                // Down falls together with the release edge, so GetMouseButton is already false in
                // the frame where GetMouseButtonUp is true.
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
    if (button != 0) return MouseSlot(button) && MouseSlot(button)->DownThisFrame;
    return S().DownThisFrame;
}
bool Input::GetMouseButton(int button) {
    if (button != 0) return MouseSlot(button) && MouseSlot(button)->Held;
    return S().Down;
}
bool Input::GetMouseButtonUp(int button) {
    if (button != 0) return MouseSlot(button) && MouseSlot(button)->UpThisFrame;
    return S().UpThisFrame;
}
glm::vec2 Input::MousePosition() {
    return S().Position;
}

int Input::TouchCount() {
    return static_cast<int>(S().Touches.size());
}

Touch Input::GetTouch(int index) {
    auto& t = S().Touches;
    // An index out of range yields a default Touch (finger 0, Began, at the origin), so compare
    // with TouchCount rather than inspecting the result.
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    // This is the live list; BeginFrame adds and erases entries, so do not keep element references
    // or iterators across frames.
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
    // Reached only for a value that is none of the enumerators.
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
    // Steps add up within a frame: two events of (0, 1) are read as one ScrollDelta of (0, 2).
    S().QueuedScroll += delta;
}
void Input::EnqueueText(const std::string& utf8) {
    S().QueuedText += utf8;
}
void Input::EnqueueKey(TypedKey key) {
    S().QueuedKeys.push_back(key);
}

const char* KeyName(Key key) {
    static constexpr const char* kNames[] = {
        "A",     "B",      "C",      "D",         "E",      "F",    "G",     "H",     "I",  "J",    "K", "L",
        "M",     "N",      "O",      "P",         "Q",      "R",    "S",     "T",     "U",  "V",    "W", "X",
        "Y",     "Z",      "0",      "1",         "2",      "3",    "4",     "5",     "6",  "7",    "8", "9",
        "Space", "Return", "Escape", "Backspace", "Delete", "Tab",  "Left",  "Right", "Up", "Down", "[", "]",
        "F1",    "F2",     "F5",     "F11",       "F12",    "Ctrl", "Shift", "Alt"};
    // Checks only the number of names; their order must be kept in step with Key by hand.
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == kKeyCount, "one name per key");
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? kNames[i] : "?";
}

namespace {
const ButtonState* Slot(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyCount ? &S().Buttons[i] : nullptr;
}

// Applies the queued key and button events: a second change of the same key in this frame, and every
// later event of that key, waits for the next frame; a press of a held key or a release of a key that is
// up changes nothing.
void ApplyButtons(InputState& s) {
    for (auto& b : s.Buttons) b.DownThisFrame = b.UpThisFrame = false;
    std::array<bool, kButtonSlots> changed{}, waiting{};
    std::vector<ButtonEvent> later;
    for (const ButtonEvent& e : std::exchange(s.ButtonQueue, {})) {
        ButtonState& b = s.Buttons[e.Slot];
        // Down, Up, Down for an idle key: the first applies, the Up is held back, and the last
        // Down must wait too although it equals Held, or it would be lost as a repeat. The Up
        // shows next frame, the Down in the one after.
        if (waiting[e.Slot] || (changed[e.Slot] && b.Held != e.Down)) {
            waiting[e.Slot] = true;
            later.push_back(e);
            continue;
        }
        if (b.Held == e.Down) continue;  // auto-repeat, or a release of a key that is up
        b.Held = e.Down;
        (e.Down ? b.DownThisFrame : b.UpThisFrame) = true;
        changed[e.Slot] = true;
    }
    s.ButtonQueue = std::move(later);
}
}  // namespace

bool Input::GetKeyDown(Key key) {
    const ButtonState* b = Slot(key);
    return b && b->DownThisFrame;
}
bool Input::GetKey(Key key) {
    const ButtonState* b = Slot(key);
    return b && b->Held;
}
bool Input::GetKeyUp(Key key) {
    const ButtonState* b = Slot(key);
    return b && b->UpThisFrame;
}

void Input::EnqueueKeyEvent(Key key, bool down) {
    const auto i = static_cast<std::size_t>(key);
    // ApplyButtons indexes its arrays with Slot unchecked, so Key::Count and beyond must be
    // stopped here.
    if (i < kKeyCount) S().ButtonQueue.push_back(ButtonEvent{i, down});
}
void Input::EnqueueMouseButton(int button, bool down) {
    if (button == 1 || button == 2)
        S().ButtonQueue.push_back(ButtonEvent{kKeyCount + static_cast<std::size_t>(button - 1), down});
}

void Input::BeginFrame() {
    auto& s = S();
    ApplyButtons(s);
    s.DownThisFrame = false;
    s.UpThisFrame = false;
    s.Scroll = std::exchange(s.QueuedScroll, glm::vec2(0.0f));
    s.Text = std::exchange(s.QueuedText, std::string());
    s.Keys = std::exchange(s.QueuedKeys, std::vector<TypedKey>());
    // Touches that ended last frame are gone; the others start the frame stationary.
    for (std::size_t i = 0; i < s.Touches.size();) {
        // Erasing shifts the next touch into index i, so i advances only when the touch is kept.
        auto ph = s.Touches[i].Phase;
        if (ph == TouchPhase::Ended || ph == TouchPhase::Canceled) {
            s.Touches.erase(s.Touches.begin() + static_cast<std::ptrdiff_t>(i));
            s.PrevPositions.erase(s.PrevPositions.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        s.Touches[i].Phase = TouchPhase::Stationary;
        s.Touches[i].DeltaPosition = glm::vec2(0.0f);
        // Saved before the queue is applied, so the delta at the end covers all of this frame's
        // moves.
        s.PrevPositions[i] = s.Touches[i].Position;
        ++i;
    }
    // Apply the queue; a second press/release of the same pointer in this frame, and everything of that
    // pointer after it, waits for the next frame.
    auto queue = std::move(s.Queue);
    // A moved-from vector has unspecified contents; clearing makes it surely empty.
    s.Queue.clear();
    std::vector<int> transitioned, deferredPointers;
    auto has = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    std::vector<PointerEvent> deferred;
    for (auto& e : queue) {
        const bool transition = e.Type != PointerEvent::Kind::Move;
        // Waiting is per pointer: with Down 0, Move 0, Up 0, Down 1 queued, only Up 0 is held back
        // and finger 1 still begins this frame.
        if (has(deferredPointers, e.Finger) || (transition && has(transitioned, e.Finger))) {
            deferred.push_back(e);
            if (!has(deferredPointers, e.Finger)) deferredPointers.push_back(e.Finger);
            continue;
        }
        Apply(e);
        if (transition) transitioned.push_back(e.Finger);
    }
    // Held-back events keep their order and precede whatever is enqueued later.
    s.Queue = std::move(deferred);
    for (std::size_t i = 0; i < s.Touches.size(); ++i)
        s.Touches[i].DeltaPosition = s.Touches[i].Position - s.PrevPositions[i];
}

void Input::Reset() {
    // Also drops held keys and live touches without reporting a release for them.
    S() = InputState();
}

}  // namespace lf
