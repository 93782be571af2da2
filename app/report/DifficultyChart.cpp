/*
 * Turns one variant of a report table into an SVG document, built up as a string. Svg writes the
 * background and the title, then calls Axes, Series once for each skill, and Legend; SVG paints in
 * document order, so the grid lies under the curves. X and Y map a level and a share to picture
 * units, and both the axes and the curves go through them, which keeps ticks and points aligned.
 */
#include "app/report/DifficultyChart.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace prismhop {

namespace {

constexpr double kWidth = 760;
constexpr double kHeight = 440;
constexpr double kLeft = 64;
constexpr double kRight = 150;  // room for the legend
constexpr double kTop = 48;
constexpr double kBottom = 56;
// The margins leave a plot of 546 by 336 units: 760 - 64 - 150 and 440 - 48 - 56.
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlotHeight = kHeight - kTop - kBottom;

// Colours that stay apart for colour-blind eyes and dark enough to read on white; past five
// skills they repeat.
constexpr const char* kColours[] = {"#D55E00", "#E69F00", "#009E73", "#0072B2",
                                    "#CC79A7", "#000000", "#56B4E9"};
// Series and Legend both take the skill's index modulo this count of seven, so a curve and its
// legend entry agree, and skill 7 looks like skill 0.
constexpr std::size_t kColourCount = sizeof kColours / sizeof kColours[0];

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Works in one pass, so the ampersand of an entity just added is not escaped again. Quotes stay as
// they are, so the result fits element content, not an attribute value.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// Only body is escaped. The extra attributes go into the tag as given, so they must start with a
// space.
std::string Text(double x, double y, const std::string& anchor, const std::string& body,
                 const std::string& extra = "") {
  return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\"" + extra +
         ">" + Escaped(body) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& stroke) {
  return "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
         Num(y2) + "\" stroke=\"" + stroke + "\"/>\n";
}

// Every level when there are few, else every fifth (and the first).
int TickStep(int levels) {
  if (levels <= 15) return 1;
  if (levels <= 60) return 5;
  // For levels 1 to 100 this labels 1, 10, 20 and so on up to 100, 11 ticks in all.
  return 10;
}

}  // namespace

std::string DifficultyChart::FileName(const ReportTable& table, int variant) {
  if (variant == 0) return "difficulty.svg";
  std::string name = table.variants[static_cast<std::size_t>(variant)];
  std::replace(name.begin(), name.end(), '+', '-');
  return "difficulty-" + name + ".svg";
}

// Spreads the levels evenly from the left edge to the right: of levels 1 to 11, level 6 lands at
// 64 + 546 * 5 / 10 = 337. A single level goes to the middle, which also avoids dividing by zero.
double DifficultyChart::X(int level) const {
  const int levels = table_.levels();
  if (levels <= 1) return kLeft + kPlotWidth / 2;
  return kLeft + kPlotWidth * (level - table_.firstLevel) / (levels - 1);
}

// SVG's y grows downwards, so the share is flipped: 1.0 is at 48, 0.5 at 216 and 0.0 at 384.
double DifficultyChart::Y(double share) {
  return kTop + kPlotHeight * (1.0 - share);
}

void DifficultyChart::Axes(std::string& svg) const {
  svg += "<g font-size=\"12\" fill=\"#222222\">\n";
  for (int percent = 0; percent <= 100; percent += 20) {
    const double y = Y(percent / 100.0);
    svg += Line(kLeft, y, kLeft + kPlotWidth, y, percent == 0 ? "#222222" : "#dddddd");
    svg += Text(kLeft - 8, y + 4, "end", std::to_string(percent) + " %");
  }
  const int last = table_.firstLevel + table_.levels() - 1;
  const int step = TickStep(table_.levels());
  for (int level = table_.firstLevel; level <= last; ++level) {
    // The first level gets a tick even off the step, but the last does not: levels 1 to 22 show 1,
    // 5, 10, 15 and 20.
    if (level != table_.firstLevel && level % step != 0) continue;
    const double x = X(level);
    svg += Line(x, kTop + kPlotHeight, x, kTop + kPlotHeight + 5, "#222222");
    svg += Text(x, kTop + kPlotHeight + 19, "middle", std::to_string(level));
  }
  svg += Line(kLeft, kTop, kLeft, kTop + kPlotHeight, "#222222");
  svg += Text(kLeft + kPlotWidth / 2, kHeight - 14, "middle", "level the run starts at",
              " font-size=\"13\"");
  // Turned about its own anchor point, (18, 216), so the label stays centred on the plot's height.
  svg += Text(18, kTop + kPlotHeight / 2, "middle", "runs that complete the level",
              " font-size=\"13\" transform=\"rotate(-90 18 " + Num(kTop + kPlotHeight / 2) + ")\"");
  svg += "</g>\n";
}

