#pragma once
// A sound player on a scene object: clip, volume, loop, Play / Stop and the playing state (AudioPlayer.h
// gives the exact rules). Music keeps playing across scene loads when its object survives them
// (SceneManager::DontDestroyOnLoad); nothing in a scene load stops a player whose object lives on.
//
// Lifecycle: disabling the component or deactivating its object stops the sound; destroying it releases
// its voice. A player whose sound has ended keeps its clip, so Play starts it again.

#include <memory>

#include "platform/audio/AudioPlayer.h"
#include "platform/scene/Component.h"

namespace lf {

class AudioClip;

class AudioSource final : public Component {
  public:
    const std::shared_ptr<AudioClip>& Clip() const { return player_.Clip(); }
    void SetClip(std::shared_ptr<AudioClip> clip) { player_.SetClip(std::move(clip)); }
    float Volume() const { return player_.Volume(); }
    void SetVolume(float volume) { player_.SetVolume(volume); }
    bool Loop() const { return player_.Loop(); }
    void SetLoop(bool loop) { player_.SetLoop(loop); }

    void Play() { player_.Play(); }
    void Stop() { player_.Stop(); }
    bool IsPlaying() const { return player_.IsPlaying(); }

    void OnDisable() override { player_.Stop(); }

  private:
    AudioPlayer player_;
};

}  // namespace lf
