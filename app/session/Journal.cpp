/*
 * Turns a recorded game into lines of JSON and back, and condenses a session's state into a
 * digest. The text starts with a header of start values, goes on with input lines and block lines
 * (frame times and a digest), and closes with an end line. Parse feeds the lines in order to
 * ReadHeader and ReadLine, and the frame times gathered so far decide whether a later block or end
 * line fits. Writers and readers share short keys and array positions, so a change to one side
 * needs the same change on the other.
 */
#include "app/session/Journal.h"

#include <cmath>
#include <variant>

#include "app/session/GameSession.h"
#include "engine/scene/Transform.h"
#include "engine/services/Prefs.h"
#include "game/actors/Player.h"
#include "game/run/GameManager.h"
#include "game/ui/MenuManager.h"

namespace prismhop {

namespace {

using engine::json::Value;

// label, then v: the state's text is built in place, without a string for every piece of it.
void AppendLabelled(std::string& out, const char* label, long long v) {
  out += label;
  out += std::to_string(v);
}

// Rounds to the nearest thousandth, so 1.2346 gives 1235 and much smaller differences usually
// vanish from the state. Widening first keeps the multiplication from being rounded to float
// precision.
long long Thousandths(float v) {
  return std::llround(static_cast<double>(v) * 1000.0);
}

// The reader's view of one line: every lookup says whether the member is there and of its type,
// so that a damaged line is an error and never a crash or a silent default.
class LineReader {
 public:
  // Keeps a reference, so the Value must outlive the reader.
  explicit LineReader(const Value& line) : line_(line) {}
  bool ok() const { return ok_; }
  bool Has(const char* key) const { return line_.Find(key) != nullptr; }
  const Value& Get(const char* key, Value::Type type) {
    const Value* v = line_.Find(key);
    return Check(v, type);
  }
  const Value& At(const Value& array, std::size_t i, Value::Type type) {
    return Check(Element(array, i), type);
  }
  // An element that is a number, int or double.
  double NumberAt(const Value& array, std::size_t i) {
    // Does not go through At, because Check wants one exact type and a coordinate may be stored as
    // either kind of number.
    const Value* v = Element(array, i);
    if (!v) ok_ = false;
    return v ? Number(*v) : 0.0;
  }
  double Number(const Value& v) {
    if (!v.isNumber()) ok_ = false;
    return v.asDouble();
  }

 private:
  static const Value* Element(const Value& array, std::size_t i) {
    // Gives null for a value that is no array or an index past its end, so a touch of two members
    // fails the reader instead of being read out of bounds.
    return array.isArray() && i < array.asArray().size() ? &array.asArray()[i] : nullptr;
  }
  const Value& Check(const Value* v, Value::Type type) {
    // Static, so the reference handed back for a missing or mistyped member stays valid after the
    // call; ReadHeader may even build its second reader on it.
    static const Value none = Value();
    if (!v || v->type() != type) {
      ok_ = false;
      return none;
    }
    return *v;
  }

