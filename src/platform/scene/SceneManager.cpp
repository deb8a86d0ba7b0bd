/*
 * Keeps the scene builders and load listeners, and carries out scene changes in two steps.
 * LoadScene just records a name in the Runtime; ApplyPendingSceneLoad later destroys the old
 * objects, runs the builder and notifies systems and listeners. The split lets game code ask for a
 * load from a callback without its own object vanishing under it.
 */
#include "platform/scene/SceneManager.h"

#include <map>

#include "platform/app/FrameSystem.h"
#include "platform/app/Time.h"
#include "platform/scene/EngineLog.h"
#include "platform/scene/Runtime.h"

namespace lf {
namespace {
std::map<std::string, SceneBuilder>& Builders() {
    static std::map<std::string, SceneBuilder> b;
    return b;
}
struct Listener {
    int Id;
    std::function<void(const std::string&)> Fn;
};
std::vector<Listener>& Listeners() {
    static std::vector<Listener> l;
    return l;
}
int nextListenerId = 1;
}  // namespace

// Registering a name again replaces its builder.
void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    Builders()[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) {
    return Builders().count(name) != 0;
}

std::vector<std::string> SceneManager::RegisteredScenes() {
    std::vector<std::string> out;
    for (auto& [name, _] : Builders()) out.push_back(name);
    return out;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        detail::EngineError("cannot load scene '" + name + "': no such scene is registered");
        return false;
    }
    auto& rt = Runtime::Get();
    // There is one pending slot, so the last request before the load wins; asking for the same
    // name twice gives no warning.
    if (rt.LoadPending() && rt.PendingLoad() != name)
        detail::EngineWarning("scene load '" + rt.PendingLoad() + "' replaced by '" + name + "'");
    rt.PendingLoad() = name;
    rt.LoadPending() = true;
    return true;
}

bool SceneManager::IsLoadPending() {
    return Runtime::Get().LoadPending();
}

const std::string& SceneManager::PendingScene() {
    return Runtime::Get().PendingLoad();
}

Scene& SceneManager::ActiveScene() {
    return Runtime::Get().ActiveScene();
}

const std::vector<std::string>& SceneManager::LoadedScenes() {
    return Runtime::Get().LoadedScenes();
}

void SceneManager::DontDestroyOnLoad(SceneObject* object) {
    if (!object || !object->Anchor()->Alive) return;
    // The flag goes on the root because loads pick whole trees by their root, so the object's
    // relatives survive too.
    object->Root()->survivesLoads_ = true;
}

int SceneManager::AddSceneLoadedListener(std::function<void(const std::string&)> fn) {
    int id = nextListenerId++;
    Listeners().push_back({id, std::move(fn)});
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    auto& l = Listeners();
    for (auto it = l.begin(); it != l.end(); ++it)
        if (it->Id == id) {
            l.erase(it);
            return;
        }
}

bool Runtime::ApplyPendingSceneLoad() {
    if (!loadPending_) return false;
    // The request is cleared before any callback runs, so a LoadScene made by OnDestroy, the
    // builder or a listener stays pending for the next call.
    loadPending_ = false;
    const std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    auto it = Builders().find(name);
    if (it == Builders().end()) return false;
    SceneBuilder builder = it->second;  // the builder may register scenes

    // 1. the old scene's objects
    for (int guard = 0; guard < 16; ++guard) {
        std::vector<SceneObject*> roots;
        for (auto& o : objects_)
            if (o->Anchor()->Alive && !o->parent_ && !o->survivesLoads_) roots.push_back(o.get());
        // Repeats because OnDestroy may create new roots, with 16 rounds as the limit.
        if (roots.empty()) break;
        for (auto* r : roots)
            if (!r->destroying_) r->MarkDestroying();
        DestroyNow(roots);
        FlushDestroyed();
    }
    for (auto* s : app::FrameSystems::All()) s->OnSceneUnloading();
    app::FrameSystems::RemoveSceneScoped();

    // 2. the new scene
    Time::MarkSceneLoaded();
    scene_.name_ = name;
    // Read before the name is appended, so the first load gets 0 and the third gets 2.
    scene_.loadIndex_ = static_cast<int>(loadedScenes_.size());
    loadedScenes_.push_back(name);

    // 3. build it
    builder(scene_);

    // 4. listeners
    for (auto* s : app::FrameSystems::All()) s->OnSceneLoaded(name);
    // Iterates over a copy so listeners can add or remove listeners. One removed during this loop
    // is still called this time, and one added waits for the next load.
    auto listeners = Listeners();
    for (auto& l : listeners)
        if (l.Fn) l.Fn(name);
    return true;
}

}  // namespace lf
