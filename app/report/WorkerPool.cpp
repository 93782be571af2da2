#include "app/report/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/report/PipeWrite.h"
#include "app/report/ProgressBar.h"
#include "app/report/ReportWorker.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): posix_spawn's environment

namespace prismhop {

namespace {

// How often the progress line is redrawn while no run finishes (its clock moves on).
constexpr int kPollMilliseconds = 250;
// Runs a worker has been handed and not yet answered: one playing and one waiting, so that it
// never sits idle waiting for the next, and the last runs still go to whoever is free.
constexpr int kQueuedPerWorker = 2;

std::string SystemError(const std::string& what, int code) {
  return what + ": " + std::strerror(code);
}

// Moves fd above the descriptors a worker is given, so that dup2 onto them never finds it there.
int AboveTheWorkersOwn(int fd) {
  if (fd > ReportWorker::kResultFd) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, ReportWorker::kResultFd + 1);
  ::close(fd);
  return moved;
}

bool MakePipe(int ends[2], std::string& error) {
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    error = SystemError("report: cannot make a pipe", errno);
    return false;
  }
  ends[0] = AboveTheWorkersOwn(ends[0]);
  ends[1] = AboveTheWorkersOwn(ends[1]);
  return true;
}

}  // namespace

struct WorkerPool::Worker {
  pid_t pid = -1;
  int results = -1;     // the read end of its result pipe; -1 once it has closed
  int jobs = -1;        // the write end of its stdin; -1 once closed
  int queued = 0;       // runs handed to it and not yet answered
  std::string pending;  // the start of a result line not yet whole
};

WorkerPool::WorkerPool(std::vector<std::string> args, int workers)
    : args_(std::move(args)), workers_(workers) {}

bool WorkerPool::Spawn(Worker& worker, std::string& error) {
  int results[2];
  int jobs[2];
  if (!MakePipe(results, error)) return false;
  if (!MakePipe(jobs, error)) {
    ::close(results[0]);
    ::close(results[1]);
    return false;
  }
  std::vector<std::string> args{"prismhop-report"};
  args.insert(args.end(), args_.begin(), args_.end());
  args.emplace_back("--worker");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, jobs[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, results[1], ReportWorker::kResultFd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const int rc =
      ::posix_spawn(&worker.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(jobs[0]);
  ::close(results[1]);
  if (rc != 0) {
    worker.pid = -1;
    ::close(jobs[1]);
    ::close(results[0]);
    error = SystemError("report: cannot start a worker", rc);
    return false;
  }
  worker.results = results[0];
  worker.jobs = jobs[1];
  return true;
}

void WorkerPool::Feed(Worker& worker) {
  if (worker.jobs < 0) return;
  std::string lines;
  for (; worker.queued < kQueuedPerWorker && next_ < order_->size(); ++worker.queued)
    lines += std::to_string((*order_)[next_++]) + "\n";
  // A worker that has died cannot take them; its missing answers are reported after the reap.
  if (!lines.empty()) WriteAll(worker.jobs, lines);
  if (next_ >= order_->size()) {
    ::close(worker.jobs);
    worker.jobs = -1;
  }
}

bool WorkerPool::Drain(Worker& worker, std::vector<RunOutcome>& outcomes,
                       std::vector<bool>& received, std::size_t& done, std::string& error) {
  char buffer[4096];
  const ssize_t n = ::read(worker.results, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    ::close(worker.results);
    worker.results = -1;
    return true;
  }
  worker.pending.append(buffer, static_cast<std::size_t>(n));
  std::size_t start = 0;
  for (std::size_t eol; (eol = worker.pending.find('\n', start)) != std::string::npos;
       start = eol + 1) {
    const std::string line = worker.pending.substr(start, eol - start);
    std::size_t index = 0;
    RunOutcome outcome;
    if (!ParseOutcomeLine(line, index, outcome) || index >= outcomes.size() || received[index]) {
      error = "report: a worker sent \"" + line + "\"";
      return false;
    }
    outcomes[index] = outcome;
    received[index] = true;
    ++done;
    --worker.queued;
  }
  worker.pending.erase(0, start);
  Feed(worker);
  return true;
}

bool WorkerPool::Reap(std::vector<Worker>& workers, std::string& error) {
  bool ok = true;
  for (Worker& w : workers) {
    if (w.jobs >= 0) ::close(w.jobs);
    if (w.results >= 0) ::close(w.results);
    if (w.pid <= 0) continue;
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ok && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      error = WIFSIGNALED(status)
                  ? "report: a worker died of signal " + std::to_string(WTERMSIG(status))
                  : "report: a worker exited with status " + std::to_string(WEXITSTATUS(status));
      ok = false;
    }
  }
  return ok;
}

bool WorkerPool::Run(const std::vector<std::size_t>& order, std::size_t total,
                     std::vector<RunOutcome>& outcomes, ProgressBar& progress, std::string& error) {
  // A worker that dies leaves a pipe nobody reads: writing to it must fail, not end the report.
  ::signal(SIGPIPE, SIG_IGN);
  order_ = &order;
  next_ = 0;
  outcomes.assign(total, RunOutcome{});
  std::vector<bool> received(total, false);
  std::vector<Worker> workers(static_cast<std::size_t>(workers_));
  bool ok = true;
  for (Worker& w : workers) {
    ok = ok && Spawn(w, error);
    if (ok) Feed(w);
  }
  std::size_t done = 0;
  progress.Update(done);
  while (ok) {
    std::vector<pollfd> fds;
    std::vector<Worker*> open;
    for (Worker& w : workers) {
      if (w.results < 0) continue;
      fds.push_back({w.results, POLLIN, 0});
      open.push_back(&w);
    }
    if (fds.empty()) break;
    if (::poll(fds.data(), fds.size(), kPollMilliseconds) < 0 && errno != EINTR) {
      error = SystemError("report: poll", errno);
      ok = false;
    }
    for (std::size_t i = 0; ok && i < fds.size(); ++i) {
      if (fds[i].revents != 0) ok = Drain(*open[i], outcomes, received, done, error);
    }
    progress.Update(done);
  }
  // Stop the rest of the workers when one has gone wrong; their runs would go unreported.
  if (!ok) {
    for (Worker& w : workers) {
      if (w.pid > 0) ::kill(w.pid, SIGTERM);
    }
  }
  std::string reapError;
  if (!Reap(workers, reapError) && ok) {
    error = reapError;
    ok = false;
  }
  if (ok && done != total) {
    error = "report: the workers played " + std::to_string(done) + " of " + std::to_string(total) +
            " runs";
    ok = false;
  }
  return ok;
}

}  // namespace prismhop