  const Value& line_;
  // Once false it stays false, so callers can read several members in a row and test ok() once at
  // the end.
  bool ok_ = true;
};

// A number as the JSON writer gives it: the shortest text that reads back as the same double.
void AppendNumber(std::string& out, double v) {
  engine::json::Write(Value(v), out);
}

// ReadScreen relies on this order and on there being exactly seven numbers.
Value ScreenToJson(const JournalScreen& s) {
  return Value::Array{s.width,      s.height,   s.dpi,        s.safe.left,
                      s.safe.right, s.safe.top, s.safe.bottom};
}

bool ReadScreen(LineReader& r, const Value& v, JournalScreen& s) {
  if (!v.isArray() || v.asArray().size() != 7) return false;
  s.width = static_cast<int>(r.NumberAt(v, 0));
  s.height = static_cast<int>(r.NumberAt(v, 1));
  float* floats[] = {&s.dpi, &s.safe.left, &s.safe.right, &s.safe.top, &s.safe.bottom};
  // Width and height take places 0 and 1, so the floats sit two further on: dpi at 2, the bottom
  // of the safe area at 6.
  for (std::size_t i = 0; i < 5; ++i) *floats[i] = static_cast<float>(r.NumberAt(v, i + 2));
  return r.ok();
}

// Appends to touches as it goes, so a bad entry can leave earlier ones behind; Parse then discards
// the whole journal.
bool ReadTouches(LineReader& r, const Value& list, std::vector<JournalTouch>& touches) {
  for (const Value& t : list.asArray()) {
    const std::int64_t phase = r.At(t, 0, Value::Type::kInt).asInt();
    // The range is checked before the cast, so no number outside the accepted phases becomes a
    // TouchPhase.
    if (phase < 0 || phase > static_cast<int>(engine::TouchPhase::Cancelled)) return false;
    const int finger = static_cast<int>(r.At(t, 1, Value::Type::kInt).asInt());
    const float x = static_cast<float>(r.NumberAt(t, 2));
    const float y = static_cast<float>(r.NumberAt(t, 3));
    touches.push_back({static_cast<engine::TouchPhase>(phase), finger, engine::Vec2{x, y}});
  }
  return r.ok();
}

bool ReadEvents(LineReader& r, const Value& list, std::vector<JournalEvent>& events) {
  for (const Value& e : list.asArray()) {
    const std::int64_t kind = r.At(e, 0, Value::Type::kInt).asInt();
    if (kind < 0 || kind > static_cast<int>(engine::World::AppEventKind::Quit)) return false;
    // The flag is stored as 1 or 0, not as a JSON bool, to match JournalInputLine.
    events.push_back({static_cast<engine::World::AppEventKind>(kind),
                      r.At(e, 1, Value::Type::kInt).asInt() != 0});
  }
  return r.ok();
}

// The header's start values; false when the header is not this format's.
bool ReadHeader(const Value& h, Journal& j, std::string& error) {
  // Format and version are settled before anything else is read, so a foreign or differently
  // versioned text gets its own message instead of a complaint about missing members.
  const Value* format = h.Find("journal");
  if (!format || !format->isString() || format->asString() != Journal::kFormat) {
    error = "not a journal (its first line does not name the format)";
    return false;
  }
  const Value* version = h.Find("version");
  const std::int64_t v = version ? version->asInt() : 0;
  if (v != Journal::kVersion) {
    error = "journal format version " + std::to_string(v) + " cannot be replayed (this " +
            "build replays version " + std::to_string(Journal::kVersion) + ")";
    return false;
  }
  LineReader r(h);
  // A null seed means the game was played without one. A seed that is absent goes to the other
  // branch, where Get fails the reader.
  if (const Value* seed = h.Find("seed"); seed && seed->isNull()) {
    j.seed.reset();
  } else {
    j.seed = static_cast<std::uint32_t>(r.Get("seed", Value::Type::kInt).asInt());
  }
  const Value& variant = r.Get("variant", Value::Type::kObject);
  LineReader vr(variant);
  j.variant.flat = vr.Get("flat", Value::Type::kBool).asBool();
  j.variant.race = vr.Get("race", Value::Type::kBool).asBool();
  j.variant.movePlatform = vr.Get("movePlatform", Value::Type::kBool).asBool();
  j.cues = r.Get("cues", Value::Type::kBool).asBool();
  // Here absent and null both leave the level unset; only a value of another type is an error.
  if (const Value* level = h.Find("level"); level && !level->isNull())
    j.level = static_cast<int>(r.Get("level", Value::Type::kInt).asInt());
  j.prefs = r.Get("prefs", Value::Type::kObject);
  const bool screen = ReadScreen(r, r.Get("screen", Value::Type::kArray), j.screen);
  // vr keeps its own ok flag, so a damaged variant would pass unnoticed if r alone were asked.
  if (!r.ok() || !vr.ok() || !screen) {
    error = "the first line lacks part of the start (seed, variant, cues, level, prefs, screen)";
    return false;
  }
  return true;
}

// A block line: the frame times since the last one and the digest.
bool ReadBlock(LineReader& r, const Value& line, std::int64_t frame, Journal& j) {
  // The frame number counts all frames up to this block. With 120 times already gathered and f at
  // 180, the block must supply 60: either a list of exactly 60 or one number that stands for all
  // of them.
  j.digests[frame] = r.Get("d", Value::Type::kString).asString();
  const Value* dt = line.Find("dt");
  const std::size_t from = j.frameTimes.size();
  // A block that lies behind the gathered times is refused here, since the subtraction below would
  // wrap around to a huge unsigned count.
  if (!dt || frame < static_cast<std::int64_t>(from)) return false;
  const auto count = static_cast<std::size_t>(frame) - from;
  if (dt->isArray()) {
    if (dt->asArray().size() != count) return false;
    for (const Value& t : dt->asArray()) j.frameTimes.push_back(r.Number(t));
  } else {
    j.frameTimes.insert(j.frameTimes.end(), count, r.Number(*dt));
  }
  return r.ok();
}

// Any line after the header; false when it is damaged.
bool ReadLine(const Value& line, Journal& j) {
  LineReader r(line);
  if (r.Has("end")) {
    j.end = r.Get("end", Value::Type::kInt).asInt();
    // The last block must reach exactly to the end, so frames without recorded times make the end
    // line invalid.
    return r.ok() && j.end == static_cast<std::int64_t>(j.frameTimes.size());
  }
  const std::int64_t frame = r.Get("f", Value::Type::kInt).asInt();
  if (!r.ok() || frame < 0) return false;
  if (r.Has("d")) return ReadBlock(r, line, frame, j);
  // Finds or creates the frame's entry. A second input line for the same frame adds its touches
  // and events to the first, but replaces the keys and the screen.
  JournalInput& in = j.inputs[frame];
  if (r.Has("t") && !ReadTouches(r, r.Get("t", Value::Type::kArray), in.touches)) return false;
  if (r.Has("k")) in.keys = r.Get("k", Value::Type::kString).asString();
  if (r.Has("e") && !ReadEvents(r, r.Get("e", Value::Type::kArray), in.events)) return false;
  if (r.Has("s") && !ReadScreen(r, r.Get("s", Value::Type::kArray), in.screen.emplace()))
    return false;
  return r.ok();
}

}  // namespace

JournalScreen JournalScreen::Of(const engine::Screen& screen) {
  return {screen.width(), screen.height(), screen.dpi(), screen.safeArea()};
}

void JournalScreen::ApplyTo(engine::Screen& screen) const {
  screen.SetSize(width, height);
  screen.SetDpi(dpi);
  screen.SetSafeArea(safe);
}

// Compares the floats exactly, without tolerance, so the slightest change of dpi or safe area
// makes two screens differ.
bool operator==(const JournalScreen& a, const JournalScreen& b) {
  return a.width == b.width && a.height == b.height && a.dpi == b.dpi &&
         a.safe.left == b.safe.left && a.safe.right == b.safe.right && a.safe.top == b.safe.top &&
         a.safe.bottom == b.safe.bottom;
}

Value Journal::HeaderLine(const std::string& autopilot) const {
  Value h = Value::Object{};
  h["journal"] = kFormat;
  h["version"] = kVersion;
  // ReadHeader reads back neither this nor the autopilot, so a journal from another build still
  // parses.
  h["build"] = JournalBuild();
  h["seed"] = seed ? Value(*seed) : Value(nullptr);
  h["variant"] = Value::Object{
      {"flat", variant.flat}, {"race", variant.race}, {"movePlatform", variant.movePlatform}};
  h["cues"] = cues;
  h["level"] = level ? Value(*level) : Value(nullptr);
  h["prefs"] = prefs;
  h["screen"] = ScreenToJson(screen);
  h["autopilot"] = autopilot;
  return h;
}

// The caller must pass error empty: the loop runs only while it is, and text left in it makes the
// result nullopt.
std::optional<Journal> Journal::Parse(std::string_view text, std::string& error) {
  Journal j;
  int lineNumber = 0;
  while (!text.empty() && error.empty()) {
    const std::size_t eol = text.find('\n');
    const std::string_view lineText = text.substr(0, eol);
    // A last line without a newline is still read; text then becomes empty and ends the loop.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    // Blank lines are not counted, so the header may follow some, and line numbers in messages
    // count filled lines only.
    if (lineText.empty() || lineText == "\r") continue;
    ++lineNumber;
    Value line;
    std::string why;
    if (!engine::json::Parse(lineText, line, why)) {
      error = "line " + std::to_string(lineNumber) + " is not JSON: " + why;
    } else if (lineNumber == 1) {
      ReadHeader(line, j, error);
    } else if (j.end > 0 || !ReadLine(line, j)) {
      error = "line " + std::to_string(lineNumber) + " is not a journal line";
    }
  }
  if (error.empty() && lineNumber == 0) error = "the journal is empty";
  // An end of 0 is treated like a missing one, so a journal without frames is refused.
  if (error.empty() && j.end == 0) error = "the journal has no end line (cut short?)";
  if (!error.empty()) return std::nullopt;
  return j;
}

// The order of the tests matters: Emscripten compiles with clang, and clang defines __GNUC__ as
// well, so the broader tests come later.
const char* JournalBuild() {
#if defined(__EMSCRIPTEN__)
  return "prismhop web";
#elif defined(__clang__)
  return "prismhop clang " __clang_version__;
#elif defined(__GNUC__)
  return "prismhop gcc " __VERSION__;
#else
  return "prismhop";
#endif
}

// Gives text such as "run 1 ball 0,500,12000 combo 2 level 3 rows 14 score 9", leaving out the
// parts whose objects do not exist. The digest is taken from this text, so changing a label, the
// order or the rounding makes digests recorded earlier stop matching.
std::string JournalState(const GameSession& session) {
  std::string s;
  AppendLabelled(s, "run ", session.currentRun().run);
  if (const game::GameManager* gm = game::GameManager::instance.get()) {
    if (const game::Player* player = gm->player.get()) {
      const engine::Vec3 p = player->transform().position();
      AppendLabelled(s, " ball ", Thousandths(p.x));
      AppendLabelled(s, ",", Thousandths(p.y));
      AppendLabelled(s, ",", Thousandths(p.z));
    }
    AppendLabelled(s, " combo ", gm->comboCount);
    AppendLabelled(s, " level ", gm->CURRENT_LEVEL);
    AppendLabelled(s, " rows ", gm->count);
  }
  if (const game::MenuManager* menu = game::MenuManager::instance.get())
    AppendLabelled(s, " score ", menu->score);
  return s;
}

// The 64-bit FNV-1a hash, which counts on unsigned overflow wrapping around. Reading the bytes as
// unsigned char gives the same result whether or not plain char is signed.
std::uint64_t JournalHash(const std::string& state) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : state) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string JournalDigest(const std::string& state) {
  return JournalDigest(JournalHash(state));
}

