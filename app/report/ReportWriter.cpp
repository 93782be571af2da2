/*
 * Renders a finished table of difficulty statistics as Markdown. Write puts out the header once,
 * then for each variant a heading, a chart link, the completion table and one table per skill.
 * Cells are looked up by variant index, real level number and skill index, so the loops over
 * levels start at the table's first level, not at 0. The table is held by reference and must
 * outlive the writer.
 */
#include "app/report/ReportWriter.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/report/DifficultyChart.h"

namespace prismhop {

namespace {

// Rounds to the nearest whole percent, halves away from zero: 0.834 gives "83". The sign is left
// to the caller, so that an interval can share one.
std::string Percent(double share) {
  return std::to_string(std::lround(share * 100.0));
}

// snprintf cuts off text that would not fit the buffer instead of writing past it.
std::string Fixed(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// The cast keeps the division from being done in whole numbers: 3 of 8 runs is 0.375, shown as "38
// %". With no runs there is nothing to divide by, hence the dash.
std::string ShareOf(int count, int runs) {
  return runs > 0 ? Percent(static_cast<double>(count) / runs) + " %" : "-";
}

// A median of an even count of rows may fall halfway between two.
std::string RowText(double row) {
  // A whole row prints without decimals, so 12 gives "12" and 12.5 gives "12.5".
  return Fixed(row, row == std::floor(row) ? 0 : 1);
}

}  // namespace

std::string ReportWriter::CompletionCell(const CellStats& c) {
  return Percent(c.completion) + " % (" + Percent(c.interval.low) + "-" + Percent(c.interval.high) +
         ")";
}

void ReportWriter::Header(std::ostream& out) const {
  const int levels = table_.levels();
  // The last level is inclusive: 6 levels from level 5 end at 10.
  const int last = table_.firstLevel + levels - 1;
  // Multiplied as std::size_t throughout, so a large plan does not overflow int. For example, 2
  // variants, 10 levels, 4 skills and 500 runs make 40000.
  const std::size_t total = table_.variants.size() * static_cast<std::size_t>(levels) *
                            table_.skills.size() * static_cast<std::size_t>(meta_.runs);
  out << "# Difficulty report\n\n";
  out << "- command: `" << meta_.command << "`\n";
  out << "- seed: " << meta_.seed
      << " (each run's seed comes from it, the level, the skill and the run's number)\n";
  out << "- runs: " << meta_.runs << " per level and skill from level " << table_.firstLevel
      << " to " << last << ", " << total << " in all; skills:";
  for (const std::string& s : table_.skills) out << ' ' << s;
  out << "\n";
  out << "- time taken: " << Fixed(meta_.seconds, 1) << " s on " << meta_.workers
      << " worker processes\n\n";
  out << "Each run starts afresh at its level (no progress, no score carried over) and ends at "
         "the first failure or at the level's last gate. Completion is the share of runs that "
         "got through; the interval in brackets is its 95 % Wilson interval. Score is the mean "
         "score a run ended with; perfect is the mean share of a run's platform landings that "
         "were perfect; fall and wrong colour are the shares of runs that ended in a gap or on "
         "the wrong colour; end row is the median track row where the failed runs ended.\n";
}

void ReportWriter::CompletionTable(std::ostream& out, int variant) const {
  out << "\n### Completion by level and skill\n\n| level |";
  for (const std::string& s : table_.skills) out << ' ' << s << " |";
  out << "\n| ---: |";
  // Markdown needs as many separator cells as heading cells: one for the level, written above, and
  // one per skill.
  for (std::size_t i = 0; i < table_.skills.size(); ++i) out << " ---: |";
  out << "\n";
  const int last = table_.firstLevel + table_.levels() - 1;
  for (int level = table_.firstLevel; level <= last; ++level) {
    out << "| " << level << " |";
    // Skills go in the same order as in the heading row, which keeps each cell under its own name.
    for (int s = 0; s < static_cast<int>(table_.skills.size()); ++s)
      out << ' ' << CompletionCell(table_.Cell(variant, level, s)) << " |";
    out << "\n";
  }
}

void ReportWriter::SkillTable(std::ostream& out, int variant, int skill) const {
  out << "\n### " << table_.skills[static_cast<std::size_t>(skill)] << "\n\n"
      << "| level | completion | score | perfect | fall | wrong colour | end row |\n"
      << "| ---: | ---: | ---: | ---: | ---: | ---: | ---: |\n";
  const int last = table_.firstLevel + table_.levels() - 1;
  for (int level = table_.firstLevel; level <= last; ++level) {
    const CellStats& c = table_.Cell(variant, level, skill);
    // The perfect rate and the end row are optional and are read only after a test; a missing one
    // shows as a dash.
    out << "| " << level << " | " << CompletionCell(c) << " | " << Fixed(c.meanScore, 0) << " | "
        << (c.meanPerfectRate ? Percent(*c.meanPerfectRate) + " %" : "-") << " | "
        << ShareOf(c.falls, c.runs) << " | " << ShareOf(c.wrongColors, c.runs) << " | "
        << (c.medianEndRow ? RowText(*c.medianEndRow) : "-") << " |\n";
  }
}

void ReportWriter::Write(std::ostream& out) const {
  Header(out);
  for (int v = 0; v < static_cast<int>(table_.variants.size()); ++v) {
    const std::string& name = table_.variants[static_cast<std::size_t>(v)];
    out << "\n## " << name;
    // Descriptions are matched to variants by position. If the list is shorter, the remaining
    // variants get a heading without brackets.
    if (static_cast<std::size_t>(v) < meta_.variantDescriptions.size())
      out << " (" << meta_.variantDescriptions[static_cast<std::size_t>(v)] << ")";
    // The link is just what FileName returns for this variant, so the chart must be saved under
    // that same name. Nothing is drawn here.
    out << "\n\n![completion rate by level and skill, " << name << "]("
        << DifficultyChart::FileName(table_, v) << ")\n";
    CompletionTable(out, v);
    for (int s = 0; s < static_cast<int>(table_.skills.size()); ++s) SkillTable(out, v, s);
  }
}

}  // namespace prismhop
