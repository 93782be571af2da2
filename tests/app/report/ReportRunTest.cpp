// Whole reports and runs: the same report whatever the number of worker processes, a refused
// command line, and runs stopped at the landing that decides them ending as played-out runs do.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/report/ReportOptions.h"
#include "app/report/ReportPlan.h"
#include "app/report/ReportWorker.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running at the same time apart. Leftovers are removed, but
// the folder is not created here, only its path returned.
fs::path TempFolder(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("prismhop-report-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

// A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// report.md without the two header lines that name the command and the time it took.
std::string ReportBody(const fs::path& dir) {
  std::istringstream in(Read(dir / "report.md"));
  std::string body;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("- command:", 0) == 0 || line.rfind("- time taken:", 0) == 0) continue;
    body += line + "\n";
  }
  return body;
}

// The arguments go to the shell unquoted, so a caller can add a redirection, as the --help call
// does. A process that did not exit normally, such as one killed by a signal, gives -1, which no
// real exit status can equal.
int RunReport(const std::string& args) {
  const std::string command = std::string(PRISMHOP_REPORT_APP) + " " + args + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReportRun, OneWorkerAndThreeGiveTheSameReport) {
  const std::string grid = " --levels 1-2 --runs 2 --skills novice,casual --seed 7";
  const fs::path one = TempFolder("one");
  const fs::path three = TempFolder("three");
  ASSERT_EQ(RunReport("--jobs 1 --out " + one.string() + grid), 0);
  ASSERT_EQ(RunReport("--jobs 3 --out " + three.string() + grid), 0);
  const std::string body = ReportBody(one);
  // Finding a row for level 2 shows the body has content before the two are compared, since two
  // unreadable reports would both be empty.
  EXPECT_NE(body.find("| 2 |"), std::string::npos) << body;
  EXPECT_EQ(body, ReportBody(three));
  EXPECT_EQ(Read(one / "difficulty.svg"), Read(three / "difficulty.svg"));
  fs::remove_all(one);
  fs::remove_all(three);
}

TEST(ReportRun, ABadOptionExitsWithStatusTwo) {
  EXPECT_EQ(RunReport("--runs many"), 2);
  EXPECT_EQ(RunReport("--help >/dev/null"), 0);
}

// Both workers play the same jobs from one plan, one stopping early and the other playing each run
// out.
TEST(ReportRun, StoppingAtTheDecidingLandingChangesNoOutcome) {
  std::string error;
  const auto options =
      prismhop::ParseReportOptions({"--levels", "1-2", "--runs", "1", "--skills", "novice"}, error);
  ASSERT_TRUE(options) << error;
  const prismhop::ReportPlan plan(*options);
  prismhop::ReportWorker stopping(plan);
  prismhop::ReportWorker playingOut(plan);
  playingOut.PlayOut(true);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    SCOPED_TRACE(i);
    prismhop::RunOutcome stopped = stopping.Play(plan.Job(i));
    const prismhop::RunOutcome full = playingOut.Play(plan.Job(i));
    EXPECT_NE(stopped.end, prismhop::RunEnd::Stuck);
    EXPECT_LT(stopped.frames, full.frames);
    // The frame counts must differ, as just checked, so the full count is copied over before
    // comparing; the equality then covers the rest of the outcome.
    stopped.frames = full.frames;
    EXPECT_EQ(stopped, full);
  }
}

}  // namespace
