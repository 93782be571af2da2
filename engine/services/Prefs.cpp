/*
 * Keeps typed values in a map in memory and moves them to and from a backend as one text. Load
 * fills the map and sets three flags that steer Save: waitingForRead_ makes it retry the read
 * first, dirty_ decides whether it writes, and currentIsGood_ whether the text it replaces becomes
 * the backup. Getters convert between types where nothing is lost, and setters mark the map dirty
 * only on a real change.
 */
#include "engine/services/Prefs.h"

#include <cmath>
#include <type_traits>
#include <variant>

#include "engine/json/WholeNumber.h"
#include "engine/services/Log.h"

namespace engine {

// SetInt and GetInt pass int and std::int32_t to each other without a range check, which relies on
// this.
static_assert(sizeof(int) == sizeof(std::int32_t), "stored ints are 32-bit");

namespace {

// A float 3.0 gives 3, while 2.5, NaN or infinity gives nothing; a string must be a whole number
// to its last character, so trailing text after the digits is refused.
std::optional<std::int32_t> AsInt(const PrefValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const auto* f = std::get_if<float>(&value)) {
    // Every whole float inside the int range converts exactly; 2^31 itself does not fit.
    if (std::isfinite(*f) && std::trunc(*f) == *f && *f >= -2147483648.f && *f < 2147483648.f)
      return static_cast<std::int32_t>(*f);
    return std::nullopt;
  }
  const auto& s = std::get<std::string>(value);
  std::int32_t v = 0;
  const char* end = engine::json::ReadWholeNumber(s.data(), s.data() + s.size(), v);
  if (end && end == s.data() + s.size()) return v;
  return std::nullopt;
}

std::optional<float> AsFloat(const PrefValue& value) {
  if (const auto* f = std::get_if<float>(&value)) return *f;
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    // 16777217 rounds to 16777216.f here, and comparing as doubles, which hold both exactly, shows
    // the loss; int against float would round the int again and match.
    const float f = static_cast<float>(*i);
    // Only ints a float holds exactly (every one up to 2^24 in size, and some beyond).
    if (static_cast<double>(f) == static_cast<double>(*i)) return f;
  }
  return std::nullopt;
}

const char* TypeName(const PrefValue& value) {
  if (std::holds_alternative<std::int32_t>(value)) return "an int";
  if (std::holds_alternative<float>(value)) return "a float";
  return "a string";
}

}  // namespace

Prefs::Prefs(Log& log, std::unique_ptr<PrefsBackend> backend)
    : log_(log), backend_(std::move(backend)) {
  Load();
}

void Prefs::SetBackend(std::unique_ptr<PrefsBackend> backend) {
  backend_ = std::move(backend);
  // Load leaves lastWarning_ alone, so without this the new backend's first fault could be taken
  // for a repeat of the old one's and stay unlogged.
  lastWarning_.clear();
  Load();
}

void Prefs::Load() {
  values_.clear();
  typeWarned_.clear();
  dirty_ = false;
  waitingForRead_ = false;
  // Stays false unless the main store reads cleanly, so the next save cannot push a damaged or
  // unread text over the backup.
  currentIsGood_ = false;
  PrefsLoad load = backend_->Load();
  switch (load.status) {
    case PrefsLoad::Status::Loaded: {
      std::string problem;
      if (PrefsFormat::Read(load.text, values_, problem)) {
        currentIsGood_ = true;
        return;
      }
      ReplaceDamaged(problem);
      return;
    }
    case PrefsLoad::Status::Missing:
      // A crash between the two renames of a save leaves only the backup: the last save but one.
      if (UseBackup()) {
        WarnOnce("prefs: " + backend_->description() +
                 " is missing; recovered the save before it " + "from " +
                 backend_->backupDescription());
        // The recovered values are not in the main store yet, so the next Save must write even if
        // nothing changes.
        dirty_ = true;
      }
      return;
    case PrefsLoad::Status::ReadError: {
      waitingForRead_ = true;
      lastReadError_ = load.error;
      const bool fromBackup = UseBackup();
      WarnOnce("prefs: reading " + backend_->description() + " failed (" + load.error +
               "); it is left as it is, playing on " +
               (fromBackup ? "from the save before it" : "from an empty store") +
               ", and it is read again before the next save");
      return;
    }
  }
}

