#pragma once
// Shared fixture of the moving-gimmick tests: a headless engine with the gimmick templates registered, and
// gimmicks built through the real stage builder (ObjectGenerator::CreateGimmick) from records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../support/EngineTest.h"
#include "data/stage/GimmickType.h"
#include "data/stage/ObjectVO.h"
#include "game/ObjectGenerator.h"
#include "game/gimmicks/GravityObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/SceneObject.h"
#include "scenes/game/GimmickTemplates.h"

namespace gimmicktest {

// A record of the "gimmicks" list: kind, position, z rotation, scale and parameters.
inline ObjectVO Record(GimmickType kind, glm::vec2 position, std::vector<float> parameters, float rz = 0.0f,
                       glm::vec2 scale = {1.0f, 1.0f}) {
    ObjectVO r;
    r.Id = static_cast<int>(kind);
    r.Position = glm::vec3(position, 0.0f);
    r.Rotation = glm::vec3(0.0f, 0.0f, rz);
    r.Scale = glm::vec3(scale, 1.0f);
    r.Color = lf::Color::FromHex(0x7A8FA6);
    r.Parameter = std::move(parameters);
    return r;
}

class GimmickTest : public lf::testing::EngineTest {
  protected:
    // One fixed step per frame keeps the physics and the per-frame behaviours in lock step.
    float FrameSeconds() const override { return 0.02f; }

    void SetUp() override {
        EngineTest::SetUp();
        GimmickTemplates::Register();
        GravityObject::SetDrawnSource(nullptr);
        lf::SceneObject* board = lf::SceneObject::Create("Board");
        gimmicks_ = lf::SceneObject::Create("Gimmicks", board);
        generator_ = board->AddComponent<ObjectGenerator>();
        generator_->Gimmicks = gimmicks_->GetHandle();
    }
    void TearDown() override {
        GravityObject::SetDrawnSource(nullptr);
        EngineTest::TearDown();
    }

    lf::SceneObject* Build(const ObjectVO& record) {
        lf::SceneObject* o = generator_->CreateGimmick(record);
        EXPECT_NE(o, nullptr);
        if (o) {
            EXPECT_EQ(o->Parent(), gimmicks_);
        }
        return o;
    }

    // A dynamic ball of radius `radius` (continuous collision on, as the pieces have it).
    static lf::SceneObject* Ball(glm::vec2 position, float radius = 0.2f) {
        lf::SceneObject* ball = lf::SceneObject::Create("Ball");
        ball->GetTransform().SetPosition(glm::vec3(position, 0.0f));
        auto* body = ball->AddComponent<lf::physics::Rigidbody2D>();
        body->SetBullet(true);
        ball->AddComponent<lf::physics::CircleCollider2D>()->SetRadius(radius);
        return ball;
    }

    static glm::vec2 Pos(lf::SceneObject* o) { return glm::vec2(o->GetTransform().Position()); }
    // World direction of the object's local +x, as an angle in degrees (-180, 180].
    static float Heading(lf::SceneObject* o) {
        const glm::vec3 r = o->GetTransform().Right();
        return glm::degrees(std::atan2(r.y, r.x));
    }
    // Steps until `seconds` of scene time have passed (a whole number of 0.02 s frames).
    void Run(double seconds) { Step(static_cast<int>(std::lround(seconds / 0.02))); }

    lf::SceneObject* gimmicks_ = nullptr;
    ObjectGenerator* generator_ = nullptr;
};

}  // namespace gimmicktest
