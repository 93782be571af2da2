#include "engine/platform/web/WebPrefsBackend.h"

#include <cstdlib>
#include <utility>

#include <emscripten.h>

// Each storage call answers with a status and, through a heap string the caller frees, the text
// or the reason it failed: 0 nothing stored, 1 done (text in *out), -1 the storage threw.
// clang-format off
EM_JS(int, prismhop_storage_get, (const char* key, char** out), {
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    HEAPU32[out >> 2] = allocateUTF8(value);
    return 1;
  } catch (e) {
    HEAPU32[out >> 2] = allocateUTF8(String((e && e.name) || e) + ": " + String((e && e.message) || ""));
    return -1;
  }
});
EM_JS(int, prismhop_storage_set, (const char* key, const char* text, char** out), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    HEAPU32[out >> 2] = allocateUTF8(String((e && e.name) || e) + ": " + String((e && e.message) || ""));
    return -1;
  }
});
// Writes text only if the key still holds expected (absent when hasExpected is 0): 1 written,
// 2 the key holds something else (nothing written), -1 the storage threw.
EM_JS(int, prismhop_storage_swap, (const char* key, int hasExpected, const char* expected, const char* text, char** out), {
  try {
    var k = UTF8ToString(key);
    var current = window.localStorage.getItem(k);
    if (current !== (hasExpected ? UTF8ToString(expected) : null)) return 2;
    window.localStorage.setItem(k, UTF8ToString(text));
    return 1;
  } catch (e) {
    HEAPU32[out >> 2] = allocateUTF8(String((e && e.name) || e) + ": " + String((e && e.message) || ""));
    return -1;
  }
});
// Copies key to key + ".corrupt-N" with N one past the highest such copy, drops copies older than
// the newest `keep`, then removes key: 1 done (the new key in *out), -1 the storage threw.
EM_JS(int, prismhop_storage_set_aside, (const char* key, int keep, char** out), {
  try {
    var k = UTF8ToString(key);
    var prefix = k + ".corrupt-";
    var numbers = [];
    for (var i = 0; i < window.localStorage.length; i++) {
      var name = window.localStorage.key(i);
      if (name && name.indexOf(prefix) === 0 && /^[1-9][0-9]*$/.test(name.slice(prefix.length)))
        numbers.push(Number(name.slice(prefix.length)));
    }
    var next = numbers.length ? Math.max.apply(null, numbers) + 1 : 1;
    var value = window.localStorage.getItem(k);
    if (value !== null) window.localStorage.setItem(prefix + next, value);
    numbers.forEach(function(n) { if (n <= next - keep) window.localStorage.removeItem(prefix + n); });
    window.localStorage.removeItem(k);
    HEAPU32[out >> 2] = allocateUTF8(prefix + next);
    return 1;
  } catch (e) {
    HEAPU32[out >> 2] = allocateUTF8(String((e && e.name) || e) + ": " + String((e && e.message) || ""));
    return -1;
  }
});
EM_JS(void, prismhop_storage_warn, (const char* line), {
  console.warn(UTF8ToString(line));
});
// clang-format on

namespace engine {

namespace {

// How many damaged copies stay in the storage, as in the native build.
constexpr int kKeptDamagedCopies = 5;

std::string TakeString(char* s) {
  std::string value = s ? std::string(s) : std::string();
  std::free(s);
  return value;
}

}  // namespace

WebPrefsBackend::WebPrefsBackend(std::string key) : key_(std::move(key)) {}

PrefsLoad WebPrefsBackend::Load() {
  PrefsLoad load;
  if (!persistent_) {
    if (!memory_.empty()) {
      load.status = PrefsLoad::Status::Loaded;
      load.text = memory_;
    }
    return load;
  }
  char* out = nullptr;
  const int status = prismhop_storage_get(key_.c_str(), &out);
  std::string text = TakeString(out);
  known_.reset();
  if (status == 1) {
    known_ = text;
    load.status = PrefsLoad::Status::Loaded;
    load.text = std::move(text);
  } else if (status < 0) {
    // Unreadable storage is not a damaged store: nothing to set aside, just nowhere to keep
    // progress beyond this visit. One line says so; Store stays quiet from here on.
    persistent_ = false;
    const std::string line = "localStorage is not available (" + text +
                             "): progress is kept in memory for this visit only";
    prismhop_storage_warn(line.c_str());
  }
  return load;
}

PrefsLoad WebPrefsBackend::LoadBackup() {
  PrefsLoad load;
  if (!persistent_) return load;
  char* out = nullptr;
  const std::string key = key_ + ".bak";
  const int status = prismhop_storage_get(key.c_str(), &out);
  std::string text = TakeString(out);
  if (status == 1) {
    load.status = PrefsLoad::Status::Loaded;
    load.text = std::move(text);
  } else if (status < 0) {
    load.status = PrefsLoad::Status::ReadError;
    load.error = std::move(text);
  }
  return load;
}

bool WebPrefsBackend::Store(const std::string& text, bool keepPrevious, std::string& error) {
  if (!persistent_) {
    memory_ = text;
    return true;
  }
  if (!writable_) return true;
  char* out = nullptr;
  const int status = prismhop_storage_swap(key_.c_str(), known_ ? 1 : 0,
                                           known_ ? known_->c_str() : "", text.c_str(), &out);
  if (status == 1) {
    // The backup is a courtesy: a full quota may refuse it, and the new save stands anyway.
    if (keepPrevious && known_) {
      const std::string backupKey = key_ + ".bak";
      prismhop_storage_set(backupKey.c_str(), known_->c_str(), &out);
      std::free(out);
    }
    known_ = text;
    return true;
  }
  if (status == 2) {
    // Another tab saved since this one read: its progress stays, this tab stops and offers to
    // play again from what is stored now.
    error = "another tab saved progress since this one read it";
    if (onConflict_) onConflict_();
    return false;
  }
  // A refused write (quota): the previous value is untouched; Prefs keeps the values in memory
  // and reports the failure once.
  error = "localStorage refused the write (" + TakeString(out) + ")";
  return false;
}

bool WebPrefsBackend::SetAside(std::string& detail) {
  if (!persistent_) {
    memory_.clear();
    detail = "memory";
    return true;
  }
  char* out = nullptr;
  if (prismhop_storage_set_aside(key_.c_str(), kKeptDamagedCopies, &out) != 1) {
    detail = "localStorage refused (" + TakeString(out) + ")";
    return false;
  }
  known_.reset();
  detail = "localStorage key " + TakeString(out);
  return true;
}

std::string WebPrefsBackend::backupDescription() const {
  return "localStorage key " + key_ + ".bak";
}

std::string WebPrefsBackend::description() const {
  return persistent_ ? "localStorage key " + key_ : "memory (localStorage unavailable)";
}

}  // namespace engine
