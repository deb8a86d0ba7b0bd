#pragma once
// Haptic feedback for the game (piece fusion asks for a heavy one). The vibrator is made on first use by
// VibratorFactory (the empty vibrator: nothing vibrates) and may be exchanged with SetVibrator. When the
// manager is destroyed its vibrator is released and forgotten.
#include <memory>

#include "audio/IVibrate.h"
#include "util/TQSingleton.h"

class TQVibrateManager : public TQSingleton<TQVibrateManager> {
  public:
    // The vibrator, made through VibratorFactory::GetVibrator when there is none yet.
    IVibrate* Vibrator();
    // Replaces the vibrator (the old one is released). A null one is made again on the next use.
    void SetVibrator(std::unique_ptr<IVibrate> vibrator);
    void Vibrate(VibrateType Type);

    void OnDestroy() override;

  private:
    std::unique_ptr<IVibrate> _Vibrator;
};
