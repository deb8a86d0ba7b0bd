/*
 * Turns command-line arguments into an Options value, driven by one table whose rows hold an
 * option's spelling, value placeholder, help text and a lambda that checks and stores the value.
 * ParseOptions looks each argument up in the table and runs that row's lambda on the result,
 * stopping at the first error text. Usage prints from the same table, so a new row reaches parsing
 * and help together. Parsing leaves the process-wide copy alone; that changes when
 * SetCurrentOptions is called.
 */
#include "platform/app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace lf::app {
namespace {

// One row per option: name, value placeholder (nullptr: a switch), help line, and how to apply the value.
// Apply returns an error text, empty when the value is good.
struct OptionSpec {
    // Compared letter for letter with the argument, so it includes the leading dashes.
    const char* Name;
    // Steers the parsing too: ParseOptions takes a value for the option when this is set and
    // refuses one when it is nullptr.
    const char* Value;
    const char* Help;
    // Gets an empty string for a switch. The returned text becomes ParseResult::Error as it
    // stands, so it has to name the option itself.
    std::function<std::string(Options&, const std::string&)> Apply;
};

// Reads a whole decimal number from lo to hi, both ends included. from_chars skips no leading
// space and takes no plus sign, so "+5" and " 5" fail, and a number too large for long long gives
// an error code instead of wrapping.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto r = std::from_chars(b, e, out);
    // The end check refuses leftovers: for "12x" the conversion stops at the x, so r.ptr is not e.
    // A number outside the range has already been written to out by then, so callers use out only
    // after true.
    return r.ec == std::errc() && r.ptr == e && out >= lo && out <= hi;
}

