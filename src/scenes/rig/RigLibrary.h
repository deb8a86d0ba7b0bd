#pragma once
// The game's skeletal-animation data, built in code and registered in the resource registry under the
// skeletal folder of ResourcesData:
//   BallActionPath  "Spine/Ingame/BallAction_SkeletonData"  animation "animation": the fusion splash, a
//                   burst of droplets in the tint colour (world units, about 1.5 across; 0.45 s; ends
//                   invisible, so the object may stay on its final pose)
//   ClearEffectPath "Spine/Popup/ClearEffect_SkeletonData"   "Level1" .. "Level6": the result popup's
//                   clear celebration in each level's colours (interface units, about 600 across; 1.6 s)
//   AdGiftPath      "Spine/UI/AdGift_SkeletonData"           "lang", "lang1" .. "lang5": the ad-gift
//                   button's bouncing label in one language each (interface units; 1.2 s, made to loop)
// RegisterAll also adds the sprites the effects draw with ("rig_ring", "rig_glow") to the procedural
// sprite library. Call it once at start-up (again is harmless).

#include <memory>
#include <string>

#include "platform/rig/SkeletonData.h"
#include "util/ResourcesData.h"

class RigLibrary {
  public:
    static inline const std::string BallActionPath =
        ResourcesData::SpinePath + "Ingame/BallAction_SkeletonData";
    static inline const std::string ClearEffectPath =
        ResourcesData::SpinePath + "Popup/ClearEffect_SkeletonData";
    static inline const std::string AdGiftPath = ResourcesData::SpinePath + "UI/AdGift_SkeletonData";

    static void RegisterAll();

    static std::shared_ptr<lf::SkeletonData> MakeBallAction();
    static std::shared_ptr<lf::SkeletonData> MakeClearEffect();
    static std::shared_ptr<lf::SkeletonData> MakeAdGift();
};
