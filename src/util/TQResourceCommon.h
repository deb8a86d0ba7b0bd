#pragma once
// Resource loading by path (relative to the resource folder, no extension): Load<T> asks the resource
// registry for a T at `path` and, when it finds none, asks exactly once more (a loader may have been
// busy or the file just written); still missing gives nullptr, and the caller decides what to do.
// `loadFromBuiltin` is accepted for the callers' readability and does not change where the resource
// comes from.
#include <memory>
#include <string>

#include "platform/resources/ResourceRegistry.h"

class TQResourceCommon {
  public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path, bool loadFromBuiltin = false) {
        (void)loadFromBuiltin;
        std::shared_ptr<T> resource = lf::ResourceRegistry::Find<T>(path);
        if (!resource) resource = lf::ResourceRegistry::Find<T>(path);
        return resource;
    }

    static std::shared_ptr<lf::Material> LoadMaterial(const std::string& path, bool loadFromBuiltin = false) {
        return Load<lf::Material>(path, loadFromBuiltin);
    }
    static std::shared_ptr<lf::Texture> LoadTexture(const std::string& path, bool loadFromBuiltin = false) {
        return Load<lf::Texture>(path, loadFromBuiltin);
    }
    static std::shared_ptr<lf::Sprite> LoadSprite(const std::string& path, bool loadFromBuiltin = false) {
        return Load<lf::Sprite>(path, loadFromBuiltin);
    }
    static std::shared_ptr<lf::Font> LoadFont(const std::string& path, bool loadFromBuiltin = false) {
        return Load<lf::Font>(path, loadFromBuiltin);
    }
    static std::shared_ptr<lf::TextAsset> LoadTextAsset(const std::string& path,
                                                        bool loadFromBuiltin = false) {
        return Load<lf::TextAsset>(path, loadFromBuiltin);
    }
    static std::shared_ptr<lf::AnimatorController> LoadAnimatorController(const std::string& path,
                                                                          bool loadFromBuiltin = false) {
        return Load<lf::AnimatorController>(path, loadFromBuiltin);
    }
    static std::shared_ptr<lf::SkeletonData> LoadSkeletonData(const std::string& path,
                                                              bool loadFromBuiltin = false) {
        return Load<lf::SkeletonData>(path, loadFromBuiltin);
    }
};