bool ParseFloat(const std::string& s, double& out) {
    // Needed because strtod converts nothing from an empty text and leaves end at its start, which
    // is also its end: the check below would accept it as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan" and turns 1e999 into infinity; isfinite refuses all three.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Built on the first call and kept for the rest of the run, so the row pointer that ParseOptions
// holds stays valid. Names must be unique, and the row order is the order of the usage text.
const std::vector<OptionSpec>& Table() {
    static const std::vector<OptionSpec> table{
        {"--help", nullptr, "print this help and exit",
         [](Options& o, const std::string&) {
             o.Help = true;
             return std::string();
         }},
        {"--headless", nullptr,
         "run without a window: fixed frame time, scripted touches, one JSON line at the end",
         [](Options& o, const std::string&) {
             o.Headless = true;
             return std::string();
         }},
        {"--frames", "N",
         "headless: frames to run (default 600); with --stage or --stage-file, frames of the stage, counted "
         "from its first frame (start-up is not counted)",
         [](Options& o, const std::string& v) {
             long long n = 0;
             // The default of 600 in the help is only text; the real one is the initializer of
             // Options::Frames, so the two must change together. The upper bound also keeps the
             // cast to int below within range.
             if (!ParseInt(v, 0, 100000000, n))
                 return "--frames: expected a whole number from 0 to 100000000, got '" + v + "'";
             o.Frames = static_cast<int>(n);
             return std::string();
         }},
        {"--dt", "S", "headless: seconds per frame (default 1/60)",
         [](Options& o, const std::string& v) {
             double d = 0;
             // The help's 1/60 is not a form the option reads: strtod stops at the slash, so
             // "1/60" is refused, while "0.0166667" passes.
             if (!ParseFloat(v, d) || d <= 0.0 || d > 1.0)
                 return "--dt: expected seconds greater than 0 and at most 1, got '" + v + "'";
             o.Dt = static_cast<float>(d);
             return std::string();
         }},
        {"--input", "FILE",
         "headless: scripted touches, JSON "
         "{\"touches\":[{\"frame\":10,\"phase\":\"began\",\"x\":320,\"y\":400}, ...]}",
         [](Options& o, const std::string& v) {
             // Wrapped in std::string because all returns of a lambda without a declared return
             // type must have the same type; a bare literal would be a const char*.
             if (v.empty()) return std::string("--input: expected a file name");
             o.InputFile = v;
             return std::string();
         }},
        {"--data-dir", "DIR",
         "the game's private data folder (default $XDG_DATA_HOME/linefuse or ~/.local/share/linefuse)",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--data-dir: expected a folder");
             o.DataDir = v;
             return std::string();
         }},
        {"--scene", "NAME", "start in this scene",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--scene: expected a scene name");
             o.Scene = v;
             return std::string();
         }},
        {"--size", "WxH", "screen size in pixels (headless default 640x1136; window default 540x960 points)",
         [](Options& o, const std::string& v) {
             auto x = v.find_first_of("xX");
             long long w = 0, h = 0;
             // "640x1136" splits at index 3 into "640" and "1136". A second x, as in "640x1136x2",
             // fails because ParseInt accepts no leftovers. The npos test must come first, so that
             // the text is split only where an x was found.
             if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 16384, w) ||
                 !ParseInt(v.substr(x + 1), 16, 16384, h))
                 return "--size: expected WIDTHxHEIGHT with each from 16 to 16384, got '" + v + "'";
             // Stored only after both numbers passed, so a bad height does not leave a new width
             // behind.
             o.Width = static_cast<int>(w);
             o.Height = static_cast<int>(h);
             return std::string();
         }},
        {"--screenshot", "FILE", "write a PNG of the screen to FILE (headless: of the last frame by default)",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--screenshot: expected a file name");
             o.Screenshot = v;
             return std::string();
         }},
        {"--screenshot-frame", "N",
         "the frame that --screenshot captures (1 = the first frame; with --stage or --stage-file, of the "
         "stage)",
         [](Options& o, const std::string& v) {
             long long n = 0;
             // Starts at 1 because 0 in ScreenshotFrame stands for the last frame of a headless
             // run.
             if (!ParseInt(v, 1, 100000000, n))
                 return "--screenshot-frame: expected a whole number from 1 to 100000000, got '" + v + "'";
             o.ScreenshotFrame = static_cast<int>(n);
             return std::string();
         }},
        {"--content-url", "URL", "base address of the content server, e.g. http://127.0.0.1:8080",
         [](Options& o, const std::string& v) {
             // rfind with position 0 can match only at the very start, which makes this a prefix
             // test. It is case-sensitive, so an upper-case scheme is refused.
             if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                 return "--content-url: expected an address starting with http:// or https://, got '" + v +
                        "'";
             o.ContentUrl = v;
             return std::string();
         }},
        {"--time-url", "URL", "base address of the server-time service (default: the --content-url)",
         [](Options& o, const std::string& v) {
             if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                 return "--time-url: expected an address starting with http:// or https://, got '" + v + "'";
             // Only this field is written; the fallback from an empty TimeUrl to ContentUrl is not
             // applied during parsing.
             o.TimeUrl = v;
             return std::string();
         }},
        {"--ads", "MODE",
         "simulated advertising: ready, unready, fail or slow (default: $LINEFUSE_ADS, else ready)",
         [](Options& o, const std::string& v) {
             if (v != "ready" && v != "unready" && v != "fail" && v != "slow")
                 return "--ads: expected ready, unready, fail or slow, got '" + v + "'";
             // An absent option leaves Ads empty, which is not the same as an explicit "ready":
             // empty lets the environment variable decide.
             o.Ads = v;
             return std::string();
         }},
        {"--debug", nullptr, "allow the tester's debug menu (F12, or a long press on the top-left corner)",
         [](Options& o, const std::string&) {
             o.Debug = true;
             return std::string();
         }},
        {"--stage", "L:S", "play stage S of level L at once, skipping the title",
         [](Options& o, const std::string& v) {
             auto c = v.find(':');
             long long l = 0, st = 0;
             // "3:12" gives level 3 and stage 12. Both start at 1, since 0 in StageLevel means
             // that no stage was given.
             if (c == std::string::npos || !ParseInt(v.substr(0, c), 1, 100000, l) ||
                 !ParseInt(v.substr(c + 1), 1, 1000000, st))
                 return "--stage: expected LEVEL:STAGE with whole numbers from 1, got '" + v + "'";
             o.StageLevel = static_cast<int>(l);
             o.StageId = static_cast<int>(st);
             return std::string();
         }},
        {"--stage-file", "FILE", "play this stage document from disk at once, skipping the title",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--stage-file: expected a file name");
             o.StageFile = v;
             return std::string();
         }},
        {"--verify-content", "DIR", "headless: prove every stage of a content folder solvable, print a table",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--verify-content: expected a folder");
             o.VerifyContent = v;
             return std::string();
         }},
        {"--verify-stages", "LIST", "with --verify-content: only these stage numbers, e.g. 3,5,10-14",
         [](Options& o, const std::string& v) {
             // Collected apart from the Options, so a bad item late in the list leaves
             // VerifyStages as it was.
             std::vector<std::pair<int, int>> ranges;
             std::size_t start = 0;
             // The <= gives an empty last item its turn: "" and "3," both reach a pass with an
             // empty item, which ParseInt refuses. For "3,5,10-14" (9 characters) the passes start
             // at 0, 2 and 4, and the last one sets start to 10, which ends the loop.
             while (start <= v.size()) {
                 std::size_t end = v.find(',', start);
                 if (end == std::string::npos) end = v.size();
                 const std::string item = v.substr(start, end - start);
                 const std::size_t dash = item.find('-');
                 long long lo = 0, hi = 0;
                 // A single number is parsed into both ends, so "5" becomes the range 5 to 5.
                 // "14-10" fails at lo <= hi, "-5" on the empty text before the dash, and "1-2-3"
                 // on the "2-3" after the first dash.
                 const bool ok = dash == std::string::npos
                                     ? ParseInt(item, 1, 1000000, lo) && ParseInt(item, 1, 1000000, hi)
                                     : ParseInt(item.substr(0, dash), 1, 1000000, lo) &&
                                           ParseInt(item.substr(dash + 1), 1, 1000000, hi) && lo <= hi;
                 if (!ok)
                     return "--verify-stages: expected stage numbers from 1 and ranges A-B (A <= B) "
                            "separated "
                            "by commas, e.g. 3,5,10-14, got '" +
                            v + "'";
                 // Overlapping or repeated ranges are kept as given, not merged.
                 ranges.emplace_back(static_cast<int>(lo), static_cast<int>(hi));
                 start = end + 1;
             }
             o.VerifyStages = std::move(ranges);
             return std::string();
         }},
        {"--jobs", "N", "with --verify-content: worker processes at a time (default: cores, at most 16)",
         [](Options& o, const std::string& v) {
             long long n = 0;
             // 0 is refused because Jobs uses it for the default.
             if (!ParseInt(v, 1, 256, n))
                 return "--jobs: expected a whole number from 1 to 256, got '" + v + "'";
             o.Jobs = static_cast<int>(n);
             return std::string();
         }},
        {"--verify-time-limit", "S",
         "with --verify-content: seconds one play of a stage may take before it fails (default 120)",
         [](Options& o, const std::string& v) {
             double d = 0;
             if (!ParseFloat(v, d) || d <= 0.0 || d > 86400.0)
                 return "--verify-time-limit: expected seconds above 0 and up to 86400, got '" + v + "'";
             o.VerifyTimeLimit = d;
             return std::string();
         }},
        {"--verify-dots", "N",
         "with --verify-content: empty places per stage that a dot is drawn at (default 12; 0: every place)",
         [](Options& o, const std::string& v) {
             long long n = 0;
             // Here 0 is a real choice (every place), so the unset value is -1, which the lower
             // bound keeps off the command line.
             if (!ParseInt(v, 0, 10000, n))
                 return "--verify-dots: expected a whole number from 0 to 10000, got '" + v + "'";
             o.VerifyDots = static_cast<int>(n);
             return std::string();
         }},
        {"--verify-dot-spacing", "S",
         "with --verify-content: spacing of the grid of dot places in world units (default 0.4)",
         [](Options& o, const std::string& v) {
             double d = 0;
             // 0 in VerifyDotSpacing means the default, so it cannot be asked for; both 0.05 and
             // 10 themselves pass.
             if (!ParseFloat(v, d) || d < 0.05 || d > 10.0)
                 return "--verify-dot-spacing: expected world units from 0.05 to 10, got '" + v + "'";
             o.VerifyDotSpacing = d;
             return std::string();
         }},
        {"--verify-report", "FILE", "with --verify-content: write the verdicts as JSON to FILE as well",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--verify-report: expected a file name");
             o.VerifyReport = v;
             return std::string();
         }},
        {"--seed", "N",
         "seed of the game's random draws (default: from the clock); with --verify-content, of the moved "
         "touch points (default 1)",
         [](Options& o, const std::string& v) {
             long long n = 0;
             // The upper bound is the largest long long, so what fails is a negative number, one
             // that does not fit, or text that is no number. -1 must stay out because it marks a
             // seed from the clock.
             if (!ParseInt(v, 0, 9223372036854775807LL, n))
                 return "--seed: expected a whole number from 0, got '" + v + "'";
             o.Seed = n;
             return std::string();
         }},
        {"--request-timeout", "S",
         "time-out of each master-data and server-time request in seconds (default 10)",
         [](Options& o, const std::string& v) {
             double d = 0;
             // 0 is refused because RequestTimeOut uses it for the game's own time-out.
             if (!ParseFloat(v, d) || d <= 0.0 || d > 3600.0)
                 return "--request-timeout: expected seconds above 0 and up to 3600, got '" + v + "'";
             o.RequestTimeOut = d;
             return std::string();
         }},
        {"--until-scene", "NAME", "headless: end the run once the scene NAME has loaded",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--until-scene: expected a scene name");
             o.UntilScene = v;
             return std::string();
         }},
        {"--realtime", nullptr, "headless: run frames at the pace of real time (each lasts --dt)",
         [](Options& o, const std::string&) {
             o.Realtime = true;
             return std::string();
         }},
    };
    return table;
}

}  // namespace

