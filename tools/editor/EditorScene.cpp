#include "EditorScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorModel.h"
#include "core/SVC.h"
#include "core/TQGameManager.h"
#include "game/DrawLine.h"
#include "game/GimmickManager.h"
#include "game/GimmickModel.h"
#include "game/ObjectGenerator.h"
#include "platform/app/Screen.h"
#include "platform/app/Time.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "scenes/InGameScene.h"
#include "scenes/game/GimmickTemplates.h"
#include "scenes/game/PieceTemplates.h"
#include "scenes/ui/UiKit.h"

using lf::Color;
using lf::SceneObject;

namespace editor {

namespace {

EditorModel* gModel = nullptr;
// The touches of the last play-test that cleared the stage ({"touches": [...]}), null when none.
nlohmann::ordered_json gLastSolution;

// The board's half width in world units (the game's portrait screen at its camera size).
constexpr float kBoardHalfWidth = InGameScene::CameraSize * 640.0f / 1136.0f;
// The group colours of the first level, so that pieces look as they will in play.
const Color kGroupColors[4] = {Color::FromHex(0xFF6B6B), Color::FromHex(0x4ECDC4), Color::FromHex(0xFFD93D),
                               Color::FromHex(0x6C5CE7)};

lf::LineRenderer* AddLine(SceneObject* parent, const std::string& name, Color tint, float width, int order) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* l = o->AddComponent<lf::LineRenderer>();
    l->SetSharedMaterial(lf::Material::Create("Sprites/Default"));
    l->StartColor = l->EndColor = tint;
    l->StartWidth = l->EndWidth = width;
    l->SortingOrder = order;
    return l;
}

std::string Escape(const std::string& Text) {
    std::string Out;
    for (char c : Text) Out += (c == '<') ? std::string("<\u200B") : std::string(1, c);
    return Out;
}

class EditorController : public lf::Component {
  public:
    lf::Handle<ObjectGenerator> Generator;
    lf::Handle<SceneObject> Colors, Gimmicks, Hints, GridRoot;
    lf::Handle<lf::Camera> Camera;
    lf::Handle<lf::LineRenderer> Outline;
    lf::Handle<lf::ui::Label> Title, FieldsText, Status;

    void OnCreate() override { lf::Time::SetTimeScale(0.0f); }

    void OnFrame() override {
        if (gModel == nullptr) return;
        EditorModel& M = *gModel;
        HandleKeys(M);
        HandleMouse(M);
        if (dirtyView_) Rebuild(M);
        UpdateOutline(M);
        UpdatePanel(M);
    }

  private:
    glm::vec2 PointerWorld() const {
        return Camera ? Camera->ScreenToWorldPoint(lf::Input::MousePosition()) : glm::vec2(0.0f);
    }
    bool PointerOnBoard() const {
        return lf::Input::MousePosition().x < static_cast<float>(lf::Screen::Width()) *
                                                  (EditorScene::Width - EditorScene::PanelWidth) /
                                                  EditorScene::Width;
    }

    void Say(std::string Text) { status_ = std::move(Text); }

