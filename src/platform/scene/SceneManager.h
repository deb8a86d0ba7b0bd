#pragma once
// Scenes by name: registered builder functions, deferred loads, objects that survive loads.
//
// A scene is a function that creates its objects (src/scenes/ registers them at start-up). LoadScene
// only records the request; the load happens at the end of the frame, after deferred destruction:
//   1. every object whose root is not marked DontDestroyOnLoad is destroyed (OnDisable, OnDestroy, in
//      creation order; handles read empty), and scene-scoped frame systems are removed;
//   2. the scene time restarts at 0 (Time::SceneTime) and the name is appended to LoadedScenes();
//   3. the builder runs; components it adds get OnCreate now and OnFirstActivate at the next frame's
//      first start point;
//   4. scene-loaded listeners run.
// A load requested while none is running (before the first frame) happens at the start of the next
// frame. Of several requests in one frame the last one wins. Loading an unknown name logs an error,
// returns false and changes nothing.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace lf {

class SceneObject;

using SceneBuilder = std::function<void(Scene& scene)>;

class SceneManager {
  public:
    // Registers (or replaces) the builder of a scene.
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> RegisteredScenes();

    // Requests a load at the end of this frame. False (and logged) for an unknown scene.
    static bool LoadScene(const std::string& name);
    // True while a load is waiting for the end of the frame.
    static bool IsLoadPending();
    static const std::string& PendingScene();

    static Scene& ActiveScene();
    // Names of every scene loaded so far, in order (the start scene first).
    static const std::vector<std::string>& LoadedScenes();

    // Keeps the object's root (and so the object) across scene loads.
    static void DontDestroyOnLoad(SceneObject* object);

    // Called after each load, with the scene's name. Returns an id for RemoveSceneLoadedListener.
    static int AddSceneLoadedListener(std::function<void(const std::string&)> fn);
    static void RemoveSceneLoadedListener(int id);
};

}  // namespace lf
