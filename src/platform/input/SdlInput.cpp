#include "platform/input/SdlInput.h"

#include <map>

#include "platform/app/Screen.h"
#include "platform/app/SdlWindow.h"
#include "platform/input/Input.h"

namespace lf::detail {
namespace {
std::map<SDL_FingerID, int>& Fingers() {
    static std::map<SDL_FingerID, int> f;
    return f;
}

int FingerNumber(SDL_FingerID id, bool assign) {
    auto& f = Fingers();
    auto it = f.find(id);
    if (it != f.end()) return it->second;
    if (!assign) return -1;
    for (int n = 0;; ++n) {
        bool used = false;
        for (auto& [_, v] : f)
            if (v == n) used = true;
        if (!used) {
            f[id] = n;
            return n;
        }
    }
}

// Window points (y down) → screen pixels (y up).
glm::vec2 FromWindowPoints(int x, int y) {
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* w = app::CurrentSdlWindow()) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(Screen::Width()) / static_cast<float>(ww);
            sy = static_cast<float>(Screen::Height()) / static_cast<float>(wh);
        }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::Height()) - static_cast<float>(y) * sy};
}

glm::vec2 FromNormalised(float x, float y) {
    return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}
}  // namespace

bool TranslateSdlInputEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // made from a touch: seen as a finger
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            PointerEvent p;
            p.Type = e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up;
            p.Finger = -1;
            p.Position = FromWindowPoints(e.button.x, e.button.y);
            Input::Enqueue(p);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            Input::Enqueue(
                PointerEvent{PointerEvent::Kind::Move, -1, FromWindowPoints(e.motion.x, e.motion.y)});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            int n = FingerNumber(e.tfinger.fingerId, down);
            if (n < 0) return true;  // motion/up of a finger we never saw go down
            PointerEvent p;
            p.Type = down ? PointerEvent::Kind::Down
                          : (e.type == SDL_FINGERUP ? PointerEvent::Kind::Up : PointerEvent::Kind::Move);
            p.Finger = n;
            p.Position = FromNormalised(e.tfinger.x, e.tfinger.y);
            Input::Enqueue(p);
            if (e.type == SDL_FINGERUP) Fingers().erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::EnqueueScroll(glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            return true;
        }
        case SDL_TEXTINPUT:
            Input::EnqueueText(e.text.text);
            return true;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    Input::EnqueueKey(TypedKey::Backspace);
                    return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    Input::EnqueueKey(TypedKey::Return);
                    return true;
                case SDLK_ESCAPE:
                    Input::EnqueueKey(TypedKey::Escape);
                    return true;
                case SDLK_F12:
                    Input::EnqueueKey(TypedKey::F12);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

void ResetSdlFingers() {
    Fingers().clear();
}

}  // namespace lf::detail
