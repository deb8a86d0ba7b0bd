/*
 * Registers a small scene that exercises rendering, routines, timers and pointer input. Build
 * creates a camera and three objects: a star that turns, a circle that blinks and a circle that
 * follows the pointer. Their behaviour lives in the small components above it, which run by
 * themselves once attached. Press and second counts go to HeadlessReport, so a run can be checked
 * without looking at the picture.
 */
#include "scenes/DemoScene.h"

#include "platform/app/HeadlessReport.h"
#include "platform/app/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/rx/Subscription.h"
#include "platform/rx/Timers.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace {

// Turns its object at a steady rate (degrees per second of scaled time).
class Spinner : public lf::Component {
  public:
    explicit Spinner(float degreesPerSecond) : speed_(degreesPerSecond) {}
    // Scaling by the frame time keeps the speed independent of the frame rate: 90 degrees per
    // second over 0.02 s turns it by 1.8 degrees.
    void OnFrame() override { GetTransform().Rotate(glm::vec3(0.0f, 0.0f, speed_ * lf::Time::DeltaTime())); }

  private:
    float speed_;
};

// Shows and hides its first child every half second.
class Blinker : public lf::Component {
  public:
    void OnFirstActivate() override { StartRoutine(Blink(this)); }
    int Blinks() const { return blinks_; }

  private:
    // Runs without end and switches the child on every pass, so a full on-off cycle takes one
    // second. The object that holds the routine stays active itself; only its child is switched.
    static lf::Routine Blink(Blinker* self) {
        for (;;) {
            co_await lf::Seconds{0.5f};
            if (lf::SceneObject* child = self->Object().GetChild(0)) child->SetActive(!child->ActiveSelf());
            // Counts each switch, on or off, and also passes where no child was found: two seconds
            // give 4.
            ++self->blinks_;
        }
    }
    int blinks_ = 0;
};

// Follows the pointer while it is held and counts presses.
class PointerFollower : public lf::Component {
  public:
    // Writes the zero up front, so the report holds the entry even when nothing is pressed.
    void OnFirstActivate() override { lf::app::HeadlessReport::Set("demoPresses", 0); }
    void OnFrame() override {
        // The press is counted once as the button goes down, while the move below repeats for as
        // long as it is held.
        if (lf::Input::GetMouseButtonDown()) {
            ++presses_;
            lf::app::HeadlessReport::Set("demoPresses", presses_);
        }
        if (lf::Input::GetMouseButton()) {
            const glm::vec2 p = lf::Input::MousePosition();
            if (lf::Camera* cam = lf::Camera::Main())
                GetTransform().SetPosition(cam->ScreenToWorldPoint(p));
            else  // the board's scale at the 640 x 1136 design: 100 pixels per unit from the centre
                GetTransform().SetPosition(glm::vec2((p.x - 320.0f) / 100.0f, (p.y - 568.0f) / 100.0f));
        }
    }

  private:
    int presses_ = 0;
};

// Gives the object a tinted sprite and an equal x and y scale. The scale sits on the object's
// Transform, so it would also affect children.
void AddSprite(lf::SceneObject* o, const char* sprite, lf::Color tint, float size) {
    auto* r = o->AddComponent<lf::SpriteRenderer>();
    r->SetSprite(lf::render::SpriteLibrary::Get(sprite));
    r->SetColor(tint);
    o->GetTransform().SetLocalScale(glm::vec2(size, size));
}

void Build(lf::Scene&) {
    lf::SceneObject* cameraObject = lf::SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    auto* camera = cameraObject->AddComponent<lf::Camera>();
    // Half the design height in units, 1136 / 2 / 100, which agrees with the pointer's fallback
    // conversion.
    camera->OrthographicSize = 5.68f;
    camera->IsMainCamera = true;
    camera->BackgroundColor = lf::Color(0.09f, 0.10f, 0.15f, 1.0f);

    lf::SceneObject* marker = lf::SceneObject::Create("Spinner");
    marker->AddComponent<Spinner>(90.0f);
    AddSprite(marker, "star", lf::Color(1.0f, 0.8f, 0.2f, 1.0f), 1.5f);

    lf::SceneObject* blinker = lf::SceneObject::Create("Blinker");
    blinker->GetTransform().SetPosition(glm::vec2(0.0f, 2.5f));
    blinker->AddComponent<Blinker>();
    // Created under the blinker as its first child, which is the one Blink looks up.
    lf::SceneObject* light = lf::SceneObject::Create("Light", blinker);
    AddSprite(light, "circle", lf::Color(0.3f, 0.9f, 0.5f, 1.0f), 0.6f);

    lf::SceneObject* pointer = lf::SceneObject::Create("Pointer");
    pointer->AddComponent<PointerFollower>();
    AddSprite(pointer, "circle", lf::Color(0.9f, 0.3f, 0.4f, 1.0f), 0.4f);

    // A once-a-second heartbeat, bound to the scene's lifetime through the pointer object.
    lf::rx::Interval(1.0)
        .Subscribe([](std::int64_t n) { lf::app::HeadlessReport::Set("demoSeconds", n + 1); })
        .AddTo(pointer);
}

}  // namespace

// Only hands Build over under the scene's name; no object is created until the scene manager calls
// it.
void DemoScene::Register() {
    lf::SceneManager::RegisterScene(Name, Build);
}
