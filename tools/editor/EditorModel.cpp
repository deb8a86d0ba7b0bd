/*
 * Holds the pieces, scenery and hints of one stage as a single list in document order, and edits,
 * checks, loads and saves it. Loading builds a new list aside and swaps it in once all of it is
 * readable; saving first runs Problems and writes nothing if it finds something. An edit checks
 * its arguments, calls Checkpoint to store the whole list and the selection, and then changes the
 * list, so Undo and Redo just exchange snapshots. Between BeginGesture and EndGesture a run of
 * edits shares one snapshot. The table in Kinds ties together adding, field labels and checking,
 * and SetField relies on the field order that Fields produces.
 */
#include "EditorModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/common.hpp>

#include "data/stage/GlobalTag.h"
#include "data/stage/JsonToObjectUtil.h"
#include "platform/io/Files.h"
#include "util/NumberText.h"
#include "util/TQUtil.h"

namespace editor {

namespace {

// Each undo step is a full copy of the object list, so the number kept is bounded; beyond it the
// oldest step is dropped.
constexpr std::size_t kUndoLimit = 500;
// Three walls with three position and three scale values each: 3 * 6 = 18.
constexpr std::size_t kCupParameters = 18;
// The 18 values above followed by three rotation values for each wall: 18 + 3 * 3 = 27.
constexpr std::size_t kCupRotatedParameters = 27;
// Ids are counted separately in each list, so 5 means the Cup among gimmicks alone; check the list
// together with the id.
constexpr int kCupId = 5;

// The order must match the stored parameters: six values for each wall, position before scale.
// Index 7 is thus "Left wall position Y". CupWalls writes this layout, and HalfExtents and MoveTo
// reach it through W * 6.
std::vector<std::string> CupLabels() {
    std::vector<std::string> L;
    for (const char* Wall : {"Top wall", "Left wall", "Right wall"}) {
        for (const char* Axis : {"X", "Y", "Z"}) L.push_back(std::string(Wall) + " position " + Axis);
        for (const char* Axis : {"X", "Y", "Z"}) L.push_back(std::string(Wall) + " scale " + Axis);
    }
    return L;
}

// The rotations come after all 18 other values, not inside each wall's group: parameter 18 is the
// top wall's rotation X and 21 the left wall's.
std::vector<std::string> CupRotationLabels() {
    std::vector<std::string> L;
    for (const char* Wall : {"Top wall", "Left wall", "Right wall"})
        for (const char* Axis : {"X", "Y", "Z"}) L.push_back(std::string(Wall) + " rotation " + Axis);
    return L;
}

// A record with the given kind, placement and look.
ObjectVO Record(int Id, glm::vec2 At, glm::vec2 Scale, const char* Code, std::vector<float> Parameter,
                const std::string& Tag) {
    ObjectVO Vo;
    Vo.Id = Id;
    Vo.Position = {At.x, At.y, 0.0f};
    Vo.Scale = {Scale.x, Scale.y, 1.0f};
    Vo.Color = TQUtil::GetColorFromCode(std::string("#") + Code);
    Vo.Parameter = std::move(Parameter);
    Vo.Tag = Tag;
    return Vo;
}

// The Cup's walls as the builder places them: world positions around the cup's own position.
std::vector<float> CupWalls(glm::vec2 At) {
    // Each row is one wall, position X Y Z then scale X Y Z. For a cup at (1, 2) the first wall is
    // centred at (1, 1.48) and the other two at x = 0.28 and x = 1.72, both at y = 2.
    return {At.x,         At.y - 0.52f, 0, 1.6f,  0.16f, 1,  //
            At.x - 0.72f, At.y,         0, 0.16f, 1.2f,  1,  //
            At.x + 0.72f, At.y,         0, 0.16f, 1.2f,  1};
}

// Brings an angle into the range above -180 up to and including 180. fmod keeps the sign, so both
// ends need a correction: 270 becomes -90, -190 becomes 170, and -180 becomes 180.
float NormaliseDegrees(float D) {
    if (!std::isfinite(D)) return 0.0f;
    D = std::fmod(D, 360.0f);
    if (D > 180.0f) D -= 360.0f;
    if (D <= -180.0f) D += 360.0f;
    return D;
}

// Used for hints as well as gimmicks. SetField and Problems share it, so a tag accepted while
// typing is not refused when saving.
bool IsGimmickTag(const std::string& Tag) {
    return Tag.empty() || Tag == "Untagged" || Tag == GlobalTag::Wall;
}

}  // namespace

const char* ListKey(ListKind List) {
    switch (List) {
        case ListKind::Colors:
            return "colors";
        case ListKind::Gimmicks:
            return "gimmicks";
        case ListKind::Hints:
            return "hints";
    }
    return "";
}

// The position of a row matters: Add chooses its template by this index, so a row put in the
// middle needs the cases there renumbered. Ids repeat between lists (1 is Ball, Block and
// HintLine). The number of ParameterLabels is the number of parameters Problems asks for. The
// table is built once, so pointers from FindKind stay valid.
const std::vector<KindInfo>& Kinds() {
    static const std::vector<KindInfo> K = {
        {ListKind::Colors, 1, "Ball", {}, {}},
        {ListKind::Colors, 2, "Triangle", {}, {}},
        {ListKind::Colors, 3, "Square", {}, {}},
        {ListKind::Gimmicks, 1, "Block", {}, {}},
        {ListKind::Gimmicks,
         2,
         "MoveBlock",
         {"Speed (cycle 4/speed s)", "Swing velocity X", "Swing velocity Y", "Start phase (radians)"},
         {}},
        {ListKind::Gimmicks, 3, "Seesaw", {}, {}},
        {ListKind::Gimmicks,
         4,
         "BeltConveyor",
         {"Belt length", "Belt thickness", "Belt speed (+ right)", "Speed variation", "Force scale"},
         {}},
        {ListKind::Gimmicks, kCupId, "Cup", CupLabels(), CupRotationLabels()},
        {ListKind::Gimmicks,
         6,
         "BeltConveyorHook",
         {"Belt length", "Belt thickness", "Hook speed (- mirrored)"},
         {}},
        {ListKind::Hints, 1, "HintLine", {"Line length", "Line width"}, {}},
    };
    return K;
}

// Returns null for an id without a row. A loaded document may hold such an id, so callers must
// test the result.
const KindInfo* FindKind(ListKind List, int Id) {
    for (const KindInfo& K : Kinds())
        if (K.List == List && K.Id == Id) return &K;
    return nullptr;
}

// ---- opening ----

bool EditorModel::Open(const std::string& File, std::string& Error) {
    // At most 16 MiB are asked for (16 << 20 = 16777216 bytes).
    const lf::io::Result<std::string> Text = lf::io::Files::ReadText(File, 16u << 20);
    if (!Text) {
        Error = "cannot read " + File + ": " + Text.Error();
        return false;
    }
    if (!LoadText(Text.Value(), Error)) {
        Error = File + ": " + Error;
        return false;
    }
    // Set after LoadText, which clears the file name on success. When loading fails, the previous
    // document and its name both stay.
    file_ = File;
    return true;
}

// Reads into local lists and touches the model once every entry has been read, so a failure leaves
// the open document, its history and its selection as they were.
bool EditorModel::LoadText(const std::string& Text, std::string& Error) {
    const lf::Json Doc =
        JsonToObjectUtil::ParseDocument(JsonToObjectUtil::StoredTextToDocumentText(Text));
    if (!Doc.is_object()) {
        Error = "not a stage document (a JSON object with \"colors\", \"gimmicks\", \"hints\")";
        return false;
    }
    std::vector<EditorObject> Loaded;
    std::vector<std::string> Notes;
    for (const auto& [Key, Value] : Doc.items())
        if (Key != "colors" && Key != "gimmicks" && Key != "hints")
            Notes.push_back("member \"" + Key + "\" is not part of a stage document and is not kept");
    for (ListKind List : {ListKind::Colors, ListKind::Gimmicks, ListKind::Hints}) {
        const char* Key = ListKey(List);
        // A list that is missing or null is accepted; a value of another type stops the loading.
        if (Doc.contains(Key) && !Doc[Key].is_null() && !Doc[Key].is_array()) {
            Error = std::string("\"") + Key + "\" must be an array of entries";
            return false;
        }
        std::size_t Number = 0;
        for (const lf::Json& Entry : JsonToObjectUtil::GetJsonObjects(Doc, Key)) {
            ++Number;
            std::optional<ObjectVO> Vo = JsonToObjectUtil::JsonToObjectVO(Entry);
            if (!Vo) {
                Error = std::string("entry ") + std::to_string(Number) + " of \"" + Key +
                        "\" is unreadable for the game (it needs \"id\" and \"inspector\" with \"position\", "
                        "\"rotation\", \"scale\", every value a JSON string, \"parameter\" an object)";
                return false;
            }
            Loaded.push_back({List, std::move(*Vo)});
        }
    }
    objects_ = std::move(Loaded);
    notes_ = std::move(Notes);
    // The old selection and snapshots belong to the replaced list and would point at the wrong
    // objects, so they go together with it. A gesture still open is dropped too; its later
    // EndGesture does no harm, as the depth does not go below 0.
    selected_ = -1;
    undo_.clear();
    redo_.clear();
    gestureDepth_ = 0;
    gestureChanged_ = false;
    dirty_ = false;
    file_.clear();
    return true;
}

void EditorModel::New() {
    std::string Ignored;
    // An empty document takes the same path as a real one, so history, selection and file name are
    // reset in one place.
    LoadText("{}", Ignored);
}

// ---- selection and picking ----

void EditorModel::Select(int Index) {
    // An index outside the list clears the selection; -1 stands for "nothing selected".
    selected_ = (Index >= 0 && static_cast<std::size_t>(Index) < objects_.size()) ? Index : -1;
}

glm::vec2 EditorModel::HalfExtents(const EditorObject& O) {
    const ObjectVO& V = O.Vo;
    // A parameter the record lacks reads as 0, so a short record from a file is measured without
    // reading past its end.
    const auto P = [&](std::size_t I) { return I < V.Parameter.size() ? V.Parameter[I] : 0.0f; };
    const glm::vec2 S{std::fabs(V.Scale.x), std::fabs(V.Scale.y)};
    switch (O.List) {
        case ListKind::Colors:
            return S * 0.5f;
        case ListKind::Hints:
            // The size comes from the parameters times the scale. The full height is at least 0.1,
            // so a line of width 0 still has an area: length 3 and width 0 at scale 1 give half
            // extents of (1.5, 0.05).
            return glm::vec2{std::fabs(P(0)) * S.x, std::max(std::fabs(P(1)) * S.y, 0.1f)} * 0.5f;
        case ListKind::Gimmicks:
            break;
    }
    switch (V.Id) {
        case 4:
        case 6:
            // A belt's length and thickness are its first two parameters: 4.4 by 0.36 at scale 1
            // gives (2.2, 0.18).
            return glm::vec2{std::fabs(P(0)) * S.x, std::fabs(P(1)) * S.y} * 0.5f;
        case kCupId: {
            // The box around the three walls, relative to the cup's position.
            glm::vec2 Half{0.1f};
            // W * 6 + 4 is the highest index read for a wall, so walls missing from a short record
            // are left out, and with none the box stays at 0.1.
            for (std::size_t W = 0; W < 3 && W * 6 + 4 < V.Parameter.size(); ++W) {
                // The walls hold world positions, so the cup's own position is taken off first.
                // For a new cup the first wall reaches 0 + 0.8 across and 0.52 + 0.08 down, the
                // side walls 0.72 + 0.08 and 0.6, so Half ends at (0.8, 0.6).
                const glm::vec2 C{P(W * 6) - V.Position.x, P(W * 6 + 1) - V.Position.y};
                const glm::vec2 E{std::fabs(P(W * 6 + 3)) * 0.5f, std::fabs(P(W * 6 + 4)) * 0.5f};
                Half = glm::max(Half, glm::abs(C) + E);
            }
            return Half;
        }
        default:
            return S * 0.5f;
    }
}

int EditorModel::HitTest(glm::vec2 World) const {
    // Pieces sit in front of scenery, scenery in front of hints; within a list the later one is on top.
    for (ListKind List : {ListKind::Colors, ListKind::Gimmicks, ListKind::Hints}) {
        // Counts down with an unsigned index: the test runs before the decrement, so the loop ends
        // after 0 and does nothing for an empty list.
        for (std::size_t I = objects_.size(); I-- > 0;) {
            const EditorObject& O = objects_[I];
            if (O.List != List) continue;
            // The point is turned by the opposite of the object's angle, which brings it into the
            // object's frame. With an object at 90 degrees, a point at (0, 1) from its centre
            // becomes (1, 0) and is compared with the object's half width.
            const float A = -O.Vo.Rotation.z * 3.14159265f / 180.0f;
            const glm::vec2 D = World - glm::vec2(O.Vo.Position);
            // The Cup's walls do not turn with the cup; everything else is picked in its own frame.
            const glm::vec2 L =
                (O.List == ListKind::Gimmicks && O.Vo.Id == kCupId)
                    ? D
                    : glm::vec2{D.x * std::cos(A) - D.y * std::sin(A), D.x * std::sin(A) + D.y * std::cos(A)};
            // Each half extent is at least 0.12, so a thin line or a tiny object can still be hit
            // with the pointer.
            const glm::vec2 H = glm::max(HalfExtents(O), glm::vec2(0.12f));
            if (std::fabs(L.x) <= H.x && std::fabs(L.y) <= H.y) return static_cast<int>(I);
        }
    }
    return -1;
}

// ---- grid ----

void EditorModel::SetGridSize(float Size) {
    // A size below 0.01 or not finite is ignored and the old one stays. Snap divides by this
    // value, so it must not become 0.
    if (std::isfinite(Size) && Size >= 0.01f) gridSize_ = Size;
}

glm::vec2 EditorModel::Snap(glm::vec2 P) const {
    if (!grid_) return P;
    const auto S = [&](float V) {
        // Goes to the nearest grid line: with a size of 0.25, 0.4 is 1.6 steps, rounds to 2 and
        // gives 0.5.
        const float R = std::round(V / gridSize_) * gridSize_;
        // Clean the binary noise of the multiplication, so that 0.3 is written "0.3".
        return NumberText::TryParseFloat(NumberText::FormatFloat(std::round(R * 1e4f) / 1e4f)).value_or(R);
    };
    return {S(P.x), S(P.y)};
}

// ---- changes ----

void EditorModel::Checkpoint() {
    // Must run before the change, as it stores the state as it is now. Inside a gesture the first
    // call stores it and later ones return here, so a drag of many moves is undone in one step.
    if (gestureDepth_ > 0) {
        if (gestureChanged_) return;
        gestureChanged_ = true;
    }
    undo_.push_back({objects_, selected_});
    if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
    // After a new edit the undone states no longer follow from the current one, so they cannot be
    // redone.
    redo_.clear();
    Changed();
}

void EditorModel::BeginGesture() {
    // Gestures may be nested. The outermost one alone resets the flag, so an inner gesture does
    // not start a second undo step.
    if (gestureDepth_++ == 0) gestureChanged_ = false;
}

void EditorModel::EndGesture() {
    if (gestureDepth_ > 0) --gestureDepth_;
}

bool EditorModel::Undo() {
    if (undo_.empty()) return false;
    redo_.push_back({objects_, selected_});
    objects_ = std::move(undo_.back().Objects);
    // The selection is an index into the list, so it is restored together with the list it belongs
    // to.
    selected_ = undo_.back().Selected;
    undo_.pop_back();
    // If a gesture is still open, its snapshot has just been used up. Clearing the flag makes the
    // next edit store a new one.
    gestureChanged_ = false;
    Changed();
    return true;
}

bool EditorModel::Redo() {
    if (redo_.empty()) return false;
    // Stored directly rather than through Checkpoint, which would empty the redo stack in the
    // middle of a redo.
    undo_.push_back({objects_, selected_});
    objects_ = std::move(redo_.back().Objects);
    selected_ = redo_.back().Selected;
    redo_.pop_back();
    Changed();
    return true;
}

int EditorModel::Add(std::size_t KindIndex, glm::vec2 At) {
    if (KindIndex >= Kinds().size()) return -1;
    const KindInfo& K = Kinds()[KindIndex];
    // Snapped before the record is built, because CupWalls derives the walls' world positions from
    // this point; snapping later would leave them off the cup.
    At = Snap(At);
    ObjectVO Vo;
    const std::string Wall = GlobalTag::Wall;
    // The cases are row numbers of the Kinds table, not ids: case 4 is the MoveBlock, whose id is
    // 2. The index was checked above, so the default case is the last row, the HintLine.
    switch (KindIndex) {
        case 0:
            Vo = Record(1, At, {0.45f, 0.45f}, "FFFFFF", {}, GlobalTag::Ball1);
            break;
        case 1:
            Vo = Record(2, At, {0.5f, 0.5f}, "FFFFFF", {}, GlobalTag::Ball1);
            break;
        case 2:
            Vo = Record(3, At, {0.45f, 0.45f}, "FFFFFF", {}, GlobalTag::Ball1);
            break;
        case 3:
            Vo = Record(1, At, {1.8f, 0.4f}, "5B6B7A", {}, Wall);
            break;
        case 4:
            // By the parameter's label a cycle takes 4 / speed seconds, so the speed of 0.8 gives
            // 4 / 0.8 = 5 seconds.
            Vo = Record(2, At, {1.6f, 0.3f}, "7A8FA6", {0.8f, 1.2f, 0.0f, 0.0f}, Wall);
            break;
        case 5:
            Vo = Record(3, At, {3.6f, 0.2f}, "A67C52", {}, Wall);
            break;
        case 6:
            Vo = Record(4, At, {1.0f, 1.0f}, "FFFFFF", {3.6f, 0.36f, 1.2f, 0.0f, 1.0f}, Wall);
            break;
        case 7:
            Vo = Record(kCupId, At, {1.0f, 1.0f}, "8E9AA8", CupWalls(At), Wall);
            break;
        case 8:
            Vo = Record(6, At, {1.0f, 1.0f}, "FFFFFF", {4.4f, 0.36f, 0.8f}, Wall);
            break;
        default:
            Vo = Record(1, At, {1.0f, 1.0f}, "FFFFFF", {3.0f, 0.1f}, "");
            break;
    }
    Checkpoint();
    selected_ = Insert({K.List, std::move(Vo)});
    return selected_;
}

int EditorModel::Insert(EditorObject Object) {
    // Objects stay in document order: pieces, then scenery, then hints.
    std::size_t At = 0;
    while (At < objects_.size() && static_cast<int>(objects_[At].List) <= static_cast<int>(Object.List)) ++At;
    // The new object goes behind the last one of its own list, which makes it the topmost of that
    // list for HitTest. This relies on the list being in order already. Insert neither stores an
    // undo step nor adjusts the selection; its callers do both.
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(At), std::move(Object));
    return static_cast<int>(At);
}