    void HandleKeys(EditorModel& M) {
        const int Sel = M.Selected();
        if (editing_) {
            for (char c : lf::Input::TypedText()) buffer_ += c;
            for (lf::TypedKey k : lf::Input::TypedKeys()) {
                if (k == lf::TypedKey::Backspace && !buffer_.empty()) buffer_.pop_back();
                if (k == lf::TypedKey::Escape) editing_ = false;
                if (k == lf::TypedKey::Return) {
                    std::string Error;
                    if (Sel >= 0 && M.SetField(static_cast<std::size_t>(Sel), field_, buffer_, Error)) {
                        Say("set");
                        dirtyView_ = true;
                    } else {
                        Say(Error);
                    }
                    editing_ = false;
                }
            }
            return;
        }
        for (lf::TypedKey k : lf::Input::TypedKeys()) {
            if (k == lf::TypedKey::Backspace && Sel >= 0) {
                M.Remove(static_cast<std::size_t>(Sel));
                dirtyView_ = true;
                Say("deleted");
            }
            if (k == lf::TypedKey::Return && Sel >= 0) {
                const std::vector<Field> F = M.Fields(static_cast<std::size_t>(Sel));
                if (field_ < F.size()) {
                    editing_ = true;
                    buffer_.clear();
                }
            }
            if (k == lf::TypedKey::Escape) M.Select(-1);
        }
        for (char c : lf::Input::TypedText()) {
            if (c >= '0' && c <= '9') {
                const std::size_t Kind = c == '0' ? 9 : static_cast<std::size_t>(c - '1');
                glm::vec2 At = PointerOnBoard() ? PointerWorld() : glm::vec2(0.0f);
                M.Add(Kind, At);
                field_ = 0;
                dirtyView_ = true;
                Say("added " + Kinds()[Kind].Name);
            }
            switch (c) {
                case 'z':
                    Say(M.Undo() ? "undone" : "nothing to undo");
                    dirtyView_ = true;
                    break;
                case 'y':
                    Say(M.Redo() ? "redone" : "nothing to redo");
                    dirtyView_ = true;
                    break;
                case 's': {
                    std::string Error;
                    Say(M.Save("", Error) ? "saved " + M.FilePath() : Error);
                    break;
                }
                case 'p':
                    if (const std::vector<std::string> P = M.Problems(); !P.empty()) {
                        Say("cannot play: " + P.front());
                    } else {
                        lf::SceneManager::LoadScene(EditorScene::PlayName);
                    }
                    break;
                case 'g':
                    M.SetGrid(!M.Grid());
                    Say(M.Grid() ? "grid on" : "grid off");
                    break;
                case 'd':
                    if (Sel >= 0) {
                        M.Duplicate(static_cast<std::size_t>(Sel));
                        dirtyView_ = true;
                    }
                    break;
                case 'c':
                    if (Sel >= 0) {
                        const bool On = M.Object(static_cast<std::size_t>(Sel)).Vo.Parameter.size() < 27;
                        if (M.SetCupWallRotations(static_cast<std::size_t>(Sel), On)) dirtyView_ = true;
                    }
                    break;
                case '[':
                    if (field_ > 0) --field_;
                    break;
                case ']':
                    if (Sel >= 0 && field_ + 1 < M.Fields(static_cast<std::size_t>(Sel)).size()) ++field_;
                    break;
                default:
                    break;
            }
        }
    }

    void HandleMouse(EditorModel& M) {
        const glm::vec2 W = PointerWorld();
        if (PointerOnBoard()) {
            if (lf::Input::GetMouseButtonDown(0)) {
                const int Hit = M.HitTest(W);
                if (Hit != M.Selected()) field_ = 0;
                M.Select(Hit);
                if (Hit >= 0) {
                    dragging_ = true;
                    grab_ = W - glm::vec2(M.Object(static_cast<std::size_t>(Hit)).Vo.Position);
                    M.BeginGesture();
                }
            }
            if (lf::Input::GetMouseButtonDown(1) && M.Selected() >= 0) {
                turning_ = true;
                const ObjectVO& V = M.Object(static_cast<std::size_t>(M.Selected())).Vo;
                turnFrom_ = V.Rotation.z - Angle(W - glm::vec2(V.Position));
                M.BeginGesture();
            }
            const float Wheel = lf::Input::ScrollDelta().y;
            if (Wheel != 0.0f && M.Selected() >= 0) {
                M.ScaleBy(static_cast<std::size_t>(M.Selected()), std::pow(1.1f, Wheel));
                dirtyView_ = true;
            }
        }
        if (dragging_ && M.Selected() >= 0 && lf::Input::GetMouseButton(0)) {
            M.MoveTo(static_cast<std::size_t>(M.Selected()), W - grab_);
            dirtyView_ = true;
        }
        if (turning_ && M.Selected() >= 0 && lf::Input::GetMouseButton(1)) {
            const ObjectVO& V = M.Object(static_cast<std::size_t>(M.Selected())).Vo;
            M.RotateTo(static_cast<std::size_t>(M.Selected()), turnFrom_ + Angle(W - glm::vec2(V.Position)));
            dirtyView_ = true;
        }
        if (dragging_ && !lf::Input::GetMouseButton(0)) {
            dragging_ = false;
            M.EndGesture();
        }
        if (turning_ && !lf::Input::GetMouseButton(1)) {
            turning_ = false;
            M.EndGesture();
        }
    }

    static float Angle(glm::vec2 D) { return std::atan2(D.y, D.x) * 180.0f / 3.14159265f; }

