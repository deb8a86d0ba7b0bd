/*
 * Plays sound effects and background music through audio sources added to the manager's own
 * object. Effects share a growing list of sources, and a name that has just been started is
 * refused until its guard timer releases it. Music has one source, created when first needed.
 * Volume changes for the music all end in ApplyBgmVolume, but only SetBgmVolume records the value
 * as the player's choice, so temporary changes can be undone from it.
 */
#include "audio/TQAudioManager.h"

#include <algorithm>
#include <random>

#include "platform/audio/AudioClip.h"
#include "platform/rx/Timers.h"
#include "platform/scene/MainThread.h"
#include "platform/scene/Routine.h"
#include "util/GameHooks.h"
#include "util/ResourcesData.h"
#include "util/TQUtil.h"

namespace {

// Waits, one physics step at a time, until the player has stopped (or is gone), then runs the callback.
lf::Routine WaitForSeEnd(lf::Handle<lf::AudioSource> source, std::function<void()> callback) {
    // One step passes before the first look at the player. A destroyed player makes the handle
    // false, so the callback still runs then.
    do {
        co_await lf::FixedStep{};
    } while (source && source->IsPlaying());
    TQUtil::SafeCall(callback);
}

std::mt19937& Random() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

}  // namespace

void TQAudioManager::OnFirstActivate() {
    for (int i = 0; i < InitialSeSourceCount; ++i) AddSeSource();
    EnsureBgmSource();
}

void TQAudioManager::OnDestroy() {
    // The list is emptied before the timers are disposed, so code reached from Dispose would not
    // find entries that are half torn down.
    auto timers = std::move(seGuardTimers_);
    seGuardTimers_.clear();
    for (auto& t : timers) t.Timer.Dispose();
}

// One entry of each list is enough, because PlaySE does not add a name that is still in
// PlayingSeName.
void TQAudioManager::ReleaseSeName(const std::string& SeName) {
    auto name = std::find(PlayingSeName.begin(), PlayingSeName.end(), SeName);
    if (name != PlayingSeName.end()) PlayingSeName.erase(name);
    auto timer = std::find_if(seGuardTimers_.begin(), seGuardTimers_.end(),
                              [&SeName](const SeGuardTimer& t) { return t.Name == SeName; });
    if (timer != seGuardTimers_.end()) seGuardTimers_.erase(timer);
}

lf::AudioSource* TQAudioManager::AddSeSource() {
    auto* source = Object().AddComponent<lf::AudioSource>();
    SeSourceList.emplace_back(source);
    return source;
}

lf::AudioSource* TQAudioManager::TakeFreeSeSource() {
    for (auto& handle : SeSourceList) {
        lf::AudioSource* source = handle.Get();
        // A source being destroyed may still be reachable through its handle, so it is passed
        // over; with none free the list grows by one.
        if (source && !source->IsDestroying() && !source->IsPlaying()) return source;
    }
    return AddSeSource();
}

lf::AudioSource* TQAudioManager::EnsureBgmSource() {
    if (!BgmSource) {
        BgmSource = Object().AddComponent<lf::AudioSource>();
        BgmSource->SetVolume(BgmVolume);
    }
    return BgmSource.Get();
}

// Returns nullptr when the name is still guarded or the clip does not load; neither case adds a
// guard. The guard lasts SeRepeatGuardSeconds from the start, whatever the length of the clip.
lf::AudioSource* TQAudioManager::PlaySE(const std::string& SeName, bool IsLoop) {
    if (std::find(PlayingSeName.begin(), PlayingSeName.end(), SeName) != PlayingSeName.end()) return nullptr;
    auto clip = lf::AudioClip::Load(SePathPrefix + SeName);
    if (!clip) return nullptr;

    lf::AudioSource* source = TakeFreeSeSource();
    source->SetVolume(SeVolume);
    source->SetClip(std::move(clip));
    source->SetLoop(IsLoop);
    source->Play();

    PlayingSeName.push_back(SeName);
    // Real time, so a frozen time scale (an overlay covering the game) does not block the effect for ever.
    auto timer = lf::rx::Timer(SeRepeatGuardSeconds, lf::rx::TimeKind::Real)
                     .Subscribe([this, SeName](const std::int64_t&) { ReleaseSeName(SeName); });
    seGuardTimers_.push_back({SeName, std::move(timer)});
    return source;
}

void TQAudioManager::PlaySE(const std::string& SeName, std::function<void()> Callback) {
    lf::AudioSource* source = PlaySE(SeName, false);
    if (!source) {
        // Nothing was started, so the callback runs at once and a caller waiting for it is not
        // left hanging.
        TQUtil::SafeCall(Callback);
        return;
    }
    StartRoutine(WaitForSeEnd(lf::Handle<lf::AudioSource>(source), std::move(Callback)));
}