bool EditorModel::Remove(std::size_t Index) {
    if (!Valid(Index)) return false;
    Checkpoint();
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(Index));
    // Later objects move down by one, so a selection behind the removed one follows: with 4
    // selected, removing 2 leaves 3 selected.
    if (selected_ == static_cast<int>(Index))
        selected_ = -1;
    else if (selected_ > static_cast<int>(Index))
        --selected_;
    return true;
}

int EditorModel::Duplicate(std::size_t Index) {
    if (!Valid(Index)) return -1;
    Checkpoint();
    EditorObject Copy = objects_[Index];
    selected_ = Insert(Copy);
    // The copy is put at least 0.3 to the right and below, so that it does not hide the original.
    // A finer grid keeps 0.3, a coarser one uses its own size. MoveTo then snaps the result: on a
    // 0.25 grid, 1.0 + 0.3 lands on 1.25.
    const float Step = grid_ ? std::max(gridSize_, 0.3f) : 0.3f;
    const glm::vec2 From{Copy.Vo.Position};
    // The copy's own move is part of the same step.
    const int Depth = gestureDepth_;
    const bool WasChanged = gestureChanged_;
    // Pretends to be inside a gesture that already has its snapshot, so the Checkpoint in MoveTo
    // adds none and one Undo removes the copy. MoveTo is used rather than setting the position
    // because it also carries a cup's walls along. The caller's gesture state is put back
    // afterwards.
    gestureDepth_ = 1;
    gestureChanged_ = true;
    MoveTo(static_cast<std::size_t>(selected_), From + glm::vec2(Step, -Step));
    gestureDepth_ = Depth;
    gestureChanged_ = WasChanged;
    return selected_;
}

