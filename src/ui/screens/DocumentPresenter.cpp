/*
 * Turns a plain text into headed sections of labels in a scroll view. Open stores the choice in
 * the static Showing and then loads the scene, whose presenter reads it in OnFirstActivate. From
 * there the text, either the licence files named by an index or one word of the game's texts, goes
 * through Paragraphs and ends in Fill, which builds the labels under Content. Back leaves for the
 * settings once.
 */
#include "ui/screens/DocumentPresenter.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/io/Paths.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "services/SVC.h"
#include "ui/popup/PopupHooks.h"
#include "ui/widgets/UiKit.h"
#include "util/ResourcesData.h"

namespace {

// A file that cannot be opened gives an empty string and no error; LoadLicences relies on this for
// a missing index as well as for a missing licence.
std::string ReadFile(const std::filesystem::path& File) {
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

}  // namespace

void DocumentPresenter::Open(Kind Document) {
    // Must be set before the scene is loaded, since the new presenter learns from it alone which
    // document to show.
    Showing = Document;
    lf::SceneManager::LoadScene("Document");
}

// Collects lines in Current and hands them over at a blank line, at the length limit or at the
// end. "a\nb\n\n\nc" gives two paragraphs, "a\nb" and "c".
std::vector<std::string> DocumentPresenter::Paragraphs(const std::string& Text) {
    std::vector<std::string> Out;
    std::string Current;
    std::istringstream Lines(Text);
    for (std::string Line; std::getline(Lines, Line);) {
        // getline cuts at '\n' only, so a text with CRLF endings leaves a '\r' that would keep an
        // empty line from counting as blank.
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        const bool Blank = Line.find_first_not_of(" \t") == std::string::npos;
        // Debian copyright files mark an empty line inside a field with a lone ".".
        if (Blank || Line == " .") {
            // The test lets several blank lines in a row end one paragraph without adding empty
            // ones.
            if (!Current.empty()) Out.push_back(Current);
            Current.clear();
            continue;
        }
        // A very long paragraph (a list of files) goes on in a new one: one label holds a bounded picture.
        if (static_cast<std::size_t>(std::count(Current.begin(), Current.end(), '\n')) >= MaxParagraphLines) {
            Out.push_back(Current);
            Current.clear();
        }
        if (!Current.empty()) Current += '\n';
        Current += Line;
    }
    // The last paragraph usually has no blank line after it and is added here.
    if (!Current.empty()) Out.push_back(Current);
    return Out;
}

std::vector<DocumentPresenter::Section> DocumentPresenter::LoadLicences(const std::string& ResourceFolder) {
    std::vector<Section> Out;
    const std::filesystem::path Folder = std::filesystem::path(ResourceFolder) / "Licences";
    std::istringstream Index(ReadFile(Folder / "index.txt"));
    for (std::string Line; std::getline(Index, Line);) {
        // For "zlib|zlib.txt|zlib1g" A is 4 and B is 13. When the first bar is missing, the second
        // search starts at npos and finds nothing, so the line is skipped below.
        const std::size_t A = Line.find('|'), B = Line.find('|', A == std::string::npos ? A : A + 1);
        if (A == std::string::npos || B == std::string::npos) continue;
        const std::string Name = Line.substr(0, A), File = Line.substr(A + 1, B - A - 1),
                          Package = Line.substr(B + 1);
        // Only a plain file name inside the folder.
        if (File.empty() || File.find('/') != std::string::npos || File.find("..") != std::string::npos)
            continue;
        Section S;
        S.Heading = Name + "  (" + Package + ")";
        S.Paragraphs = Paragraphs(ReadFile(Folder / File));
        // A licence whose file is missing or blank is left out whole, so no heading stands without
        // text.
        if (!S.Paragraphs.empty()) Out.push_back(std::move(S));
    }
    return Out;
}

void DocumentPresenter::OnFirstActivate() {
    BaseScenePresenter::OnFirstActivate();
    // The listener holds a handle, so a click that comes after the presenter is gone does nothing.
    lf::Handle<DocumentPresenter> Self(this);
    if (lf::ui::Button* B = BtnBack.Get())
        B->OnClick.AddListener([Self] {
            if (DocumentPresenter* P = Self.Get()) P->Back();
        });
    if (Showing == Kind::Licences) {
        if (lf::ui::Label* T = TitleText.Get()) T->SetText(SVC::GetWord("settings_license_text"));
        Fill(LoadLicences(lf::io::Paths::ResourceDir().string()));
    } else {
        if (lf::ui::Label* T = TitleText.Get()) T->SetText(SVC::GetWord("settings_policy_text"));
        // The empty heading makes Fill go straight to the paragraphs; the title above already
        // names the policy.
        Fill({Section{"", Paragraphs(SVC::GetWord("privacy_policy_text"))}});
    }
}

// Adds to Content without clearing it, so a second call would append its sections below the first
// ones.
void DocumentPresenter::Fill(const std::vector<Section>& Sections) {
    lf::SceneObject* Parent = Content.Get();
    if (!Parent) return;
    for (const Section& S : Sections) {
        if (!S.Heading.empty()) {
            auto* H = UiKit::Box(Parent, "Heading", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
            auto* L = UiKit::AddLabel(H, S.Heading, 30, UiKit::Ink, true);
            L->Alignment = lf::render::TextAlign::UpperLeft;
            // Names and packages come from the index file and are shown literally, like the
            // paragraphs below.
            L->RichText = false;
        }
        for (const std::string& P : S.Paragraphs) {
            // The label in a frame a few units taller than its lines, so that the last line's descenders
            // are never cut off at a rounding.
            auto* Frame = UiKit::Box(Parent, "Paragraph", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
            auto* Group = Frame->AddComponent<lf::ui::VerticalLayoutGroup>();
            Group->Padding = {0, 0, 0, 6};
            Group->ChildControlWidth = true;
            Group->ChildControlHeight = true;
            Group->ChildForceExpandWidth = true;
            auto* O = UiKit::Box(Frame, "Text", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
            auto* L = UiKit::AddLabel(O, P, 22, UiKit::SubInk);
            // Should the drawn lines ever outgrow the measured box, the text shrinks rather than is cut.
            L->BestFit = true;
            L->MinFontSize = 16;
            L->Alignment = lf::render::TextAlign::UpperLeft;
            L->RichText = false;  // the texts are shown as they stand, markup and all
        }
    }
}

void DocumentPresenter::Back() {
    // The scene change may not take effect at once; the flag keeps a second press from repeating
    // the sound and the load.
    if (leaving_) return;
    leaving_ = true;
    PopupHooks::SE(ResourcesData::SeTap);
    lf::SceneManager::LoadScene("Setting");
}
