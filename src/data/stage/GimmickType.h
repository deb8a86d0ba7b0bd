#pragma once
// Kind numbers of the scenery bodies (the "gimmicks" list of a stage document).
enum class GimmickType : int {
    Block = 1,
    MoveBlock = 2,
    Seesaw = 3,
    BeltConveyor = 4,
    Cup = 5,
    BeltConveyorHook = 6,
};
