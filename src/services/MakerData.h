#pragma once
// Holder of designer flags, owned by the application manager (so it survives scene loads). Only
// IsHintMode is used: set by hint mode, cleared when the level or stage select screen starts and when
// the result popup opens.
struct MakerData {
    bool IsHintMode = true;
};
