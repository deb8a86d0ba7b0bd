#pragma once
// The sandbox scene "Sandbox": the physics, line and fusion feel on a small fixed board, with the same
// engine the game runs. Held pointer draws a glowing stroke; on release it becomes a solid body that
// falls; two pieces of one colour vanish when they touch; a cleared board is set up again. The headless
// report gains "sandboxLines", "sandboxFused" and "sandboxCleared". It is the start scene until the
// game's own scenes take over.

class SandboxScene {
  public:
    static constexpr const char* Name = "Sandbox";
    // Registers the scene (idempotent).
    static void Register();
};
