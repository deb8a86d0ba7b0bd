#pragma once
// The stage editor's document model, independent of any window: the objects of one stage document
// (pieces, scenery, hint drawings), a selection, placement of new objects with working defaults, moves,
// turns and scaling, labelled fields for every value of the selected object, a snapping grid, undo and
// redo, and saving through the game's own writer. Saving refuses a document that the game's reader or
// stage builder would reject and says why; nothing is written then.
//
// Every change is one undo step, except inside a gesture (BeginGesture .. EndGesture: a mouse drag),
// which is one step as a whole.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include "platform/io/Json.h"

#include "data/stage/ObjectVO.h"

namespace editor {

// The three lists of a stage document.
enum class ListKind { Colors, Gimmicks, Hints };

const char* ListKey(ListKind List);  // "colors", "gimmicks", "hints"

// One kind that can be placed: its list, kind number, name (the template name) and parameter labels.
struct KindInfo {
    ListKind List;
    int Id;
    std::string Name;
    // Labels of the parameters the builder always reads, in index order.
    std::vector<std::string> ParameterLabels;
    // Labels of the parameters read only when present (the Cup's wall rotations, indices 18..26).
    std::vector<std::string> OptionalLabels;
};

// All placeable kinds in a fixed order: Ball, Triangle, Square, Block, MoveBlock, Seesaw, BeltConveyor,
// Cup, BeltConveyorHook, HintLine. The editor's number keys 1..9 and 0 pick them in this order.
const std::vector<KindInfo>& Kinds();
// The kind of (list, id), or nullptr for a kind number outside the tables.
const KindInfo* FindKind(ListKind List, int Id);

struct EditorObject {
    ListKind List = ListKind::Colors;
    ObjectVO Vo;
};

// One labelled, editable value of an object.
enum class FieldType { Number, Text, Color };
struct Field {
    std::string Label;
    std::string Value;  // current value as text (numbers in the document's number format)
    FieldType Type = FieldType::Number;
};

class EditorModel {
  public:
    // Opens a stage document file. On failure the model is unchanged and `Error` says why.
    bool Open(const std::string& File, std::string& Error);
    // Loads a document text (the stored "0" counts as the empty document).
    bool LoadText(const std::string& Text, std::string& Error);
    // Starts an empty document (no file).
    void New();

    const std::string& FilePath() const { return file_; }
    // Where Save("") writes.
    void SetFilePath(std::string File) { file_ = std::move(File); }
    // Notes from opening (for example top-level members that the editor does not keep).
    const std::vector<std::string>& OpenNotes() const { return notes_; }

    const std::vector<EditorObject>& Objects() const { return objects_; }
    std::size_t Count() const { return objects_.size(); }
    const EditorObject& Object(std::size_t Index) const { return objects_.at(Index); }

    // Selection: -1 for none.
    int Selected() const { return selected_; }
    void Select(int Index);
    // The topmost object whose footprint holds the world point (hints last, pieces first), or -1.
    int HitTest(glm::vec2 World) const;
    // Rough half extents of an object's footprint in world units (for picking and outlines).
    static glm::vec2 HalfExtents(const EditorObject& Object);

    // Grid: when on, positions set by MoveTo/Add snap to multiples of GridSize.
    void SetGrid(bool On) { grid_ = On; }
    bool Grid() const { return grid_; }
    void SetGridSize(float Size);
    float GridSize() const { return gridSize_; }
    glm::vec2 Snap(glm::vec2 Point) const;

    // Places a new object of Kinds()[KindIndex] at the point (snapped) at the end of its list; selects
    // it and returns its index, or -1 for an unknown kind. Objects are kept in document order (pieces,
    // scenery, hints), so indices after the new object shift by one.
    int Add(std::size_t KindIndex, glm::vec2 At);
    // Removes an object; false for a bad index.
    bool Remove(std::size_t Index);
    // Copies an object beside itself; returns the copy's index or -1.
    int Duplicate(std::size_t Index);

    // Replaces every hint drawing by these records (one undo step); the selection is cleared when it
    // was a hint. Returns the number of hints now in the document.
    std::size_t ReplaceHints(const std::vector<ObjectVO>& Hints);

    // Moves an object so that its position is At (snapped). A Cup's walls, which the document places
    // in world coordinates, move with it.
    bool MoveTo(std::size_t Index, glm::vec2 At);
    // Sets the rotation about z in degrees (normalised to -180..180; snapped to 15° with the grid on).
    bool RotateTo(std::size_t Index, float Degrees);
    // Sets the scale x, y (each at least 0.01).
    bool ScaleTo(std::size_t Index, glm::vec2 Scale);
    // Multiplies the scale by a factor (mouse wheel).
    bool ScaleBy(std::size_t Index, float Factor);
    bool SetTag(std::size_t Index, const std::string& Tag);
    // A colour code such as "FF7F00" or "#ff7f00"; false when it cannot be read.
    bool SetColor(std::size_t Index, const std::string& Code);
    bool SetParameter(std::size_t Index, std::size_t Parameter, float Value);
    // Gives a Cup its three wall rotations (27 parameters) or takes them away (18).
    bool SetCupWallRotations(std::size_t Index, bool On);

    // The labelled fields of an object: position x/y, rotation, scale x/y, colour, tag, then every
    // parameter under its meaning.
    std::vector<Field> Fields(std::size_t Index) const;
    // Sets field FieldIndex (as listed by Fields) from text; false with the reason when the text is
    // not a valid value for that field.
    bool SetField(std::size_t Index, std::size_t FieldIndex, const std::string& Text, std::string& Error);

    // Undo and redo of whole changes.
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo();
    bool Redo();
    void BeginGesture();
    void EndGesture();

    // Whether there are changes since the last open or save.
    bool Dirty() const { return dirty_; }

    // What the game's reader or stage builder would reject in the document, one line each; empty when
    // the document is sound.
    std::vector<std::string> Problems() const;
    // The document as the game reads it: {"colors": [...], "gimmicks": [...], "hints": [...]}.
    lf::Json ToDocument() const;
    std::string ToText() const;
    // Saves to File (or the opened file when File is empty). Refuses, with the reasons in Error, when
    // Problems() is not empty; nothing is written then.
    bool Save(const std::string& File, std::string& Error);

  private:
    struct Snapshot {
        std::vector<EditorObject> Objects;
        int Selected;
    };
    bool Valid(std::size_t Index) const { return Index < objects_.size(); }
    void Checkpoint();
    int Insert(EditorObject Object);
    void Changed() { dirty_ = true; }

    std::vector<EditorObject> objects_;
    int selected_ = -1;
    std::string file_;
    std::vector<std::string> notes_;
    bool grid_ = true;
    float gridSize_ = 0.1f;
    std::vector<Snapshot> undo_, redo_;
    int gestureDepth_ = 0;
    bool gestureChanged_ = false;
    bool dirty_ = false;
};

}  // namespace editor
