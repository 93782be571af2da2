// GameSounds: every sound of a run, described as a recipe and rendered once when the first scene
// loads, and the moments of play that sound them. Sounds never change play: each call only asks
// the World's Audio for a voice, and tells the run's trace what it asked for.
//
// What the trace shows is what the game asked for, whatever the device: a muted game asks for
// nothing; a device not yet running (a page before its first touch) hears nothing of it either.
#pragma once

namespace engine {
class Audio;
}

namespace game::sounds {

// Renders the game's sounds into the World's Audio; a reload finds them there and renders nothing.
void Load(engine::Audio& audio);

// A landing on a platform, higher as the combo grows; a perfect landing's chime climbs the scale
// step by step of the combo; a combo broken by a landing off the mark.
void Landing(int combo);
void Perfect(int combo);
void MissedMark();
// Through a colour gate, which recolours the ball and the world.
void Gate();
void Diamond();
// A fever letter collected: `letters` collected so far (1 to 5).
void FeverLetter(int letters);
void FeverStart();
// The ball's place in the race got better.
void Overtake();
void GameOverWrongColor();
void GameOverFall();
void LevelCompleted();

// The music: one step at every bounce of the ball (the top of each hop and each landing), so its
// tempo is the beat's. `step` counts from the run's start; fever adds a layer of its own.
void MusicStep(int step, bool fever);

}  // namespace game::sounds
