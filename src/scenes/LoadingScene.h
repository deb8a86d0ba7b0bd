#pragma once
// Scene "Loading": the first scene. It holds the managers that live for the whole run (application
// manager, data manager with its model, parser and database access, audio and vibrate managers, the crash
// kit starter) and the loading screen: the game's logo, a progress bar over the bytes received of the
// current download, a line naming what is loading, and the maintenance notice when the server reports
// maintenance.
#include <string>

#include "platform/scene/Component.h"

namespace lf::ui {
class Image;
class Label;
}  // namespace lf::ui

struct LoadingScene {
    static constexpr const char* Name = "Loading";
    static void Register();
};

// The loading screen's view: reads the data manager's state every frame.
//
// Maintenance is not a dead end: while the server reports it, the notice (in the player's language; on a
// first start the system's) counts down to the next question, every RetrySeconds of the frames' unscaled
// time (so a headless run asks at the same frame every time), and a tap anywhere asks at once; the
// start-up sequence then runs again from the server time and goes on to the title once maintenance is over.
class LoadingView : public lf::Component {
  public:
    static constexpr float RetrySeconds = 30.0f;

    lf::ui::Image* BarFill = nullptr;
    lf::ui::Label* Status = nullptr;
    lf::ui::Label* Detail = nullptr;
    lf::ui::Label* Notice = nullptr;
    lf::ui::Label* NoticeHeading = nullptr;
    lf::ui::Label* NoticeRetry = nullptr;
    lf::ui::Label* TaglineLabel = nullptr;
    lf::SceneObject* BarObject = nullptr;
    float BarWidth = 420.0f;

    void OnFrame() override;

    // The maintenance notice in a language (a LanguageType value; others English): heading, body, and the
    // line that says when the server is asked again.
    static const char* MaintenanceHeading(int Language);
    static const char* MaintenanceBody(int Language);
    static std::string MaintenanceRetryLine(int Language, int SecondsLeft);
    // How often maintenance made the screen ask the server again (by the clock or by a tap).
    int MaintenanceRetries() const { return retries_; }

    // The status line for a phase and the file being loaded, in Language (a LanguageType value; others
    // English). These are shown before any word table exists, so the screen carries them itself.
    static const char* StatusText(int CurrentDownload, const char* Phase, int Language);
    // The status line while no file is being received (before the first and while one is unpacked).
    static const char* StatusTextBetweenFiles(bool AnyDownloaded, int Language);
    // The line under the game's name.
    static const char* Tagline(int Language);

  private:
    float shown_ = 0.0f;  // displayed fill, eased towards the real value
    float time_ = 0.0f;
    float waited_ = 0.0f;  // unscaled seconds of maintenance since the last question
    int retries_ = 0;
};
