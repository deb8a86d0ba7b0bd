#include "core/AssetPreloader.h"

#include <chrono>

#include "audio/TQAudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Texture.h"
#include "platform/resources/ResourceRegistry.h"
#include "util/ResourcesData.h"

std::vector<std::string> AssetPreloader::PicturePaths() {
    std::vector<std::string> paths;
    for (int level = 1; level <= 6; ++level) paths.push_back(ResourcesData::GetLevelBgPath(level));
    return paths;
}

std::vector<std::string> AssetPreloader::MusicPaths() {
    std::vector<std::string> paths{TQAudioManager::BgmPathPrefix + ResourcesData::BgmCommon};
    for (int n = 0; n < ResourcesData::BgmStageIdMax; ++n)
        paths.push_back(TQAudioManager::BgmPathPrefix + ResourcesData::GetStageBgm(n));
    return paths;
}

void AssetPreloader::OnFirstActivate() {
    // The registry reads music through the audio clips' loader, which is set when audio starts; setting it
    // here too keeps the worker independent of that order.
    lf::AudioClip::InstallLoader();
    reading_ =
        std::async(std::launch::async, [stop = stop_, pictures = PicturePaths(), music = MusicPaths()] {
            ReadAhead r;
            for (const std::string& path : pictures) {
                if (stop->load()) return r;
                r.Pictures.emplace_back(path, lf::ResourceRegistry::LoadWithoutKeeping<lf::Texture>(path));
            }
            for (const std::string& path : music) {
                if (stop->load()) return r;
                r.Music.emplace_back(path, lf::ResourceRegistry::LoadWithoutKeeping<lf::AudioClip>(path));
            }
            return r;
        });
}

void AssetPreloader::OnFrame() {
    if (done_ || !reading_.valid() || reading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    const ReadAhead read = reading_.get();
    auto keep = [this](const std::string& path, const auto& resource) {
        if (resource && lf::ResourceRegistry::KeepIfAbsent(path, resource) == resource) ++kept_;
    };
    for (const auto& [path, picture] : read.Pictures) keep(path, picture);
    for (const auto& [path, clip] : read.Music) keep(path, clip);
    done_ = true;
}

void AssetPreloader::OnDestroy() {
    stop_->store(true);
}
