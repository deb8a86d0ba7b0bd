#pragma once
// Set-up hooks for components on the same object as an InfiniteScroll: called for each item copy as Init
// lays it out, then once after all of them.
namespace lf {
class SceneObject;
}

struct IInfiniteScrollSetup {
    virtual ~IInfiniteScrollSetup() = default;
    virtual void OnUpdateItem(int itemCount, lf::SceneObject* obj) = 0;
    virtual void OnPostSetupItems() = 0;
};
