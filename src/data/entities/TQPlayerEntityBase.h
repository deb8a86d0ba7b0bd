#pragma once
// Base of the player records. `Index` and `LogicallyDeleted` are bookkeeping of the in-memory
// collections only: no column stores them, and a freshly read entity has Index 0 and is not deleted.
#include <concepts>
#include <cstdint>

#include "data/entities/TQEntityMaster.h"

struct TQPlayerEntityBase : TQEntityMaster {
    std::int32_t Index = 0;
    bool LogicallyDeleted = false;
};

// What the collection holders need of an entry: a readable index and a settable deletion mark.
template <typename T>
concept ILogicalDeletable = requires(T& Entity, const T& ConstEntity) {
    { ConstEntity.Index } -> std::convertible_to<std::int32_t>;
    { ConstEntity.LogicallyDeleted } -> std::convertible_to<bool>;
    Entity.LogicallyDeleted = true;
};
