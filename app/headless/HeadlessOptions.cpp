/*
 * Turns the headless command line into HeadlessOptions and holds its usage text. The parser walks
 * the arguments once through an ArgReader, which also carries any error, then checks the
 * combinations that are only known at the end. The caller gets complete options or an error
 * message, never a half-filled result.
 */
#include "app/headless/HeadlessOptions.h"

#include "app/session/ArgReader.h"

namespace prismhop {

const char* HeadlessUsage() {
  return "usage: play --headless [--runs N | --levels N] [--seed S] [--level L] [--data-dir DIR]\n"
         "                       [--autopilot safe|perfect|human|random] [--trace FILE]\n"
         "                       [--flat on|off] [--race on|off] [--move-platform on|off]\n"
         "                       [--cues on|off] [--record FILE]\n"
         "       play --headless --replay FILE [--trace FILE]\n"
         "  --runs N       play exactly N runs\n"
         "  --levels N     play until N levels were completed (a failed run replays its level)\n"
         "  --seed S       seed of every random draw (default 1)\n"
         "  --level L      store level L as the level to play before the first run\n"
         "  --data-dir DIR preferences, analytics and notifications (default: the user's data "
         "folder)\n"
         "  --autopilot K  how the fake finger plays (default safe)\n"
         "  --trace FILE   write what the runs did as JSON lines\n"
         "  --flat, --race, --move-platform on|off\n"
         "                 the variant's switches (default: the build's, flat on, the others "
         "off)\n"
         "  --cues on|off  each game colour's shape on the pieces and the ball (default: the "
         "stored choice, which this leaves as it is)\n"
         "  --record FILE  write a journal of the runs: their start and every touch\n"
         "  --replay FILE  play a journal's runs again, with its start and touches, and stop "
         "(exit 1)\n"
         "                 at the first frame where they go another way\n"
         "Without --runs or --levels one level is played.\n";
}

std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args,
                                                    std::string& error) {
  HeadlessOptions o;
  ArgReader in(args);
  long long n = 0;
  // A replay plays under the journal's start; an option that says otherwise is refused.
  std::string playOption;
  while (in.Next()) {
    // Remembers the last option a replay cannot take. These three are the exceptions, so a new
    // option is refused with --replay unless it is added here.
    if (!in.Is("--headless") && !in.Is("--trace") && !in.Is("--replay")) playOption = in.option();
    // --headless may stand anywhere and changes nothing here, since main passes the whole command
    // line on.
    if (in.Is("--headless") || in.VariantSwitch(o.variant)) {
      continue;
    } else if (in.Is("--runs") || in.Is("--levels")) {
      // One range serves both options. The value is stored only if it parsed, and a repeated
      // option keeps its last value.
      if (in.Int(1, 1000000, n)) (in.Is("--runs") ? o.runs : o.levels) = static_cast<int>(n);
    } else if (in.Is("--seed")) {
      in.Seed(o.seed);
    } else if (in.Is("--level")) {
      in.Level(o.level);
    } else if (in.Is("--data-dir")) {
      in.NonEmptyValue(o.dataDir, "a folder name");
    } else if (in.Is("--trace")) {
      in.Value(o.tracePath);
    } else if (in.Is("--record")) {
      in.NonEmptyValue(o.recordPath, "a file name");
    } else if (in.Is("--replay")) {
      in.NonEmptyValue(o.replayPath, "a file name");
    } else if (in.Is("--autopilot")) {
      in.Autopilot(o.autopilot);
    } else if (in.Is("--cues")) {
      in.OnOff(o.colorCues);
    } else {
      in.Unknown();
    }
  }
  // Checked after the loop because the two may come in either order.
  if (o.runs && o.levels) in.Fail("--runs and --levels cannot be used together");
  // With "--replay FILE --seed 3" the message names --seed. An earlier failure skips this check,
  // so that its own message is the one reported.
  if (!o.replayPath.empty() && !playOption.empty() && !in.failed())
    in.Fail("--replay plays the journal's runs as they started; it cannot be used with " +
            playOption);
  if (!in.failed()) return o;
  error = in.error();
  return std::nullopt;
}

}  // namespace prismhop
