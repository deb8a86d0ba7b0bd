/*
 * Gives debug menu tests a running game and a small vocabulary for using the menu as a player
 * would. SetUp builds the harness, redirects sounds into a list and installs the trigger; a test
 * then calls OpenMenu before it taps anything. The tap helpers find a row in the topmost list,
 * turn its rectangle into a screen point and send a touch there, stepping frames in between so
 * that the game reacts. Lists are looked up again on each call, since a tap may open or close one.
 */
#pragma once
// A running game with the debug menu's templates and its trigger: the test harness's managers over the
// bundled content (a real database in a fresh private folder), sounds recorded, taps through the pointer
// input at the centre of an object's rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "data/master/TQDataManagerModel.h"
#include "debug/DebugList.h"
#include "debug/DebugListEditableItem.h"
#include "debug/DebugListItem.h"
#include "debug/DebugMenuRoot.h"
#include "debug/DebugMenuTrigger.h"
#include "debug/DebugTemplates.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/SVC.h"
#include "support/GameHarness.h"
#include "ui/popup/PopupHooks.h"
#include "util/GameHooks.h"

namespace debug_test {

class DebugMenuFixture : public ::testing::Test {
  protected:
    // The harness comes first because the other steps need a running game. If the fatal check on
    // the trigger fails, GoogleTest skips the test body but still calls TearDown.
    void SetUp() override {
        game_ = std::make_unique<lf::testing::GameHarness>();
        lf::render::InstallResourceLoaders();
        // The lambda holds a pointer to this fixture, so it must not stay installed longer than
        // the fixture lives.
        GameHooks::Current().PlaySE = [this](const std::string& name) { Sounds.push_back(name); };
        Trigger = DebugMenuTrigger::InstallAlways();
        ASSERT_NE(Trigger, nullptr);
        Step();
    }
    void TearDown() override {
        // Removes the hook that points at this object before the game goes down, so nothing can
        // call into a fixture that is gone.
        GameHooks::Current().PlaySE = nullptr;
        game_.reset();
    }

    void Step(int frames = 1) { game_->Step(frames); }
    lf::app::HeadlessDriver& Driver() { return game_->Driver(); }
    lf::testing::GameHarness& Game() { return *game_; }
    PlayerEntity& Player() { return GD::M().PlayerEntity.Value(); }

    // Opens the menu and lets it start.
    DebugMenuRoot* OpenMenu() {
        // The frame after opening lets the new objects start; without it a test would look at a
        // menu that has not run yet.
        DebugMenuRoot* menu = Trigger->Open();
        Step();
        return menu;
    }

    // The topmost live list window: the last sub-list, else the main list.
    DebugList* TopList() {
        // Returns null while no menu is open, which the tap helpers report as a failure.
        DebugMenuRoot* menu = Trigger ? Trigger->Menu() : nullptr;
        if (!menu) return nullptr;
        DebugList* top = menu->DebugList.Get();
        for (int i = 0; i < menu->Object().ChildCount(); ++i) {
            lf::SceneObject* c = menu->Object().GetChild(i);
            // A closed list can still be a child until its destruction is carried out, so it is
            // skipped here; otherwise a tap could go to a window that is on its way out.
            if (!c || c->IsDestroying()) continue;
            // Later children overwrite earlier ones, so the last live sub-list wins.
            if (auto* l = c->GetComponent<DebugList>()) top = l;
        }
        return top;
    }
    int OpenWindowCount() {
        DebugMenuRoot* menu = Trigger ? Trigger->Menu() : nullptr;
        if (!menu) return 0;
        // Starts at 1 for the main list and adds the live sub-lists: two open sub-lists give 3,
        // and no menu gives 0.
        int n = 1;
        for (int i = 0; i < menu->Object().ChildCount(); ++i) {
            lf::SceneObject* c = menu->Object().GetChild(i);
            if (c && !c->IsDestroying() && c->GetComponent<DebugList>()) ++n;
        }
        return n;
    }

    // Tries the plain item first and then the editable one. A null row, or one without a title
    // label, gives an empty string.
    static std::string TitleOf(lf::SceneObject* row) {
        if (!row) return "";
        if (auto* i = row->GetComponent<DebugListItem>())
            if (auto* l = i->Title.Get()) return l->GetText();
        if (auto* i = row->GetComponent<DebugListEditableItem>())
            if (auto* l = i->Title.Get()) return l->GetText();
        return "";
    }
    // Rows without a title still add an empty string, so positions here match those in Rows().
    std::vector<std::string> TopTitles() {
        std::vector<std::string> out;
        if (DebugList* l = TopList())
            for (lf::SceneObject* row : l->Rows()) out.push_back(TitleOf(row));
        return out;
    }

    // Screen point at the centre of an object's rectangle.
    glm::vec2 CentreOf(lf::SceneObject& o) {
        // Brings the layout up to date first, because rows added in this frame may not have their
        // final rectangles yet.
        lf::ui::UiSystem::LayoutNow();
        auto* rt = o.GetComponent<lf::ui::RectTransform>();
        glm::vec3 c[4];
        rt->GetWorldCorners(c);
        lf::ui::Canvas* root = lf::ui::Canvas::RootFor(o);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre. The object needs a
        // RectTransform and a canvas above it, as neither pointer is checked.
        return root->WorldToScreen((c[0] + c[2]) * 0.5f);
    }
    // Press and release each get a frame of their own, so the input code sees a full press
    // followed by a release. One tap therefore advances the game by two frames.
    void TapAt(glm::vec2 at) {
        Driver().Touch(lf::TouchPhase::Began, at);
        Step();
        Driver().Touch(lf::TouchPhase::Ended, at);
        Step();
    }
    void TapOn(lf::SceneObject& o) { TapAt(CentreOf(o)); }
    // Taps the row of the top list whose title starts with `prefix` (the whole row, or its plus/minus).
    void TapRow(const std::string& prefix) {
        // The fatal checks below leave only this helper, not the calling test, which carries on
        // after a failed tap.
        DebugList* list = TopList();
        ASSERT_NE(list, nullptr);
        lf::SceneObject* row = list->FindRow(prefix);
        ASSERT_NE(row, nullptr) << prefix;
        TapOn(*row);
    }
    void TapPlus(const std::string& prefix) { TapStep(prefix, true); }
    void TapMinus(const std::string& prefix) { TapStep(prefix, false); }
    // Shared by TapPlus and TapMinus. The row has to be an editable one; a plain row fails at the
    // item check.
    void TapStep(const std::string& prefix, bool plus) {
        DebugList* list = TopList();
        ASSERT_NE(list, nullptr);
        lf::SceneObject* row = list->FindRow(prefix);
        ASSERT_NE(row, nullptr) << prefix;
        auto* item = row->GetComponent<DebugListEditableItem>();
        ASSERT_NE(item, nullptr) << prefix;
        lf::ui::Button* b = (plus ? item->Plus : item->Minus).Get();
        ASSERT_NE(b, nullptr);
        TapOn(b->Object());
    }
    // Closes one window per call, whichever is on top at that moment, by tapping its button as a
    // player would.
    void CloseTop() {
        DebugList* list = TopList();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->BtnClose.Get(), nullptr);
        TapOn(list->BtnClose.Get()->Object());
    }

    // Names of the played sounds in order. The list is not cleared between steps, so a test that
    // cares about one tap should clear it or note its size first.
    std::vector<std::string> Sounds;
    // A plain pointer that the fixture does not delete; it is not to be used once TearDown has
    // reset the game.
    DebugMenuTrigger* Trigger = nullptr;
    std::unique_ptr<lf::testing::GameHarness> game_;
};

}  // namespace debug_test
