#include "app/verify/StageTrial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "game/PlayerObject.h"
#include "app/StageRunner.h"
#include "game/gimmicks/HookObject.h"
#include "game/gimmicks/ThereAndBackObject.h"
#include "app/verify/DotPlaces.h"
#include "app/verify/Perturbation.h"
#include "app/verify/StageSandbox.h"
#include "app/verify/TouchTiming.h"
#include "platform/app/App.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Options.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "scenes/InGameScene.h"

namespace verify {
namespace {

// StageRunner::Start asks for the load at once; it lands before the next frame.
constexpr int kMaxStartFrames = 10;

// What the input feeder of a run needs; lives on the stack of PlayTrial while the engine runs.
struct Feed {
    std::uint64_t StartFrame = 0;  // the frame whose end loaded "InGame"
    std::optional<lf::ScriptedInput> Script;
    std::optional<std::uint64_t> PerturbSeed;
    std::string Error;
    // Looking for places, or a dot play, until script frame 2.
    bool FindPlaces = false;
    std::optional<glm::vec2> Dot;
    int DotCount = 0;
    float DotSpacing = 0.0f;
    bool BoardTaken = false;  // script frame 2 has come (the places or the dot are taken)
    TrialResult* Result = nullptr;
};

// The board is built on script frame 1; on frame 2, before that frame's input, the places are taken, or
// the dot's script is made.
void TakeBoard(Feed& feed) {
    feed.BoardTaken = true;
    const lf::Camera* camera = lf::Camera::Main();
    if (!camera) {
        feed.Error = "the in-game scene has no camera to place the dots with";
        return;
    }
    if (feed.FindPlaces) {
        const std::vector<glm::vec2> places = dots::EmptyPlaces(*camera, feed.DotSpacing);
        feed.Result->EmptyPlaces = static_cast<int>(places.size());
        feed.Result->Places = dots::Spread(places, feed.DotCount);
    }
    if (feed.Dot) feed.Script = dots::DotScript(*feed.Dot, *camera);
}

void FeedFrame(Feed& feed, std::uint64_t frame) {
    if (feed.StartFrame == 0 || frame <= feed.StartFrame) return;
    if ((feed.FindPlaces || feed.Dot) && !feed.BoardTaken && frame - feed.StartFrame >= 2) TakeBoard(feed);
    if (!feed.Script) return;
    if (feed.PerturbSeed) {
        const lf::Camera* camera = lf::Camera::Main();
        if (!camera) {
            feed.Error = "the in-game scene has no camera to move the touch points with";
            feed.Script.reset();
            return;
        }
        const auto offsets = perturbation::Offsets(feed.Script->Touches().size(), *feed.PerturbSeed);
        feed.Script = perturbation::Apply(*feed.Script, offsets, *camera);
        feed.PerturbSeed.reset();
    }
    feed.Script->Feed(frame - feed.StartFrame);
}

// The frames a quiet board must stay quiet before a dot play may end early: with no kinematic body, a few
// (Box2D wakes no sleeping body by itself); else the longest cycle of the moving gimmicks, with room for the
// frame steps that a hook's phases round to; nullopt when some kinematic body moves in a way not known to
// repeat.
std::optional<int> QuietFramesNeeded() {
    constexpr double kFps = 60.0;
    constexpr int kStill = 10;
    double longest = 0.0;  // seconds
    for (lf::SceneObject* object : lf::SceneObject::All()) {
        if (!object->ActiveInHierarchy()) continue;
        const auto* body = object->GetComponent<lf::physics::Rigidbody2D>();
        if (!body || body->GetBodyType() != lf::physics::BodyType::Kinematic) continue;
        if (const auto* block = object->GetComponent<ThereAndBackObject>()) {
            if (!(std::abs(block->Speed) > 1e-3f)) return std::nullopt;
            longest = std::max(longest, 4.0 / std::abs(block->Speed));
        } else if (const auto* hook = object->GetComponent<HookObject>()) {
            const double speed = std::abs(hook->Speed);
            if (!(speed > 1e-3)) return std::nullopt;
            const glm::vec3 run = hook->StartPoint - hook->ReturnPoint;
            const double runSeconds = glm::dot(run, run) / (4.0 * speed);
            longest = std::max(longest, 2.0 * runSeconds + 2.0 / (speed * speed));
        } else {
            return std::nullopt;
        }
    }
    if (longest == 0.0) return kStill;
    return static_cast<int>(std::ceil(longest * 1.25 * kFps)) + 30;
}

// Whether the board is quiet now: no fusion under way, and every dynamic body asleep, fallen below the
// view's bottom edge less two units (nothing comes back from there: there is no scenery down there), or
// held where it was at the last look (a piece a belt presses against a wall never sleeps). `last` keeps
// the poses of the last look.
bool Quiet(std::unordered_map<const void*, glm::vec3>& last) {
    constexpr float kStill = 1e-4f;       // world units between two looks
    constexpr float kStillDegrees = 0.01f;
    const lf::Camera* camera = lf::Camera::Main();
    if (!camera) return false;
    const float floor = camera->ScreenToWorldPoint(glm::vec2(0.0f, 0.0f)).y - 2.0f;
    bool quiet = true;
    std::unordered_map<const void*, glm::vec3> now;
    for (lf::SceneObject* object : lf::SceneObject::All()) {
        if (!object->ActiveInHierarchy()) continue;
        if (const PlayerObject* piece = object->GetComponent<PlayerObject>(); piece && piece->IsDestroy)
            quiet = false;
        const auto* body = object->GetComponent<lf::physics::Rigidbody2D>();
        if (!body || !body->IsEnabled() || !body->IsSimulated()) continue;
        if (body->GetBodyType() != lf::physics::BodyType::Dynamic || !body->IsAwake()) continue;
        const glm::vec2 p = body->Position();
        if (p.y < floor) continue;
        const glm::vec3 pose(p, body->Rotation());
        now[body] = pose;
        const auto it = last.find(body);
        if (it == last.end() || std::abs(it->second.x - pose.x) > kStill || std::abs(it->second.y - pose.y) > kStill ||
            std::abs(it->second.z - pose.z) > kStillDegrees)
            quiet = false;
    }
    last = std::move(now);
    return quiet;
}

constexpr int kQuietEvery = 5;  // frames between two looks at a dot play's board

}  // namespace

TrialResult PlayTrial(const TrialSetup& setup) {
    TrialResult result;
    lf::app::HeadlessConfig cfg;
    cfg.Dt = 1.0f / 60.0f;
    lf::app::HeadlessDriver driver(cfg);
    if (!StageSandbox::Open(driver, *setup.Content, result.Error)) return result;

    lf::app::Options options;
    options.StageFile = setup.Stage->DocumentPath.string();
    options.StageLevel = setup.Stage->Entity.Level;
    options.StageId = setup.Stage->Entity.StageId;
    if (StageRunner::Install(options) != StageRunner::Mode::Installed || !StageRunner::Start()) {
        StageRunner::Reset();
        result.Error = "the stage could not be started";
        return result;
    }

    Feed feed;
    if (setup.Script) feed.Script = *setup.Script;
    feed.PerturbSeed = setup.PerturbSeed;
    feed.FindPlaces = setup.FindPlaces;
    feed.Dot = setup.Dot;
    feed.DotCount = setup.DotCount;
    feed.DotSpacing = setup.DotSpacing;
    feed.Result = &result;
    std::optional<std::optional<int>> quietNeeded;  // asked once the last touch is played
    std::uint64_t lastTouch = setup.Dot ? static_cast<std::uint64_t>(dots::DotFrame + 5) : 2;
    if (setup.Script && !setup.Script->Touches().empty())
        lastTouch = setup.Script->Touches().back().Frame + 2 * static_cast<std::uint64_t>(timing::JitterFrames);
    int quietSince = -1;
    std::unordered_map<const void*, glm::vec3> lastPoses;
    const int listener = lf::SceneManager::AddSceneLoadedListener([&feed](const std::string& name) {
        if (name == InGameScene::Name && feed.StartFrame == 0) feed.StartFrame = lf::Runtime::Get().Frame();
    });
    lf::app::App& app = driver.GetApp();
    app.SetInputFeeder([&feed](std::uint64_t frame) { FeedFrame(feed, frame); });

    for (int waited = 0; !app.QuitRequested() && feed.Error.empty(); ++waited) {
        if (feed.StartFrame == 0 && waited > kMaxStartFrames) {
            result.Error = "the stage did not start";
            break;
        }
        const std::uint64_t played = feed.StartFrame == 0 ? 0 : lf::Runtime::Get().Frame() - feed.StartFrame;
        if (feed.StartFrame != 0 && played >= static_cast<std::uint64_t>(setup.MaxFrames)) break;
        if (setup.FindPlaces && feed.BoardTaken) break;
        if (setup.EndWhenQuiet && played > static_cast<std::uint64_t>(lastTouch) && played % kQuietEvery == 0) {
            if (!quietNeeded) quietNeeded = QuietFramesNeeded();
            if (!*quietNeeded) {
                // a moving gimmick of unknown rhythm: play to the end
            } else if (!Quiet(lastPoses)) {
                quietSince = -1;
            } else if (quietSince < 0) {
                quietSince = static_cast<int>(played);
            } else if (static_cast<int>(played) - quietSince >= **quietNeeded) {
                result.SettledFrame = static_cast<int>(played);
                break;
            }
        }
        driver.Step(1);
    }
    if (result.Error.empty()) result.Error = feed.Error;
    if (result.Error.empty() && StageRunner::IsCleared()) {
        result.Cleared = true;
        result.ClearFrame = static_cast<int>(StageRunner::ClearFrame());
    }
    app.SetInputFeeder(nullptr);
    lf::SceneManager::RemoveSceneLoadedListener(listener);
    StageRunner::Reset();
    return result;
}

}  // namespace verify
