#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <string>

#include "engine/services/Log.h"

namespace engine {

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * static_cast<int>(sizeof(float));

}  // namespace

SdlAudio::SdlAudio(Mixer& mixer, Log& log) : AudioBackend(mixer) {
  if (!Open(log)) {
    log.Warning(std::string("sound: no audio device (") + SDL_GetError() +
                "); the game plays on without sound");
  }
}

SdlAudio::~SdlAudio() {
  // Closing waits for the audio thread to leave the callback: the mixer may go after this.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(Log& log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystemStarted_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = kChannels;
  wanted.samples = kWantedBufferFrames;
  wanted.callback = &SdlAudio::Fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // Float stereo is what the mixer writes, so SDL converts to the device's own format and layout;
  // the rate and buffer size are the device's, which costs no resampling.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) return false;
  device_ = device;
  sampleRate_ = obtained.freq;
  const char* driver = SDL_GetCurrentAudioDriver();
  log.Info("sound: " + std::string(driver ? driver : "?") + " device, " +
           std::to_string(sampleRate_) + " Hz, " + std::to_string(obtained.samples) +
           " frames a buffer");
  return true;
}

void SdlAudio::Fill(void* self, std::uint8_t* stream, int bytes) {
  // SDL's own buffer, float-aligned; the mix is written straight into it, nothing allocated.
  auto* out = reinterpret_cast<float*>(stream);
  static_cast<SdlAudio*>(self)->PullFrames(out, bytes / kBytesPerFrame);
}

void SdlAudio::Start() {
  started_ = true;
  ApplyPause();
}

void SdlAudio::Suspend() {
  suspended_ = true;
  ApplyPause();
}

void SdlAudio::Resume() {
  suspended_ = false;
  ApplyPause();
}

void SdlAudio::ApplyPause() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, IsRunning() ? 0 : 1);
}

VoiceHandle SdlAudio::Play(SoundId sound, const PlayOptions& options) {
  // Without a device nothing would ever pull the voice to its end.
  if (device_ == 0) return {};
  LockDevice();
  const VoiceHandle voice = AudioBackend::Play(sound, options);
  UnlockDevice();
  return voice;
}

void SdlAudio::Stop(VoiceHandle voice) {
  LockDevice();
  AudioBackend::Stop(voice);
  UnlockDevice();
}

void SdlAudio::SetMuted(bool muted) {
  LockDevice();
  AudioBackend::SetMuted(muted);
  UnlockDevice();
}

void SdlAudio::LockDevice() {
  if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SdlAudio::UnlockDevice() {
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

}  // namespace engine
