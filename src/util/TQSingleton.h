#pragma once
// Base of the scene-resident managers (application, data, audio, vibration, sharing): one shared instance
// of each component type, found in the loaded scenes and cached.
//
// When the component is created with IsDontDestroy set, a copy that arrives while another instance is
// already live (the first scene entered again brings its managers once more) destroys its whole object;
// the first one marks its object to survive scene loads. With IsDontDestroy clear the object stays bound
// to its scene and nothing else happens.
#include <type_traits>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

template <class T>
class TQSingleton : public lf::Component {
  public:
    // Whether the component's object is kept across scene loads. It is read when the component is
    // created, so a scene that wants a scene-bound instance passes false to the constructor.
    explicit TQSingleton(bool isDontDestroy = true) : IsDontDestroy(isDontDestroy) {}

    // The shared instance: the cached one while it lives, else the first live component of type T in the
    // loaded scenes (creation order, active or not, not being destroyed), which is then cached. nullptr
    // when there is none (and nothing is cached).
    static T* Instance() {
        if (T* cached = instance.Get(); cached && !cached->IsDestroying()) return cached;
        instance.Reset();
        for (lf::SceneObject* object : lf::SceneObject::All()) {
            if (object->IsDestroying()) continue;
            for (T* candidate : object->GetComponents<T>()) {
                if (candidate->IsDestroying()) continue;
                instance = lf::Handle<T>(candidate);
                return candidate;
            }
        }
        return nullptr;
    }

    void OnCreate() override {
        static_assert(std::is_base_of_v<TQSingleton<T>, T>, "T derives from TQSingleton<T>");
        if (!IsDontDestroy) return;
        T* shared = Instance();
        if (shared != nullptr && shared != static_cast<T*>(this)) {
            lf::SceneObject::Destroy(&Object());
            return;
        }
        lf::SceneManager::DontDestroyOnLoad(&Object());
    }

    // The cached shared instance (empty until Instance first finds one, and again once it is destroyed).
    static inline lf::Handle<T> instance;

    bool IsDontDestroy = true;
};
