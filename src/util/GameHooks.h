#pragma once
// What the layers below the application manager ask of it, in one structure. The application manager
// (core/TQGameManager) owns one (TQGameManager::Hooks), fills it when it is created and makes it the
// current one for its lifetime; every caller reads GameHooks::Current() at the call. Without a manager
// the current one is a shared structure whose hooks are unset, and each caller does what it documents
// for that case (no sound, no popup, parameters 0, ...).
//
// Main thread only. (The database log, which the master-data parser's worker thread writes too, has a
// locked sink of its own: AbstructDAO::Define::SetLogSink.) Tests set what they need on the current
// structure (the manager's while one lives); ResetForTests empties the shared one and makes it current
// again.
#include <functional>
#include <string>

struct GameHooks {
    // ---- popups (ui/popup/PopupHooks) ----
    // Whether the player may draw lines (the stage service's CanDraw).
    std::function<void(bool)> SetCanDraw;
    // Plays the sound effect of that name.
    std::function<void(const std::string&)> PlaySE;

    // ---- the game clock (data/master/TQTimeUtil) ----
    // Base address of the server-time service (e.g. "http://127.0.0.1:8080"); the path "/api/fst" is added.
    std::string ServerTimeHost;
    // Receives the maintenance flag of each decoded reply (the application manager's IsInMaintenance).
    std::function<void(bool)> StoreMaintenanceFlag;
    // Shows the error popup for a failed server-time request; Retry repeats the request. Unset: the
    // failure is only logged.
    std::function<void(std::function<void()> Retry)> ShowRetryPopup;

    // ---- the audio manager (audio) ----
    // A tuning parameter by keyword (unset: 0).
    std::function<float(const std::string&)> GetParam;
    // The player's music volume (unset: the volume last set on the audio manager).
    std::function<float()> GetPlayerBgmVolume;

    static GameHooks& Current();
    // Makes Hooks the current structure (nullptr: the shared one).
    static void SetCurrent(GameHooks* Hooks);
    static void ResetForTests();
};
