// A process saving in a loop is killed with SIGKILL at random moments; the file must always read
// back as one whole save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "engine/services/FilePrefsBackend.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/Random.h"

namespace engine::testing {
namespace {

// Two contents of different sizes (about 48 and 56 KB), so a mix of them could not pass for either.
PrefsValues Content(int which) {
  PrefsValues values;
  const int keys = which == 0 ? 24 : 16;
  const std::size_t length = which == 0 ? 2000 : 3500;
  for (int i = 0; i < keys; ++i)
    values["key" + std::to_string(i)] = std::string(length, which == 0 ? 'a' : 'b');
  values["which"] = std::int32_t{which};
  return values;
}

// The child stores ready-made text through the file backend, the same call Prefs::Save ends in,
// so its time goes to the writes, fsyncs and renames where a kill can do damage rather than to
// building the text in memory.
[[noreturn]] void SaveForever(const std::string& path, const std::string (&texts)[2]) {
  FilePrefsBackend backend(path);
  std::string error;
  for (int n = 0;; ++n) backend.Store(texts[n % 2], true, error);
}

TEST(FilePrefsKill, KilledMidSaveTheFileReadsBackAsOneWholeSave) {
  TempFolder dir;
  const std::string path = dir.File("prefs.json");
  PrefsValues initial;
  initial["initial"] = std::int32_t{1};
  {
    Log log;
    Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
    prefs.SetInt("initial", 1);
    ASSERT_TRUE(prefs.Save());
  }
  const PrefsValues a = Content(0);
  const PrefsValues b = Content(1);
  const std::string texts[2] = {PrefsFormat::Write(a), PrefsFormat::Write(b)};

  Random random(20240601);
  int sawSave = 0;
  int killedMidSave = 0;  // the temporary file was there: the kill came between create and rename
  for (int round = 0; round < 30; ++round) {
    const auto delayUs = static_cast<useconds_t>(random.Range(200, 60000));
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delayUs) +
                 " us");
    std::remove((path + ".tmp").c_str());
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(path, texts);
    ::usleep(delayUs);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving process ended on its own";

    if (Exists(path + ".tmp")) ++killedMidSave;
    // Killed between moving the old save to the backup and the new one into place: the launch
    // recovers the backup and says so.
    const bool onlyTheBackup = !Exists(path);

    Log log;
    log.StartCapture();
    Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
    EXPECT_EQ(log.captured().size(), onlyTheBackup ? 1u : 0u);
    ASSERT_FALSE(Exists(path + ".corrupt-1"));
    const PrefsValues& got = prefs.values();
    EXPECT_TRUE(got == initial || got == a || got == b) << "read back " << got.size() << " keys";
    if (got != initial) ++sawSave;
  }
  // Without these the test could pass by never letting a save finish, or never interrupting one.
  EXPECT_GT(sawSave, 0);
  EXPECT_GT(killedMidSave, 0);

  // A temporary file left by a kill does not get in the way of the next save.
  WriteRaw(path + ".tmp", "half a save");
  Log log;
  Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
  prefs.SetInt("after", 1);
  ASSERT_TRUE(prefs.Save());
  Prefs again(log, std::make_unique<FilePrefsBackend>(path));
  EXPECT_EQ(again.GetInt("after"), 1);
}

// A file-size limit below the store's size makes the kernel send SIGXFSZ, which by default ends
// the process on the spot. The game ignores it: the write fails with EFBIG, the save is reported
// like a full disk, the temporary file goes and the previous save stays.
TEST(FilePrefsKill, AFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
  TempFolder dir;
  const std::string path = dir.File("prefs.json");
  {
    Log log;
    Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
    prefs.SetInt("CURRENT_LEVEL", 10);
    ASSERT_TRUE(prefs.Save());
  }
  const std::string before = ReadRaw(path);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Log log;
    log.StartCapture();
    Prefs prefs(log, std::make_unique<FilePrefsBackend>(path));
    prefs.SetString("name", std::string(20000, 'n'));
    const bool saved = prefs.Save();
    const bool reported =
        log.captured().size() == 1 && log.captured()[0].find("File too large") != std::string::npos;
    ::_exit(!saved && reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail with one line naming the cause";
  EXPECT_FALSE(Exists(path + ".tmp"));
  EXPECT_EQ(ReadRaw(path), before);
}

}  // namespace
}  // namespace engine::testing
