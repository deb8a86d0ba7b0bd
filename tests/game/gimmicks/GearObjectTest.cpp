// Gears turn about the world z axis by 360 x frame time x Speed degrees every frame.
#include "game/gimmicks/GearObject.h"

#include "GimmickTestSupport.h"

namespace gimmicktest {
namespace {

class GearObjectTest : public GimmickTest {};

TEST_F(GearObjectTest, TurnsAtSpeedTurnsPerSecond) {
    struct Case {
        float Speed;
        int Frames;
        float Heading;  // expected heading of the gear's +x afterwards
    };
    // Speed -2: clockwise at two turns a second, so 0.1 s (five frames) is 72 degrees clockwise.
    for (const Case c :
         {Case{-2.0f, 5, -72.0f}, Case{1.0f, 10, 72.0f}, Case{0.0f, 10, 0.0f}, Case{0.5f, 25, 90.0f}}) {
        lf::SceneObject* gear = lf::SceneObject::Create("Gear");
        gear->AddComponent<GearObject>()->Speed = c.Speed;
        Step(c.Frames);
        EXPECT_NEAR(std::remainder(Heading(gear) - c.Heading, 360.0f), 0.0f, 0.01f) << "speed " << c.Speed;
        lf::SceneObject::Destroy(gear);
        Step();
    }
}

TEST_F(GearObjectTest, TurnsAboutTheWorldAxisUnderATurnedParent) {
    lf::SceneObject* belt = lf::SceneObject::Create("Belt");
    belt->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 30.0f));
    lf::SceneObject* gear = lf::SceneObject::Create("Gear", belt);
    gear->AddComponent<GearObject>()->Speed = 0.25f;
    Step();
    const float before = Heading(gear);
    Step(10);  // 0.2 s x 0.25 x 360 = 18 degrees
    EXPECT_NEAR(Heading(gear) - before, 18.0f, 0.01f);
    EXPECT_NEAR(before, 30.0f + 1.8f, 0.01f);  // one frame turned already
}

}  // namespace
}  // namespace gimmicktest
