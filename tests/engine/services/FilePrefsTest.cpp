// The preference file on a real disk: reading, setting damaged files aside, and atomic saves under
// injected faults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FaultyFileSystem.h"
#include "TempFolder.h"
#include "engine/services/FilePrefsBackend.h"
#include "engine/services/Log.h"
#include "engine/services/MemoryPrefsBackend.h"
#include "engine/services/Prefs.h"

namespace engine::testing {
namespace {

// Two contents of different sizes and key sets, so any mix of the two would show.
PrefsValues OldContent() {
  PrefsValues v;
  v["CURRENT_LEVEL"] = std::int32_t{7};
  v["BEST_SCORE"] = std::int32_t{1234};
  v["name"] = std::string(3000, 'o');
  return v;
}

PrefsValues NewContent() {
  PrefsValues v;
  v["CURRENT_LEVEL"] = std::int32_t{8};
  v["_DIAMOND"] = std::int32_t{42};
  v["volume"] = 0.25f;
  v["name"] = std::string(9000, 'n');
  return v;
}

void Fill(Prefs& prefs, const PrefsValues& values) {
  prefs.DeleteAll();
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
      prefs.SetInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value))
      prefs.SetFloat(key, *f);
    else
      prefs.SetString(key, std::get<std::string>(value));
  }
}

void WriteWithNativeFs(const std::string& path, const PrefsValues& values) {
  Log log;
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
  Fill(prefs, values);
  ASSERT_TRUE(prefs.Save());
}

// What a fresh launch reads; it must read cleanly (no line in the log, nothing set aside). Where
// a save stopped between its two renames, only the backup is left: the launch recovers it and
// says so in one line.
PrefsValues ReadBack(const std::string& path) {
  const bool onlyTheBackup = !Exists(path) && Exists(path + ".bak");
  Log log;
  log.StartCapture();
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
  if (onlyTheBackup) {
    EXPECT_EQ(log.captured().size(), 1u);
    if (!log.captured().empty()) {
      EXPECT_NE(log.captured()[0].find("recovered"), std::string::npos) << log.captured()[0];
    }
  } else {
    EXPECT_TRUE(log.captured().empty()) << log.captured().front();
  }
  EXPECT_FALSE(Exists(path + ".corrupt-1"));
  return prefs.values();
}

TEST(FilePrefs, MissingFileReadsAsEmptyWithoutAWord) {
  TempFolder dir;
  Log log;
  log.StartCapture();
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(dir.File("prefs.json")));
  EXPECT_TRUE(prefs.values().empty());
  EXPECT_EQ(prefs.GetInt("CURRENT_LEVEL", 1), 1);
  EXPECT_TRUE(log.captured().empty());
  EXPECT_FALSE(Exists(dir.File("prefs.json.corrupt-1")));
}

TEST(FilePrefs, SavedValuesSurviveARelaunchAndAMissingFolderIsMade) {
  TempFolder dir;
  const std::string path = dir.path() + "/data/prism/prefs.json";
  WriteWithNativeFs(path, NewContent());
  EXPECT_EQ(ReadBack(path), NewContent());
  EXPECT_FALSE(Exists(path + ".tmp"));
}

