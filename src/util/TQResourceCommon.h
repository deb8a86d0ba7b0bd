#pragma once
// Resource loading by path (relative to the resource folder, no extension): Load<T> asks the resource
// registry for a T at `path` and, when it finds none, asks exactly once more (a loader may have been
// busy or the file just written); still missing gives nullptr, and the caller decides what to do.
// `loadFromBuiltin` is accepted for the callers' readability and does not change where the resource
// comes from.
// Templates come from the engine's template table (lf::Templates), every other type from the resource
// registry.
#include <memory>
#include <string>
#include <type_traits>

#include "platform/resources/ResourceRegistry.h"
#include "platform/scene/Templates.h"

class TQResourceCommon {
  public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path, bool loadFromBuiltin = false) {
        (void)loadFromBuiltin;
        std::shared_ptr<T> resource = Find<T>(path);
        if (!resource) resource = Find<T>(path);
        return resource;
    }

    static std::shared_ptr<const lf::Template> LoadTemplate(const std::string& path,
                                                            bool loadFromBuiltin = false) {
        return Load<const lf::Template>(path, loadFromBuiltin);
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

  private:
    template <class T>
    static std::shared_ptr<T> Find(const std::string& path) {
        if constexpr (std::is_same_v<std::remove_const_t<T>, lf::Template>)
            return lf::Templates::Load(path);
        else
            return lf::ResourceRegistry::Find<T>(path);
    }
};
