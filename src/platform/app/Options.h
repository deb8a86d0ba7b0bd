#pragma once
// The game program's command-line options, parsed from one table (Options.cpp) that also prints the
// usage text. To add an option: add a field here and one row to the table.
//
//   linefuse [--headless] [--frames N] [--dt S] [--input FILE] [--data-dir DIR] [--scene NAME]
//            [--size WxH] [--screenshot FILE] [--screenshot-frame N] [--content-url URL]
//            [--time-url URL] [--ads MODE] [--debug] [--stage L:S] [--stage-file FILE]
//            [--verify-content DIR] [--verify-stages LIST] [--jobs N] [--verify-time-limit S]
//            [--seed N] [--request-timeout S] [--until-scene NAME] [--realtime] [--help]
// Values are given as "--opt VALUE" or "--opt=VALUE". Unknown options and bad values are errors (the
// program prints the message and the usage on stderr and exits with 2).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lf::app {

struct Options {
    bool Help = false;
    bool Headless = false;
    int Frames = 600;         // headless: frames to run
    float Dt = 1.0f / 60.0f;  // headless: seconds per frame
    std::string InputFile;    // headless: scripted touches (JSON)
    std::string DataDir;      // private data folder; empty: the default
    std::string Scene;        // start scene; empty: the program's default
    int Width = 0;            // screen / window size; 0: the mode's default
    int Height = 0;
    std::string Screenshot;   // write a PNG of one frame to this file
    int ScreenshotFrame = 0;  // the frame to capture; 0: the last frame of a headless run
    std::string ContentUrl;   // base address of the content server (master data and server time)
    std::string TimeUrl;      // base address of the server-time service; empty: ContentUrl
    std::string Ads;          // simulated advertising: "ready", "unready", "fail" or "slow"; empty: the
                              // environment variable LINEFUSE_ADS, else "ready"
    bool Debug = false;       // the tester's debug menu can be opened
    int StageLevel = 0;       // --stage LEVEL:STAGE (0: not given): play one stage, skipping the title
    int StageId = 0;
    std::string StageFile;      // --stage-file: play this stage document from disk
    std::string VerifyContent;  // --verify-content DIR: prove every stage of a content folder solvable
    // --verify-stages 3,5,10-14: only these stage numbers (inclusive ranges, in the order given); empty:
    // every stage
    std::vector<std::pair<int, int>> VerifyStages;
    int Jobs = 0;                // --jobs: worker processes of --verify-content; 0: cores, at most 16
    double VerifyTimeLimit = 0;  // --verify-time-limit: seconds per play of --verify-content; 0: default
    int VerifyDots = -1;         // --verify-dots: dot places per stage; 0: every place; -1: the default
    double VerifyDotSpacing = 0;  // --verify-dot-spacing: of the dots' grid, world units; 0: the default
    std::string VerifyReport;     // --verify-report FILE: the verdicts as JSON as well
    long long Seed = -1;         // seed of the game's random draws; -1: from the clock
    double RequestTimeOut = 0;   // time-out of the master-data requests in seconds; 0: the game's own (10)
    std::string UntilScene;      // headless: end the run once this scene has loaded (--frames stays the cap)
    bool Realtime = false;       // headless: hold each frame to --dt of real time (network waits in seconds)
};

// The options of this run, as parsed by the program (defaults until SetCurrent is called).
const Options& CurrentOptions();
void SetCurrentOptions(const Options& options);

struct ParseResult {
    Options Values;
    std::string Error;  // empty on success
    bool Ok() const { return Error.empty(); }
};

ParseResult ParseOptions(int argc, const char* const* argv);
ParseResult ParseOptions(const std::vector<std::string>& args);  // without the program name
std::string Usage(const std::string& program = "linefuse");

}  // namespace lf::app
