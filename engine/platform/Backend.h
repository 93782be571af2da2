// Backend: what a platform owes the World, and when. Each platform (headless/, sdl/, web/) has
// one; a front end drives it around the game session once per displayed frame:
//
//   backend.PollEvents();                  // the platform's news, into the World
//   session.Step(backend.NextFrameTime()); // one frame of the game (the World draws it)
//   backend.Present();                     // the picture, to the display
//
// What PollEvents (or, where the platform calls in, its entry points) hands the World:
//   touches       world.gestures().Feed(phase, finger, position): screen pixels, origin at the
//                 bottom-left, the mouse as GestureSource::kMouseFinger;
//   pause, focus  world.QueuePause / QueueFocus: the application hidden, minimised, sent to the
//                 background or held; focus gained and lost;
//   quit          world.QueueQuit: the window closed, the page going away, a signal;
//   the screen    world.screen(): size in pixels of the area the game is drawn in, density in
//                 pixels per inch, the safe area clear of notches. The World keeps the main
//                 camera at the screen's size itself, at the start of each frame.
// NextFrameTime is the real time the coming frame covers (the World caps it, see
// World::maxFrameTime); 0 right after a pause, so time spent away never reaches the game.
// Present shows the frame: a buffer swap natively, nothing in a browser (which composites the
// canvas itself) or headless.
#pragma once

namespace engine {

class Backend {
 public:
  virtual ~Backend() = default;

  virtual void PollEvents() = 0;
  virtual double NextFrameTime() = 0;
  virtual void Present() = 0;
};

}  // namespace engine
