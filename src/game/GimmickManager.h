#pragma once
// The game state holder: which stage document is to be played and whether the stage is stopped, in play
// or cleared. Reached as GIMMICK::I().

class GimmickManager {
  public:
};