// Every cut of a good file must be noticed: set aside, reported once, an empty store. Only the
// cut that drops nothing but the final newline still holds the whole document.
TEST(FilePrefs, FileCutShortAtAnyByteIsSetAsideAndReportedOnce) {
  TempFolder dir;
  const std::string path = dir.File("prefs.json");
  PrefsValues small;
  small["CURRENT_LEVEL"] = std::int32_t{3};
  small["volume"] = 0.5f;
  small["name"] = std::string("Ann");
  const std::string whole = PrefsFormat::Write(small);
  ASSERT_EQ(whole.back(), '\n');

  const FilePrefsBackend names(path);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    const std::string cut = whole.substr(0, length);
    WriteRaw(path, cut);
    Log log;
    log.StartCapture();
    Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
    if (length == whole.size() - 1) {
      EXPECT_EQ(prefs.values(), small);
      EXPECT_TRUE(log.captured().empty());
      continue;
    }
    EXPECT_TRUE(prefs.values().empty());
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_NE(log.captured()[0].find(path), std::string::npos) << log.captured()[0];
    EXPECT_FALSE(Exists(path));
    // Each damage gets a copy of its own; the newest few are kept.
    const int copy = static_cast<int>(length) + 1;
    EXPECT_EQ(ReadRaw(names.damagedPath(copy)), cut);
    EXPECT_EQ(Exists(names.damagedPath(copy - FilePrefsBackend::kKeptDamagedCopies)), false);
    EXPECT_EQ(Exists(names.damagedPath(copy - FilePrefsBackend::kKeptDamagedCopies + 1)),
              copy > FilePrefsBackend::kKeptDamagedCopies - 1);
  }
}

// Not a regular file at the store's path: a FIFO must not hang the start (nobody writes to it),
// and neither it nor a folder is ever taken for a save or replaced by one.
TEST(FilePrefs, AFifoOrAFolderAtTheStorePathIsRefusedWithoutWaitingAndNotSavedOver) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "fifo" : "folder");
    TempFolder dir;
    const std::string path = dir.File("prefs.json");
    ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0644) : ::mkdir(path.c_str(), 0755), 0);
    Log log;
    log.StartCapture();
    Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_NE(log.captured()[0].find(fifo ? "not a regular file" : "regular"), std::string::npos)
        << log.captured()[0];
    prefs.SetInt("CURRENT_LEVEL", 2);
    EXPECT_FALSE(prefs.Save());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
  }
}

// When the damaged file cannot even be renamed, it must not be reported again at every launch:
// the next save replaces it, even with nothing changed.
TEST(FilePrefs, UnreadableFileThatCannotBeMovedIsReplacedByTheNextSave) {
  TempFolder dir;
  const std::string path = dir.File("prefs.json");
  WriteRaw(path, "{\"format\":\"prismhop-prefs\",\"vers");

  FaultyFileSystem fs;
  fs.FailEvery("rename");  // the rename to .corrupt
  Log log;
  log.StartCapture();
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(path, fs));
  ASSERT_EQ(log.captured().size(), 1u);
  EXPECT_NE(log.captured()[0].find("could not rename"), std::string::npos) << log.captured()[0];
  EXPECT_TRUE(prefs.dirty());
  fs.FailEvery("");
  EXPECT_TRUE(prefs.Save());
  EXPECT_TRUE(ReadBack(path).empty());
}

TEST(FilePrefs, ShortWritesStillWriteTheWholeFile) {
  TempFolder dir;
  const std::string path = dir.File("prefs.json");
  FaultyFileSystem fs;
  fs.SetMaxWrite(7);
  Log log;
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(path, fs));
  Fill(prefs, NewContent());
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(ReadBack(path), NewContent());
}

// A crash test cannot see a missing fsync (only a power cut can), so the order is checked itself.
TEST(FilePrefs, SaveSyncsTheTemporaryFileBeforeTheRenameAndTheFolderAfter) {
  TempFolder dir;
  const std::string path = dir.File("prefs.json");
  FaultyFileSystem fs;
  Log log;
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(path, fs));
  prefs.SetInt("CURRENT_LEVEL", 2);
  fs.FailCall(0, FaultyFileSystem::Mode::Off);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(fs.history(), (std::vector<std::string>{"open " + path + ".tmp", "write", "fsync",
                                                    "close", "rename " + path + ".tmp -> " + path,
                                                    "fsync-folder " + dir.path()}));
  // Over a good save, that save moves to the backup once the new one is on disk.
  prefs.SetInt("CURRENT_LEVEL", 3);
  fs.FailCall(0, FaultyFileSystem::Mode::Off);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(fs.history(), (std::vector<std::string>{
                              "open " + path + ".tmp", "write", "fsync", "close",
                              "rename " + path + " -> " + path + ".bak",
                              "rename " + path + ".tmp -> " + path, "fsync-folder " + dir.path()}));
}