std::size_t EditorModel::ReplaceHints(const std::vector<ObjectVO>& Hints) {
    Checkpoint();
    // Hints are at the end of the list, so removing them does not shift pieces or scenery and a
    // selection among those stays valid. A selected hint is about to vanish, so its selection is
    // cleared.
    if (selected_ >= 0 && objects_[static_cast<std::size_t>(selected_)].List == ListKind::Hints)
        selected_ = -1;
    std::erase_if(objects_, [](const EditorObject& O) { return O.List == ListKind::Hints; });
    for (const ObjectVO& H : Hints) objects_.push_back({ListKind::Hints, H});
    return Hints.size();
}

bool EditorModel::MoveTo(std::size_t Index, glm::vec2 At) {
    if (!Valid(Index) || !std::isfinite(At.x) || !std::isfinite(At.y)) return false;
    At = Snap(At);
    ObjectVO& V = objects_[Index].Vo;
    const glm::vec2 Delta = At - glm::vec2(V.Position);
    // Compared after snapping, so a drag that stays within the same grid cell succeeds without an
    // undo step.
    if (Delta == glm::vec2(0.0f)) return true;
    Checkpoint();
    V.Position.x = At.x;
    V.Position.y = At.y;
    // A cup's walls are stored in world positions and must move by the same amount: from (1, 2) to
    // (1.5, 2), 0.5 is added to each wall's X. Their Z, scale and rotation stay.
    if (objects_[Index].List == ListKind::Gimmicks && V.Id == kCupId)
        for (std::size_t W = 0; W < 3 && W * 6 + 1 < V.Parameter.size(); ++W) {
            V.Parameter[W * 6] += Delta.x;
            V.Parameter[W * 6 + 1] += Delta.y;
        }
    return true;
}

