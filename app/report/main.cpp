// The difficulty report: plays every level at several skills on all cores and writes report.md
// and its charts (see ReportCommand.h and `./play --report --help`).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/report/ReportCommand.h"
#include "app/report/ReportOptions.h"
#include "app/report/ReportPlan.h"
#include "app/report/ReportWorker.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << prismhop::ReportUsage();
      return 0;
    }
  }
  std::string error;
  auto options = prismhop::ParseReportOptions(args, error);
  if (!options) {
    std::cerr << "play: " << error << "\n" << prismhop::ReportUsage();
    return 2;
  }
  if (options->worker) {
    const prismhop::ReportPlan plan(*options);
    return prismhop::ReportWorker(plan).Serve(std::cin, prismhop::ReportWorker::kResultFd);
  }
  return prismhop::ReportCommand(*options, args).Run(std::cerr, ::isatty(STDERR_FILENO) != 0);
}
