#pragma once
// What a sound output offers the players: voices (one per player) that play one clip at a time.
// Two implementations: the SDL_mixer device and a silent one with the same timing (SilentAudioBackend.h).

#include <memory>

namespace lf {

class AudioClip;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // "SDL_mixer" or "silent".
    virtual const char* Name() const = 0;
    // A new voice, stopped. Ids are small non-negative numbers; a destroyed voice's id may be reused.
    virtual int CreateVoice() = 0;
    // Stops the voice and releases it.
    virtual void DestroyVoice(int voice) = 0;
    // Starts `clip` from its beginning on `voice` (stopping what it played). With `loop` the clip restarts
    // at its end, sample-exact, until stopped; without it the voice stops after the clip's length.
    virtual void Play(int voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    // 0 (silent) to 1 (full); applies at once, also while playing.
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
};

}  // namespace lf
