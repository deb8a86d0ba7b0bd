/*
 * Imitates playback by arithmetic on a clock: Play notes the start time and the clip's length, and
 * IsPlaying and Position compare them with the present time. Nothing runs in between, so a clip
 * that has reached its end changes no state. The clip itself is not kept, only its length. Voice
 * ids are indexes into voices_, and released slots are used again.
 */
#include "platform/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace lf {

SilentAudioBackend::SilentAudioBackend(Clock clock) : clock_(std::move(clock)) {}

int SilentAudioBackend::CreateVoice() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].used) {
            // A reused slot starts from the defaults, so nothing of its former owner remains.
            voices_[i] = Voice{};
            voices_[i].used = true;
            return static_cast<int>(i);
        }
    }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<int>(voices_.size() - 1);
}

// Null for an id out of range or a released voice, which turns the other methods into no-ops or
// makes them return false or zero.
const SilentAudioBackend::Voice* SilentAudioBackend::Find(int voice) const {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices_.size() || !voices_[voice].used)
        return nullptr;
    return &voices_[voice];
}
SilentAudioBackend::Voice* SilentAudioBackend::Find(int voice) {
    return const_cast<Voice*>(static_cast<const SilentAudioBackend*>(this)->Find(voice));
}

void SilentAudioBackend::DestroyVoice(int voice) {
    if (Voice* v = Find(voice)) *v = Voice{};
}

void SilentAudioBackend::Play(int voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    Voice* v = Find(voice);
    if (!v) return;
    // A null clip or one without frames ends what the voice was playing. It also means that an
    // active voice has a length above zero, which Position relies on.
    v->active = clip && clip->Frames() > 0;
    v->loop = loop;
    v->start = clock_();
    v->length = clip ? clip->Length() : 0.0;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void SilentAudioBackend::Stop(int voice) {
    if (Voice* v = Find(voice)) v->active = false;
}

void SilentAudioBackend::SetVolume(int voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool SilentAudioBackend::IsPlaying(int voice) const {
    const Voice* v = Find(voice);
    if (!v || !v->active) return false;
    const double elapsed = clock_() - v->start;
    // A clock that went back (the app's time restarts with a new app) ends what was playing.
    if (elapsed < 0) return false;
    // The end is exclusive: a 2 second clip started at 10 is playing at 11.9 and stopped at 12.
    return v->loop || elapsed < v->length;
}

float SilentAudioBackend::Volume(int voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0.0f;
}

double SilentAudioBackend::Position(int voice) const {
    if (!IsPlaying(voice)) return 0.0;
    const Voice* v = Find(voice);
    const double elapsed = clock_() - v->start;
    // A looping 2 second clip started at 10 is at position 1 when the clock reads 15. The length
    // cannot be zero here, because IsPlaying has returned true.
    return v->loop ? std::fmod(elapsed, v->length) : elapsed;
}

}  // namespace lf
