// ReportWorker: plays the report's runs, one fresh game session per run, each from its level's
// start with its own seed, until the run ends; and, in a worker process, plays the runs the parent
// hands it (their plan indices, a line each on its stdin) and sends each outcome back as a line.
#pragma once

#include <iosfwd>

#include "app/report/ReportPlan.h"
#include "app/report/RunOutcome.h"

namespace prismhop {

class ReportWorker {
 public:
  // The descriptor a worker process writes its outcome lines to (its stdout stays free for
  // anything the game might print).
  static constexpr int kResultFd = 3;

  explicit ReportWorker(const ReportPlan& plan) : plan_(plan) {}

  // Plays each run on to the reload that ends it, rather than stopping at the landing that
  // decides it (the outcome is the same; the check of that wants it).
  void PlayOut(bool on) { playOut_ = on; }

  RunOutcome Play(const RunJob& job) const;
  // Plays each run whose index comes on jobs, until jobs ends, writing its outcome line to fd.
  // Returns the process exit code: 0, or 1 when a job was not an index of the plan or the parent
  // stopped listening.
  int Serve(std::istream& jobs, int fd) const;

 private:
  const ReportPlan& plan_;
  bool playOut_ = false;
};

}  // namespace prismhop
