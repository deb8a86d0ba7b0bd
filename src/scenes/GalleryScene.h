#pragma once
// The rendering sandbox "Gallery": every procedural sprite in several colours, sliced and tiled plates at
// two drawing sizes, a glowing drawn line, text in the five languages, rich text with inline stars, a
// stage number filled with a level artwork and a hue-shifted picture. The empty object "RigSpot"
// marks where a skeletal animation plays.
//
//   linefuse --headless --scene Gallery --frames 30 --screenshot gallery.png

class GalleryScene {
  public:
    static constexpr const char* Name = "Gallery";
    // Registers the scene (idempotent).
    static void Register();
};