// A save is interrupted at its k-th file system call, for every k: the call fails alone (disk
// full, permission), or it and every later call fail (the process died there). Afterwards a
// fresh launch reads exactly the old content or the new one, never a mix and never a damaged
// file; a failure before the rename always leaves the old content, and the failed save returns
// false and logs one line. Runs with and without short writes (so a write in the middle of the
// data fails too) and with and without an earlier file (so making the folder fails too).
struct SaveFaultCase {
  FaultyFileSystem::Mode mode;
  std::size_t maxWrite;
  bool earlierFile;
};

void PrintTo(const SaveFaultCase& c, std::ostream* os) {
  *os << (c.mode == FaultyFileSystem::Mode::FailOne ? "fail one" : "fail from") << ", writes of "
      << c.maxWrite << ", " << (c.earlierFile ? "over a file" : "first save");
}

class FilePrefsSaveFault : public ::testing::TestWithParam<SaveFaultCase> {};

TEST_P(FilePrefsSaveFault, EveryInterruptedSaveLeavesTheOldOrTheNewContent) {
  const SaveFaultCase c = GetParam();
  const PrefsValues oldValues = c.earlierFile ? OldContent() : PrefsValues{};
  int lastK = 0;
  for (int k = 1; k < 100; ++k) {
    SCOPED_TRACE("failing call " + std::to_string(k));
    TempFolder dir;
    const std::string path = dir.path() + "/data/prefs.json";
    if (c.earlierFile) WriteWithNativeFs(path, oldValues);

    FaultyFileSystem fs;
    fs.SetMaxWrite(c.maxWrite);
    Log log;
    log.StartCapture();
    Prefs prefs(log, std::make_unique<FilePrefsBackend>(path, fs));
    ASSERT_EQ(prefs.values(), oldValues);
    Fill(prefs, NewContent());

    fs.FailCall(k, c.mode);
    const bool saved = prefs.Save();
    // Keeping the old save as the backup is a courtesy: when only that fails, the save stands.
    if (c.mode == FaultyFileSystem::Mode::FailOne && fs.triggered() &&
        fs.history()[static_cast<std::size_t>(k - 1)] ==
            "rename " + path + " -> " + path + ".bak") {
      EXPECT_TRUE(saved);
      EXPECT_EQ(ReadBack(path), NewContent());
      continue;
    }
    if (!fs.triggered()) {
      // k is past the last call a save makes: this one ran clean.
      EXPECT_TRUE(saved);
      EXPECT_TRUE(log.captured().empty());
      EXPECT_EQ(ReadBack(path), NewContent());
      lastK = k;
      break;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(log.captured().size(), 1u);

    const PrefsValues after = ReadBack(path);
    EXPECT_TRUE(after == oldValues || after == NewContent());
    if (fs.failed().front() != "fsync-folder") {
      EXPECT_EQ(after, oldValues);
    }
    if (c.mode == FaultyFileSystem::Mode::FailOne) {
      EXPECT_FALSE(Exists(path + ".tmp"));
    }

    // The values are still in memory and the next save, with the fault gone, writes them.
    fs.FailCall(0, FaultyFileSystem::Mode::Off);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(ReadBack(path), NewContent());
  }
  // Open, at least one write, fsync, close, the renames, folder fsync: the loop saw every step.
  EXPECT_GE(lastK, c.earlierFile ? 8 : 7);
}

INSTANTIATE_TEST_SUITE_P(
    AllCases, FilePrefsSaveFault,
    ::testing::Values(SaveFaultCase{FaultyFileSystem::Mode::FailOne, 0, true},
                      SaveFaultCase{FaultyFileSystem::Mode::FailOne, 4096, true},
                      SaveFaultCase{FaultyFileSystem::Mode::FailFrom, 0, true},
                      SaveFaultCase{FaultyFileSystem::Mode::FailFrom, 4096, true},
                      SaveFaultCase{FaultyFileSystem::Mode::FailOne, 4096, false},
                      SaveFaultCase{FaultyFileSystem::Mode::FailFrom, 4096, false}),
    [](const ::testing::TestParamInfo<SaveFaultCase>& param) {
      const auto& c = param.param;
      return std::string(c.mode == FaultyFileSystem::Mode::FailOne ? "FailOne" : "FailFrom") +
             (c.maxWrite ? "ShortWrites" : "WholeWrites") +
             (c.earlierFile ? "OverFile" : "FirstSave");
    });

// The player's progress across launches under transient faults: every call of a launch's load and
// its save (open, read, write, fsync, rename, ...) fails once, or twice in a row, on two launches
// in a row. Whatever failed, a clean launch afterwards finds the level and best score of the last
// save that succeeded, never lower, and a save that said it succeeded put on disk what the game
// held.
struct Progress {
  int level = 0;
  int best = 0;
  bool operator==(const Progress&) const = default;
};

Progress ProgressOf(const PrefsValues& values) {
  Log log;
  Prefs prefs(log, std::make_unique<MemoryPrefsBackend>(PrefsFormat::Write(values)));
  return {prefs.GetInt("CURRENT_LEVEL", 1), prefs.GetInt("BEST_SCORE", 0)};
}

// One launch: load, complete the level with a better score, save as the scene reload does.
bool PlayALevel(const std::string& path, FileSystem& fs, Progress& held) {
  Log log;
  log.StartCapture();
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(path, fs));
  prefs.SetInt("CURRENT_LEVEL", prefs.GetInt("CURRENT_LEVEL", 1) + 1);
  prefs.SetInt("BEST_SCORE", prefs.GetInt("BEST_SCORE", 0) + 10);
  const bool saved = prefs.Save();
  held = ProgressOf(prefs.values());
  return saved;
}