bool EditorModel::RotateTo(std::size_t Index, float Degrees) {
    if (!Valid(Index) || !std::isfinite(Degrees)) return false;
    // With the grid on, angles go in steps of 15: 52 / 15 is about 3.47, rounds to 3 and gives 45.
    if (grid_) Degrees = std::round(Degrees / 15.0f) * 15.0f;
    Degrees = NormaliseDegrees(Degrees);
    if (Degrees == 0.0f) Degrees = 0.0f;  // no "-0"
    if (objects_[Index].Vo.Rotation.z == Degrees) return true;
    Checkpoint();
    objects_[Index].Vo.Rotation.z = Degrees;
    return true;
}

bool EditorModel::ScaleTo(std::size_t Index, glm::vec2 Scale) {
    if (!Valid(Index) || !std::isfinite(Scale.x) || !std::isfinite(Scale.y)) return false;
    const auto Clean = [](float V) {
        // Sizes below 0.01 are raised to it, so an object cannot shrink to nothing or turn inside
        // out. The rest is kept to four decimals: 0.123456 becomes 0.1235.
        V = std::max(V, 0.01f);
        return NumberText::TryParseFloat(NumberText::FormatFloat(std::round(V * 1e4f) / 1e4f)).value_or(V);
    };
    ObjectVO& V = objects_[Index].Vo;
    const glm::vec2 S{Clean(Scale.x), Clean(Scale.y)};
    if (V.Scale.x == S.x && V.Scale.y == S.y) return true;
    Checkpoint();
    V.Scale.x = S.x;
    V.Scale.y = S.y;
    return true;
}

