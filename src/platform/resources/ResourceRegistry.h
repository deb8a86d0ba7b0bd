#pragma once
// Resources by path, one table per resource type: path (relative to the resource folder, no extension,
// e.g. "Sounds/Se/se_tap") -> std::shared_ptr<T>.
//
// Find<T>(path) returns the resource registered under `path`; when there is none and a loader is set
// for T, the loader is asked (e.g. to read a PNG from the resource folder) and a non-null result is kept
// for the next Find. A miss is not remembered, so a resource registered or written later is found then.
// Types may be incomplete where Register/Find are called (the table stores them type-erased), so callers
// can hand resources around with only a forward declaration.
//
// lf::TextAsset has a built-in loader: "<resource folder>/<path>.txt", else "<path>.json".
// Safe to use from any thread; loaders run outside the registry's lock.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lf {

class Texture;
class Sprite;
class Font;
class Material;
class AudioClip;
class SkeletonData;
class AnimatorController;
struct TextAsset;

class ResourceRegistry {
  public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& path)>;

    template <class T>
    static void Register(const std::string& path, std::shared_ptr<T> resource) {
        RegisterErased(Key<T>(), path, std::shared_ptr<void>(std::move(resource)));
    }

    // Registered (or loaded and kept) resource, or nullptr.
    template <class T>
    static std::shared_ptr<T> Find(const std::string& path) {
        return std::static_pointer_cast<T>(FindErased(Key<T>(), path, true));
    }

    // Runs the loader of T for `path` and returns what it made without keeping it (nullptr without a loader
    // or when it fails). Meant for reading ahead on a worker thread: callable from any thread when T's
    // loader is (the textures' and the audio clips' are); hand the result to KeepIfAbsent on the thread
    // that owns the resources, so that a copy that is not kept is released there.
    template <class T>
    static std::shared_ptr<T> LoadWithoutKeeping(const std::string& path) {
        return std::static_pointer_cast<T>(LoadErased(Key<T>(), path));
    }

    // Keeps `resource` under `path` unless a resource is kept there already; returns the one kept.
    template <class T>
    static std::shared_ptr<T> KeepIfAbsent(const std::string& path, std::shared_ptr<T> resource) {
        return std::static_pointer_cast<T>(
            KeepIfAbsentErased(Key<T>(), path, std::shared_ptr<void>(resource)));
    }

    // Loader runs that Find made for a resource of type T it did not have yet, since the program started:
    // the reads that happened while a caller waited.
    template <class T>
    static std::uint64_t LoadsOnFind() {
        return LoadsOnFindErased(Key<T>());
    }

    // Registered resource only, the loader is not asked.
    template <class T>
    static std::shared_ptr<T> FindRegistered(const std::string& path) {
        return std::static_pointer_cast<T>(FindErased(Key<T>(), path, false));
    }

    template <class T>
    static bool Unregister(const std::string& path) {
        return UnregisterErased(Key<T>(), path);
    }

    // Forgets every resource of type T (the loader stays).
    template <class T>
    static void Clear() {
        ClearErased(Key<T>());
    }

    // Sets (or, with an empty function, removes) the loader of type T.
    template <class T>
    static void SetLoader(Loader<T> loader) {
        ErasedLoader erased;
        if (loader)
            erased = [loader = std::move(loader)](const std::string& path) -> std::shared_ptr<void> {
                return loader(path);
            };
        SetLoaderErased(Key<T>(), std::move(erased));
    }

    // Forgets every resource of every type (loaders stay).
    static void ClearAll();

    // The file of a resource path with the given extension (".png") under the resource folder, or none
    // when the path is not a plain relative path inside it (empty, absolute, "..", backslashes, NUL).
    static std::optional<std::filesystem::path> ResolveFile(std::string_view path,
                                                            std::string_view extension);

  private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&)>;
    using TypeKey = const void*;

    template <class T>
    static TypeKey Key() {
        static const char tag = 0;
        return &tag;
    }
    friend struct ResourceRegistryDetail;

    static void RegisterErased(TypeKey key, const std::string& path, std::shared_ptr<void> resource);
    static std::shared_ptr<void> FindErased(TypeKey key, const std::string& path, bool useLoader);
    static std::shared_ptr<void> LoadErased(TypeKey key, const std::string& path);
    static std::uint64_t LoadsOnFindErased(TypeKey key);
    static std::shared_ptr<void> KeepIfAbsentErased(TypeKey key, const std::string& path,
                                                    std::shared_ptr<void> resource);
    static bool UnregisterErased(TypeKey key, const std::string& path);
    static void ClearErased(TypeKey key);
    static void SetLoaderErased(TypeKey key, ErasedLoader loader);
};

}  // namespace lf
