#pragma once
// Engine-internal diagnostics (programmer mistakes the engine recovers from, e.g. an unknown tag or scene):
// one line on stderr, prefixed "[engine]".
#include <string>

namespace lf::detail {

void EngineWarning(const std::string& message);
void EngineError(const std::string& message);

}  // namespace lf::detail
