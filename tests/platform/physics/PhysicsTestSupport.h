#pragma once
// Shared set-up of the physics tests: an engine whose frames are exactly one fixed step (0.02 s), and
// small builders for bodies and shapes. Settings the tests change (gravity, layer matrix, queries, the
// contact manager's behaviour) are put back after every test.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/ConveyorSurface2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/detail/ContactPairIndex.h"
#include "platform/scene/Tags.h"
#include "support/EngineTest.h"

namespace lf::physics::testing {

class PhysicsTest : public lf::testing::EngineTest {
  protected:
    float FrameSeconds() const override { return 0.02f; }
    void TearDown() override {
        EngineTest::TearDown();
        Physics2D::SetGravity({0.0f, -9.81f});
        Physics2D::ResetLayerCollisions();
        Physics2D::SetQueriesHitSensors(true);
        Physics2D::SetQueriesStartInColliders(true);
        Physics2D::SetIndexedPairLookup(true);
        detail::ContactPairIndex::UseDefaults();
    }

    static SceneObject* Make(const std::string& name, glm::vec2 position, SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->GetTransform().SetPosition(glm::vec3(position, 0.0f));
        return o;
    }
    // A static box (no body): part of the static world.
    static SceneObject* Ground(glm::vec2 position, glm::vec2 size, const std::string& name = "Ground") {
        SceneObject* o = Make(name, position);
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return o;
    }
    // A dynamic body with a box shape.
    static Rigidbody2D* Crate(glm::vec2 position, glm::vec2 size = {0.5f, 0.5f},
                              const std::string& name = "Crate") {
        SceneObject* o = Make(name, position);
        o->AddComponent<BoxCollider2D>()->SetSize(size);
        return o->AddComponent<Rigidbody2D>();
    }
    static glm::vec2 Pos(const SceneObject* o) { return glm::vec2(o->GetTransform().Position()); }
};

// Names a layer for one test and gives the layer its earlier name back afterwards (layer names are a
// setting of the program, shared by every test in the binary).
class ScopedLayer {
  public:
    ScopedLayer(int index, const std::string& name) : index_(index), previous_(Layers::LayerToName(index)) {
        Layers::Register(index, name);
    }
    ~ScopedLayer() { Layers::Register(index_, previous_.empty() ? "PhysicsTestFree" : previous_); }
    int Index() const { return index_; }
    unsigned Mask() const { return 1u << index_; }

  private:
    int index_;
    std::string previous_;
};

}  // namespace lf::physics::testing
