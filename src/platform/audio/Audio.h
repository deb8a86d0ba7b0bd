#pragma once
// The process-wide sound output. The program opens it once at start-up:
//   lf::Audio::Init(headless ? lf::AudioMode::Silent : lf::AudioMode::Auto);
// Auto opens the sound device through SDL_mixer and falls back to the silent output (same timing, no
// sound) when that fails. Players created before Init, or after a change of output, move to the current
// output on their next call.

#include <functional>
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace lf {

enum class AudioMode {
    Auto,    // the sound device, else silent
    Device,  // the sound device only; Init reports false (and stays silent) when it cannot be opened
    Silent,  // no device: clips play for their length in silence
};

class Audio {
  public:
    // Replaces the current output. True when the resulting output is the sound device.
    static bool Init(AudioMode mode);
    // Uses the given output (tests use a SilentAudioBackend on their own clock).
    static void Use(std::unique_ptr<AudioBackend> backend);
    // Closes the output; the next use opens a silent one.
    static void Shutdown();
    // The current output. Without Init, a silent output on the default clock.
    static AudioBackend& Backend();
    // Changes each time the output is replaced, so players know their voices are gone.
    static unsigned Generation();
    static bool IsSilent();

    // The clock the silent output measures playing time on (seconds). The default is the app's unscaled
    // time (Time::RealTime), so headless runs with a fixed frame time keep sound timing in step with the
    // game: a clip started in one frame is playing in every later frame that begins less than its length
    // of real time after that frame began. Tests may set their own clock.
    static void SetSilentClock(std::function<double()> clock);
    static double SilentClockNow();
};

}  // namespace lf
