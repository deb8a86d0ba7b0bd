// The face of stage numbers on light plates: the lower band of the level picture, one copy per picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"
#include "ui/screens/LevelPictureFace.h"

namespace {

// A picture whose every row has its own colour.
std::shared_ptr<lf::Texture> Rows(int W, int H) {
    // The cast comes first, so the whole product is computed in size_t rather than int.
    std::vector<std::uint8_t> Px(static_cast<std::size_t>(W) * H * 4);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            std::uint8_t* P = &Px[(static_cast<std::size_t>(Y) * W + X) * 4];
            // The row number is split over two bytes, because one byte repeats after 256 rows. Row
            // 704 becomes 192 and 2 (2 * 256 + 192), so a band cut one row too high or low fails
            // the comparison.
            P[0] = static_cast<std::uint8_t>(Y % 256);
            P[1] = static_cast<std::uint8_t>(Y / 256);
            P[2] = static_cast<std::uint8_t>(X % 256);
            P[3] = 255;
        }
    return std::make_shared<lf::Texture>(W, H, std::move(Px));
}

TEST(LevelPictureFace, IsTheLowerBandOfThePictureSharedByItsUsers) {
    // Top is the first row kept and Bottom the first row dropped. The edges agree with 62% and 92%
    // of the height rounded down: 1136 gives 704 and 1045, 4 gives 2 and 3.
    const struct {
        int W, H, Top, Bottom;
    } Cases[] = {{640, 1136, 704, 1045}, {100, 200, 124, 184}, {4, 4, 2, 3}};
    for (const auto& C : Cases) {
        auto Picture = Rows(C.W, C.H);
        auto Face = LevelPictureFace::For(Picture);
        ASSERT_NE(Face, nullptr);
        EXPECT_EQ(Face->Width(), C.W);
        ASSERT_EQ(Face->Height(), C.Bottom - C.Top) << C.W << "x" << C.H;
        // The four corners are enough, since the first and last rows fix both edges of the band.
        for (int Y : {0, Face->Height() - 1})
            for (int X : {0, C.W - 1}) {
                const std::uint8_t* A = &Face->Pixels()[(static_cast<std::size_t>(Y) * C.W + X) * 4];
                const std::uint8_t* B = &Picture->Pixels()[(static_cast<std::size_t>(Y + C.Top) * C.W + X) * 4];
                EXPECT_TRUE(A[0] == B[0] && A[1] == B[1] && A[2] == B[2] && A[3] == B[3]) << Y << "," << X;
            }
        EXPECT_EQ(LevelPictureFace::For(Picture), Face) << "one copy per picture";
        // The second picture has identical pixels, so a face belongs to the picture object, not to
        // its content.
        EXPECT_NE(LevelPictureFace::For(Rows(C.W, C.H)), Face) << "another picture, another face";
    }
    EXPECT_EQ(LevelPictureFace::For(nullptr), nullptr);
    auto Tiny = Rows(3, 2);
    EXPECT_EQ(LevelPictureFace::For(Tiny), Tiny) << "too small to cut: the picture itself";
}

}  // namespace