std::string JournalDigest(std::uint64_t hash) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(16, '0');
  // Fills in from the last digit, four bits at a time, and keeps leading zeros: a hash of 47 ends
  // in 2f after fourteen zeros.
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = kHex[hash & 15];
  return hex;
}

Value PrefsToJson(const engine::Prefs& prefs) {
  Value::Object values;
  for (const auto& entry : prefs.values())
    std::visit([&](const auto& v) { values.emplace(entry.first, Value(v)); }, entry.second);
  return values;
}

void RestorePrefs(const Value& values, engine::Prefs& prefs) {
  // Clears the store first, so that keys the journal does not hold cannot influence the replay.
  prefs.DeleteAll();
  for (const auto& [key, value] : values.asObject()) {
    if (value.isInt()) {
      prefs.SetInt(key, static_cast<int>(value.asInt()));
    } else if (value.isDouble()) {
      prefs.SetFloat(key, static_cast<float>(value.asDouble()));
    } else if (value.isString()) {
      prefs.SetString(key, value.asString());
    }
  }
}

// Leaves out the parts that are empty, which ReadLine tests for with Has. One touch on frame 12
// gives {"f":12,"t":[[0,0,540.5,960.5]]}.
std::string JournalInputLine(std::int64_t frame, const JournalInput& input) {
  // Written by hand rather than as a Value: these lines come every few frames, in every build.
  std::string line = "{\"f\":" + std::to_string(frame);
  if (!input.touches.empty()) {
    line += ",\"t\":[";
    for (const JournalTouch& t : input.touches) {
      // The address comparison finds the first element, so the loop variable must stay a
      // reference. The phase is stored as its enum number, as is the event kind below, so
      // reordering either enum would change what existing journals mean.
      line += (&t == input.touches.data() ? "[" : ",[") +
              std::to_string(static_cast<int>(t.phase)) + "," + std::to_string(t.finger) + ",";
      AppendNumber(line, t.position.x);
      line += ",";
      AppendNumber(line, t.position.y);
      line += "]";
    }
    line += "]";
  }
  if (!input.keys.empty()) {
    line += ",\"k\":";
    // Goes through the JSON writer so that quotes and backslashes in the keys are escaped.
    engine::json::Write(Value(input.keys), line);
  }
  if (!input.events.empty()) {
    line += ",\"e\":[";
    for (const JournalEvent& e : input.events) {
      line += (&e == input.events.data() ? "[" : ",[") + std::to_string(static_cast<int>(e.kind)) +
              (e.value ? ",1]" : ",0]");
    }
    line += "]";
  }
  if (input.screen) {
    line += ",\"s\":";
    engine::json::Write(ScreenToJson(*input.screen), line);
  }
  return line + "}";
}

// frame counts from the start of the game, while frameTimes holds just the frames since the
// previous block. Sixty equal times of 0.5 are written as a single 0.5; one that differs brings
// the full list.
std::string JournalBlockLine(std::int64_t frame, const std::vector<double>& frameTimes,
                             const std::string& digest) {
  std::string line = "{\"f\":" + std::to_string(frame) + ",\"dt\":";
  // False for an empty list, so front() is not called on it and an empty array is written.
  bool same = !frameTimes.empty();
  for (const double t : frameTimes) same = same && t == frameTimes.front();
  if (same) {
    AppendNumber(line, frameTimes.front());
  } else {
    line += "[";
    for (std::size_t i = 0; i < frameTimes.size(); ++i) {
      if (i > 0) line += ",";
      AppendNumber(line, frameTimes[i]);
    }
    line += "]";
  }
  // The digest is not escaped, so it must hold no quotes or backslashes, as the hex digits of
  // JournalDigest do not.
  return line + ",\"d\":\"" + digest + "\"}";
}

}  // namespace prismhop
