#include "app/session/Journal.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <variant>

#include "app/session/GameSession.h"
#include "engine/scene/Transform.h"
#include "engine/services/Prefs.h"
#include "game/actors/Player.h"
#include "game/run/GameManager.h"
#include "game/ui/MenuManager.h"

namespace prismhop {

namespace {

using json = nlohmann::ordered_json;

long long Thousandths(float v) {
  return std::llround(static_cast<double>(v) * 1000.0);
}

// One touch line: the frame and its touches, each [phase, finger, x, y].
bool ReadTouches(const json& line, std::vector<JournalTouch>& touches) {
  for (const json& t : line.at("t")) {
    const int phase = t.at(0).get<int>();
    if (phase < 0 || phase > static_cast<int>(engine::TouchPhase::Cancelled)) return false;
    touches.push_back({static_cast<engine::TouchPhase>(phase), t.at(1).get<int>(),
                       engine::Vec2{t.at(2).get<float>(), t.at(3).get<float>()}});
  }
  return true;
}

// The header's start values; false when the header is not this format's.
bool ReadHeader(const json& h, Journal& j, std::string& error) {
  if (!h.is_object() || h.value("journal", "") != Journal::kFormat) {
    error = "not a journal (its first line does not name the format)";
    return false;
  }
  const int version = h.value("version", 0);
  if (version != Journal::kVersion) {
    error = "journal format version " + std::to_string(version) + " cannot be replayed (this " +
            "build replays version " + std::to_string(Journal::kVersion) + ")";
    return false;
  }
  j.header = h;
  j.seed = h.at("seed").get<std::uint32_t>();
  const json& v = h.at("variant");
  j.variant.flat = v.at("flat").get<bool>();
  j.variant.race = v.at("race").get<bool>();
  j.variant.movePlatform = v.at("movePlatform").get<bool>();
  j.cues = h.at("cues").get<bool>();
  if (!h.at("level").is_null()) j.level = h.at("level").get<int>();
  j.prefs = h.at("prefs");
  j.dt = h.at("dt").get<double>();
  return true;
}

// A frame line: touches or a digest; the end line.
bool ReadLine(const json& line, Journal& j) {
  if (line.contains("end")) {
    j.end = line.at("end").get<std::int64_t>();
    return true;
  }
  const std::int64_t frame = line.at("f").get<std::int64_t>();
  if (line.contains("d")) {
    j.digests[frame] = line.at("d").get<std::string>();
    return true;
  }
  return ReadTouches(line, j.touches[frame]);
}

}  // namespace

json Journal::HeaderLine(const std::string& autopilot) const {
  return json{
      {"journal", kFormat},
      {"version", kVersion},
      {"build", JournalBuild()},
      {"seed", seed},
      {"variant",
       {{"flat", variant.flat}, {"race", variant.race}, {"movePlatform", variant.movePlatform}}},
      {"cues", cues},
      {"level", level ? json(*level) : json(nullptr)},
      {"prefs", prefs},
      {"autopilot", autopilot},
      {"dt", dt}};
}

std::optional<Journal> Journal::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the journal " + path;
    return std::nullopt;
  }
  Journal j;
  std::string text;
  int lineNumber = 0;
  try {
    while (std::getline(in, text)) {
      ++lineNumber;
      const json line = json::parse(text);
      if (lineNumber == 1 ? !ReadHeader(line, j, error) : !ReadLine(line, j)) break;
    }
  } catch (const json::exception& e) {
    error = "line " + std::to_string(lineNumber) + " is not a journal line: " + e.what();
  }
  if (error.empty() && lineNumber == 0) error = "the journal is empty";
  if (error.empty() && j.end == 0) error = "the journal has no end line (cut short?)";
  if (!error.empty()) {
    error = path + ": " + error;
    return std::nullopt;
  }
  return j;
}

const char* JournalBuild() {
#if defined(__clang__)
  return "prismhop clang " __clang_version__;
#elif defined(__GNUC__)
  return "prismhop gcc " __VERSION__;
#else
  return "prismhop";
#endif
}

std::string JournalState(const GameSession& session) {
  std::ostringstream s;
  s << "run " << session.currentRun().run;
  if (const game::GameManager* gm = game::GameManager::instance.get()) {
    if (const game::Player* player = gm->player.get()) {
      const engine::Vec3 p = player->transform().position();
      s << " ball " << Thousandths(p.x) << "," << Thousandths(p.y) << "," << Thousandths(p.z);
    }
    s << " combo " << gm->comboCount << " level " << gm->CURRENT_LEVEL << " rows " << gm->count;
  }
  if (const game::MenuManager* menu = game::MenuManager::instance.get())
    s << " score " << menu->score;
  return s.str();
}

std::string JournalDigest(const std::string& state) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : state) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

json PrefsToJson(const engine::Prefs& prefs) {
  json values = json::object();
  // The keys come sorted and unique from a std::map, so each one simply goes at the end;
  // operator[] would first search the ordered object for it, for every key.
  auto& members = values.get_ref<json::object_t&>();
  members.reserve(prefs.values().size());
  for (const auto& entry : prefs.values()) {
    std::visit([&](const auto& v) { members.emplace_back(entry.first, json(v)); }, entry.second);
  }
  return values;
}

void RestorePrefs(const json& values, engine::Prefs& prefs) {
  prefs.DeleteAll();
  for (const auto& [key, value] : values.items()) {
    if (value.is_number_integer()) {
      prefs.SetInt(key, value.get<int>());
    } else if (value.is_number_float()) {
      prefs.SetFloat(key, value.get<float>());
    } else if (value.is_string()) {
      prefs.SetString(key, value.get<std::string>());
    }
  }
}

json JournalTouchLine(std::int64_t frame, const std::vector<JournalTouch>& touches) {
  json list = json::array();
  for (const JournalTouch& t : touches)
    list.push_back(json::array({static_cast<int>(t.phase), t.finger, t.position.x, t.position.y}));
  return json{{"f", frame}, {"t", std::move(list)}};
}

json JournalDigestLine(std::int64_t frame, const std::string& digest) {
  return json{{"f", frame}, {"d", digest}};
}

}  // namespace prismhop
