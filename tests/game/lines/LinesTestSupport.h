#pragma once
// A tiny hand-built board for the line drawing and fusion tests: the main camera of the in-game scene
// (orthographic size 5.68 on the 640 x 1136 screen, so 100 pixels per world unit and the origin at the
// screen centre), the application manager with its services (game state set to Play), the audio manager
// on a recording output with the game's effect names, the vibration manager with a recording vibrator,
// a "Board" and a "Colors" container, and DrawLine. Frames last one fixed step (0.02 s).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManagerTestSupport.h"
#include "audio/TQAudioManager.h"
#include "audio/TQVibrateManager.h"
#include "core/TQGameManager.h"
#include "data/stage/GlobalTag.h"
#include "game/DrawLine.h"
#include "game/GimmickManager.h"
#include "game/PlayerObject.h"
#include "platform/app/Time.h"
#include "platform/audio/Audio.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/ResourceRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Tags.h"
#include "scenes/rig/RigLibrary.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "support/EngineTest.h"

namespace lf::testing::lines {

// Counts the vibrations asked for.
class RecordingVibrator final : public IVibrate {
  public:
    explicit RecordingVibrator(std::shared_ptr<std::vector<VibrateType>> log) : log_(std::move(log)) {}
    void Initialize() override {}
    void Vibrate(VibrateType type) override { log_->push_back(type); }
    void Release() override {}

  private:
    std::shared_ptr<std::vector<VibrateType>> log_;
};

class LinesTest : public EngineTest {
  protected:
    static constexpr float PixelsPerUnit = 100.0f;

    float FrameSeconds() const override { return 0.02f; }

    void SetUp() override {
        auto backend = std::make_unique<shellaudio::RecordingAudioBackend>();
        audio_ = backend.get();
        Audio::Use(std::move(backend));
        EngineTest::SetUp();
        for (const char* se : {"se_draw", "se_fusion"}) {
            const std::string path = TQAudioManager::SePathPrefix + se;
            ResourceRegistry::Register<AudioClip>(path, shellaudio::NamedClip(se, 0.3));
            clips_.push_back(path);
        }
        RigLibrary::RegisterAll();
        for (const std::string* tag : {&GlobalTag::Ball1, &GlobalTag::Ball2, &GlobalTag::Ball3,
                                       &GlobalTag::Ball4, &GlobalTag::Wall, &GlobalTag::LineGroup})
            Tags::Register(*tag);
        SceneManager::RegisterScene("LinesTestBoard", [](Scene&) {
            SceneObject* camera = SceneObject::Create("Main Camera");
            camera->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
            auto* cam = camera->AddComponent<Camera>();
            cam->OrthographicSize = 5.68f;
            cam->IsMainCamera = true;
            SceneObject* managers = SceneObject::Create("Managers");
            managers->AddComponent<TQGameManager>();
            managers->AddComponent<TQAudioManager>();
            managers->AddComponent<TQVibrateManager>();
            SceneObject* board = SceneObject::Create("Board");
            SceneObject::Create("Colors", board);
            auto* draw = SceneObject::Create("DrawLine")->AddComponent<DrawLine>();
            draw->board = board;
            draw->lineColor = Color(1.0f, 0.9f, 0.3f, 1.0f);
        });
        ASSERT_TRUE(Driver().Start("LinesTestBoard"));
        Step(1);
        ASSERT_NE(GM::I(), nullptr);
        ASSERT_TRUE(GM::I()->GimmickManager);
        GIMMICK::I().GameState = std::make_shared<GimmickManager::StateValue>(GimmickManager::State::Play);
        vibrations_ = std::make_shared<std::vector<VibrateType>>();
        TQVibrateManager::Instance()->SetVibrator(std::make_unique<RecordingVibrator>(vibrations_));
        draw_ = SceneObject::Find("DrawLine")->GetComponent<DrawLine>();
        ASSERT_NE(draw_, nullptr);
        // The master data is not loaded here; the game's "line_width" is 0.1.
        draw_->LineWidth = 0.1f;
    }