bool EditorModel::ScaleBy(std::size_t Index, float Factor) {
    // A factor of 0 or less is refused here; passed on, ScaleTo would turn it into the smallest
    // scale instead of reporting failure.
    if (!Valid(Index) || !std::isfinite(Factor) || Factor <= 0.0f) return false;
    const ObjectVO& V = objects_[Index].Vo;
    return ScaleTo(Index, glm::vec2(V.Scale.x, V.Scale.y) * Factor);
}

bool EditorModel::SetTag(std::size_t Index, const std::string& Tag) {
    if (!Valid(Index)) return false;
    // The tag's text is not checked here. SetField checks what is typed, and Problems checks again
    // before saving.
    if (objects_[Index].Vo.Tag == Tag) return true;
    Checkpoint();
    objects_[Index].Vo.Tag = Tag;
    return true;
}

bool EditorModel::SetColor(std::size_t Index, const std::string& Code) {
    if (!Valid(Index)) return false;
    std::string Text = Code;
    if (Text.empty() || Text[0] != '#') Text = "#" + Text;
    lf::Color C;
    // Parsed into a local colour first, so a bad code leaves the object and the undo history
    // untouched. The '#' may be left out by the caller.
    if (!TQUtil::TryParseColorCode(Text, C)) return false;
    // The document keeps bytes without alpha: store what reading the saved document will give.
    C = TQUtil::GetColorFromCode("#" + TQUtil::GetRGBHexFromColor(C));
    Checkpoint();
    objects_[Index].Vo.Color = C;
    return true;
}

