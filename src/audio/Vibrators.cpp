/*
 * Translates the game's request kinds into platform haptic styles, with no effect for a kind
 * without a case, and hands out the default vibrator with Initialize already called.
 */
#include "audio/Vibrators.h"

#include "platform/audio/Haptics.h"

void HapticsVibrator::Vibrate(VibrateType Type) {
    switch (Type) {
        case VibrateType::Heavy:
            lf::Haptics::Vibrate(lf::HapticStyle::Heavy);
            break;
        case VibrateType::Medium:
            lf::Haptics::Vibrate(lf::HapticStyle::Medium);
            break;
        case VibrateType::Selection:
            lf::Haptics::Vibrate(lf::HapticStyle::Selection);
            break;
    }
}

std::unique_ptr<IVibrate> VibratorFactory::GetVibrator() {
    auto vibrator = std::make_unique<EmptyVibrator>();
    vibrator->Initialize();
    return vibrator;
}