TEST(FilePrefsFaults, NoFaultOnceOrTwiceInARowAtAnyStepOfALoadOrASaveLosesProgress) {
  for (const int faultLength : {1, 2}) {
    int steps = 0;
    for (int k = 1; k < 60; ++k) {
      SCOPED_TRACE("calls " + std::to_string(k) + ".." + std::to_string(k + faultLength - 1));
      TempFolder dir;
      const std::string path = dir.File("prefs.json");
      for (const int level : {9, 10}) {  // two saves, so there is a backup as well
        PrefsValues v;
        v["CURRENT_LEVEL"] = std::int32_t{level};
        v["BEST_SCORE"] = std::int32_t{level == 9 ? 600 : 626};
        WriteWithNativeFs(path, v);
      }
      Progress lastSaved{10, 626};

      bool triggered = false;
      for (int launch = 0; launch < 2; ++launch) {
        FaultyFileSystem fs;
        fs.FailCalls(k, faultLength);
        Progress held;
        const bool saved = PlayALevel(path, fs, held);
        triggered = triggered || fs.triggered();
        const bool folderSyncFailed =
            std::find(fs.failed().begin(), fs.failed().end(), "fsync-folder") != fs.failed().end();
        const Progress onDisk = ProgressOf(ReadBack(path));
        if (saved) {
          EXPECT_EQ(onDisk, held) << "launch " << launch;
          lastSaved = held;
        } else if (folderSyncFailed && onDisk == held) {
          lastSaved = held;  // on disk, just not known to survive a power cut
        } else {
          EXPECT_EQ(onDisk, lastSaved) << "launch " << launch;
        }
        EXPECT_GE(onDisk.level, 10) << "launch " << launch;
        EXPECT_GE(onDisk.best, 626) << "launch " << launch;
      }
      if (!triggered) {
        steps = k - 1;
        break;
      }
    }
    // A load reads the file (open, reads, close) and a save makes at least seven calls.
    EXPECT_GE(steps, 10) << "fault length " << faultLength;
  }
}

}  // namespace
}  // namespace engine::testing
