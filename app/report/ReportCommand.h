// ReportCommand: the difficulty report from start to end in the parent process — the plan played
// on the worker processes with a progress bar, the outcomes gathered into the table, and
// report.md and the charts written into the output folder.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/report/ReportOptions.h"
#include "app/report/ReportPlan.h"
#include "app/report/ReportStats.h"
#include "app/report/ReportWriter.h"

namespace prismhop {

class ReportCommand {
 public:
  // args: the command line without the program name (the workers get it again).
  ReportCommand(ReportOptions options, std::vector<std::string> args);

  // Returns the exit code: 0, or 1 when the runs or the files failed (the reason on err).
  int Run(std::ostream& err, bool errIsTerminal);

  // The outcomes (by plan index) as the table of cells.
  static ReportTable Tabulate(const ReportPlan& plan, const std::vector<RunOutcome>& outcomes);
  // report.md and a chart per variant into folder.
  static bool WriteFiles(const std::string& folder, const ReportTable& table,
                         const ReportMeta& meta, std::string& error);
  // "./play --report --levels 1-10 ...", as the header names it.
  static std::string CommandLine(const std::vector<std::string>& args);

 private:
  ReportOptions options_;
  std::vector<std::string> args_;
};

}  // namespace prismhop
