#pragma once
// The engine's demo scene "Demo": a spinning marker, a blinking child driven by a routine, a timer and a
// pointer follower that counts presses (reported as "demoPresses" in the headless report line): the
// smallest scene that exercises the engine's contracts.

class DemoScene {
  public:
    static constexpr const char* Name = "Demo";
    // Registers the scene (idempotent).
    static void Register();
};
