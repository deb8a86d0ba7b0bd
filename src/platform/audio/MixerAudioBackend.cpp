/*
 * Plays clips on the sound device, using the voice id directly as the SDL_mixer channel number.
 * Play looks up the clip's chunk by clip id, converting the samples to the device format on first
 * use, and starts it on the voice's channel. The converted copies do not keep their clips alive;
 * those whose clip is gone are freed when another clip has to be converted. The channel count must
 * stay equal to voiceUsed_.size(), and the chunks must be freed before the mixer closes.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/audio/AudioClip.h"

namespace lf {

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "[audio] no audio subsystem: %s\n", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "[audio] cannot open the sound device: %s\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may have been opened with other values than those asked for, and ChunkFor must
    // convert to the real ones.
    Mix_QuerySpec(&rate, &format, &channels);
    // Removes the mixer's default channels, so that the channel count starts at zero like
    // voiceUsed_.
    Mix_AllocateChannels(0);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(rate, format, channels));
}

MixerAudioBackend::MixerAudioBackend(int rate, std::uint16_t format, int channels)
    : rate_(rate), format_(format), channels_(channels) {}

MixerAudioBackend::~MixerAudioBackend() {
    // Order matters: channels stop before their buffers are freed, and the chunks go before the
    // mixer and the subsystem close.
    Mix_HaltChannel(-1);
    for (auto& [id, c] : chunks_) Free(c);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Takes the lowest free id, and adds a mixer channel only when none is free. With voices 0 and 2
// in use the next one is 1.
int MixerAudioBackend::CreateVoice() {
    for (std::size_t i = 0; i < voiceUsed_.size(); ++i) {
        if (!voiceUsed_[i]) {
            voiceUsed_[i] = true;
            return static_cast<int>(i);
        }
    }
    voiceUsed_.push_back(true);
    Mix_AllocateChannels(static_cast<int>(voiceUsed_.size()));
    return static_cast<int>(voiceUsed_.size() - 1);
}

void MixerAudioBackend::DestroyVoice(int voice) {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voiceUsed_.size()) return;
    Mix_HaltChannel(voice);
    voiceUsed_[voice] = false;
}

// Mix_QuickLoad_RAW does not take over the sample memory, so the chunk and its buffer are released
// separately, the chunk first because it points into the buffer.
void MixerAudioBackend::Free(Converted& c) {
    if (c.chunk) Mix_FreeChunk(c.chunk);
    SDL_free(c.buffer);
    c.chunk = nullptr;
    c.buffer = nullptr;
}

// Frees the copies whose clip no longer exists. One that is still sounding stays until a later
// pass, since the mixer reads from its buffer.
void MixerAudioBackend::DropUnusedChunks() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        bool inUse = false;
        if (it->second.clip.expired()) {
            // Mix_GetChunk can still return the last chunk of a channel that has finished, so
            // Mix_Playing is asked as well.
            for (std::size_t ch = 0; ch < voiceUsed_.size() && !inUse; ++ch)
                inUse = Mix_Playing(static_cast<int>(ch)) &&
                        Mix_GetChunk(static_cast<int>(ch)) == it->second.chunk;
            if (!inUse) {
                Free(it->second);
                it = chunks_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// Returns the cached chunk or converts the clip; null when conversion or allocation fails, and
// then nothing is cached, so the next Play tries again. Clip ids are not reused, so an entry
// cannot be mistaken for that of a newer clip.
Mix_Chunk* MixerAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = chunks_.find(clip->Id()); it != chunks_.end()) return it->second.chunk;
    DropUnusedChunks();
    const auto& samples = clip->Samples();
    const int bytes = static_cast<int>(samples.size() * sizeof(std::int16_t));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), clip->SampleRate(),
                          format_, static_cast<Uint8>(channels_), rate_) < 0) {
        std::fprintf(stderr, "[audio] cannot convert %s: %s\n", clip->Name().c_str(), SDL_GetError());
        return nullptr;
    }
    cvt.len = bytes;
    // SDL converts in place, so the buffer needs room for the largest intermediate size. 1000
    // bytes of 22050 Hz mono become about 4000 at 44100 Hz stereo with the same sample format.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(bytes) * std::max(1, cvt.len_mult)));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, samples.data(), static_cast<std::size_t>(bytes));
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, length);
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    chunks_[clip->Id()] = Converted{clip, chunk, cvt.buf};
    return chunk;
}

void MixerAudioBackend::Play(int voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voiceUsed_.size() || !voiceUsed_[voice]) return;
    // Halting first means that a null or empty clip, or a failed conversion, leaves the voice
    // stopped and not on its old sound.
    Mix_HaltChannel(voice);
    if (!clip || clip->Frames() == 0) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    SetVolume(voice, volume);
    // The last argument counts repeats: -1 repeats without end, 0 plays once.
    Mix_PlayChannel(voice, chunk, loop ? -1 : 0);
}

void MixerAudioBackend::Stop(int voice) {
    if (voice >= 0 && static_cast<std::size_t>(voice) < voiceUsed_.size()) Mix_HaltChannel(voice);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voiceUsed_.size()) return;
    // Adding 0.5 rounds to the nearest of the mixer's steps, 0 to 128: 0.7 gives 89.6 + 0.5, cut
    // to 90.
    Mix_Volume(voice, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voiceUsed_.size() || !voiceUsed_[voice]) return false;
    return Mix_Playing(voice) != 0;
}

}  // namespace lf