void DifficultyChart::Series(std::string& svg, int skill) const {
  const std::string colour = kColours[static_cast<std::size_t>(skill) % kColourCount];
  const int first = table_.firstLevel;
  const int last = first + table_.levels() - 1;
  // The band runs along the interval's top from left to right and back along its bottom.
  std::string band;
  std::vector<std::string> lower;
  std::string line;
  const auto point = [](double x, double y) { return Num(x) + "," + Num(y) + " "; };
  for (int level = first; level <= last; ++level) {
    const CellStats& c = table_.Cell(variant_, level, skill);
    band += point(X(level), Y(c.interval.high));
    lower.push_back(point(X(level), Y(c.interval.low)));
    line += point(X(level), Y(c.completion));
  }
  // Reversed, so three levels give high 1, 2, 3 and then low 3, 2, 1. In level order the outline
  // would cross itself.
  for (auto it = lower.rbegin(); it != lower.rend(); ++it) band += *it;
  svg += "<polygon points=\"" + band + "\" fill=\"" + colour +
         "\" fill-opacity=\"0.12\" stroke=\"none\"/>\n";
  svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"" + colour +
         "\" stroke-width=\"2.5\" stroke-linejoin=\"round\"/>\n";
  // The dots come after the line to lie on top of it. With a single level the line has no length,
  // and the dot alone marks the rate.
  for (int level = first; level <= last; ++level) {
    svg += "<circle cx=\"" + Num(X(level)) + "\" cy=\"" +
           Num(Y(table_.Cell(variant_, level, skill).completion)) + "\" r=\"3\" fill=\"" + colour +
           "\"/>\n";
  }
}

void DifficultyChart::Legend(std::string& svg) const {
  const double x = kLeft + kPlotWidth + 20;
  svg += "<g font-size=\"13\" fill=\"#222222\">\n";
  svg += Text(x, kTop + 4, "start", "skill", " font-weight=\"bold\"");
  for (std::size_t i = 0; i < table_.skills.size(); ++i) {
    // This is the name's baseline, 22 units further down for each skill; the colour sample sits 4
    // units above it, near the middle of the letters.
    const double y = kTop + 26 + 22 * static_cast<double>(i);
    svg += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(y - 4) + "\" x2=\"" + Num(x + 24) +
           "\" y2=\"" + Num(y - 4) + "\" stroke=\"" + kColours[i % kColourCount] +
           "\" stroke-width=\"3\"/>\n";
    svg += Text(x + 32, y, "start", table_.skills[i]);
  }
  // Placed by the number of skills, which keeps it 36 units below the last name.
  svg += Text(x, kTop + 40 + 22 * static_cast<double>(table_.skills.size()), "start",
              "band: 95 % interval", " font-size=\"11\" fill=\"#555555\"");
  svg += "</g>\n";
}

std::string DifficultyChart::Svg(const std::string& title) const {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) +
                    "\" height=\"" + Num(kHeight) + "\" viewBox=\"0 0 " + Num(kWidth) + " " +
                    Num(kHeight) +
                    "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += Text(kWidth / 2, 28, "middle", title,
              " font-size=\"16\" font-weight=\"bold\" fill=\"#222222\"");
  Axes(svg);
  for (int skill = 0; skill < static_cast<int>(table_.skills.size()); ++skill) Series(svg, skill);
  Legend(svg);
  svg += "</svg>\n";
  return svg;
}

}  // namespace prismhop
