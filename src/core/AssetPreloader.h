#pragma once
// Reads the level pictures on a worker thread while start-up waits for the network, so that the first
// frames of the screens and stages that show them find them loaded.
//
// A level picture ("Images/level_gra_NN", the six art sets) is 640 × 1136 and takes 10–16 ms to decode;
// read on the main thread in the first frame that needs it, it made the first frame of a stage started
// straight after start-up (a single-stage run) the slowest of its play, and the level select's first
// frame slow for every start. The worker only decodes (textures are plain memory); what it made is kept
// in the resource registry on the main thread, unless a screen asked for the same picture first (then the
// worker's copy is dropped there). Destroying the component stops the worker after the picture it is
// decoding. (Music needs no reading ahead: its files are mapped, see platform/audio/AudioClip.h.)
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace lf {
class Texture;
}  // namespace lf

class AssetPreloader : public lf::Component {
  public:
    // What the worker reads, in this order.
    static std::vector<std::string> PicturePaths();

    // True once every picture read has been handed to the registry.
    bool IsDone() const { return done_; }
    // Pictures the worker read that the registry kept (the others had been loaded meanwhile).
    int Kept() const { return kept_; }

  protected:
    void OnFirstActivate() override;
    // Hands the pictures the worker has finished to the registry, each as soon as it is done.
    void OnFrame() override;
    void OnDestroy() override;

  private:
    struct Shared {
        std::atomic<bool> Stop{false};
        std::mutex Lock;
        std::vector<std::pair<std::string, std::shared_ptr<lf::Texture>>> Finished;  // under Lock
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    // Waited for when the component goes (the worker stops after the picture it is decoding), before the
    // pictures still waiting are released (on the main thread).
    std::future<void> reading_;
    bool done_ = false;
    int kept_ = 0;
};
