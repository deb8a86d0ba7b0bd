#pragma once
// Everything global that the game and the plug-ins' stand-ins keep from one test to the next, back to the
// state of a fresh process, each through the ResetForTests of its owner: the game's hooks (GameHooks),
// the game clock's offset, the data manager's test switches, the error popup, the log switch and the
// database log, the cached keys, the advertising, attribution, social and crash-kit stand-ins and the
// headless report. Run configuration (options, data and cache folders) is left to each fixture.
//
// Every fixture that starts or ends a game calls it (GameHarness when it starts and ends,
// ContentServerFixture after each run, and the smaller fixtures that touch these).
namespace lf::testing {

void ResetGameGlobals();

}  // namespace lf::testing
