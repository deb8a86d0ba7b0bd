/*
 * Prints engine diagnostics through a fixed format, so percent signs in a message come out as
 * plain text.
 */
#include "platform/scene/EngineLog.h"

#include <cstdio>

namespace lf::detail {

void EngineWarning(const std::string& message) {
    std::fprintf(stderr, "[engine] warning: %s\n", message.c_str());
}

void EngineError(const std::string& message) {
    std::fprintf(stderr, "[engine] error: %s\n", message.c_str());
}

}  // namespace lf::detail
