#pragma once
// An audio output that makes no sound but keeps the timing of a real one: a clip "plays" for its
// length measured on the given clock (seconds), a looping clip plays until stopped. Used for headless
// runs, tests and machines without a sound device.
//
// Guarantees: started at clock time t0, a non-looping clip of length L is playing for every clock time
// in [t0, t0 + L) and stopped from t0 + L on (and at any clock time before t0, should the clock restart); a
// looping clip is playing from t0 until Stop (its loop position is (now - t0) mod L); a clip of no frames
// never plays; Stop and a new Play take effect at once.

#include <functional>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace lf {

class SilentAudioBackend final : public AudioBackend {
  public:
    using Clock = std::function<double()>;
    // `clock` returns seconds; it must not go backwards.
    explicit SilentAudioBackend(Clock clock);

    const char* Name() const override { return "silent"; }
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

    // For tests and diagnostics: the volume a voice was given, and the position in its clip (seconds).
    float Volume(int voice) const;
    double Position(int voice) const;

  private:
    struct Voice {
        bool used = false;
        bool active = false;  // started and not stopped (a finished one-shot still reads active)
        bool loop = false;
        double start = 0;
        double length = 0;
        float volume = 1;
    };
    const Voice* Find(int voice) const;
    Voice* Find(int voice);

    Clock clock_;
    std::vector<Voice> voices_;
};

}  // namespace lf
