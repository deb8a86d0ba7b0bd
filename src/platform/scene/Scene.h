#pragma once
// The loaded scene: its name and its root objects. One scene is loaded at a time (see SceneManager).
#include <cstdint>
#include <string>
#include <vector>

namespace lf {

class SceneObject;

class Scene {
  public:
    const std::string& Name() const { return name_; }
    // How many scene loads happened before this one (the first scene has 0).
    int LoadIndex() const { return loadIndex_; }
    bool IsValid() const { return !name_.empty(); }
    // Root objects of this scene (not those kept from earlier scenes), in creation order.
    std::vector<SceneObject*> RootObjects() const;

  private:
    friend class SceneManager;
    friend class Runtime;
    std::string name_;
    int loadIndex_ = -1;
};

}  // namespace lf