namespace {
// A function-local static is built on first use, so CurrentOptions returns the defaults however
// early it is called.
Options& CurrentStorage() {
    static Options current;
    return current;
}
}  // namespace

const Options& CurrentOptions() {
    return CurrentStorage();
}
void SetCurrentOptions(const Options& options) {
    // Assigns into the same object, so references taken earlier from CurrentOptions show the new
    // values.
    CurrentStorage() = options;
}

// Works from left to right. On an error the options before it are already in r.Values, so callers
// check Ok() first. A repeated option runs its lambda again: "--frames 10 --frames 20" ends with
// 20.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Only the first = splits, so "--scene=a=b" gives the name "--scene" and the value
            // "a=b".
            if (auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                // An empty value cannot stand in for this flag: "--headless=" must still fail as a
                // switch with a value, and "--scene=" must reach its lambda's empty check instead
                // of taking the next argument.
                inlineValue = true;
            }
        }
        if (arg == "-h") arg = "--help";
        const OptionSpec* spec = nullptr;
        for (auto& s : Table())
            if (arg == s.Name) spec = &s;
        if (!spec) {
            // Quotes args[i] because arg may have lost its "=VALUE" part by now.
            r.Error = arg.rfind("-", 0) == 0 ? "unknown option '" + args[i] + "'"
                                             : "unexpected argument '" + args[i] + "'";
            return r;
        }
        if (spec->Value) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    r.Error = std::string(spec->Name) + ": missing value " + spec->Value;
                    return r;
                }
                // Takes the next argument whatever it looks like, so "--frames -5" gets the range
                // message of --frames, not "unknown option". The ++i keeps the loop from reading
                // the value as an option.
                value = args[++i];
            }
        } else if (inlineValue) {
            r.Error = std::string(spec->Name) + ": takes no value";
            return r;
        }
        std::string err = spec->Apply(r.Values, value);
        if (!err.empty()) {
            r.Error = err;
            return r;
        }
    }
    return r;
}

