#pragma once
// Haptic feedback stand-in: the desktop has no vibration motor, so each request is recorded (kind and
// the order it came in) for tests and the debug view. A phone build replaces the recording with the
// platform's feedback generator.

#include <cstddef>
#include <vector>

namespace lf {

enum class HapticStyle { Heavy = 0, Medium = 1, Selection = 2 };

class Haptics {
  public:
    static void Vibrate(HapticStyle style);
    // Every vibration since the last Clear, oldest first.
    static std::vector<HapticStyle> Recorded();
    static std::size_t Count();
    static void Clear();
};

}  // namespace lf
