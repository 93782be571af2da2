// The preference file on a real disk: reading, setting damaged files aside, and atomic saves under
// injected faults.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FaultyFileSystem.h"
#include "TempFolder.h"
#include "engine/services/FilePrefsBackend.h"
#include "engine/services/Log.h"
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

// What a fresh launch reads; it must read cleanly (no line in the log, nothing set aside).
PrefsValues ReadBack(const std::string& path) {
  Log log;
  log.StartCapture();
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
  EXPECT_TRUE(log.captured().empty()) << log.captured().front();
  EXPECT_FALSE(Exists(path + ".corrupt"));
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
  EXPECT_FALSE(Exists(dir.File("prefs.json.corrupt")));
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

  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    const std::string cut = whole.substr(0, length);
    WriteRaw(path, cut);
    std::remove((path + ".corrupt").c_str());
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
    EXPECT_EQ(ReadRaw(path + ".corrupt"), cut);
  }
}

TEST(FilePrefs, UnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
  TempFolder dir;
  const std::string path = dir.File("prefs.json");
  WriteWithNativeFs(path, OldContent());
  const std::string before = ReadRaw(path);

  FaultyFileSystem fs;
  fs.SetReadError(-EIO);
  Log log;
  log.StartCapture();
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(path, fs));
  EXPECT_TRUE(prefs.values().empty());
  ASSERT_EQ(log.captured().size(), 1u);
  EXPECT_EQ(log.capturedCount(LogLevel::Warning), 1u);
  EXPECT_EQ(ReadRaw(path + ".corrupt"), before);
  EXPECT_FALSE(Exists(path));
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
  // Open, at least one write, fsync, close, rename, folder fsync: the loop saw every step.
  EXPECT_GE(lastK, 7);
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

}  // namespace
}  // namespace engine::testing