bool EditorModel::SetParameter(std::size_t Index, std::size_t Parameter, float Value) {
    if (!Valid(Index) || !std::isfinite(Value)) return false;
    std::vector<float>& P = objects_[Index].Vo.Parameter;
    // A parameter the record lacks is not equal to anything, so setting it to 0 still adds it.
    if (Parameter < P.size() && P[Parameter] == Value) return true;
    Checkpoint();
    // Writing past the end fills the gap with zeros: setting parameter 4 of a record with two
    // gives five values, with 2 and 3 at 0. This is how a field shown as missing gets into the
    // record.
    if (Parameter >= P.size()) P.resize(Parameter + 1, 0.0f);
    P[Parameter] = Value;
    return true;
}

bool EditorModel::SetCupWallRotations(std::size_t Index, bool On) {
    if (!Valid(Index)) return false;
    EditorObject& O = objects_[Index];
    if (O.List != ListKind::Gimmicks || O.Vo.Id != kCupId) return false;
    const std::size_t Want = On ? kCupRotatedParameters : kCupParameters;
    if (O.Vo.Parameter.size() == Want) return true;
    Checkpoint();
    // Switching on adds nine rotations of 0 at the end; switching off cuts them away, and Undo
    // brings their values back. A record with some other count is brought to the wanted one.
    O.Vo.Parameter.resize(Want, 0.0f);
    return true;
}

// ---- fields ----