void TQAudioManager::PlaySEWithSmallBGM(const std::string& SeName) {
    // Lowering must come before PlaySE, whose callback may run at once and has to have the last
    // word. DeliverBgmVolume leaves the recorded volume alone: with 0.8 set and a scale of 0.5 the
    // music drops to 0.4, then returns to 0.8.
    DeliverBgmVolume(BgmVolume * GetParam(BgmScaleInPlayingSeKey));
    PlaySE(SeName, [this] { SetBgmVolume(GetPlayerBgmVolume()); });
}

void TQAudioManager::PlayRandomSe(const std::vector<std::string>& SeNameList) {
    if (SeNameList.empty()) return;
    // Both bounds are inclusive, so three names give 0 to 2. An empty list would wrap the upper
    // bound, hence the return above.
    std::uniform_int_distribution<std::size_t> pick(0, SeNameList.size() - 1);
    PlaySE(SeNameList[pick(Random())], false);
}

void TQAudioManager::StopAllSE() {
    for (auto& handle : SeSourceList) {
        if (lf::AudioSource* source = handle.Get()) {
            source->Stop();
            // The dropped players are removed, so repeated stops do not pile players up on the object.
            lf::Component::Destroy(source);
        }
    }
    SeSourceList.clear();
}

void TQAudioManager::PlayBGM(const std::string& BgmName) {
    lf::AudioSource* source = EnsureBgmSource();
    // Asking for the track already set changes nothing, so it plays on instead of starting over.
    if (source->Clip() && source->Clip()->Name() == BgmName) return;
    source->SetClip(lf::AudioClip::Load(BgmPathPrefix + BgmName));
    source->SetVolume(BgmVolume);
    source->SetLoop(true);
    source->Play();
}

void TQAudioManager::PlayStageBgm(int BgmNumber) {
    PlayBGM(ResourcesData::GetStageBgm(BgmNumber));
}

void TQAudioManager::StopBGM() {
    if (!BgmSource) return;
    BgmSource->Stop();
    // Without a clip, PlayBGM no longer takes the stopped track for the current one and can start
    // it again.
    BgmSource->SetClip(nullptr);
}

bool TQAudioManager::IsBGMPlaying() const {
    return BgmSource && BgmSource->IsPlaying();
}

void TQAudioManager::SetBgmVolume(float Volume) {
    if (!lf::MainThread::IsMainThread()) {
        // A handle instead of this: if the manager is gone when the main thread gets to the call,
        // the call is dropped.
        lf::Handle<TQAudioManager> self(this);
        lf::MainThread::Post([self, Volume] {
            if (self) self->SetBgmVolume(Volume);
        });
        return;
    }
    lastSetBgmVolume_ = Volume;
    lastSetBgmVolumeKnown_ = true;
    ApplyBgmVolume(Volume);
}

// Changes the level that is heard without recording it, for lowering and muting.
void TQAudioManager::DeliverBgmVolume(float Volume) {
    if (!lf::MainThread::IsMainThread()) {
        lf::Handle<TQAudioManager> self(this);
        lf::MainThread::Post([self, Volume] {
            if (self) self->ApplyBgmVolume(Volume);
        });
        return;
    }
    ApplyBgmVolume(Volume);
}

void TQAudioManager::ApplyBgmVolume(float Volume) {
    // Kept in the field too, since EnsureBgmSource and PlayBGM set the source's volume from it.
    BgmVolume = Volume;
    EnsureBgmSource()->SetVolume(Volume);
}

void TQAudioManager::SetSEVolume(float Volume) {
    // Read by PlaySE at each start; effects already playing keep their volume.
    SeVolume = Volume;
}

void TQAudioManager::MuteBgmForAd() {
    if (GetPlayerBgmVolume() > 0.0f) DeliverBgmVolume(0.0f);
}

void TQAudioManager::RestoreBgmAfterAd() {
    SetBgmVolume(GetPlayerBgmVolume());
}

float TQAudioManager::GetParam(const std::string& Key) const {
    const auto& Param = GameHooks::Current().GetParam;
    // With no hook set the parameter is 0, which makes PlaySEWithSmallBGM silence the music while
    // the effect plays.
    return Param ? Param(Key) : 0.0f;
}

float TQAudioManager::GetPlayerBgmVolume() const {
    // The game's own setting comes first, then the last value given to SetBgmVolume, and the
    // current level only if there was none.
    if (const auto& Volume = GameHooks::Current().GetPlayerBgmVolume) return Volume();
    return lastSetBgmVolumeKnown_ ? lastSetBgmVolume_ : BgmVolume;
}
