#pragma once
// The templates of the moving gimmicks, registered under their resource paths:
//
//   "Prefabs/Gimmicks/MoveBlock"   root: sprite (1 x 1 unit before scale), box shape 1 x 1, kinematic body,
//                                  ThereAndBackObject, GimmickPresenter (MoveBlock); a faint rail drawn
//                                  along the block's path once its motion is known.
//   "Prefabs/Gimmicks/Seesaw"      root: no drawing or shape of its own; child "Pivot": the axle pin (sprite
//                                  only); child "Bar": sprite 1 x 1, the 1 x 1 bar shape as two halves with
//                                  the bottom corners at the pivot bevelled (so a stand touching the bar's
//                                  underside does not jam it), dynamic body (rotation frozen until
//                                  SeesawObject unfreezes it), HingeJoint2D at the bar's centre limited to
//                                  30 degrees either way, SeesawObject. Stage building colours, turns and
//                                  scales "Bar" only.
//   "Prefabs/Gimmicks/BeltConveyor"
//                                  root: sliced capsule sprite and horizontal CapsuleCollider2D (both sized
//                                  by stage building), ConveyorSurface2D, BeltConveyorObject; children
//                                  "GearLeft" and "GearRight" (gear sprite, GearObject), "Arrow" (chevrons
//                                  pointing +x, the direction in which a positive speed carries a body on
//                                  top; stage building turns it by 180 degrees for a speed of 0 or less).
//   "Prefabs/Gimmicks/BeltConveyorHook"
//                                  root: sliced capsule sprite and horizontal CapsuleCollider2D (sized by
//                                  stage building); children "GearLeft", "GearRight" (GearObject), "Hook1"
//                                  and "Hook2" (an arm sticking out of the belt along the hook's local +x,
//                                  kinematic body, HookObject; Hook1 starts turned -90 degrees, Hook2 +90,
//                                  matching the start angles HookObject::Init receives).
//
// The gimmicks are static scenery except the moving parts named above. Each template's root also carries a
// GimmickPresenter with its kind. A dressing component on the conveyors fits the gears and the arrow strip
// to the belt size that stage building gave (when first activated).
namespace GimmickTemplates {

// Registers (or re-registers) the four templates. Safe to call more than once.
void Register();

// Resource paths of the templates.
inline constexpr const char* MoveBlockPath = "Prefabs/Gimmicks/MoveBlock";
inline constexpr const char* SeesawPath = "Prefabs/Gimmicks/Seesaw";
inline constexpr const char* BeltConveyorPath = "Prefabs/Gimmicks/BeltConveyor";
inline constexpr const char* BeltConveyorHookPath = "Prefabs/Gimmicks/BeltConveyorHook";

// Sorting orders of the gimmick drawings (pieces draw above them, at 5 and more).
inline constexpr int BeltOrder = 1;
inline constexpr int BlockOrder = 2;
inline constexpr int GearOrder = 3;
inline constexpr int HookOrder = 4;

}  // namespace GimmickTemplates