std::vector<Field> EditorModel::Fields(std::size_t Index) const {
    std::vector<Field> F;
    if (!Valid(Index)) return F;
    const EditorObject& O = objects_[Index];
    const ObjectVO& V = O.Vo;
    const auto N = [](float X) { return NumberText::FormatFloat(X); };
    F.push_back({"Position X", N(V.Position.x), FieldType::Number});
    F.push_back({"Position Y", N(V.Position.y), FieldType::Number});
    F.push_back({"Rotation (degrees)", N(V.Rotation.z), FieldType::Number});
    F.push_back({"Scale X", N(V.Scale.x), FieldType::Number});
    F.push_back({"Scale Y", N(V.Scale.y), FieldType::Number});
    F.push_back({"Colour", TQUtil::GetRGBHexFromColor(V.Color), FieldType::Color});
    F.push_back({O.List == ListKind::Colors ? "Group tag (Ball1..Ball4)" : "Tag", V.Tag, FieldType::Text});
    const KindInfo* K = FindKind(O.List, V.Id);
    for (std::size_t I = 0; I < V.Parameter.size(); ++I) {
        std::string Label;
        if (K && I < K->ParameterLabels.size())
            Label = K->ParameterLabels[I];
        else if (K && I - K->ParameterLabels.size() < K->OptionalLabels.size())
            Label = K->OptionalLabels[I - K->ParameterLabels.size()];
        else
            Label = "Unused value " + std::to_string(I);
        F.push_back({Label, N(V.Parameter[I]), FieldType::Number});
    }
    // Parameters the builder reads that the record lacks still get a field (shown as 0).
    if (K)
        for (std::size_t I = V.Parameter.size(); I < K->ParameterLabels.size(); ++I)
            F.push_back({K->ParameterLabels[I] + " (missing)", "0", FieldType::Number});
    return F;
}

bool EditorModel::SetField(std::size_t Index, std::size_t FieldIndex, const std::string& Text,
                           std::string& Error) {
    if (!Valid(Index)) {
        Error = "no such object";
        return false;
    }
    // The fields are built anew, so the index is checked against what the object has now, and the
    // field's type decides how the text is read.
    const std::vector<Field> All = Fields(Index);
    if (FieldIndex >= All.size()) {
        Error = "no such field";
        return false;
    }
    const Field& F = All[FieldIndex];
    if (F.Type == FieldType::Text) {
        const EditorObject& O = objects_[Index];
        if (O.List == ListKind::Colors && !GlobalTag::IsBallTag(Text)) {
            Error = "a piece's tag is Ball1, Ball2, Ball3 or Ball4";
            return false;
        }
        if (O.List != ListKind::Colors && !IsGimmickTag(Text)) {
            Error = "this tag is \"Wall\", \"Untagged\" or empty";
            return false;
        }
        return SetTag(Index, Text);
    }
    if (F.Type == FieldType::Color) {
        if (!SetColor(Index, Text)) {
            Error = "\"" + Text + "\" is not a colour code (RRGGBB)";
            return false;
        }
        return true;
    }
    const std::optional<float> V = NumberText::TryParseFloat(Text);
    if (!V) {
        Error = "\"" + Text + "\" is not a number (use a decimal point: 0.5)";
        return false;
    }
    const ObjectVO& Vo = objects_[Index].Vo;
    // Position, rotation and scale go through the same methods as dragging, so their rules and
    // undo steps apply. A typed position is thus snapped while the grid is on.
    switch (FieldIndex) {
        case 0:
            return MoveTo(Index, {*V, Vo.Position.y});
        case 1:
            return MoveTo(Index, {Vo.Position.x, *V});
        case 2: {
            // A typed angle is taken as it stands, without the grid's 15° steps.
            const bool G = grid_;
            grid_ = false;
            const bool Ok = RotateTo(Index, *V);
            grid_ = G;
            return Ok;
        }
        case 3:
        case 4:
            // Refused with a message here, as ScaleTo would quietly raise such a value to 0.01.
            if (*V <= 0.0f) {
                Error = "a scale is greater than 0";
                return false;
            }
            return ScaleTo(Index, FieldIndex == 3 ? glm::vec2(*V, Vo.Scale.y) : glm::vec2(Vo.Scale.x, *V));
        default:
            // The seven fixed fields come first, so field 9 is parameter 2. Fields 5 and 6 do not
            // get here; their types were handled above.
            return SetParameter(Index, FieldIndex - 7, *V);
    }
}

// ---- validation and saving ----

