/*
 * Owns the audio backend and chooses between SDL_mixer output and silence. Init and Backend both
 * install through Use, which raises a generation counter, as Shutdown does, so a change of backend
 * shows as a changed number. Backend creates a silent one when none exists, even after Shutdown.
 */
#include "platform/audio/Audio.h"

#include <cstdio>

#include "platform/app/Time.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"

namespace lf {
namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    unsigned generation = 0;
    std::function<double()> clock;
};

State& S() {
    static State s;
    return s;
}

std::unique_ptr<AudioBackend> MakeSilent() {
    // The clock is looked up at every call, so SetSilentClock also affects a silent backend that
    // already exists.
    return std::make_unique<SilentAudioBackend>([] { return Audio::SilentClockNow(); });
}

}  // namespace

bool Audio::Init(AudioMode mode) {
    AudioClip::InstallLoader();
    // Close the previous output first: SDL_mixer has one device per process.
    S().backend.reset();
    std::unique_ptr<AudioBackend> next;
    if (mode != AudioMode::Silent) next = MixerAudioBackend::Open();
    // Noted before the silent fallback fills next, so the result reports a real device only.
    const bool device = next != nullptr;
    if (!next) {
        if (mode != AudioMode::Silent) std::fprintf(stderr, "[audio] playing silently\n");
        next = MakeSilent();
    }
    Use(std::move(next));
    return device;
}

void Audio::Use(std::unique_ptr<AudioBackend> backend) {
    S().backend = std::move(backend);
    ++S().generation;
}

void Audio::Shutdown() {
    S().backend.reset();
    ++S().generation;
}

AudioBackend& Audio::Backend() {
    if (!S().backend) Use(MakeSilent());
    return *S().backend;
}

unsigned Audio::Generation() {
    return S().generation;
}

bool Audio::IsSilent() {
    // With no backend present, this query creates the silent one and raises the generation.
    return dynamic_cast<SilentAudioBackend*>(&Backend()) != nullptr;
}

void Audio::SetSilentClock(std::function<double()> clock) {
    S().clock = std::move(clock);
}

double Audio::SilentClockNow() {
    return S().clock ? S().clock() : Time::RealTime();
}

}  // namespace lf