    void Rebuild(EditorModel& M) {
        dirtyView_ = false;
        for (SceneObject* Container : {Colors.Get(), Gimmicks.Get(), Hints.Get()})
            if (Container)
                for (SceneObject* Child : Container->Children()) SceneObject::Destroy(Child);
        if (!Generator) return;
        for (const EditorObject& O : M.Objects()) {
            SceneObject* Made = nullptr;
            switch (O.List) {
                case ListKind::Colors:
                    Made = Generator->CreateColorGimmick(O.Vo);
                    if (Made)
                        for (int G = 0; G < 4; ++G)
                            if (O.Vo.Tag == "Ball" + std::to_string(G + 1))
                                if (auto* S = Made->GetComponent<lf::SpriteRenderer>())
                                    S->SetColor(kGroupColors[G]);
                    break;
                case ListKind::Gimmicks:
                    Made = Generator->CreateGimmick(O.Vo);
                    break;
                case ListKind::Hints:
                    Made = Generator->CreateHint(O.Vo);
                    break;
            }
            (void)Made;
        }
    }

    void UpdateOutline(EditorModel& M) {
        if (!Outline) return;
        if (M.Selected() < 0) {
            Outline->SetPositionCount(0);
            return;
        }
        const EditorObject& O = M.Object(static_cast<std::size_t>(M.Selected()));
        const glm::vec2 H = EditorModel::HalfExtents(O) + glm::vec2(0.08f);
        const bool Turns = !(O.List == ListKind::Gimmicks && O.Vo.Id == 5);
        const float A = Turns ? O.Vo.Rotation.z * 3.14159265f / 180.0f : 0.0f;
        const glm::vec2 C{O.Vo.Position};
        const glm::vec2 Corners[] = {{-H.x, -H.y}, {H.x, -H.y}, {H.x, H.y}, {-H.x, H.y}, {-H.x, -H.y}};
        std::vector<glm::vec3> P;
        for (const glm::vec2& K : Corners)
            P.emplace_back(C.x + K.x * std::cos(A) - K.y * std::sin(A),
                           C.y + K.x * std::sin(A) + K.y * std::cos(A), -1.0f);
        Outline->SetPositions(std::move(P));
    }

    void UpdatePanel(EditorModel& M) {
        if (GridRoot) GridRoot->SetActive(M.Grid());
        if (Title) {
            std::string T = M.FilePath().empty() ? "(new stage)" : M.FilePath();
            const std::size_t Slash = T.find_last_of('/');
            if (Slash != std::string::npos) T = T.substr(Slash + 1);
            Title->SetText("<color=#3CC58A>" + Escape(T) + "</color>" + (M.Dirty() ? "  *" : "") +
                           "\n<size=80%>" + std::to_string(M.Count()) + " objects, grid " +
                           (M.Grid() ? "0.1 / 15°" : "off") + "</size>");
        }
        if (FieldsText) {
            std::string T;
            if (M.Selected() < 0) {
                T = "<color=#A9B4C8>Nothing selected.\n\nClick an object, or add one:\n"
                    "1 Ball  2 Triangle  3 Square\n4 Block  5 MoveBlock  6 Seesaw\n7 BeltConveyor  8 Cup\n"
                    "9 BeltConveyorHook  0 HintLine</color>";
            } else {
                const auto Sel = static_cast<std::size_t>(M.Selected());
                const EditorObject& O = M.Object(Sel);
                const KindInfo* K = FindKind(O.List, O.Vo.Id);
                T = "<size=120%>" + (K ? K->Name : std::string("kind ") + std::to_string(O.Vo.Id)) +
                    "</size>  " + "<color=#A9B4C8>" + ListKey(O.List) + "</color>\n";
                const std::vector<Field> F = M.Fields(Sel);
                if (field_ >= F.size()) field_ = 0;
                for (std::size_t I = 0; I < F.size(); ++I) {
                    const bool Cur = I == field_;
                    const std::string Value = (Cur && editing_) ? buffer_ + "_" : F[I].Value;
                    T += (Cur ? "<color=#FFD93D>> " : "<color=#A9B4C8>  ") + Escape(F[I].Label) +
                         "</color>  " + Escape(Value) + "\n";
                }
            }
            FieldsText->SetText(T);
        }
        if (Status) {
            const std::vector<std::string> P = M.Problems();
            std::string T =
                "<color=#7F8BA3>drag: move   right-drag: turn   wheel: scale\n"
                "z undo   y redo   s save   g grid   d copy\n"
                "[ ] pick field   Return edit   Backspace delete\n"
                "c Cup wall rotations on/off   p play-test</color>\n";
            if (!P.empty())
                T += "<color=#FF8A5B>cannot save: " + Escape(P.front()) +
                     (P.size() > 1 ? " (+" + std::to_string(P.size() - 1) + " more)" : "") + "</color>\n";
            else
                T += "<color=#3CC58A>ready to save</color>\n";
            T += Escape(status_);
            Status->SetText(T);
        }
    }

