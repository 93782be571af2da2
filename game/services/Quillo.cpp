#include "game/services/Quillo.h"

#include <algorithm>
#include <cerrno>

#include "engine/core/World.h"
#ifndef PRISMHOP_NO_FILES
#include "engine/services/FileSystem.h"
#endif
#include "engine/services/Services.h"
#ifndef PRISMHOP_NO_FILES
#include "game/services/DataFolder.h"
#endif

namespace game {

namespace {

// n as at least width digits, zeros in front.
void AppendPadded(std::string& out, int n, std::size_t width) {
  const std::string digits = std::to_string(n);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

// "2024-03-01T19:00:00" on the local clock.
std::string IsoNow() {
  const engine::DateTime t = engine::World::Current().services().clock().Now();
  std::string out;
  AppendPadded(out, t.year, 4);
  out += '-';
  AppendPadded(out, t.month, 2);
  out += '-';
  AppendPadded(out, t.day, 2);
  out += 'T';
  AppendPadded(out, t.hour, 2);
  out += ':';
  AppendPadded(out, t.minute, 2);
  out += ':';
  AppendPadded(out, t.second, 2);
  return out;
}

#ifndef PRISMHOP_NO_TRACE
// The line as the trace's JSON: the same values, ints as ints and doubles as doubles.
nlohmann::json ToTraceJson(const engine::json::Value& v) {
  using Type = engine::json::Value::Type;
  switch (v.type()) {
    case Type::kNull:
      return nullptr;
    case Type::kBool:
      return v.asBool();
    case Type::kInt:
      return v.asInt();
    case Type::kDouble:
      return v.asDouble();
    case Type::kString:
      return v.asString();
    case Type::kArray: {
      nlohmann::json items = nlohmann::json::array();
      for (const engine::json::Value& item : v.asArray()) items.push_back(ToTraceJson(item));
      return items;
    }
    case Type::kObject: {
      nlohmann::json members = nlohmann::json::object();
      for (const auto& [key, member] : v.asObject()) members[key] = ToTraceJson(member);
      return members;
    }
  }
  return nullptr;
}
#endif

#ifndef PRISMHOP_NO_FILES
engine::FileSystem& Files() {
  return Quillo::fileSystem ? *Quillo::fileSystem : engine::FileSystem::Native();
}

std::string Reason(const std::string& what, long long negativeErrno) {
  return what + ": " + engine::FileSystem::Describe(static_cast<int>(negativeErrno));
}

// Opens the file to append to, making its folder on first use (the user may have cleared it).
int OpenLog(engine::FileSystem& fs, const std::string& file, std::string& failure) {
  int fd = fs.OpenForAppend(file);
  if (fd == -ENOENT) {
    const std::string folder = engine::FileSystem::FolderOf(file);
    if (const int made = fs.MakeFolders(folder); made < 0) {
      failure = Reason("cannot create " + folder, made);
      return made;
    }
    fd = fs.OpenForAppend(file);
  }
  if (fd < 0) failure = Reason("cannot append to " + file, fd);
  return fd;
}

// The native home of the lines. A line goes in whole or not at all: a write that a full disk cuts
// short is cut back off, or the next line would run on from half of this one for ever.
bool AppendToFile(const std::string& text, std::string& failure) {
  engine::FileSystem& fs = Files();
  const std::string file = Quillo::FilePath().string();
  const int fd = OpenLog(fs, file, failure);
  if (fd < 0) return false;
  const long long before = fs.SizeOf(fd);
  if (before < 0) {
    // Without the length there would be nothing to cut back to.
    fs.Close(fd);
    failure = Reason("cannot append to " + file, before);
    return false;
  }
  const std::string line = text + '\n';
  const long written = fs.Write(fd, line.data(), line.size());
  if (written != static_cast<long>(line.size())) {
    failure = written < 0 ? Reason("cannot append to " + file, written)
                          : "cannot append to " + file + ": wrote " + std::to_string(written) +
                                " of " + std::to_string(line.size()) + " bytes";
    // Should the cut fail too, the next start cuts the partial line off.
    if (const int rc = fs.Truncate(fd, before); rc < 0)
      failure += Reason("; cutting the partial line back off", rc);
    fs.Close(fd);
    return false;
  }
  if (const int rc = fs.Close(fd); rc < 0) {
    failure = Reason("closing " + file, rc);
    return false;
  }
  return true;
}

// Where the last whole line of the file ends: just after its last '\n', 0 when there is none,
// -errno when the file cannot be read. Reads back from the end, so only the torn tail is read.
long long EndOfLastWholeLine(engine::FileSystem& fs, int fd, long long size) {
  char chunk[4096];
  for (long long end = size; end > 0;) {
    const long long start = std::max(0LL, end - static_cast<long long>(sizeof chunk));
    const auto want = static_cast<std::size_t>(end - start);
    const long got = fs.ReadAt(fd, start, chunk, want);
    if (got < 0) return got;
    if (static_cast<std::size_t>(got) != want) return -EIO;  // the file shrank under us
    for (std::size_t i = want; i-- > 0;)
      if (chunk[i] == '\n') return start + static_cast<long long>(i) + 1;
    end = start;
  }
  return 0;
}

// A crash or a full disk in an earlier session may have left half a line at the end; the next
// report would be glued onto it. Returns what the log should say, empty when the file was whole.
std::string CutTornLastLine(engine::FileSystem& fs, const std::string& file) {
  const int reader = fs.OpenForRead(file);
  // No file yet is the usual case; one that cannot be opened is reported by the first append.
  if (reader < 0) return {};
  const long long size = fs.SizeOf(reader);
  const long long keep = size > 0 ? EndOfLastWholeLine(fs, reader, size) : size;
  fs.Close(reader);
  if (keep < 0) return Reason("cannot check the last line of " + file, keep);
  if (keep == size) return {};

  const int writer = fs.OpenForAppend(file);
  const int rc = writer < 0 ? writer : fs.Truncate(writer, keep);
  if (writer >= 0) fs.Close(writer);
  if (rc < 0) return Reason("cannot cut the torn last line off " + file, rc);
  return "cut a torn last line (" + std::to_string(size - keep) + " bytes) off " + file;
}

#endif

}  // namespace

void Quillo::Awake() {
  // One SDK object is live at a time; the first one keeps the post.
  if (instance) return;
  instance = this;
#ifndef PRISMHOP_NO_FILES
  if (!sink) CutTornLastLineOnce();
#endif
}

#ifndef PRISMHOP_NO_FILES
void Quillo::CutTornLastLineOnce() {
  const std::string file = FilePath().string();
  if (!checkedFiles_.insert(file).second) return;
  const std::string note = CutTornLastLine(Files(), file);
  if (!note.empty()) engine::World::Current().services().log().Warning("analytics: " + note);
}
#endif

void Quillo::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void Quillo::OnGameStarted(const std::string& level) {
  Quillo* sdk = instance.get();
  if (!sdk) return;
  sdk->Report(engine::json::Value::Object{{"call", "OnGameStarted"}, {"level", level}});
}

void Quillo::OnGameFinished(bool levelComplete, float score, const std::string& level,
                            const engine::json::Value& eventProperties) {
  Quillo* sdk = instance.get();
  if (!sdk) return;
  engine::json::Value line = engine::json::Value::Object{{"call", "OnGameFinished"},
                                                         {"level", level},
                                                         {"completion", levelComplete},
                                                         {"score", score}};
  if (!eventProperties.isNull()) line["properties"] = eventProperties;
  sdk->Report(std::move(line));
}

#ifndef PRISMHOP_NO_FILES
std::filesystem::path Quillo::FilePath() {
  return DataFolder::Get() / kFileName;
}
#endif

void Quillo::Report(engine::json::Value line) {
  line["time"] = IsoNow();
  // Bad UTF-8 is replaced, never refused: a report must never break the run.
  const std::string text = engine::json::Write(line);

  std::string failure;
#ifdef PRISMHOP_NO_FILES
  // Without files the lines have no home but the one the app gives.
  const bool kept = sink && sink->Append(text, failure);
  if (!sink) failure = "no place to keep the lines";
#else
  const bool kept = sink ? sink->Append(text, failure) : AppendToFile(text, failure);
#endif
  if (!kept && failure.empty()) failure = "the sink refused the line";

  if (kept) {
    ++writtenLines;
  } else {
    ++failedWrites;
    if (!errorLogged_) {
      errorLogged_ = true;
      world().services().log().Warning("analytics: " + failure +
                                       " (further reports dropped quietly)");
    }
  }
#ifndef PRISMHOP_NO_TRACE
  // The trace sees what the SDK was told, whether or not the sink took it.
  if (observer) observer(ToTraceJson(line));
#endif
}

void Quillo::ResetStatics() {
  // The observer and the sink are the app's hooks, set once per process like the trace sink:
  // they stay.
  instance.Reset();
  errorLogged_ = false;
  fileSystem = nullptr;
  checkedFiles_.clear();
}

}  // namespace game
