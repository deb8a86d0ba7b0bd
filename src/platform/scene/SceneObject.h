#pragma once
// Scene objects: named, tagged nodes of the scene hierarchy that carry a Transform and components.
//
// Objects are created with SceneObject::Create (or by a template / scene builder) and owned by the
// engine; code keeps Handle<SceneObject> across frames, never raw pointers. Destroy is deferred: the
// object, its children and their components stay readable (and findable) until the end-of-frame flush,
// where OnDisable/OnDestroy run, its handles turn empty and it is freed. Objects belong to the loaded
// scene and are destroyed when another scene is loaded, unless SceneManager::DontDestroyOnLoad marked
// their root.
//
// Active state: ActiveSelf is the object's own flag; ActiveInHierarchy is true when it and every parent
// are active. Inactive objects get no fixed steps, frame steps or contact events, and their routines stop;
// their delayed calls still run.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Tags.h"
#include "platform/scene/Transform.h"

namespace lf {

class SceneObject final : public HandleTarget {
  public:
    // Creates an active object in the loaded scene, as a child of `parent` (nullptr: a root object).
    static SceneObject* Create(std::string name = "Object", SceneObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame (no effect on an empty pointer).
    static void Destroy(SceneObject* object);

    // First active object with that name (creation order), or nullptr. A name with '/' is a path from a
    // root object ("Canvas/Panel/Button").
    static SceneObject* Find(std::string_view name);
    // First / every active object with that tag.
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);
    // Every object (active or not) not yet destroyed, in creation order.
    static std::vector<SceneObject*> All();

    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    // Sets a registered tag (see Tags); an unregistered one is logged and ignored.
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Changes the own flag; OnEnable/OnDisable run at once for every component whose state changes.
    void SetActive(bool active);
    bool IsDestroying() const { return destroying_; }
    // True when this object's root survives scene loads.
    bool SurvivesSceneLoads() const;

    // ---- hierarchy ----
    SceneObject* Parent() const { return parent_; }
    // Moves the object under `parent` (nullptr: root), as its last child. With worldPositionStays the
    // world position, rotation and (approximately) scale are kept. Refuses (and logs) a cycle.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    const std::vector<SceneObject*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* GetChild(int index) const;
    // Direct child by name, or a path below this object ("Panel/Button"); nullptr when missing.
    SceneObject* FindChild(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    SceneObject* Root();

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    // ---- components ----
    // Constructs T(args...), attaches it, runs OnCreate (and OnEnable when active) and returns it. The
    // constructor cannot reach the object yet; put set-up that needs it in OnCreate.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from lf::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // First component of type T (or derived from it) on this object, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first: this object first, then its children in order. Skips inactive objects unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then up the parent chain.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // ---- delayed calls ----
    // Calls fn after `delaySeconds` of scaled time (at a routine pass), even while the object is inactive,
    // unless the object is destroyed first.
    InvokeId Invoke(float delaySeconds, std::function<void()> fn);
    void CancelAllInvokes();

    // Delivers a contact to every enabled component of this object (active objects only). Called by the
    // physics layer after the world step.
    void SendContactBegin(const ContactBegin& contact);

    Handle<SceneObject> GetHandle() { return Handle<SceneObject>(this); }
    std::uint64_t Id() const { return id_; }

  private:
    friend class Runtime;
    friend class Component;
    friend class SceneManager;
    SceneObject(std::string name, std::uint64_t id);
    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy();
    void MarkDestroying();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = Tags::Untagged;
    int layer_ = Layers::Default;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool survivesLoads_ = false;  // meaningful on roots
    std::uint64_t id_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- Component shortcuts (need SceneObject complete) ----
template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return object_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

}  // namespace lf
