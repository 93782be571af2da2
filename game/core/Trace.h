// Trace: what a run did, as JSON records handed to whoever listens (the headless game writes them
// as JSON lines). Without a listener nothing is built, so the calls cost nothing in a real game.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

namespace game {

class Trace {
 public:
  using Record = nlohmann::ordered_json;
  using Sink = std::function<void(const Record&)>;

  static bool enabled() { return static_cast<bool>(sink_); }
  static void SetSink(Sink sink) { sink_ = std::move(sink); }
  // Builds the record only when someone listens: Trace::Emit([&] { return json{...}; }).
  template <class Build>
  static void Emit(Build&& build) {
    if (sink_) sink_(build());
  }

 private:
  static inline Sink sink_;
};

}  // namespace game
