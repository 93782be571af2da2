#include "game/audio/GameSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/core/Trace.h"

namespace game::sounds {

namespace {

using engine::Bus;
using engine::SoundRecipe;
using engine::Wave;

struct NamedRecipe {
  const char* name;
  SoundRecipe recipe;
};

// Short and bright where play needs an answer at once (landings, the perfect chime, the overtake
// tick), longer and softer for what only colours the moment. Every peak sits well under 1 so that
// a landing, a chime and the music together stay clear of the mixer's soft limit.
const NamedRecipe kEffects[] = {
    {"land",
     {.tone = {.wave = Wave::Sine, .startHz = 300.f, .endHz = 140.f},
      .layer = {.wave = Wave::Noise, .startHz = 3000.f, .endHz = 1500.f, .level = 0.25f},
      .envelope = {.attack = 0.002f, .decay = 0.05f, .sustain = 0.25f, .release = 0.03f},
      .seconds = 0.1f,
      .lowPassHz = 2400.f,
      .gain = 0.55f}},
    {"perfect",
     {.tone = {.wave = Wave::Triangle, .startHz = 784.f, .endHz = 784.f},
      .layer = {.wave = Wave::Sine, .startHz = 1568.f, .endHz = 1568.f, .level = 0.4f},
      .envelope = {.attack = 0.003f, .decay = 0.08f, .sustain = 0.35f, .release = 0.14f},
      .seconds = 0.28f,
      .gain = 0.32f}},
    {"miss",
     {.tone = {.wave = Wave::Square, .startHz = 200.f, .endHz = 120.f},
      .envelope = {.attack = 0.004f, .decay = 0.06f, .sustain = 0.3f, .release = 0.06f},
      .seconds = 0.16f,
      .lowPassHz = 700.f,
      .gain = 0.3f}},
    {"gate",
     {.tone = {.wave = Wave::Noise, .startHz = 1500.f, .endHz = 7000.f, .level = 0.8f},
      .layer = {.wave = Wave::Sine, .startHz = 420.f, .endHz = 1100.f, .level = 0.5f},
      .envelope = {.attack = 0.12f, .decay = 0.1f, .sustain = 0.5f, .release = 0.16f},
      .seconds = 0.42f,
      .lowPassHz = 3200.f,
      .highPassHz = 300.f,
      .gain = 0.4f,
      .seed = 7}},
    {"diamond",
     {.tone = {.wave = Wave::Sine, .startHz = 1319.f, .endHz = 1319.f},
      .layer = {.wave = Wave::Triangle, .startHz = 2637.f, .endHz = 2637.f, .level = 0.3f},
      .envelope = {.attack = 0.002f, .decay = 0.03f, .sustain = 0.4f, .release = 0.03f},
      .seconds = 0.28f,
      .gain = 0.3f,
      .notes = {0, 7, 12, 19},
      .noteCount = 4}},
    {"letter",
     {.tone = {.wave = Wave::Square, .startHz = 523.f, .endHz = 523.f},
      .envelope = {.attack = 0.003f, .decay = 0.04f, .sustain = 0.5f, .release = 0.03f},
      .seconds = 0.18f,
      .lowPassHz = 2600.f,
      .gain = 0.3f,
      .notes = {0, 4, 7},
      .noteCount = 3}},
    {"fever",
     {.tone = {.wave = Wave::Saw, .startHz = 220.f, .endHz = 880.f},
      .layer = {.wave = Wave::Square, .startHz = 330.f, .endHz = 1320.f, .level = 0.5f},
      .envelope = {.attack = 0.02f, .decay = 0.2f, .sustain = 0.7f, .release = 0.2f},
      .seconds = 0.7f,
      .lowPassHz = 3000.f,
      .gain = 0.35f}},
    {"overtake",
     {.tone = {.wave = Wave::Sine, .startHz = 1760.f, .endHz = 1760.f},
      .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.2f, .release = 0.02f},
      .seconds = 0.05f,
      .gain = 0.22f}},
    // The two ends of a run: a flat buzzer for the wrong colour, a falling whistle for a fall.
    {"over_color",
     {.tone = {.wave = Wave::Square, .startHz = 156.f, .endHz = 146.f},
      .layer = {.wave = Wave::Saw, .startHz = 104.f, .endHz = 98.f, .level = 0.6f},
      .envelope = {.attack = 0.005f, .decay = 0.1f, .sustain = 0.6f, .release = 0.2f},
      .seconds = 0.6f,
      .lowPassHz = 1100.f,
      .gain = 0.4f}},
    {"over_fall",
     {.tone = {.wave = Wave::Sine, .startHz = 700.f, .endHz = 90.f},
      .layer = {.wave = Wave::Triangle, .startHz = 350.f, .endHz = 45.f, .level = 0.5f},
      .envelope = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.6f, .release = 0.3f},
      .seconds = 0.9f,
      .gain = 0.4f}},
    {"complete",
     {.tone = {.wave = Wave::Triangle, .startHz = 523.f, .endHz = 523.f},
      .layer = {.wave = Wave::Sine, .startHz = 1046.f, .endHz = 1046.f, .level = 0.35f},
      .envelope = {.attack = 0.004f, .decay = 0.05f, .sustain = 0.6f, .release = 0.05f},
      .seconds = 1.05f,
      .gain = 0.35f,
      .notes = {0, 4, 7, 12, 7, 12, 16},
      .noteCount = 7}},
};