    void TearDown() override {
        EngineTest::TearDown();
        for (auto& path : clips_) ResourceRegistry::Unregister<AudioClip>(path);
        Audio::Shutdown();
        Time::SetTimeScale(1.0f);
    }

    static glm::vec2 ToScreen(glm::vec2 world) { return glm::vec2(320.0f, 568.0f) + world * PixelsPerUnit; }
    // One touch event applied in the next frame, which is then run.
    void TouchAt(TouchPhase phase, glm::vec2 world) {
        Driver().Touch(phase, ToScreen(world));
        Step(1);
    }
    // A whole stroke: began one pixel left of the first point (a move to where the finger already is
    // reads as stationary), one moving frame per point, ended at the last point.
    void Stroke(const std::vector<glm::vec2>& points) {
        TouchAt(TouchPhase::Began, points.front() - glm::vec2(0.01f, 0.0f));
        for (glm::vec2 p : points) TouchAt(TouchPhase::Moved, p);
        TouchAt(TouchPhase::Ended, points.back());
    }
    // Evenly spaced points from a to b (both included).
    static std::vector<glm::vec2> Points(glm::vec2 a, glm::vec2 b, int count) {
        std::vector<glm::vec2> out;
        for (int i = 0; i < count; ++i) out.push_back(glm::mix(a, b, static_cast<float>(i) / (count - 1)));
        return out;
    }

    SceneObject* Board() const { return SceneObject::Find("Board"); }
    SceneObject* Colors() const { return SceneObject::Find("Board/Colors"); }
    std::vector<SceneObject*> Lines() const {
        std::vector<SceneObject*> out;
        for (SceneObject* o : SceneObject::All())
            if (o->Name() == DrawLine::LineGroupName && !o->IsDestroying()) out.push_back(o);
        return out;
    }
    static std::vector<SceneObject*> Segments(SceneObject* line) {
        std::vector<SceneObject*> out;
        for (SceneObject* c : line->Children())
            if (c->Name() == DrawLine::SegmentName) out.push_back(c);
        return out;
    }
    SceneObject* GuideLine() const {
        return SceneObject::Find(std::string("Board/") + DrawLine::GuideLineGroupName);
    }

    // A static block (scenery) centred at `center`.
    SceneObject* AddBlock(glm::vec2 center, glm::vec2 size, float degrees = 0.0f) {
        SceneObject* block = SceneObject::Create("Block", Board());
        block->GetTransform().SetPosition(center);
        block->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, degrees));
        block->GetTransform().SetLocalScale(size);
        block->AddComponent<physics::BoxCollider2D>();
        return block;
    }
    // A ball piece of the group `tag` under "Colors", as the piece templates make it.
    SceneObject* AddBall(const std::string& tag, glm::vec2 center, float diameter = 0.4f,
                         Color color = Color(0.2f, 0.6f, 1.0f, 1.0f)) {
        SceneObject* piece = SceneObject::Create("Ball", Colors());
        piece->SetTag(tag);
        piece->GetTransform().SetPosition(center);
        piece->GetTransform().SetLocalScale(glm::vec2(diameter));
        piece->AddComponent<SpriteRenderer>()->SetColor(color);
        auto* body = piece->AddComponent<physics::Rigidbody2D>();
        body->SetBullet(true);
        piece->AddComponent<physics::CircleCollider2D>()->SetRadius(0.5f);
        piece->AddComponent<PlayerObject>();
        return piece;
    }

    int DrawPlays() const { return audio_->PlaysOf("se_draw"); }
    bool DrawSoundPlaying() const {
        AudioSource* source = draw_->DrawLineSe.Get();
        return source != nullptr && source->IsPlaying();
    }

    DrawLine* draw_ = nullptr;
    shellaudio::RecordingAudioBackend* audio_ = nullptr;
    std::shared_ptr<std::vector<VibrateType>> vibrations_;

  private:
    std::vector<std::string> clips_;
};

}  // namespace lf::testing::lines
