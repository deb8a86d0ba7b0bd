#pragma once
// Haptic feedback: the kinds of vibration and the interface of an exchangeable vibrator.

enum class VibrateType { Heavy = 0, Medium = 1, Selection = 2 };

class IVibrate {
  public:
    virtual ~IVibrate() = default;
    virtual void Initialize() = 0;
    virtual void Vibrate(VibrateType Type) = 0;
    virtual void Release() = 0;
};