// The music's three voices: a bass on the landings, a closed hat on the tops of the hops, and
// the fever's arpeggio on every bounce.
const NamedRecipe kMusic[] = {
    {"bass",
     {.tone = {.wave = Wave::Triangle, .startHz = 110.f, .endHz = 110.f},
      .layer = {.wave = Wave::Square, .startHz = 110.f, .endHz = 110.f, .level = 0.25f},
      .envelope = {.attack = 0.004f, .decay = 0.1f, .sustain = 0.5f, .release = 0.08f},
      .seconds = 0.26f,
      .lowPassHz = 700.f,
      .gain = 0.3f}},
    {"hat",
     {.tone = {.wave = Wave::Noise, .startHz = 16000.f, .endHz = 16000.f},
      .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.25f, .release = 0.02f},
      .seconds = 0.05f,
      .highPassHz = 5000.f,
      .gain = 0.1f,
      .seed = 3}},
    {"arp",
     {.tone = {.wave = Wave::Square, .startHz = 880.f, .endHz = 880.f},
      .envelope = {.attack = 0.002f, .decay = 0.04f, .sustain = 0.3f, .release = 0.04f},
      .seconds = 0.12f,
      .lowPassHz = 3500.f,
      .gain = 0.14f}},
};

// The bass line over eight landings, in semitones above its note, and the fever's arpeggio.
constexpr std::array<int, 8> kBassLine{0, 0, 3, 5, 0, 0, 7, 5};
constexpr std::array<int, 4> kArpeggio{0, 4, 7, 12};
// The perfect chime climbs a major pentatonic scale, one step per perfect landing in a row.
constexpr std::array<int, 11> kChimeSteps{0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24};
// A landing rises by a semitone for each landing of the combo, up to an octave.
constexpr int kLandingRiseCap = 12;

float Semitones(int semitones) {
  return std::exp2(static_cast<float>(semitones) / 12.f);
}

// The trace keeps pitches to three decimals: enough to tell the steps apart, and the same from
// one compiler's exp2 to another's.
double TracePitch(float pitch) {
  return std::round(static_cast<double>(pitch) * 1000.0) / 1000.0;
}

void Play(const char* name, float pitch = 1.f, Bus bus = Bus::Effects) {
  engine::World& world = engine::World::Current();
  engine::Audio& audio = world.services().audio();
  if (audio.muted()) return;
  Trace::Emit([&] {
    return Trace::Record{{"ev", "sound"},
                         {"frame", world.time().frameCount()},
                         {"name", name},
                         {"pitch", TracePitch(pitch)}};
  });
  // Nothing is queued for a device that is not running: it would all sound at once on its start.
  if (audio.running()) audio.Play(name, {.pitch = pitch, .bus = bus});
}

int Clamped(int value, int most) {
  return std::clamp(value, 0, most);
}

}  // namespace

void Load(engine::Audio& audio) {
  for (const NamedRecipe& sound : kEffects) audio.Load(sound.name, sound.recipe);
  for (const NamedRecipe& sound : kMusic) audio.Load(sound.name, sound.recipe);
}

void Landing(int combo) {
  Play("land", Semitones(Clamped(combo, kLandingRiseCap)));
}

void Perfect(int combo) {
  const int last = static_cast<int>(kChimeSteps.size()) - 1;
  Play("perfect", Semitones(kChimeSteps[static_cast<std::size_t>(Clamped(combo - 1, last))]));
}

void MissedMark() {
  Play("miss");
}

void Gate() {
  Play("gate");
}

void Diamond() {
  Play("diamond");
}

void FeverLetter(int letters) {
  // Each letter a step higher, so the word is heard being spelled.
  Play("letter", Semitones(2 * Clamped(letters - 1, 4)));
}

void FeverStart() {
  Play("fever");
}

void Overtake() {
  Play("overtake");
}

void GameOverWrongColor() {
  Play("over_color");
}

void GameOverFall() {
  Play("over_fall");
}

void LevelCompleted() {
  Play("complete");
}

void MusicStep(int step, bool fever) {
  if (step < 0) return;
  const auto s = static_cast<std::size_t>(step);
  // Odd steps are landings (the run starts on the way up).
  if (step % 2 == 1) {
    Play("bass", Semitones(kBassLine[(s / 2) % kBassLine.size()]), Bus::Music);
  } else {
    Play("hat", 1.f, Bus::Music);
  }
  if (fever) Play("arp", Semitones(kArpeggio[s % kArpeggio.size()]), Bus::Music);
}

}  // namespace game::sounds
