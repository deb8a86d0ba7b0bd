/*
 * Builds the in-game furniture in code and fills it in when the scene starts. Build creates the
 * canvas with the retry, hint and share buttons, then the stage number in world space, and last
 * the presenter, which receives handles to the share button and the number. OnFirstActivate later
 * uses these handles to set the number's text, picture and position and to attach the share
 * reward. The two halves are tied together by those handles, and the hint animation is tied to its
 * button by object names.
 */
#include "ui/screens/InGamePresenter.h"

#include <cstdio>

#include "audio/TQAudioManager.h"
#include "game/ObjectGenerator.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Texture.h"
#include "platform/resources/ResourceRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/CommonService.h"
#include "services/GemService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/screens/BtnHint.h"
#include "ui/screens/BtnRetry.h"
#include "ui/widgets/BtnShare.h"
#include "ui/widgets/SafeAreaBounds.h"
#include "ui/widgets/UiKit.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"

using lf::Color;
using lf::SceneObject;
using lf::ui::ClipProperty;
using lf::ui::Ease;

// The longest 32-bit value takes 11 characters with its sign, so 16 bytes hold it and the
// terminator.
std::string InGamePresenter::FormatStageNumber(std::int32_t StageId) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(StageId));
    return text;
}

// Replaces the base presenter's choice of music with the stage's own; without an audio manager
// nothing is played.
void InGamePresenter::PlayBgm() {
    if (TQAudioManager* audio = TQAudioManager::Instance()) audio->PlayBGM(SVC::Common().GetStageBgm());
}

void InGamePresenter::OnFirstActivate() {
    BaseScenePresenter::OnFirstActivate();
    StageService& stage = SVC::Stage();
    // Without a number object only the label's setup is skipped; the steps after it still run.
    if (lf::TextRenderer* text = StageNumText.Get()) {
        text->Text = FormatStageNumber(stage.CurrentStageId);
        if (auto picture = TQResourceCommon::LoadTexture(ResourcesData::GetLevelBgPath(stage.CurrentLevel)))
            text->GetMaterial().SetTexture("_FaceTex", picture);
        // The number sits at the top of the view, whatever the camera's height on this screen.
        if (lf::Camera* camera = lf::Camera::Main())
            text->GetTransform().SetPosition(glm::vec3(
                0.0f, camera->GetTransform().Position().y + camera->OrthographicSize - 0.82f, 0.0f));
    }
    stage.CanDraw = true;
    // The leading :: is needed because the member BtnShare hides the class of the same name.
    if (::BtnShare* share = BtnShare.Get()) share->Init([] { GemService().GrantShareReward(); }, nullptr);
    SVC::Common().CanShowStageSelectAnim = false;
    ShowFooterBanner();
}

namespace {

lf::ui::AnimationClip HintFlashClip() {
    // A slow heartbeat of the button with its glow breathing behind it; loops until StopAnim.
    lf::ui::AnimationClip clip;
    clip.Name = "HintFlash";
    clip.Loop = true;
    // Curves address objects by name, so "Plate" and "HintBtnEffect" must match the children that
    // Build gives the hint button. Each curve ends at 0.9 s on the value it started with, so the
    // loop has no jump, and the glow fades from 0.95 to 0.55 while it grows.
    clip.Curve("Plate", ClipProperty::ScaleX,
               {{0, 1, Ease::InOutSine}, {0.45f, 1.12f, Ease::InOutSine}, {0.9f, 1}})
        .Curve("Plate", ClipProperty::ScaleY,
               {{0, 1, Ease::InOutSine}, {0.45f, 1.12f, Ease::InOutSine}, {0.9f, 1}})
        .Curve("HintBtnEffect", ClipProperty::Active, {{0, 1}, {0.9f, 1}})
        .Curve("HintBtnEffect", ClipProperty::ScaleX,
               {{0, 0.9f, Ease::OutQuad}, {0.45f, 1.2f, Ease::InQuad}, {0.9f, 0.9f}})
        .Curve("HintBtnEffect", ClipProperty::ScaleY,
               {{0, 0.9f, Ease::OutQuad}, {0.45f, 1.2f, Ease::InQuad}, {0.9f, 0.9f}})
        .Curve("HintBtnEffect", ClipProperty::Alpha,
               {{0, 0.95f, Ease::OutQuad}, {0.45f, 0.55f}, {0.9f, 0.95f}});
    return clip;
}

// A round button: a soft shadow, a white plate ("Plate", which the clips scale) and its content.
SceneObject* RoundButton(SceneObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position) {
    // The anchor serves as both anchor corners and as the pivot, so the position is the distance
    // from that screen corner to the same corner of the button: {0, 1} with {30, -34} puts it 30
    // right of and 34 below the top left.
    SceneObject* o = UiKit::Box(parent, name, anchor, anchor, anchor, position, {112, 112});
    UiKit::AddImage(o, "circle", Color(1, 1, 1, 0.01f));  // the tap area
    o->AddComponent<lf::ui::Button>();
    SceneObject* shadow =
        UiKit::Box(o, "Shadow", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -6}, {100, 100});
    // The decorations do not take taps, which leaves them to the nearly transparent image on the
    // button's own object, 112 wide against the plate's 100.
    UiKit::AddImage(shadow, "circle", Color(0.02f, 0.04f, 0.12f, 0.35f))->RaycastTarget = false;
    SceneObject* plate = UiKit::Box(o, "Plate", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    UiKit::AddImage(plate, "circle", Color::FromHex(0xF7F9FF))->RaycastTarget = false;
    return o;
}

}  // namespace

