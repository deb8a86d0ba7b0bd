/*
 * Maps resource paths to builder functions and runs them to make objects. Registering wraps the
 * builder in a shared, immutable Template; instantiating creates the named root and then lets the
 * builder fill it.
 */
#include "platform/scene/Templates.h"

#include <map>

#include "platform/scene/EngineLog.h"
#include "platform/scene/SceneObject.h"

namespace lf {
namespace {
// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<const Template>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<const Template>, std::less<>> r;
    return r;
}
}  // namespace

std::string Template::Name() const {
    auto slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

SceneObject* Template::Instantiate(SceneObject* parent) const {
    SceneObject* root = SceneObject::Create(Name(), parent);
    // The root is already created under its parent when the builder runs; an empty builder leaves
    // it bare.
    if (builder_) builder_(*root);
    return root;
}

void Templates::Register(const std::string& path, TemplateBuilder builder) {
    // Replacing an entry swaps the pointer, so a Template loaded earlier keeps its old builder.
    Registry()[path] = std::make_shared<const Template>(path, std::move(builder));
}

bool Templates::Exists(std::string_view path) {
    return Registry().find(path) != Registry().end();
}

std::shared_ptr<const Template> Templates::Load(std::string_view path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : it->second;
}

SceneObject* Templates::Instantiate(std::string_view path, SceneObject* parent) {
    // This shared pointer keeps the template alive even if its builder replaces or clears the
    // entry while running.
    auto t = Load(path);
    if (!t) {
        detail::EngineWarning("no template at '" + std::string(path) + "'");
        return nullptr;
    }
    return t->Instantiate(parent);
}

std::vector<std::string> Templates::Paths() {
    std::vector<std::string> out;
    for (auto& [p, _] : Registry()) out.push_back(p);
    return out;
}

void Templates::Clear() {
    Registry().clear();
}

}  // namespace lf
