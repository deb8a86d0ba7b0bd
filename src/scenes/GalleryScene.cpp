/*
 * Fills one screen with samples of what the renderer can draw: sprites, sliced and tiled plates, a
 * glowing line, texts, material effects and skeletal animations. The Add helpers create a child at
 * z 0 and return its renderer, so Build can go on to change the material, font or language. Apart
 * from the camera, everything hangs under one root object, and overlaps are settled by
 * SortingOrder: artwork at -100, shapes and plates from 0, texts from 10, skeletons at 20.
 * LineWaver moves its line every frame, while the two skeletons are advanced once and then frozen.
 */
#include "scenes/GalleryScene.h"

#include "platform/rig/SkeletonAnimation.h"
#include "scenes/rig/RigLibrary.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/resources/ResourceRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace {

using lf::Color;
using lf::SceneObject;
using lf::SpriteRenderer;
using lf::TextRenderer;
using lf::render::SpriteDrawMode;

// Piece colours of a calm palette.
const Color kColours[] = {Color::FromHex(0xF07C7C), Color::FromHex(0xF7C948), Color::FromHex(0x5AA9E6),
                          Color::FromHex(0x6CCB8E), Color::FromHex(0xB39DDB)};

// One string serves as both the object's name and the key of the sprite in the registry, so a
// renamed resource has to be renamed in the calls as well.
SpriteRenderer* AddSprite(SceneObject* parent, const std::string& sprite, glm::vec2 pos, glm::vec2 scale,
                          Color c, int order = 0) {
    auto* o = SceneObject::Create(sprite, parent);
    o->GetTransform().SetLocalPosition(glm::vec3(pos, 0));
    o->GetTransform().SetLocalScale(glm::vec3(scale, 1));
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(lf::ResourceRegistry::Find<lf::Sprite>(sprite));
    r->Tint = c;
    r->SortingOrder = order;
    return r;
}

// The extent comes from Size while the object's scale stays 1, since scaling would stretch the
// borders or tiles along with the plate.
SpriteRenderer* AddPlate(SceneObject* parent, const std::string& sprite, SpriteDrawMode mode, glm::vec2 pos,
                         glm::vec2 size, Color c, int order = 0) {
    auto* r = AddSprite(parent, sprite, pos, {1, 1}, c, order);
    r->DrawMode = mode;
    r->Size = size;
    return r;
}

TextRenderer* AddText(SceneObject* parent, const std::string& text, glm::vec2 pos, float size, Color c,
                      lf::render::TextAlign align = lf::render::TextAlign::MiddleLeft, int order = 10) {
    auto* o = SceneObject::Create("Text", parent);
    o->GetTransform().SetLocalPosition(glm::vec3(pos, 0));
    auto* t = o->AddComponent<TextRenderer>();
    t->Text = text;
    t->FontSize = size;
    t->TextColor = c;
    t->Alignment = align;
    // Decides what pos means: the left end of the text for MiddleLeft, its centre for every other
    // alignment, MiddleRight included. A caption meant to sit in the middle of a plate therefore
    // has to pass MiddleCenter.
    t->Pivot = {align == lf::render::TextAlign::MiddleLeft ? 0.0f : 0.5f, 0.5f};
    t->SortingOrder = order;
    return t;
}

// Waves its line a little every frame so the gallery also shows lines being redrawn.
class LineWaver : public lf::Component {
  public:
    // Rewrites the points the line already has and never changes their number, so the count must
    // be set beforehand. Without a LineRenderer on the same object it does nothing.
    void OnFrame() override {
        auto* line = GetComponent<lf::LineRenderer>();
        if (!line) return;
        float t = static_cast<float>(lf::Time::SceneTime());
        int n = line->PositionCount();
        for (int i = 0; i < n; ++i) {
            // Runs from 0 at the first point to exactly 1 at the last, hence n - 1; the line needs
            // at least two points. With 120 points, i = 119 gives 1 and x = 2.6.
            float u = static_cast<float>(i) / static_cast<float>(n - 1);
            float x = -2.6f + 5.2f * u;
            // The first wave travels with time and swells from left to right, its amplitude rising
            // from 0.32 × 0.4 = 0.128 to the full 0.32. The second has no time term, so it stays
            // put as a fine ripple. Together they keep y within 0.5 of the line's own origin.
            float y = 0.32f * std::sin(u * 7.0f + t * 1.5f) * (0.4f + 0.6f * u) + 0.18f * std::sin(u * 19.0f);
            line->SetPosition(i, glm::vec3(x, y, 0));
        }
    }
};

