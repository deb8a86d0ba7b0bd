/*
 * Runs the App's main loop without a window, one fixed-length frame per call to App::Step. The
 * constructor sets up the App and clears the process-wide report; Start then picks the scene, and
 * the step methods advance it. Touches and keys go into Input's queue rather than straight to the
 * scene, so they take effect only when frames are stepped.
 */
#include "platform/app/HeadlessDriver.h"

#include "platform/app/HeadlessReport.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

namespace lf::app {

HeadlessDriver::HeadlessDriver(HeadlessConfig config) : config_(std::move(config)) {
    AppConfig ac;
    ac.Headless = true;
    ac.ScreenWidth = config_.Width;
    ac.ScreenHeight = config_.Height;
    ac.MinBoardAspect = config_.MinBoardAspect;
    ac.MaxBoardAspect = config_.MaxBoardAspect;
    app_ = std::make_unique<App>(ac);
    HeadlessReport::Clear();
    // The lambda reads config_ through this. Members are destroyed in reverse order, so app_ goes
    // before the config_ that its feeder uses; keep config_ declared first.
    if (config_.Input) app_->SetInputFeeder([this](std::uint64_t frame) { config_.Input->Feed(frame); });
}

HeadlessDriver::~HeadlessDriver() = default;

bool HeadlessDriver::Start(const std::string& scene) {
    return app_->Start(scene);
}

void HeadlessDriver::Step(int frames) {
    for (int i = 0; i < frames && !app_->QuitRequested(); ++i) app_->Step(config_.Dt);
}

bool HeadlessDriver::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames && !app_->QuitRequested(); ++i) {
        // The frame comes before the check, so a condition that already holds still costs one
        // frame, and maxFrames of 0 returns false without calling pred.
        app_->Step(config_.Dt);
        if (pred()) return true;
    }
    return false;
}

std::string HeadlessDriver::Run(int frames) {
    Step(frames);
    app_->Quit();
    // Built after Quit, so members set while quitting are still in the line.
    return HeadlessReport::Line(Frame());
}

std::uint64_t HeadlessDriver::Frame() const {
    return Runtime::Get().Frame();
}

void HeadlessDriver::Touch(TouchPhase phase, glm::vec2 position, int finger) {
    const auto kind = PointerKindForPhase(phase);
    // A phase without a pointer kind is dropped.
    if (!kind) return;
    Input::Enqueue(PointerEvent{*kind, finger < 0 ? 0 : finger, position});
}

void HeadlessDriver::PressKey(Key key) {
    Input::EnqueueKeyEvent(key, true);
}

void HeadlessDriver::ReleaseKey(Key key) {
    Input::EnqueueKeyEvent(key, false);
}

void HeadlessDriver::PressShortcut(Key key, std::initializer_list<Key> modifiers) {
    for (Key m : modifiers) Input::EnqueueKeyEvent(m, true);
    Input::EnqueueKeyEvent(key, true);
    // The releases are second changes of the same keys, so they wait for the frame after the press.
    Input::EnqueueKeyEvent(key, false);
    for (Key m : modifiers) Input::EnqueueKeyEvent(m, false);
}

SceneObject* HeadlessDriver::Find(std::string_view name, bool includeInactive) const {
    if (!includeInactive) return SceneObject::Find(name);
    for (auto* o : SceneObject::All())
        if (o->Name() == name) return o;
    return nullptr;
}

SceneObject* HeadlessDriver::FindWithTag(std::string_view tag) const {
    return SceneObject::FindWithTag(tag);
}

std::vector<SceneObject*> HeadlessDriver::FindAllWithTag(std::string_view tag) const {
    return SceneObject::FindAllWithTag(tag);
}

}  // namespace lf::app