ParseResult ParseOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name; with no further arguments the list is empty and
    // the Options keep their defaults.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseOptions(args);
}

std::string Usage(const std::string& program) {
    std::ostringstream out;
    out << "usage: " << program;
    for (auto& s : Table()) {
        out << " [" << s.Name;
        if (s.Value) out << ' ' << s.Value;
        out << ']';
    }
    out << "\n\nLinefuse: draw lines, let the pieces fall, fuse the matching ones.\n\noptions:\n";
    for (auto& s : Table()) {
        std::string left =
            std::string("  ") + s.Name + (s.Value ? std::string(" ") + s.Value : std::string());
        // Help texts start at column 20 where the left part is shorter. "  --screenshot FILE" has
        // 19 characters and gets one space; "  --verify-dot-spacing S" has 24, so it keeps its
        // length and gets two spaces as a gap.
        if (left.size() < 20)
            left.resize(20, ' ');
        else
            left += "  ";
        out << left << s.Help << '\n';
    }
    out << "\nA headless run prints one JSON line on standard output when it ends, e.g.\n"
           "  {\"frames\":120,\"scenesLoaded\":[\"Demo\"],\"scene\":\"Demo\"}\n"
           "Exit codes: 0 success, 1 run-time failure, 2 bad command line or input file.\n"
           "\nA single-stage run (--stage, --stage-file) counts its frames from the stage's first frame, "
           "the\n"
           "frame in which the board is built: --input frame 1, --frames and --screenshot-frame all start\n"
           "there, whatever start-up took. The stage starts on a whole physics step, so the same touches\n"
           "play the same steps here, in --verify-content and in the editor's play-test. It prints\n"
           "\"cleared after N frames\" (exit 0) or \"not cleared\" (exit 3; 1 when start-up never reached\n"
           "the stage).\n";
    return out.str();
}

}  // namespace lf::app
