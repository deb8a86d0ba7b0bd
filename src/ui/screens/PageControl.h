#pragma once
// Paging of the level carousel and its dots. The page is read from the carousel's position: with page
// width W and x the content's position, page i is in front at x = -W * i, and positions wrap around the
// page count (x = +W, right of the first page, reads as the last page). The page is re-read whenever the
// carousel comes to rest (its EndEvent) and after every JumpPage / NextPage; CurrentPage only notifies
// on changes.
#include <cstdint>
#include <vector>

#include "platform/rx/ReactiveProperty.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class FixedScrollRect;
namespace lf::ui {
class Image;
}

class PageControl : public lf::Component {
  public:
    // Paging directions: NextPage(Right) moves forward, any other value moves back.
    enum Direction : std::int32_t { Right = 3, Left = 7 };
    // Alpha of the dots of the other pages (50/255).
    static constexpr float DOT_OFF_ALPHA = 0.19607843f;

    lf::rx::ReactiveProperty<std::int32_t> CurrentPage{0};  // 0-based
    lf::Handle<FixedScrollRect> PageView;
    std::vector<lf::Handle<lf::ui::Image>> Dots;  // one per page
    float ScrollSpeed = 0.35f;                    // seconds of a one-page move
    float PageWidth = 350;
    std::int32_t MaxPage = 0;

    // Stores the page count, reads the page and re-reads it whenever the carousel rests.
    void Init(std::int32_t MaxPage);
    // Puts page `Page` in front at once.
    void JumpPage(std::int32_t Page);
    // Animates one page forward (Right) or back (anything else) over ScrollSpeed seconds (ease-out).
    void NextPage(std::int32_t Direction);
    // CurrentPage and the dots from the carousel's position.
    void UpdatePage();
    // The page a carousel position shows for a page count (0 when there are no pages).
    static std::int32_t PageAt(float Position, float PageWidth, std::int32_t MaxPage);

    // True while a NextPage move runs.
    bool IsMoving() const { return moving_ > 0; }

  private:
    int moving_ = 0;
};
