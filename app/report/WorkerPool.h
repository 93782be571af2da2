// WorkerPool: plays a report's plan on several worker processes, one per core. The game keeps a
// current World and many statics, so runs cannot share a process's threads; each worker is this
// same program started again with the hidden --worker. The pool hands out the runs a few at a
// time, as plan indices on each worker's stdin, and the worker answers each with one line on the
// pipe at its descriptor 3; a worker that plays faster (short runs, a less busy core) simply gets
// more of them. Each run's seed is its own, so which worker plays it changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/report/RunOutcome.h"

namespace prismhop {

class ProgressBar;

class WorkerPool {
 public:
  // args: the report's command line without the program name, as each worker gets it.
  WorkerPool(std::vector<std::string> args, int workers);

  // Starts the workers, hands them the runs in the order given, gathers the outcome of each (by
  // its index into outcomes, sized total), reports progress, and waits for every worker. False
  // with the reason in error when a worker could not start, died or sent something wrong.
  bool Run(const std::vector<std::size_t>& order, std::size_t total,
           std::vector<RunOutcome>& outcomes, ProgressBar& progress, std::string& error);

 private:
  struct Worker;

  bool Spawn(Worker& worker, std::string& error);
  // Keeps a worker's queue full while there are runs left; closes its stdin after the last.
  void Feed(Worker& worker);
  // Reads what is waiting on a worker's pipe; false when it sent something wrong.
  bool Drain(Worker& worker, std::vector<RunOutcome>& outcomes, std::vector<bool>& received,
             std::size_t& done, std::string& error);
  // Waits for every worker to exit; false (with the first reason) when one did not exit cleanly.
  static bool Reap(std::vector<Worker>& workers, std::string& error);

  std::vector<std::string> args_;
  int workers_;
  const std::vector<std::size_t>* order_ = nullptr;
  std::size_t next_ = 0;  // the next run of order_ to hand out
};

}  // namespace prismhop
