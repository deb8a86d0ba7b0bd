/*
 * Runs time-based value changes from a shared list that TweenSystem steps once per frame. Launch
 * builds a TweenState, queues it and returns a handle to the same state, so changes made through
 * the handle reach the running tween. On its first step after any delay, a tween calls Start to
 * read its origin, then Apply with eased progress on that and each later step, and Complete at the
 * end. Done is the common stop flag: finished or killed states are dropped from the list at the
 * end of a frame pass.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <vector>

#include "platform/app/FrameSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace lf::ui {

struct TweenState {
    Handle<SceneObject> Owner;
    float Delay = 0;
    float Duration = 0;
    float Elapsed = 0;
    Ease Curve = Ease::Linear;
    std::function<void(float)> Apply;  // progress 0..1 (eased) -> value
    std::function<void()> Start;       // reads the start value, once
    std::function<void()> Complete;
    bool Started = false;
    bool Done = false;
};

namespace {
class TweenSystem final : public app::FrameSystem {
  public:
    std::vector<std::shared_ptr<TweenState>> Tweens;
    int Order() const override { return 800; }
    void OnFrame(float dt) override {
        // Callbacks may launch tweens or call KillAll, which changes Tweens, so the loop walks a
        // copy. Tweens added during the pass get their first step in the next frame.
        auto list = Tweens;
        const float frame = dt;
        for (auto& t : list) {
            float step = frame;
            if (t->Done) continue;
            if (!t->Owner.Get()) {
                t->Done = true;
                continue;
            }
            if (t->Delay > 0) {
                t->Delay -= step;
                if (t->Delay > 0) continue;
                // Time left over once the delay runs out goes to the tween: a delay of 0.05 and a
                // step of 0.08 leave 0.03 of progress.
                step = -t->Delay;
                t->Delay = 0;
            }
            if (!t->Started) {
                t->Started = true;
                if (t->Start) t->Start();
            }
            t->Elapsed += step;
            // A zero duration counts as finished at once, which also avoids dividing by zero.
            float p = t->Duration > 0 ? std::min(1.0f, t->Elapsed / t->Duration) : 1.0f;
            if (t->Apply) t->Apply(Evaluate(t->Curve, p));
            if (p >= 1) {
                // Set before the callback, so a Kill on this tween from inside it returns at once.
                t->Done = true;
                if (t->Complete) t->Complete();
            }
        }
        std::erase_if(Tweens, [](const std::shared_ptr<TweenState>& t) { return t->Done; });
    }
};

TweenSystem& System() {
    if (auto* s = app::FrameSystems::Find<TweenSystem>()) return *s;
    return *static_cast<TweenSystem*>(app::FrameSystems::Add(std::make_shared<TweenSystem>()));
}

// Nothing runs here, so the caller still has time to chain OnComplete or SetDelay. Without an
// owner the state is born done and never queued: its handle can be used but is inactive, and no
// callback runs from the frame pass.
TweenHandle Launch(SceneObject* owner, float duration, Ease ease, std::function<void()> start,
                   std::function<void(float)> apply) {
    auto s = std::make_shared<TweenState>();
    s->Owner = Handle<SceneObject>(owner);
    s->Duration = std::max(0.0f, duration);
    s->Curve = ease;
    s->Start = std::move(start);
    s->Apply = std::move(apply);
    if (!owner)
        s->Done = true;
    else
        System().Tweens.push_back(s);
    return TweenHandle(s);
}

glm::vec3 ReadLocal(SceneObject* o) {
    if (auto* rt = o->GetComponent<RectTransform>()) return rt->LocalPosition();
    return o->GetTransform().LocalPosition();
}
// Layout rewrites x and y from the RectTransform's values, so a move written only to the Transform
// of an interface object would be lost.
void WriteLocal(SceneObject* o, glm::vec3 p) {
    if (auto* rt = o->GetComponent<RectTransform>())
        rt->SetLocalPosition(p);
    else
        o->GetTransform().SetLocalPosition(p);
}

TweenHandle MoveAxes(SceneObject* object, glm::vec3 to, glm::bvec3 axes, float duration, Ease ease) {
    // Shared by both lambdas: the start step stores the origin here and the apply step reads it.
    auto from = std::make_shared<glm::vec3>(0);
    Handle<SceneObject> h(object);
    return Launch(
        object, duration, ease,
        [h, from] {
            if (auto* o = h.Get()) *from = ReadLocal(o);
        },
        [h, from, to, axes](float k) {
            SceneObject* o = h.Get();
            if (!o) return;
            // Reads the position afresh and replaces only the chosen axes, so an x tween and a y
            // tween can run on one object together.
            glm::vec3 p = ReadLocal(o);
            for (int a = 0; a < 3; ++a)
                if (axes[a]) p[a] = (*from)[a] + (to[a] - (*from)[a]) * k;
            WriteLocal(o, p);
        });
}
}  // namespace

// Does nothing on an empty handle or a finished tween. The state leaves the list in the next frame
// pass.
void TweenHandle::Kill(bool complete) const {
    if (!state_ || state_->Done) return;
    // Marked first, so a callback below that kills the same tween again does not re-enter.
    state_->Done = true;
    if (complete) {
        // A tween completed while still waiting has not read its origin yet, so Start runs before
        // Apply, as in the frame pass.
        if (!state_->Started && state_->Start) state_->Start();
        if (state_->Owner.Get() && state_->Apply) state_->Apply(1.0f);
        if (state_->Complete) state_->Complete();
    }
}

bool TweenHandle::IsActive() const {
    return state_ && !state_->Done && state_->Owner.Get();
}

// Replaces any earlier callback; only the last one set is run.
const TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) const {
    if (state_) state_->Complete = std::move(fn);
    return *this;
}

// On a tween already under way this pauses it for the given time, after which it goes on from its
// elapsed time.
const TweenHandle& TweenHandle::SetDelay(float seconds) const {
    if (state_) state_->Delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle Tween::To(SceneObject* owner, float from, float to, float duration, Ease ease,
                      std::function<void(float)> apply) {
    // There is no start step because the origin is given: from 10 to 20 at progress 0.25, apply
    // receives 12.5.
    return Launch(owner, duration, ease, nullptr, [from, to, apply = std::move(apply)](float k) {
        if (apply) apply(from + (to - from) * k);
    });
}

TweenHandle Tween::LocalMoveX(SceneObject* object, float to, float duration, Ease ease) {
    return MoveAxes(object, {to, 0, 0}, {true, false, false}, duration, ease);
}
TweenHandle Tween::LocalMoveY(SceneObject* object, float to, float duration, Ease ease) {
    return MoveAxes(object, {0, to, 0}, {false, true, false}, duration, ease);
}
TweenHandle Tween::LocalMove(SceneObject* object, glm::vec3 to, float duration, Ease ease) {
    return MoveAxes(object, to, {true, true, true}, duration, ease);
}

TweenHandle Tween::Scale(SceneObject* object, glm::vec3 to, float duration, Ease ease) {
    auto from = std::make_shared<glm::vec3>(1);
    Handle<SceneObject> h(object);
    return Launch(
        object, duration, ease,
        [h, from] {
            if (auto* o = h.Get()) *from = o->GetTransform().LocalScale();
        },
        [h, from, to](float k) {
            if (auto* o = h.Get()) o->GetTransform().SetLocalScale(*from + (to - *from) * k);
        });
}

int Tween::ActiveCount() {
    auto* s = app::FrameSystems::Find<TweenSystem>();
    if (!s) return 0;
    int n = 0;
    // Killed tweens stay listed until the next frame pass, so they are filtered out here.
    for (auto& t : s->Tweens) n += !t->Done && t->Owner.Get();
    return n;
}

void Tween::KillAll() {
    if (auto* s = app::FrameSystems::Find<TweenSystem>()) {
        // Marking each state before clearing makes its handles inactive and lets a pass that is
        // walking its copy skip the rest.
        for (auto& t : s->Tweens) t->Done = true;
        s->Tweens.clear();
    }
}

}  // namespace lf::ui
