#pragma once
// A text resource: the contents of "<resource folder>/<path>.txt" (or ".json"), loaded on demand through
// the resource registry, or registered in code.
#include <string>

namespace lf {

struct TextAsset {
    std::string Name;  // the last part of the resource path ("Master/stage" -> "stage")
    std::string Text;
};

}  // namespace lf
