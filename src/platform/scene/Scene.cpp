/*
 * Scans the runtime's whole object store on each call and returns the live, parentless objects not
 * marked to survive loads.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Runtime.h"

namespace lf {

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : Runtime::Get().Objects())
        if (o->Anchor()->Alive && !o->Parent() && !o->SurvivesSceneLoads()) out.push_back(o.get());
    return out;
}

}  // namespace lf
