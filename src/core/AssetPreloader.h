#pragma once
// Reads the level pictures and the music on a worker thread while start-up waits for the network, so
// that the first frames of the screens and stages that show them find them loaded.
//
// Every level picture ("Images/level_gra_NN", the six art sets) and every piece of music (the common
// one and the stage ones) would otherwise be read on the main thread in the first frame that needs it:
// a 640 × 1136 picture takes 10–16 ms to decode and a piece of music 5–8 ms to read, which made the
// first frame of a stage the slowest of its play. The worker only reads (textures and audio clips are
// plain memory); what it made is kept in the resource registry on the main thread, unless a screen asked
// for the same resource first (then the worker's copy is dropped there). Destroying the component stops
// the worker after the file it is reading.
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace lf {
class Texture;
class AudioClip;
}  // namespace lf

class AssetPreloader : public lf::Component {
  public:
    // What the worker reads, in this order.
    static std::vector<std::string> PicturePaths();
    static std::vector<std::string> MusicPaths();

    // True once everything read has been handed to the registry (or the component was stopped).
    bool IsDone() const { return done_; }
    // Resources the worker read that the registry kept (the others had been loaded meanwhile).
    int Kept() const { return kept_; }

    struct ReadAhead {
        std::vector<std::pair<std::string, std::shared_ptr<lf::Texture>>> Pictures;
        std::vector<std::pair<std::string, std::shared_ptr<lf::AudioClip>>> Music;
    };

  protected:
    void OnFirstActivate() override;
    // Hands the worker's results to the registry once it is done.
    void OnFrame() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    // Waited for when the component goes (the worker stops after the file it is reading), so its results
    // are released on the main thread.
    std::future<ReadAhead> reading_;
    bool done_ = false;
    int kept_ = 0;
};