void Build(lf::Scene&) {
    auto* camObj = SceneObject::Create("Main Camera");
    camObj->GetTransform().SetPosition(glm::vec3(0, 0, -10));
    auto* cam = camObj->AddComponent<lf::Camera>();
    cam->OrthographicSize = 5.68f;
    cam->IsMainCamera = true;
    cam->BackgroundColor = Color::FromHex(0x1F2B40);

    auto* root = SceneObject::Create("Gallery");

    // A soft level artwork behind everything, dimmed.
    if (auto art = lf::ResourceRegistry::Find<lf::Sprite>("Images/level_gra_02")) {
        auto* bg = AddSprite(root, "Images/level_gra_02", {0, 0}, {1, 1}, Color(0.42f, 0.46f, 0.55f), -100);
        bg->DrawMode = SpriteDrawMode::Sliced;
        // 11.36 is twice the camera's OrthographicSize of 5.68; the extra 5% makes the artwork
        // 6.72 by 11.928, so that it reaches past the edges of the view.
        bg->Size = {6.4f * 1.05f, 11.36f * 1.05f};
    }

    AddText(root, "Gallery", {-2.95f, 5.2f}, 0.42f, Color::White());
    AddText(root, "sprites · plates · lines · text", {-0.9f, 5.2f}, 0.2f, Color(1, 1, 1, 0.7f));

    // Every procedural shape, in two rows of colours.
    const char* shapes[] = {"circle", "triangle", "square", "star",  "gear",
                            "hook",   "lock",     "arrow",  "arrows"};
    // The inner bound of 9 is the length of shapes and has to change with it. Columns run from x =
    // -2.82 to -2.82 + 8 × 0.705 = 2.82, centred on the screen, and the rows sit at y = 4.45 and
    // 3.73.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 9; ++i) {
            // The second row starts two colours further on, so a shape never repeats its colour:
            // the circle takes entry 0 above and entry 2 below. The modulus is the length of
            // kColours.
            Color c = kColours[(i + row * 2) % 5];
            AddSprite(root, shapes[i], {-2.82f + i * 0.705f, 4.45f - row * 0.72f}, {0.56f, 0.56f}, c);
        }

    // Sliced plates at two drawing sizes each (the object scale stays 1).
    AddPlate(root, "panel", SpriteDrawMode::Sliced, {-1.55f, 2.55f}, {2.9f, 1.25f}, Color::White());
    AddText(root, "panel 2.9 × 1.25", {-1.55f, 2.55f}, 0.2f, Color::FromHex(0x44506A),
            lf::render::TextAlign::MiddleCenter);
    AddPlate(root, "panel", SpriteDrawMode::Sliced, {1.9f, 2.55f}, {1.5f, 1.25f}, Color::FromHex(0xFFF3D6));
    AddPlate(root, "button", SpriteDrawMode::Sliced, {-1.55f, 1.45f}, {2.9f, 0.7f}, kColours[2]);
    AddText(root, "button", {-1.55f, 1.48f}, 0.24f, Color::White(), lf::render::TextAlign::MiddleCenter);
    AddPlate(root, "button", SpriteDrawMode::Sliced, {1.9f, 1.45f}, {1.5f, 0.55f}, kColours[3]);
    AddPlate(root, "rounded_rect", SpriteDrawMode::Sliced, {-2.4f, 0.72f}, {1.2f, 0.5f}, kColours[4]);
    AddPlate(root, "capsule", SpriteDrawMode::Sliced, {-0.35f, 0.72f}, {2.3f, 0.36f}, kColours[0]);
    AddPlate(root, "capsule", SpriteDrawMode::Sliced, {2.1f, 0.72f}, {1.1f, 0.26f}, kColours[1]);

    // Tiled: the hint's dashed stroke and a conveyor's arrows, at two lengths.
    AddPlate(root, "hint_dash", SpriteDrawMode::Tiled, {-0.2f, 0.2f}, {5.6f, 0.22f}, Color(1, 1, 1, 0.85f));
    AddPlate(root, "hint_dash", SpriteDrawMode::Tiled, {-1.6f, -0.1f}, {2.8f, 0.16f}, kColours[1]);
    // Here the object is scaled as well, which shrinks the arrows themselves and not just the
    // strip: 4.0 by 0.5 ends up as 2.4 by 0.3.
    AddPlate(root, "arrows", SpriteDrawMode::Tiled, {1.75f, -0.1f}, {4.0f, 0.5f}, Color(1, 1, 1, 0.6f))
        ->Object()
        .GetTransform()
        .SetLocalScale(glm::vec3(0.6f, 0.6f, 1));

    // A drawn line that glows.
    {
        auto* o = SceneObject::Create("LineGroup", root);
        o->GetTransform().SetLocalPosition(glm::vec3(0, -0.95f, 0));
        auto* line = o->AddComponent<lf::LineRenderer>();
        // LineWaver writes points around x = 0, y = 0; read as local positions they follow the
        // object down to y = -0.95. In world space the wave would run across the plates in the
        // middle of the screen.
        line->UseWorldSpace = false;
        line->StartWidth = 0.12f;
        line->EndWidth = 0.12f;
        Color lineColor = Color::FromHex(0x9FE7FF);
        line->StartColor = line->EndColor = lineColor;
        line->SortingOrder = 10;
        line->SetSharedMaterial(lf::ResourceRegistry::Find<lf::Material>("Materials/Line"));
        line->GetMaterial().EnableKeyword("_EMISSION");
        line->GetMaterial().SetColor("_EmissionColor", Color::FromHex(0x48B8FF));
        // Has to come before OnFrame below, which takes the number of points from the line. 120
        // points put neighbours about 0.044 apart in x, fine enough for the ripple to look smooth.
        line->SetPositionCount(120);
        // Called once by hand so that the line has its shape before the first frame step reaches
        // the component.
        o->AddComponent<LineWaver>()->OnFrame();
    }

    // Texts in the five languages.
    struct Lang {
        lf::TextLanguage lang;
        const char* text;
    } langs[] = {
        {lf::TextLanguage::Ja, "日本語　ステージをクリアしました！"},
        {lf::TextLanguage::En, "English  Stage cleared!"},
        {lf::TextLanguage::ZhHant, "繁體中文　關卡完成了！"},
        {lf::TextLanguage::ZhHans, "简体中文　关卡完成了！"},
        {lf::TextLanguage::Ko, "한국어  스테이지 클리어!"},
    };
    // Rows step down by 0.42 from y = -1.75 to -3.43, which keeps the last one clear of the rich
    // text at -3.95.
    for (int i = 0; i < 5; ++i) {
        auto* t = AddText(root, langs[i].text, {-2.95f, -1.75f - i * 0.42f}, 0.27f, Color::White());
        // Japanese and Chinese share code points whose glyphs differ by region, so the characters
        // alone cannot tell which forms to draw.
        t->Language = langs[i].lang;
    }

    // Rich text with colours, sizes and inline star sprites.
    AddText(root,
            "<color=#F7C948>Level 3</color>  <sprite=\"icon_star\" index=0><sprite=\"icon_star\" index=1>"
            "<sprite=\"icon_star\" index=2><sprite=\"icon_star\" index=3><sprite=\"icon_star\" index=4>"
            "<sprite=\"icon_star\" index=5> <size=150%>12</size>/<color=#9FE7FF>30</color> <b>raw</b>",
            {-2.95f, -3.95f}, 0.28f, Color::White());

    // A stage number filled with a level artwork.
    {
        auto* plate = AddPlate(root, "rounded_rect", SpriteDrawMode::Sliced, {-1.55f, -4.85f}, {2.9f, 1.1f},
                               Color(1, 1, 1, 0.92f));
        // Lifts the plate above the shapes at 0 yet keeps it under the digits, which are drawn at
        // 11.
        plate->SortingOrder = 5;
        auto* t = AddText(root, "012", {-1.55f, -4.82f}, 0.95f, Color::White(),
                          lf::render::TextAlign::MiddleCenter, 11);
        t->FontFamily = lf::ResourceRegistry::Find<lf::Font>("Fonts/NotoSansCJK-Bold");
        t->SetSharedMaterial(lf::ResourceRegistry::Find<lf::Material>("Materials/FontFace"));
        t->GetMaterial().SetTexture("_FaceTex",
                                    lf::ResourceRegistry::Find<lf::Texture>("Images/level_gra_04"));
    }

    // A picture and its hue-shifted copy, both inside the board's width (each plate is 1.32 wide).
    {
        // The centres are 1.40 apart and each plate is 1.32 wide, which leaves a gap of 0.08; the
        // right one ends at 2.32 + 0.66 = 2.98.
        auto* a =
            AddSprite(root, "Images/level_label_01", {0.92f, -4.85f}, {0.55f, 0.55f}, Color::White(), 5);
        auto* b =
            AddSprite(root, "Images/level_label_01", {2.32f, -4.85f}, {0.55f, 0.55f}, Color::White(), 5);
        // Only the right picture gets the hue material, so the left one shows the original colours
        // for comparison.
        b->SetSharedMaterial(lf::ResourceRegistry::Find<lf::Material>("Materials/HsvUI"));
        b->GetMaterial().SetFloat("_Hue", 150);
        for (auto* r : {a, b}) {
            // As a child of the picture the number shares its scale of 0.55: font size 0.5 comes
            // out as 0.275, and the upward nudge of 0.04 as 0.022.
            auto* label = AddText(&r->Object(), "01", {0, 0.04f}, 0.5f, Color::White(),
                                  lf::render::TextAlign::MiddleCenter, 12);
            label->FontFamily = lf::ResourceRegistry::Find<lf::Font>("Fonts/NotoSansCJK-Bold");
        }
        AddText(root, "hue +150°", {2.32f, -5.38f}, 0.17f, Color(1, 1, 1, 0.75f),
                lf::render::TextAlign::MiddleCenter);
    }

    // Where the skeletal animation plays.
    auto* rig = SceneObject::Create("RigSpot", root);
    rig->GetTransform().SetLocalPosition(glm::vec3(1.9f, 2.55f, 0));  // framed by the small panel
    // Comes before the two Load calls below, which ask for rigs by RigLibrary's paths.
    RigLibrary::RegisterAll();
    // The fusion splash and a clear celebration, each held mid-play so every screenshot frame shows them.
    auto* splash = lf::SkeletonAnimation::Create(lf::SkeletonData::Load(RigLibrary::BallActionPath), rig);
    splash->GetTransform().SetLocalPosition(glm::vec3(-0.4f, 0, 0));
    splash->GetTransform().SetLocalScale(glm::vec3(0.8f, 0.8f, 1));
    splash->SetColor(Color::FromHex(0xF27A8A));
    splash->SortingOrder = 20;
    splash->SetAnimation(0, "animation", true);
    // Moves the animation just set 0.12 into its run; zeroing TimeScale afterwards holds that
    // pose, so the picture does not depend on when it is taken.
    splash->Advance(0.12f);
    splash->AnimationState().TimeScale = 0.0f;
    auto* clear = lf::SkeletonAnimation::Create(lf::SkeletonData::Load(RigLibrary::ClearEffectPath), rig);
    clear->GetTransform().SetLocalPosition(glm::vec3(0.45f, 0, 0));
    // This rig is built in far larger units than the scene: 1000 of them shrink to 1.3, which fits
    // the small panel's width of 1.5.
    clear->GetTransform().SetLocalScale(glm::vec3(0.0013f, 0.0013f, 1));
    clear->SortingOrder = 20;
    clear->SetAnimation(0, "Level2", true);
    clear->Advance(0.45f);
    clear->AnimationState().TimeScale = 0.0f;
}

}  // namespace

// Stores Build for later without creating any objects, and leaves an existing registration of the
// same name in place.
void GalleryScene::Register() {
    if (!lf::SceneManager::HasScene(Name)) lf::SceneManager::RegisterScene(Name, Build);
}
