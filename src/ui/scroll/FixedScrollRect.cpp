/*
 * Adds snapping to the base list: once no drag is under way and the speed is low, OnFrame itself
 * moves the content towards a multiple of the item step. The helpers turn either axis into one
 * signed number, so the snap arithmetic is written once. Axis and step come from the
 * InfiniteScroll below, which is looked up on demand and kept in a handle.
 */
#include "ui/scroll/FixedScrollRect.h"

#include <cmath>

#include "platform/app/Time.h"
#include "platform/scene/SceneObject.h"
#include "ui/scroll/InfiniteScroll.h"
#include "util/TQUtil.h"

InfiniteScroll* FixedScrollRect::InfinityScroll() {
    if (!_infinityScroll.Get())
        _infinityScroll = lf::Handle<InfiniteScroll>(Object().GetComponentInChildren<InfiniteScroll>(true));
    return _infinityScroll.Get();
}

lf::ui::RectTransform* FixedScrollRect::FirstChild() {
    if (!content_.Get() && Object().ChildCount() > 0)
        content_ = lf::Handle<lf::ui::RectTransform>(lf::ui::EnsureRect(*Object().GetChild(0)));
    return content_.Get();
}

bool FixedScrollRect::Horizontal() {
    InfiniteScroll* s = InfinityScroll();
    return !s || s->direction == InfiniteScroll::Direction::Horizontal;
}

float FixedScrollRect::Velocity() {
    glm::vec2 v = GetVelocity();
    return Horizontal() ? v.x : -v.y;
}

float FixedScrollRect::AnchoredPosition() {
    lf::ui::RectTransform* c = FirstChild();
    if (!c) return 0;
    return Horizontal() ? c->AnchoredPosition().x : -c->AnchoredPosition().y;
}

void FixedScrollRect::SetAnchoredPosition(float p) {
    if (lf::ui::RectTransform* c = FirstChild())
        c->SetAnchoredPosition(Horizontal() ? glm::vec2(p, 0) : glm::vec2(0, -p));
}

float FixedScrollRect::ItemScale() {
    InfiniteScroll* s = InfinityScroll();
    return s ? s->itemScale() : 0;
}

void FixedScrollRect::OnFrame() {
    // The base call can raise EndEvent too, when the content comes to rest after a drag.
    BaseScrollRect::OnFrame();
    if (isDrag() || std::fabs(Velocity()) > 500) return;
    const float S = ItemScale();
    // Without an InfiniteScroll the step is 0, and the remainder below would not be a number.
    if (!(S > 0)) return;
    float p = AnchoredPosition();
    const float dt = lf::Time::DeltaTime();
    // The remainder has the sign of p. With S = 100 and dt = 0.016, p = -130 gives r = -30 and
    // moves to -125.2, towards -100; p = -170 gives r = -70 and moves to -174.8, towards -200.
    const float r = std::fmod(p, S);
    if (std::fabs(r) > S / 2) {
        const float sigma = p > 0 ? 1.0f : -1.0f;
        p += (sigma * S - r) * dt * POWER;
    } else {
        p -= r * dt * POWER;
    }
    SetAnchoredPosition(p);
    // Within 5 units of a step boundary, on either side of it: a content gliding away from zero rests
    // just short of its boundary, where the remainder is close to a whole step rather than to 0.
    if (std::fabs(r) < 5 || S - std::fabs(r) < 5) TQUtil::SafeCall(EndEvent);
}