std::vector<std::string> EditorModel::Problems() const {
    std::vector<std::string> Out;
    std::map<std::string, int> Groups;
    std::map<ListKind, int> Numbers;
    for (const EditorObject& O : objects_) {
        // Counted from 1 within each list, so the number in a message matches the entry's place in
        // the saved array.
        const int Number = ++Numbers[O.List];
        const std::string Where = std::string(ListKey(O.List)) + " entry " + std::to_string(Number);
        const KindInfo* K = FindKind(O.List, O.Vo.Id);
        const std::string Name = K ? K->Name : "kind " + std::to_string(O.Vo.Id);
        // The real check: what the game's reader makes of the written entry.
        const std::optional<ObjectVO> Back =
            JsonToObjectUtil::JsonToObjectVO(JsonToObjectUtil::ObjectVOToJson(O.Vo));
        const auto Finite = [](const glm::vec3& V) {
            return std::isfinite(V.x) && std::isfinite(V.y) && std::isfinite(V.z);
        };
        if (!Back || !Finite(O.Vo.Position) || !Finite(O.Vo.Rotation) || !Finite(O.Vo.Scale)) {
            Out.push_back(Where + " (" + Name +
                          "): the game's reader rejects it (a value is not a finite number)");
            // An entry the reader rejects gets this one message. The later checks are skipped for
            // it, and it does not count towards its group.
            continue;
        }
        if (!K) {
            Out.push_back(Where + ": kind number " + std::to_string(O.Vo.Id) + " has no template");
            continue;
        }
        const std::size_t N = O.Vo.Parameter.size();
        if (N < K->ParameterLabels.size())
            Out.push_back(Where + " (" + Name + "): needs " + std::to_string(K->ParameterLabels.size()) +
                          " parameters, has " + std::to_string(N));
        // Any count from 19 to 26 would be a wall rotation list that is cut short.
        if (O.List == ListKind::Gimmicks && O.Vo.Id == kCupId && N > kCupParameters &&
            N < kCupRotatedParameters)
            Out.push_back(Where + " (Cup): holds 18 parameters, or 27 with its walls' rotations; has " +
                          std::to_string(N));
        if (O.List == ListKind::Colors) {
            if (!GlobalTag::IsBallTag(O.Vo.Tag))
                Out.push_back(Where + " (" + Name +
                              "): a piece's tag must be Ball1, Ball2, Ball3 or Ball4, not \"" + O.Vo.Tag +
                              "\"");
            else
                ++Groups[O.Vo.Tag];
        } else if (!IsGimmickTag(O.Vo.Tag)) {
            Out.push_back(Where + " (" + Name + "): tag \"" + O.Vo.Tag +
                          "\" is not one the game defines (\"Wall\", \"Untagged\" or empty)");
        }
    }
    // Counts each ball tag by itself: three Ball1 and one Ball2 make four pieces, yet both groups
    // are reported. Pieces with a wrong tag were reported above and are not counted here.
    for (const auto& [Tag, Count] : Groups)
        if (Count % 2 != 0)
            Out.push_back("group " + Tag + " has " + std::to_string(Count) +
                          " pieces; pieces vanish in pairs, so the stage could never be cleared");
    return Out;
}

lf::Json EditorModel::ToDocument() const {
    lf::Json Doc = lf::Json::object();
    // Each list gets its array even when it is empty. Objects keep their order within the list, so
    // the stacking that HitTest uses survives saving and loading.
    for (ListKind List : {ListKind::Colors, ListKind::Gimmicks, ListKind::Hints}) {
        lf::Json Entries = lf::Json::array();
        for (const EditorObject& O : objects_)
            if (O.List == List) Entries.push_back(JsonToObjectUtil::ObjectVOToJson(O.Vo));
        Doc[ListKey(List)] = std::move(Entries);
    }
    return Doc;
}

std::string EditorModel::ToText() const {
    return ToDocument().dump(2) + "\n";
}

bool EditorModel::Save(const std::string& File, std::string& Error) {
    // An empty name means the file last opened or saved. A new document has none, which ends in
    // the error below.
    const std::string Target = File.empty() ? file_ : File;
    if (Target.empty()) {
        Error = "no file to save to";
        return false;
    }
    // Checked before anything is written, so a stage with problems leaves the file on disk as it
    // was. The message lists all the problems, not just the first.
    const std::vector<std::string> P = Problems();
    if (!P.empty()) {
        Error = "not saved: the game would reject this stage:";
        for (const std::string& Line : P) Error += "\n  " + Line;
        return false;
    }
    const lf::io::Status S = lf::io::Files::WriteAtomic(Target, ToText());
    if (!S) {
        Error = "cannot write " + Target + ": " + S.Error();
        return false;
    }
    // Reached after a successful write alone: a failed one keeps the old name and the unsaved
    // mark. A save under a new name makes that the current file. The undo history stays, so edits
    // can still be undone after saving.
    file_ = Target;
    dirty_ = false;
    return true;
}

}  // namespace editor
