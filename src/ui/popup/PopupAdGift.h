#pragma once
// The ad-gift offer: gems for watching a rewarded video. A tap on OK asks for the video and closes the
// offer at once (the base popup's OK handling hides it while the video plays); SuccessCB runs when the
// video has earned its reward, CloseCB when the video closes or when none was available.
#include <functional>

#include "platform/scene/Handle.h"
#include "ui/popup/BasePopup.h"

namespace lf {
class SkeletonAnimation;
}

class PopupAdGift : public BasePopup {
  public:
    // The "free" badge on the OK button (the ad-gift label animation in the player's language); set in
    // the template, may be absent.
    lf::Handle<lf::SkeletonAnimation> Badge;

    // Then Show(nullptr).
    void Init(std::function<void()> SuccessCB, std::function<void()> CloseCB);

    // "lang" + the digit of the language (Ja 1, En 2, Ko 3, ZhHant 4, ZhHans 5); "lang" for any other value.
    static const char* LangAnimationName(int LanguageType);
};