    bool dirtyView_ = true;
    bool dragging_ = false, turning_ = false, editing_ = false;
    glm::vec2 grab_{0.0f};
    float turnFrom_ = 0.0f;
    std::size_t field_ = 0;
    std::string buffer_, status_;
};

// Play-testing: the document built as the game builds it (GimmickModel through ObjectGenerator, the game
// state set to Play), real physics, lines drawn through DrawLine. The touches of the run are kept from
// the frame the board is built (frame 1); when the last piece is gone they are the stage's solution.
class PlayController : public lf::Component {
  public:
    lf::Handle<ObjectGenerator> Generator;
    lf::Handle<DrawLine> Draw;
    lf::Handle<SceneObject> Colors;
    lf::Handle<lf::ui::Label> Status;

    void OnCreate() override { lf::Time::SetTimeScale(1.0f); }

    void OnFrame() override {
        if (gModel == nullptr) return;
        if (!started_) {
            if (GM::I() == nullptr || !GM::I()->GimmickManager || !GM::I()->StageService) return;
            GIMMICK::I().LoadStageText(gModel->ToText());
            auto* Model = Object().AddComponent<GimmickModel>();
            Model->ObjectGen = Generator;
            started_ = true;
            return;
        }
        ++frame_;
        if (frame_ == 1 && Draw) Draw->LineWidth = kLineWidth;  // the game's "line_width"
        Record();
        if (!cleared_ && frame_ > 1 && Colors && Colors->Children().empty()) {
            cleared_ = true;
            clearFrame_ = frame_;
            gLastSolution = Solution();
        }
        for (char c : lf::Input::TypedText()) {
            if (c == 'r') lf::SceneManager::LoadScene(EditorScene::PlayName);
            if (c == 'e' || c == 'p') lf::SceneManager::LoadScene(EditorScene::Name);
            if (c == 'k' && cleared_) {
                std::string Error;
                Say(SaveSolution(*gModel, gLastSolution, Error) ? "solution saved: " + SolutionPath(*gModel)
                                                                : Error);
            }
        }
        for (lf::TypedKey k : lf::Input::TypedKeys())
            if (k == lf::TypedKey::Escape) lf::SceneManager::LoadScene(EditorScene::Name);
        if (Status) {
            std::string T =
                "<color=#3CC58A>PLAY-TEST</color>\n<color=#A9B4C8>draw lines with the mouse\n"
                "r restart   e / p / Escape back to editing</color>\n";
            if (cleared_)
                T += "<color=#FFD93D>cleared after " + std::to_string(clearFrame_) + " frames, " +
                     std::to_string(lines_) + " line(s)\nk keep these lines as the solution</color>\n";
            else
                T += std::to_string(Colors ? Colors->Children().size() : 0) + " piece(s) left\n";
            T += Escape(status_);
            Status->SetText(T);
        }
    }

  private:
    static constexpr float kLineWidth = 0.1f;
    void Say(std::string T) { status_ = std::move(T); }

    // The pointer as the game's 640 x 1136 screen sees it: the board is the left 640 x 1136 of the
    // editor's 960 x 1136 output, at the same scale.
    static glm::vec2 GamePixels(glm::vec2 P) {
        const float K =
            static_cast<float>(EditorScene::Width) / static_cast<float>(std::max(1, lf::Screen::Width()));
        return P * K;
    }

