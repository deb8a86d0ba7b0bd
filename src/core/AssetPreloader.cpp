/*
 * Decodes the level pictures on a worker started at first activation and hands the results to the
 * resource registry from the main thread, frame by frame. Worker and component meet only in the
 * shared state: a stop flag, checked before each picture, and a list guarded by its lock.
 */
#include "core/AssetPreloader.h"

#include <chrono>

#include "platform/render/Texture.h"
#include "platform/resources/ResourceRegistry.h"
#include "util/ResourcesData.h"

std::vector<std::string> AssetPreloader::PicturePaths() {
    std::vector<std::string> paths;
    for (int level = 1; level <= 6; ++level) paths.push_back(ResourcesData::GetLevelBgPath(level));
    return paths;
}

void AssetPreloader::OnFirstActivate() {
    // The worker holds the shared state only while it runs; the component waits for it before it goes.
    reading_ = std::async(std::launch::async, [shared = shared_.get(), pictures = PicturePaths()] {
        for (const std::string& path : pictures) {
            if (shared->Stop.load()) return;
            auto picture = lf::ResourceRegistry::LoadWithoutKeeping<lf::Texture>(path);
            std::lock_guard lock(shared->Lock);
            shared->Finished.emplace_back(path, std::move(picture));
        }
    });
}

void AssetPreloader::OnFrame() {
    if (done_ || !reading_.valid()) return;
    // Asked before the list is emptied: a worker seen as finished has already stored its last
    // picture, so the swap gets it. In the other order, a picture added in between would stay
    // behind once done_ is set.
    const bool finished = reading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    std::vector<std::pair<std::string, std::shared_ptr<lf::Texture>>> ready;
    {
        std::lock_guard lock(shared_->Lock);
        ready.swap(shared_->Finished);
    }
    for (const auto& [path, picture] : ready)
        if (picture && lf::ResourceRegistry::KeepIfAbsent(path, picture) == picture) ++kept_;
    if (finished) {
        reading_.get();
        done_ = true;
    }
}

void AssetPreloader::OnDestroy() {
    shared_->Stop.store(true);
}
