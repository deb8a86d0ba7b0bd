/*
 * Plays one clip through a voice that is created on the current output when Play first needs it.
 * The voice id is valid only while generation_ equals Audio::Generation(); after a change of
 * output the same number may belong to another player. Clip, volume and loop flag live here, so
 * the next Play carries them to a new output.
 */
#include "platform/audio/AudioPlayer.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"

namespace lf {

AudioPlayer::~AudioPlayer() {
    if (voice_ >= 0 && generation_ == Audio::Generation()) Audio::Backend().DestroyVoice(voice_);
}

int AudioPlayer::Voice() const {
    // Fetched before the generations are compared, because this call may itself open an output.
    AudioBackend& backend = Audio::Backend();
    if (voice_ < 0 || generation_ != Audio::Generation()) {
        voice_ = backend.CreateVoice();
        generation_ = Audio::Generation();
    }
    return voice_;
}

void AudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves it playing.
    if (clip == clip_) return;
    if (voice_ >= 0 && generation_ == Audio::Generation()) Audio::Backend().Stop(voice_);
    clip_ = std::move(clip);
}

void AudioPlayer::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_ >= 0 && generation_ == Audio::Generation()) Audio::Backend().SetVolume(voice_, volume_);
}

void AudioPlayer::Play() {
    const int voice = Voice();
    if (!clip_) {
        Audio::Backend().Stop(voice);
        return;
    }
    Audio::Backend().Play(voice, clip_, volume_, loop_);
}

void AudioPlayer::Stop() {
    if (voice_ >= 0 && generation_ == Audio::Generation()) Audio::Backend().Stop(voice_);
}

bool AudioPlayer::IsPlaying() const {
    if (voice_ < 0 || generation_ != Audio::Generation()) return false;
    return Audio::Backend().IsPlaying(voice_);
}

}  // namespace lf