    void Record() {
        if (cleared_) return;
        const bool Down = lf::Input::GetMouseButton(0);
        const glm::vec2 P = GamePixels(lf::Input::MousePosition());
        const bool OnBoard = P.x < static_cast<float>(EditorScene::Width - EditorScene::PanelWidth);
        const char* Phase = nullptr;
        if (lf::Input::GetMouseButtonDown(0) && OnBoard) {
            Phase = "began";
            held_ = true;
            ++lines_;
        } else if (held_ && lf::Input::GetMouseButtonUp(0)) {
            Phase = "ended";
            held_ = false;
        } else if (held_ && Down) {
            Phase = "moved";
        }
        if (Phase) touches_.push_back({{"frame", frame_}, {"phase", Phase}, {"x", P.x}, {"y", P.y}});
    }

    nlohmann::ordered_json Solution() const {
        nlohmann::ordered_json J;
        J["touches"] = touches_;
        return J;
    }

    bool started_ = false, cleared_ = false, held_ = false;
    int frame_ = 0, clearFrame_ = 0, lines_ = 0;
    nlohmann::ordered_json touches_ = nlohmann::ordered_json::array();
    std::string status_;
};

// The camera of both editor scenes: the board (the game's portrait screen) fills the left part of the
// output, the panel the rest; the board's own background behind the objects.
lf::Camera* AddCameraAndBoard() {
    const float HalfWidth = InGameScene::CameraSize * EditorScene::Width / EditorScene::Height;
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->GetTransform().SetPosition(glm::vec3(HalfWidth - kBoardHalfWidth, 0.0f, -10.0f));
    auto* camera = cameraObject->AddComponent<lf::Camera>();
    camera->OrthographicSize = InGameScene::CameraSize;
    camera->IsMainCamera = true;
    camera->BackgroundColor = Color::FromHex(0x0C1222);
    SceneObject* boardBg = SceneObject::Create("BoardBackground");
    boardBg->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    boardBg->GetTransform().SetLocalScale(
        glm::vec3(kBoardHalfWidth * 2.0f, InGameScene::CameraSize * 2.0f, 1.0f));
    auto* bg = boardBg->AddComponent<lf::SpriteRenderer>();
    bg->SetSprite(lf::render::SpriteLibrary::Get("square"));
    bg->SetColor(Color::FromHex(0x17203A));
    bg->SortingOrder = -30;
    return camera;
}

void BuildPlay(lf::Scene&) {
    AddCameraAndBoard();

    SceneObject::Create("Managers")->AddComponent<TQGameManager>();
    SceneObject* gimmicks = SceneObject::Create("Gimmicks");
    SceneObject* colors = SceneObject::Create("Colors");
    SceneObject* hints = SceneObject::Create("Hints");
    hints->SetActive(false);
    SceneObject* board = SceneObject::Create("Board");
    SceneObject* stage = SceneObject::Create("Stage");
    auto* generator = stage->AddComponent<ObjectGenerator>();
    generator->Gimmicks = gimmicks;
    generator->Colors = colors;
    generator->Hints = hints;
    auto* draw = stage->AddComponent<DrawLine>();
    draw->line = lf::Material::Create("Sprites/Default");
    draw->board = board;
    draw->lineColor = Color::FromHex(0xEAF6FF);
    auto* play = stage->AddComponent<PlayController>();
    play->Generator = generator;
    play->Draw = draw;
    play->Colors = colors;

    lf::ui::Canvas* root = UiKit::Root("Panel", 10);
    SceneObject* panel =
        UiKit::Box(&root->Object(), "Side", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {EditorScene::PanelWidth, 0});
    UiKit::AddImage(panel, "", Color::FromHex(0x1E2940));
    SceneObject* status = UiKit::Box(panel, "Status", {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-32, 400});
    lf::ui::Label* statusLabel = UiKit::AddLabel(status, "", 18, Color::FromHex(0xEAF6FF));
    statusLabel->Alignment = lf::render::TextAlign::UpperLeft;
    play->Status = statusLabel;
}

void AddGrid(SceneObject* root) {
    const Color Minor(1.0f, 1.0f, 1.0f, 0.05f), Major(1.0f, 1.0f, 1.0f, 0.12f);
    const float H = InGameScene::CameraSize;
    for (float x = -3.0f; x <= 3.01f; x += 0.5f) {
        auto* l = AddLine(root, "GridX", std::fabs(std::fmod(x, 1.0f)) < 0.01f ? Major : Minor, 0.015f, -20);
        l->SetPositions({{x, -H, 1.0f}, {x, H, 1.0f}});
    }
    for (float y = -5.5f; y <= 5.51f; y += 0.5f) {
        auto* l = AddLine(root, "GridY", std::fabs(std::fmod(y, 1.0f)) < 0.01f ? Major : Minor, 0.015f, -20);
        l->SetPositions({{-kBoardHalfWidth, y, 1.0f}, {kBoardHalfWidth, y, 1.0f}});
    }
}

void Build(lf::Scene&) {
    lf::Camera* camera = AddCameraAndBoard();

    SceneObject* grid = SceneObject::Create("Grid");
    AddGrid(grid);

    SceneObject* gimmicks = SceneObject::Create("Gimmicks");
    SceneObject* colors = SceneObject::Create("Colors");
    SceneObject* hints = SceneObject::Create("Hints");
    SceneObject* stage = SceneObject::Create("Stage");
    auto* generator = stage->AddComponent<ObjectGenerator>();
    generator->Gimmicks = gimmicks;
    generator->Colors = colors;
    generator->Hints = hints;

    auto* controller = stage->AddComponent<EditorController>();
    controller->Generator = generator;
    controller->Colors = colors;
    controller->Gimmicks = gimmicks;
    controller->Hints = hints;
    controller->GridRoot = grid;
    controller->Camera = camera;
    controller->Outline = AddLine(stage, "Selection", Color::FromHex(0xFFD93D), 0.04f, 40);

    // The side panel.
    lf::ui::Canvas* root = UiKit::Root("Panel", 10);
    SceneObject* panel =
        UiKit::Box(&root->Object(), "Side", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {EditorScene::PanelWidth, 0});
    UiKit::AddImage(panel, "", Color::FromHex(0x1E2940));
    SceneObject* title = UiKit::Box(panel, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-32, 90});
    lf::ui::Label* titleLabel = UiKit::AddLabel(title, "", 24, Color::FromHex(0xEAF6FF), true);
    titleLabel->Alignment = lf::render::TextAlign::UpperLeft;
    SceneObject* fields = UiKit::Box(panel, "Fields", {0, 0}, {1, 1}, {0.5f, 1}, {0, -116}, {-32, -300});
    lf::ui::Label* fieldsLabel = UiKit::AddLabel(fields, "", 19, Color::FromHex(0xEAF6FF));
    fieldsLabel->Alignment = lf::render::TextAlign::UpperLeft;
    fieldsLabel->BestFit = true;
    fieldsLabel->MinFontSize = 11;
    SceneObject* status = UiKit::Box(panel, "Status", {0, 0}, {1, 0}, {0.5f, 0}, {0, 16}, {-32, 200});
    lf::ui::Label* statusLabel = UiKit::AddLabel(status, "", 14, Color::FromHex(0xEAF6FF));
    statusLabel->Alignment = lf::render::TextAlign::LowerLeft;
    controller->Title = titleLabel;
    controller->FieldsText = fieldsLabel;
    controller->Status = statusLabel;
}

}  // namespace

