#pragma once
// One sound player: a clip, a volume, a loop flag, play / stop and the playing state, on the process's
// sound output (Audio.h). Scene objects carry it as the AudioSource component; this plain form serves
// code that is not on an object.
//
// - Play starts the clip from its beginning (restarting it if it was playing); without a clip nothing plays.
// - Loop is read when Play starts; a looping clip repeats sample-exact until Stop.
// - SetVolume applies at once, also to the sound already playing (clamped to 0..1).
// - SetClip stops what was playing when the clip changes.
// - IsPlaying is true from Play until the clip's length has passed (never ending when looping) or Stop.

#include <memory>

namespace lf {

class AudioClip;

class AudioPlayer {
  public:
    AudioPlayer() = default;
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    void Play();
    void Stop();
    bool IsPlaying() const;

  private:
    // The voice on the current output, created on first use or after the output changed.
    int Voice() const;

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    mutable int voice_ = -1;
    mutable unsigned generation_ = 0;
};

}  // namespace lf
