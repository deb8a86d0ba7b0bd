#pragma once
// The game's music and sound effects, played with the two volumes of the player record.
//
// One manager lives in the first scene and is kept for the whole run, so its music player continues across
// scene changes. Effects play on a pool of players on the manager's object (five made when it is first
// activated, more added when all are busy); the same effect is not started again within 100 ms of its
// start (two taps on buttons that both click give one click); asking for the music already set keeps it
// playing instead of restarting it. Advertisements mute the music and restore it afterwards.
//
// Effects are loaded from "Sounds/Se/" + name, music from "Sounds/Bgm/" + name (see ResourcesData for the
// names). A missing effect plays nothing; a missing music file leaves the music player without a clip.
//
// The manager reads two values that belong to the application manager: the master-data parameter
// "bgm_scale_in_playing_se" and the player record's BgmVolume. They come through GameHooks (GetParam,
// GetPlayerBgmVolume), which the application manager sets. Unset, every parameter reads 0 (the value of a
// missing key) and the player's music volume is the last one given to SetBgmVolume (the
// lowering and muting done here do not count).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/rx/Subscription.h"
#include "platform/scene/Handle.h"
#include "util/TQSingleton.h"

// What the audio manager reads from the application manager and the player record.

class TQAudioManager : public TQSingleton<TQAudioManager> {
  public:
    static constexpr int InitialSeSourceCount = 5;
    // How long an effect's name blocks the same effect after its start.
    static constexpr double SeRepeatGuardSeconds = 0.1;
    static inline const std::string SePathPrefix = "Sounds/Se/";
    static inline const std::string BgmPathPrefix = "Sounds/Bgm/";
    // The parameter that scales the music while PlaySEWithSmallBGM's effect plays.
    static inline const std::string BgmScaleInPlayingSeKey = "bgm_scale_in_playing_se";

    // Volume given to each effect when it starts (0 to 1).
    float SeVolume = 1.0f;
    // Current music volume.
    float BgmVolume = 1.0f;
    // The effect players, in the order they are tried.
    std::vector<lf::Handle<lf::AudioSource>> SeSourceList;
    // The music player. A scene may set it; when none is set, one is added to the manager's object.
    lf::Handle<lf::AudioSource> BgmSource;
    // Names of the effects started during the last 100 ms.
    std::vector<std::string> PlayingSeName;

    void OnFirstActivate() override;
    void OnDestroy() override;

    // Hands over the source of the parameter and the player's music volume (may be null).

    // Plays an effect. Returns its player, or nullptr when the same effect started less than 100 ms ago
    // or the clip does not exist. The player is valid for this frame; keep it as a Handle (StopAllSE
    // drops the players, so a kept one may read empty later). A looped effect plays until stopped.
    lf::AudioSource* PlaySE(const std::string& SeName, bool IsLoop = false);
    // Plays an effect once and runs Callback when it has finished (checked once per physics step), or at
    // once when nothing could be played.
    void PlaySE(const std::string& SeName, std::function<void()> Callback);
    template <class F>
    requires(std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, bool> &&
             !std::is_same_v<std::decay_t<F>, std::function<void()>>) void PlaySE(const std::string& SeName,
                                                                                  F&& Callback) {
        PlaySE(SeName, std::function<void()>(std::forward<F>(Callback)));
    }
    // Plays an effect with the music lowered by the parameter "bgm_scale_in_playing_se"; the music goes
    // back to the player's BgmVolume when the effect has finished.
    void PlaySEWithSmallBGM(const std::string& SeName);
    // Plays one of the names, chosen uniformly, not looped. An empty list plays nothing.
    void PlayRandomSe(const std::vector<std::string>& SeNameList);
    // Stops every effect player and empties SeSourceList; the next effects get new players.
    void StopAllSE();

    // Plays music, looped at BgmVolume, unless the music player already holds a clip of that name (then
    // the music keeps playing as it is).
    void PlayBGM(const std::string& BgmName);
    // Plays the stage music of a stage-music number: ResourcesData::GetStageBgm(BgmNumber).
    void PlayStageBgm(int BgmNumber);
    // Stops the music and removes its clip.
    void StopBGM();
    bool IsBGMPlaying() const;

    // Sets BgmVolume and the music player's volume (on the main thread; a call from another thread is
    // handed to the main thread and applied at its next routine pass).
    void SetBgmVolume(float Volume);
    // Sets SeVolume; effects already playing keep their volume.
    void SetSEVolume(float Volume);

    // For advertisements: before one shows, the music goes to 0 unless the player's music volume is
    // already 0 (then it is not touched); afterwards it is set back to the player's music volume.
    void MuteBgmForAd();
    void RestoreBgmAfterAd();

  private:
    lf::AudioSource* TakeFreeSeSource();
    lf::AudioSource* AddSeSource();
    lf::AudioSource* EnsureBgmSource();
    // Applies a music volume on the main thread (posted there from other threads).
    void DeliverBgmVolume(float Volume);
    void ApplyBgmVolume(float Volume);
    float GetParam(const std::string& Key) const;
    float GetPlayerBgmVolume() const;

    // Ends the 100 ms guard of an effect name.
    void ReleaseSeName(const std::string& SeName);

    struct SeGuardTimer {
        std::string Name;
        lf::rx::Subscription Timer;
    };
    // The running guard timers (one per name in PlayingSeName), disposed when the manager goes.
    std::vector<SeGuardTimer> seGuardTimers_;
    float lastSetBgmVolume_ = 1.0f;
    bool lastSetBgmVolumeKnown_ = false;
};
