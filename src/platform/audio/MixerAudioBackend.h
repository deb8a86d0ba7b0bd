#pragma once
// The sound device through SDL_mixer: one mixer channel per voice, clips converted once to the device
// format and kept as chunks. Looping is SDL_mixer's chunk looping, which restarts sample-exact.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace lf {

class MixerAudioBackend final : public AudioBackend {
  public:
    // Opens the device (SDL audio subsystem + Mix_OpenAudio); none when that fails.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* Name() const override { return "SDL_mixer"; }
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Play(int voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;

  private:
    MixerAudioBackend(int rate, std::uint16_t format, int channels);
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        std::uint8_t* buffer = nullptr;  // owned; SDL_mixer's chunk only points into it
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    void DropUnusedChunks();
    void Free(Converted& c);

    int rate_;
    std::uint16_t format_;
    int channels_;
    std::vector<bool> voiceUsed_;
    std::map<std::uint64_t, Converted> chunks_;
};

}  // namespace lf
