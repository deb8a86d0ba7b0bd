#pragma once
// A document to read inside the game, reached from the settings: the licences of the libraries and fonts
// the game is built from (the Debian copyright files gathered into the resource folder's Licences/ at build
// time: index.txt lists "name|file|package" per line) or the privacy policy (the word
// "privacy_policy_text" in the player's language, published with the content). The text is set one
// paragraph per label in a vertical scroll view under a title; the back button, like Escape, returns to
// the settings.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "ui/screens/BaseScenePresenter.h"

namespace lf {
class SceneObject;
namespace ui {
class Button;
class Label;
}  // namespace ui
}  // namespace lf

class DocumentPresenter : public BaseScenePresenter {
  public:
    enum class Kind { Licences, Privacy };
    struct Section {
        std::string Heading;  // empty: none
        std::vector<std::string> Paragraphs;
    };

    // The document the next "Document" scene shows.
    static inline Kind Showing = Kind::Licences;
    // Chooses the document and loads the scene.
    static void Open(Kind Document);

    lf::Handle<lf::ui::Label> TitleText;
    lf::Handle<lf::SceneObject> Content;  // the scroll view's content: one label per paragraph
    lf::Handle<lf::ui::Button> BtnBack;

    void OnFirstActivate() override;
    void Back();

    // The licences gathered in a resource folder, in the index's order (none when there is no index).
    static std::vector<Section> LoadLicences(const std::string& ResourceFolder);
    // Splits a text into paragraphs at blank lines; single line breaks inside a paragraph are kept, and a
    // paragraph of more than MaxParagraphLines lines goes on in the next.
    static constexpr std::size_t MaxParagraphLines = 24;
    static std::vector<std::string> Paragraphs(const std::string& Text);

  private:
    void Fill(const std::vector<Section>& Sections);
    bool leaving_ = false;
};
