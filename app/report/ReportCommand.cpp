/*
 * Carries a report from parsed options to files: Run builds the plan, has the worker pool fill the
 * outcomes by plan index, folds them into a table and writes the charts and the Markdown page. The
 * plan refers to options_ rather than copying it, so this object must outlive the plan and leave
 * its options alone meanwhile. A failed pool run or file write comes back as an error string,
 * which Run prints before returning 1.
 */
#include "app/report/ReportCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/report/DifficultyChart.h"
#include "app/report/ProgressBar.h"
#include "app/report/WorkerPool.h"

namespace prismhop {

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffer, so a write that fails only at that point still shows in the
  // stream's state tested next. A failed open ends up there too.
  file.close();
  if (file) return true;
  error = "report: cannot write " + path.string();
  return false;
}

std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t'\"\\$`*?") == std::string::npos) return arg;
  std::string out = "'";
  // A single quote can't stand inside single quotes, so each one closes the string, adds an
  // escaped quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int StuckRuns(const std::vector<RunOutcome>& outcomes) {
  return static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(), [](const RunOutcome& o) {
    return o.end == RunEnd::Stuck;
  }));
}

}  // namespace

ReportCommand::ReportCommand(ReportOptions options, std::vector<std::string> args)
    : options_(std::move(options)), args_(std::move(args)) {}

std::string ReportCommand::CommandLine(const std::vector<std::string>& args) {
  std::string line = "./play --report";
  for (const std::string& a : args) {
    if (a != "--report") line += " " + Quoted(a);
  }
  return line;
}

ReportTable ReportCommand::Tabulate(const ReportPlan& plan,
                                    const std::vector<RunOutcome>& outcomes) {
  const ReportOptions& o = plan.options();
  ReportTable table;
  table.firstLevel = o.firstLevel;
  for (const ReportSkill& s : o.skills) table.skills.push_back(s.name);
  for (const ReportVariant& v : o.variants) table.variants.push_back(v.name);
  const auto runs = static_cast<std::ptrdiff_t>(o.runs);
  for (int v = 0; v < static_cast<int>(o.variants.size()); ++v) {
    auto& byLevel = table.cells.emplace_back();
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
      auto& bySkill = byLevel.emplace_back();
      for (int s = 0; s < static_cast<int>(o.skills.size()); ++s) {
        // The plan keeps a cell's runs next to one another, so one slice of o.runs outcomes is the
        // whole cell. This needs outcomes to hold an entry for each plan index, in plan order.
        const auto first =
            outcomes.begin() + static_cast<std::ptrdiff_t>(plan.FirstOfCell(v, level, s));
        bySkill.push_back(Summarise(std::vector<RunOutcome>(first, first + runs)));
      }
    }
  }
  return table;
}

bool ReportCommand::WriteFiles(const std::string& folder, const ReportTable& table,
                               const ReportMeta& meta, std::string& error) {
  const std::filesystem::path dir(folder);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "report: cannot make the folder " + folder + ": " + ec.message();
    return false;
  }
  for (int v = 0; v < static_cast<int>(table.variants.size()); ++v) {
    // The descriptions are matched to the table's variants by position, so meta must list them in
    // the same order.
    const std::string& description = meta.variantDescriptions[static_cast<std::size_t>(v)];
    const std::string title =
        "Completion by level (" + description + "), " + std::to_string(meta.runs) + " runs a point";
    if (!WriteFile(dir / DifficultyChart::FileName(table, v), DifficultyChart(table, v).Svg(title),
                   error))
      return false;
  }
  std::ostringstream md;
  ReportWriter(table, meta).Write(md);
  return WriteFile(dir / "report.md", md.str(), error);
}

int ReportCommand::Run(std::ostream& err, bool errIsTerminal) {
  const auto start = std::chrono::steady_clock::now();
  const ReportPlan plan(options_);
  // No more workers than runs: 8 jobs for a plan of 5 runs start 5.
  const int workers =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(options_.jobs), plan.size()));
  ProgressBar progress(err, errIsTerminal, plan.size());
  std::vector<RunOutcome> outcomes;
  std::string error;
  if (!WorkerPool(args_, workers)
           .Run(plan.DispatchOrder(), plan.size(), outcomes, progress, error)) {
    // Ends the redrawn line first, so that the error starts on a line of its own.
    progress.Finish();
    err << error << "\n";
    return 1;
  }
  progress.Finish();
  ReportMeta meta;
  meta.command = CommandLine(args_);
  meta.seed = options_.seed;
  meta.runs = options_.runs;
  meta.workers = workers;
  // Taken before the table and files are made, so the time covers the runs and not the writing.
  meta.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const ReportVariant& v : options_.variants)
    meta.variantDescriptions.push_back(v.variant.Describe());
  if (!WriteFiles(options_.outDir, Tabulate(plan, outcomes), meta, error)) {
    err << error << "\n";
    return 1;
  }
  // Stuck runs are only a warning: the report is already written and the exit code stays 0.
  if (const int stuck = StuckRuns(outcomes))
    err << "report: " << stuck << " runs did not end within ten minutes of game\n";
  err << "report: " << (std::filesystem::path(options_.outDir) / "report.md").string() << " ("
      << plan.size() << " runs in " << std::lround(meta.seconds) << " s)\n";
  return 0;
}

}  // namespace prismhop
