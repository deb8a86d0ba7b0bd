// The six level pictures the build paints: the size the game loads, each its own scene, and drawn as
// scenes (layers with edges between them, not one smooth gradient), in tones that white digits read on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace {

float Luminance(const lf::Color& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

std::shared_ptr<lf::Texture> Picture(int Level) {
    char Name[64];
    std::snprintf(Name, sizeof Name, "/resources/Images/level_gra_%02d.png", Level);
    return lf::Texture::LoadFile(std::string(LINEFUSE_BINARY_DIR) + Name);
}

TEST(LevelArt, EachLevelPictureIsAScene) {
    std::shared_ptr<lf::Texture> Pictures[6];
    for (int Level = 1; Level <= 6; ++Level) {
        auto P = Picture(Level);
        ASSERT_NE(P, nullptr) << "level " << Level;
        EXPECT_EQ(P->Width(), 640);
        EXPECT_EQ(P->Height(), 1136);
        Pictures[Level - 1] = P;

        // Down eight columns: the edges where one layer (a ridge, a hill, the sea, a cloud bank) meets
        // the next. A smooth gradient under soft circles has next to none.
        int Edges = 0;
        double Light = 0;
        int Samples = 0;
        for (int Column = 40; Column < 640; Column += 80) {
            for (int Y = 1; Y < P->Height(); ++Y) {
                const float Step = std::fabs(Luminance(P->GetPixel(Column, Y)) - Luminance(P->GetPixel(Column, Y - 1)));
                Edges += Step > 0.04f;
            }
            for (int Y = 0; Y < P->Height(); Y += 8) {
                Light += Luminance(P->GetPixel(Column, Y));
                ++Samples;
            }
        }
        EXPECT_GE(Edges, 24) << "level " << Level << ": layers meet along a column about three times or more";
        EXPECT_LT(Light / Samples, 0.8) << "level " << Level << ": white digits must read on it";
    }
    // Six different scenes, not one recoloured.
    for (int A = 0; A < 6; ++A)
        for (int B = A + 1; B < 6; ++B) {
            double Difference = 0;
            for (int Y = 0; Y < 1136; Y += 16)
                for (int X = 0; X < 640; X += 16) {
                    const float La = Luminance(Pictures[A]->GetPixel(X, Y)), Lb = Luminance(Pictures[B]->GetPixel(X, Y));
                    Difference += std::fabs(La - Lb);
                }
            EXPECT_GT(Difference / (71 * 40), 0.03) << "levels " << A + 1 << " and " << B + 1;
        }
}

}  // namespace