void Prefs::ReplaceDamaged(const std::string& what) {
  std::string detail;
  const bool movedAside = backend_->SetAside(detail);
  const bool fromBackup = UseBackup();
  WarnOnce("prefs: " + backend_->description() + " is damaged (" + what + "); " +
           (movedAside ? "moved it aside to " + detail : detail) + "; " +
           (fromBackup ? "recovered the save before it from " + backend_->backupDescription()
                       : "starting empty"));
  // A damaged store left in place would be read and reported again at every launch, and a
  // recovered one must reach the main store: either way the next save writes, keeping nothing.
  dirty_ = fromBackup || !movedAside;
  currentIsGood_ = false;
}

bool Prefs::UseBackup() {
  values_.clear();
  const PrefsLoad backup = backend_->LoadBackup();
  if (backup.status != PrefsLoad::Status::Loaded) return false;
  std::string problem;
  // Read empties values_ whenever it fails, so a bad backup leaves no partial values behind.
  return PrefsFormat::Read(backup.text, values_, problem);
}

bool Prefs::RetryRead() {
  PrefsLoad load = backend_->Load();
  switch (load.status) {
    case PrefsLoad::Status::ReadError:
      // The same fault as before was reported when it began.
      if (load.error != lastReadError_) {
        lastReadError_ = load.error;
        WarnOnce("prefs: reading " + backend_->description() + " failed again (" + load.error +
                 "); not saving over it");
      }
      return false;
    case PrefsLoad::Status::Missing:
      // Gone since: nothing is left to overwrite.
      waitingForRead_ = false;
      dirty_ = true;
      return true;
    case PrefsLoad::Status::Loaded: {
      waitingForRead_ = false;
      // Parsed into a separate map because Read clears its target, and the values in memory must
      // survive damaged text.
      PrefsValues stored;
      std::string problem;
      if (!PrefsFormat::Read(load.text, stored, problem)) {
        // Damaged after all: the values in memory (the backup's, or empty, and this session's
        // changes) are the best there is.
        std::string detail;
        const bool movedAside = backend_->SetAside(detail);
        WarnOnce("prefs: " + backend_->description() + " reads now but is damaged (" + problem +
                 "); " + (movedAside ? "moved it aside to " + detail : detail));
        dirty_ = true;
        return true;
      }
      // The stored progress wins over what was played from a stand-in.
      values_ = std::move(stored);
      typeWarned_.clear();
      currentIsGood_ = true;
      // Memory now matches the store, so the Save that called this returns true without writing;
      // changes made while waiting are dropped.
      dirty_ = false;
      lastWarning_.clear();
      log_.Info("prefs: " + backend_->description() +
                " reads again; playing on from the progress it holds");
      return true;
    }
  }
  return false;
}

// Only the last line is remembered, so two faults that alternate are each logged every time.
void Prefs::WarnOnce(const std::string& line) {
  if (line == lastWarning_) return;
  lastWarning_ = line;
  log_.Warning(line);
}

template <typename T>
std::optional<T> Prefs::Read(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  std::optional<T> value;
  if constexpr (std::is_same_v<T, float>)
    value = AsFloat(it->second);
  else
    value = AsInt(it->second);
  // insert reports true only the first time, which limits the warning to one per key until a load
  // or a successful reread clears the set.
  if (!value && typeWarned_.insert(std::string(key)).second)
    log_.Warning("prefs: \"" + std::string(key) + "\" holds " + TypeName(it->second) +
                 " that cannot be read as " + (std::is_same_v<T, float> ? "a float" : "an int") +
                 "; reading the default");
  return value;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  return Read<std::int32_t>(key).value_or(defaultValue);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  return Read<float>(key).value_or(defaultValue);
}

// Only a stored string is returned; a number under the key reads as the default, without
// conversion.
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it != values_.end())
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) {
  Set(key, std::int32_t{value});
}
void Prefs::SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

// PrefValue equality compares the type too, so int 1 over float 1.0 is a change. NaN never equals
// itself, so storing it again always sets dirty_.
void Prefs::Set(std::string_view key, PrefValue value) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    // Rewriting the same value (the game re-stores markers at every scene load) costs no save.
    if (it->second == value) return;
    it->second = std::move(value);
  }
  dirty_ = true;
}

bool Prefs::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool Prefs::Save() {
  // The retry comes before the dirty_ test because it can set or clear dirty_.
  if (waitingForRead_ && !RetryRead()) return false;
  if (!dirty_) return true;
  std::string error;
  if (!backend_->Store(PrefsFormat::Write(values_), currentIsGood_, error)) {
    if (error.empty()) error = "unknown error";
    WarnOnce("prefs: saving " + backend_->description() + " failed (" + error +
             "); the previous save is kept");
    return false;
  }
  // The fault is over, so if the same one comes back later it is logged again.
  lastWarning_.clear();
  currentIsGood_ = true;
  dirty_ = false;
  return true;
}

}  // namespace engine