// Hints may be null, and may stay null after the search below; the furniture is still built and
// the hint button then gets an empty handle.
InGamePresenter* InGamePresenter::Build(SceneObject* Hints) {
    // Without a container given, the stage builder's own (its object "Stage"; the container itself is
    // inactive, so it cannot be found by name).
    if (!Hints)
        if (SceneObject* stage = SceneObject::Find("Stage"))
            if (auto* generator = stage->GetComponent<ObjectGenerator>()) Hints = generator->Hints.Get();
    lf::ui::Canvas* root = UiKit::Root("InGameCanvas", 0);
    // On the main camera, like the popups' roots, so that popups (stacked over it by their count) draw and
    // take taps above the furniture; an overlay root would stay on top of every popup.
    if (lf::Camera* camera = lf::Camera::Main()) {
        root->Mode = lf::ui::RenderMode::ScreenSpaceCamera;
        root->SetWorldCamera(camera);
    }
    SceneObject* screen = &root->Object();
    // The buttons hang under this object and not under the canvas itself, so their corner offsets
    // count from the bounds that SafeAreaBounds governs.
    SceneObject* safe = UiKit::Stretch(screen, "SafeArea");
    safe->AddComponent<SafeAreaBounds>();

    SceneObject* retry = RoundButton(safe, "BtnRetry", {0, 1}, {30, -34});
    // The icon: an open ring with an arrow head at the gap (start over).
    SceneObject* retryPlate = retry->FindChild("Plate");
    // Has to equal the plate colour in RoundButton: "Hole" and "Gap" are painted in it to look cut
    // out of the ring.
    const Color plateColor = Color::FromHex(0xF7F9FF);
    struct Part {
        const char* Name;
        const char* Sprite;
        glm::vec2 Position, Size;
        float Angle;
        Color Tint;
    } parts[] = {{"Ring", "circle", {0, 0}, {56, 56}, 0, UiKit::Ink},
                 {"Hole", "circle", {0, 0}, {34, 34}, 0, plateColor},
                 {"Gap", "", {13, 15}, {20, 22}, 0, plateColor},
                 {"Head", "triangle", {20, 8}, {24, 20}, -160, UiKit::Ink}};
    // The order of the parts matters, as later ones cover earlier ones. The disc of 56 with the
    // hole of 34 over it leaves a ring 11 wide, the gap breaks it, and the arrow head comes last.
    for (const Part& p : parts) {
        SceneObject* o =
            UiKit::Box(retryPlate, p.Name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, p.Position, p.Size);
        o->GetTransform().SetLocalEulerAngles({0, 0, p.Angle});
        UiKit::AddImage(o, p.Sprite, p.Tint)->RaycastTarget = false;
    }
    retry->AddComponent<BtnRetry>();

    // Put together by hand rather than by RoundButton, because the glow has to be created before
    // the shadow and the plate to lie behind them.
    SceneObject* hint = UiKit::Box(safe, "BtnHint", {1, 1}, {1, 1}, {1, 1}, {-30, -34}, {112, 112});
    UiKit::AddImage(hint, "circle", Color(1, 1, 1, 0.01f));
    hint->AddComponent<lf::ui::Button>();
    SceneObject* effect =
        UiKit::Box(hint, "HintBtnEffect", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    UiKit::AddImage(effect, "circle", Color::FromHex(0xFFE58A))->RaycastTarget = false;
    // Hidden until the clip runs, whose Active curve switches it on.
    effect->SetActive(false);
    SceneObject* hintShadow =
        UiKit::Box(hint, "Shadow", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -6}, {100, 100});
    UiKit::AddImage(hintShadow, "circle", Color(0.02f, 0.04f, 0.12f, 0.35f))->RaycastTarget = false;
    SceneObject* hintPlate =
        UiKit::Box(hint, "Plate", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    UiKit::AddImage(hintPlate, "circle", Color::FromHex(0xFFC83D))->RaycastTarget = false;
    SceneObject* mark = UiKit::Stretch(hintPlate, "Mark", {0, 0, 0, 6});
    UiKit::AddLabel(mark, "?", 62, Color::White(), true);
    // The group sits on the plate, so its alpha dims the plate together with the "?" inside it.
    // The badge below is a sibling of the plate and keeps its full strength.
    auto* hintFace = hintPlate->AddComponent<lf::ui::CanvasGroup>();
    // In hint mode: a green check badge on the button's lower right, over the dimmed plate.
    SceneObject* inUse =
        UiKit::Box(hint, "InUseMark", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {32, -30}, {50, 50});
    UiKit::AddImage(inUse, "circle", Color::White())->RaycastTarget = false;
    SceneObject* inUseDisc =
        UiKit::Box(inUse, "Disc", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {42, 42});
    UiKit::AddImage(inUseDisc, "circle", UiKit::Accent)->RaycastTarget = false;
    SceneObject* check =
        UiKit::Box(inUseDisc, "Check", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30});
    UiKit::AddImage(check, "check", Color::White())->RaycastTarget = false;
    inUse->SetActive(false);
    // The player belongs on the hint button itself, the parent of the objects the clip's curves
    // name.
    hint->AddComponent<lf::ui::ClipPlayer>()->AddClip(HintFlashClip());
    auto* hintButton = hint->AddComponent<BtnHint>();
    hintButton->Hints = Hints ? Hints->GetHandle() : lf::Handle<SceneObject>();
    hintButton->HintBtnEffect = effect->GetHandle();
    hintButton->Face = lf::MakeHandle(hintFace);
    hintButton->InUseMark = inUse->GetHandle();

    // Share: a camera on a mint plate, under the hint button.
    SceneObject* share = RoundButton(safe, "BtnShare", {1, 1}, {-30, -164});
    SceneObject* sharePlate = share->FindChild("Plate");
    // RoundButton makes a white plate, so the share button is recoloured afterwards. "Lens" below
    // repeats this mint to look like a hole in the white body and must change with it.
    if (auto* plateImage = sharePlate->GetComponent<lf::ui::Image>())
        plateImage->Tint = Color::FromHex(0x4FD1A5);
    // The parts overlap on purpose: the body is centred at -3 with height 40 and reaches up to 17,
    // while the top piece spans 12 to 24, so no seam shows between them.
    struct CameraPart {
        const char* Name;
        const char* Sprite;
        glm::vec2 Position, Size;
        Color Tint;
    } camera[] = {{"Body", "panel", {0, -3}, {56, 40}, Color::White()},
                  {"Top", "panel", {-8, 18}, {22, 12}, Color::White()},
                  {"Lens", "circle", {0, -3}, {24, 24}, Color::FromHex(0x4FD1A5)},
                  {"Glass", "circle", {0, -3}, {12, 12}, Color::White()}};
    for (const CameraPart& p : camera)
        UiKit::AddImage(
            UiKit::Box(sharePlate, p.Name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, p.Position, p.Size),
            p.Sprite, p.Tint)
            ->RaycastTarget = false;
    auto* shareButton = share->AddComponent<::BtnShare>();

    // Created outside the canvas, since it is a world-space text. It gets no position here;
    // OnFirstActivate places it once the camera is known.
    SceneObject* number = SceneObject::Create("StageNumText");
    auto* text = number->AddComponent<lf::TextRenderer>();
    text->FontSize = 0.9f;
    text->TextColor = Color::White();
    text->SortingOrder = 40;
    text->FontFamily = lf::Font::Default(true);
    if (auto face = lf::ResourceRegistry::Find<lf::Material>("Materials/FontFace"))
        text->SetSharedMaterial(face);

    SceneObject* presenterObject = SceneObject::Create("InGamePresenter");
    auto* presenter = presenterObject->AddComponent<InGamePresenter>();
    // OnFirstActivate passes over empty handles without a word, so both have to be set before it
    // runs, or the number stays blank and the share button has no reward.
    presenter->BtnShare = lf::MakeHandle(shareButton);
    presenter->StageNumText = lf::MakeHandle(text);
    return presenter;
}
