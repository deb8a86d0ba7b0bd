/*
 * Keeps the object tree and its active state consistent. Creation, destruction and timed calls go
 * through the Runtime singleton, while parent and child links are edited here. Active state flows
 * downward: SetActive and SetParent both end in UpdateActiveInHierarchy, which recomputes the
 * cached flag from the parent's and sends OnEnable or OnDisable where needed. Component callbacks
 * can re-enter and change the tree, so the loops that call them walk copies. Name and tag lookups
 * scan the runtime's object list.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/scene/EngineLog.h"
#include "platform/scene/Runtime.h"

namespace lf {

SceneObject::SceneObject(std::string name, std::uint64_t id)
    : name_(std::move(name)), id_(id), transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    return Runtime::Get().CreateObject(std::move(name), parent);
}

void SceneObject::Destroy(SceneObject* object) {
    // An object already marked, directly or through a parent, is not requested again.
    if (!object || object->destroying_ || !object->Anchor()->Alive) return;
    object->MarkDestroying();
    Runtime::Get().RequestDestroy(object);
}

// Marks the whole subtree at once, so checks of destroying_ take effect before the flush. Only the
// top object is handed to RequestDestroy.
void SceneObject::MarkDestroying() {
    destroying_ = true;
    for (auto& c : components_) c->destroying_ = true;
    for (auto* child : children_) child->MarkDestroying();
}

namespace {
bool Usable(const SceneObject* o) {
    return o && o->Anchor()->Alive;
}
}  // namespace

SceneObject* SceneObject::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    if (name.find('/') != std::string_view::npos) {
        std::string_view path = name;
        // The leading slash is optional: "/Canvas/Panel" gives rootName "Canvas" and rest "Panel",
        // while "/Canvas" leaves rest empty and matches the root itself.
        if (path.front() == '/') path.remove_prefix(1);
        auto slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        for (auto& o : Runtime::Get().Objects()) {
            if (!Usable(o.get()) || o->parent_ || o->name_ != rootName) continue;
            SceneObject* hit = rest.empty() ? o.get() : o->FindChild(rest);
            // Several roots may share a name, so a miss or an inactive hit under one root moves on
            // to the next.
            if (hit && hit->activeInHierarchy_) return hit;
        }
        return nullptr;
    }
    for (auto& o : Runtime::Get().Objects())
        if (Usable(o.get()) && o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    for (auto& o : Runtime::Get().Objects())
        if (Usable(o.get()) && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (auto& o : Runtime::Get().Objects())
        if (Usable(o.get()) && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> SceneObject::All() {
    std::vector<SceneObject*> out;
    for (auto& o : Runtime::Get().Objects())
        if (Usable(o.get())) out.push_back(o.get());
    return out;
}

void SceneObject::SetTag(std::string_view tag) {
    if (!Tags::IsRegistered(tag)) {
        detail::EngineWarning("tag '" + std::string(tag) + "' is not registered; object '" + name_ +
                              "' keeps tag '" + tag_ + "'");
        return;
    }
    tag_ = std::string(tag);
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::Count) {
        detail::EngineWarning("layer " + std::to_string(layer) + " out of range for object '" + name_ + "'");
        return;
    }
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent the own flag changes but the effective state does not, so no
    // component is notified.
    UpdateActiveInHierarchy();
}

void SceneObject::UpdateActiveInHierarchy() {
    // Reads the parent's cached flag without recomputing it, so a parent must be updated before
    // its children. The recursion at the end keeps that order.
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (!now) Runtime::Get().StopRoutinesOfObject(this);
        // Callbacks may add or remove components, which would invalidate iterators over
        // components_, so the loop walks a copy.
        std::vector<Component*> comps;
        comps.reserve(components_.size());
        for (auto& c : components_) comps.push_back(c.get());
        for (auto* c : comps) {
            if (!c->Anchor()->Alive || c->gone_) continue;
            // enabledNotified_ is true from OnEnable until the matching OnDisable, which keeps the
            // two paired. A component whose own enabled_ is false gets neither when the object is
            // toggled.
            if (now && c->enabled_ && !c->destroying_ && !c->enabledNotified_) {
                // Set before the callback, so a nested state change inside OnEnable sees it as
                // already delivered.
                c->enabledNotified_ = true;
                c->OnEnable();
            } else if (!now && c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->OnDisable();
            }
        }
    }
    // Copied because a callback may move a child to another parent during the loop.
    auto kids = children_;
    for (auto* child : kids) child->UpdateActiveInHierarchy();
}

// Only the root's flag counts, so moving an object under another root can change the answer.
bool SceneObject::SurvivesSceneLoads() const {
    const SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->survivesLoads_;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Meeting this object on the way up would close a loop, and walks along parent_ would never
    // end. Starting at the new parent itself also rejects parenting an object to itself.
    for (SceneObject* q = parent; q; q = q->parent_)
        if (q == this) {
            detail::EngineWarning("cannot parent '" + name_ + "' under its own descendant '" + parent->name_ +
                                  "'");
            return;
        }
    // World values are computed from the current parent chain, so they must be read before the
    // links change.
    const glm::vec3 worldPos = transform_.Position();
    const glm::quat worldRot = transform_.Rotation();
    const glm::vec3 worldScale = transform_.LossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // These setters convert into the new parent's space, so parent_ must already be updated.
        // Without worldPositionStays the local values stay and the object's world placement
        // follows the new parent.
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        if (parent_) {
            // Divides per axis: a world scale of 6 under a parent scale of 2 gives a local scale
            // of 3. An axis where the parent's scale is 0 takes the world value undivided.
            glm::vec3 ps = parent_->transform_.LossyScale();
            auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
            transform_.SetLocalScale(glm::vec3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                                               safeDiv(worldScale.z, ps.z)));
        } else {
            transform_.SetLocalScale(worldScale);
        }
    }
    // The new parent's active state may differ from the old one's, so this runs once the links are
    // final.
    UpdateActiveInHierarchy();
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (auto* c : at->children_)
            if (c->name_ == part && c->Anchor()->Alive) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

int SceneObject::SiblingIndex() const {
    // Roots have no sibling list here, so they report 0 and SetSiblingIndex ignores them.
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The object is already out of the list, so with three children the range is 0 to 2, and any
    // larger index puts it last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void SceneObject::SetAsLastSibling() {
    // The size still counts this object and is one too high; the clamp in SetSiblingIndex brings
    // it down to the end.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The back pointer must be set before OnCreate, which may use the object.
    c->object_ = this;
    // MarkDestroying may already have run on this object, so a late component takes over the mark
    // here.
    c->destroying_ = destroying_;
    components_.push_back(std::move(component));
    Runtime::Get().RegisterComponent(c);
    c->OnCreate();
    // OnCreate may have disabled, removed or already enabled the component, so its state is read
    // again afterwards.
    if (c->IsActiveAndEnabled() && !c->enabledNotified_ && !c->gone_) {
        c->enabledNotified_ = true;
        c->OnEnable();
    }
    Runtime::Get().QueueStart(c);
}

InvokeId SceneObject::Invoke(float delaySeconds, std::function<void()> fn) {
    return Runtime::Get().AddInvoke(Anchor(), this, delaySeconds, 0.0, std::move(fn));
}

void SceneObject::CancelAllInvokes() {
    Runtime::Get().CancelInvokesOf(this);
}

void SceneObject::SendContactBegin(const ContactBegin& contact) {
    if (!Anchor()->Alive || !activeInHierarchy_ || destroying_) return;
    // Handles are collected because an earlier OnContactBegin may destroy a later component, whose
    // handle then reads empty. Components added during delivery miss this contact.
    std::vector<Handle<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.Get();
        if (c && c->IsActiveAndEnabled()) c->OnContactBegin(contact);
    }
}

}  // namespace lf
