/*
 * The vibrator is made at the first request and reused; Release runs before the pointer is
 * replaced or reset, while the old object still exists.
 */
#include "audio/TQVibrateManager.h"

#include "audio/Vibrators.h"

IVibrate* TQVibrateManager::Vibrator() {
    if (!_Vibrator) _Vibrator = VibratorFactory::GetVibrator();
    return _Vibrator.get();
}

void TQVibrateManager::SetVibrator(std::unique_ptr<IVibrate> vibrator) {
    if (_Vibrator) _Vibrator->Release();
    _Vibrator = std::move(vibrator);
}

void TQVibrateManager::Vibrate(VibrateType Type) {
    Vibrator()->Vibrate(Type);
}

void TQVibrateManager::OnDestroy() {
    if (_Vibrator) _Vibrator->Release();
    _Vibrator.reset();
}
