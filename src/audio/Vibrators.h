#pragma once
// The vibrators: the empty one the game uses (no vibration), the phone one (also silent here), and one
// that hands each request to the platform's haptics layer (on the desktop a recorder), for builds and
// tools that want the requests seen.
#include <memory>

#include "audio/IVibrate.h"

class EmptyVibrator final : public IVibrate {
  public:
    void Initialize() override {}
    void Vibrate(VibrateType) override {}
    void Release() override {}
};

class iOSVibrator final : public IVibrate {
  public:
    void Initialize() override {}
    void Vibrate(VibrateType) override {}
    void Release() override {}
};

class HapticsVibrator final : public IVibrate {
  public:
    void Initialize() override {}
    void Vibrate(VibrateType Type) override;
    void Release() override {}
};

struct VibratorFactory {
    // An initialised EmptyVibrator.
    static std::unique_ptr<IVibrate> GetVibrator();
};
