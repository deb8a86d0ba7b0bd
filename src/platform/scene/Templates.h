#pragma once
// Templates ("prefabs"): object builders registered under a resource path such as
// "Prefabs/Gimmicks/Block" (no extension, relative to the resource folder).
//
// Instantiate creates a root object named after the last path segment ("Block"), active, under `parent`,
// and hands it to the builder, which adds components and children (OnCreate runs inside; OnFirstActivate
// after the instantiating code returned, as for any new component). An unknown path yields none
// (nullptr), as a missing file would, and logs a warning.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

class SceneObject;

using TemplateBuilder = std::function<void(SceneObject& root)>;

// A loaded template: what Templates::Load returns and resource loading hands to game code.
class Template {
  public:
    Template(std::string path, TemplateBuilder builder)
        : path_(std::move(path)), builder_(std::move(builder)) {}
    const std::string& Path() const { return path_; }
    // The last path segment ("Block").
    std::string Name() const;
    SceneObject* Instantiate(SceneObject* parent = nullptr) const;

  private:
    std::string path_;
    TemplateBuilder builder_;
};

class Templates {
  public:
    // Registers (or replaces) the template at `path`.
    static void Register(const std::string& path, TemplateBuilder builder);
    static bool Exists(std::string_view path);
    // The template at `path`, or nullptr for an unknown path.
    static std::shared_ptr<const Template> Load(std::string_view path);
    // Instantiates the template at `path`; nullptr for an unknown path.
    static SceneObject* Instantiate(std::string_view path, SceneObject* parent = nullptr);
    static std::vector<std::string> Paths();
    static void Clear();
};

}  // namespace lf
