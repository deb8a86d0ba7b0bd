#pragma once
// Scene "Document": a text to read inside the game (the licences or the privacy policy, chosen by
// DocumentPresenter::Open): a back button and the title over a card with the scrolling text.
struct DocumentScene {
    static constexpr const char* Name = "Document";
    static void Register();
};