void EditorScene::Register(EditorModel& Model) {
    gModel = &Model;
    PieceTemplates::Register();
    GimmickTemplates::Register();
    if (!lf::SceneManager::HasScene(Name)) lf::SceneManager::RegisterScene(Name, Build);
    if (!lf::SceneManager::HasScene(PlayName)) lf::SceneManager::RegisterScene(PlayName, BuildPlay);
}

const nlohmann::ordered_json& EditorScene::LastSolution() {
    return gLastSolution;
}

std::string SolutionPath(const EditorModel& Model) {
    if (Model.FilePath().empty()) return "";
    const std::filesystem::path Stage(Model.FilePath());
    // content/stages/0007.json -> content/solutions/0007.json
    return (Stage.parent_path().parent_path() / "solutions" / Stage.filename()).string();
}

bool SaveSolution(const EditorModel& Model, const nlohmann::ordered_json& Solution, std::string& Error) {
    const std::string File = SolutionPath(Model);
    if (File.empty()) {
        Error = "save the stage first: the solution goes beside it";
        return false;
    }
    if (!Solution.is_object() || !Solution.contains("touches") || Solution["touches"].empty()) {
        Error = "no play-test has cleared the stage yet";
        return false;
    }
    const lf::io::Status S = lf::io::Files::WriteAtomic(File, Solution.dump() + "\n");
    if (!S) {
        Error = "cannot write " + File + ": " + S.Error();
        return false;
    }
    return true;
}

}  // namespace editor
