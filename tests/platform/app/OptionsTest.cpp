// The game program's options.
#include <gtest/gtest.h>

#include "platform/app/Options.h"

namespace {

using lf::app::ParseOptions;

TEST(Options, GoodCommandLines) {
    // The joined form "--dt=0.02" stands among options that take their value from the next
    // argument, so both spellings must work within one command line.
    auto r = ParseOptions({"--headless", "--frames", "120", "--dt=0.02", "--input", "in.json", "--data-dir",
                           "/tmp/x", "--scene", "Demo", "--size", "640x1136"});
    ASSERT_TRUE(r.Ok()) << r.Error;
    EXPECT_TRUE(r.Values.Headless);
    EXPECT_EQ(r.Values.Frames, 120);
    EXPECT_FLOAT_EQ(r.Values.Dt, 0.02f);
    EXPECT_EQ(r.Values.InputFile, "in.json");
    EXPECT_EQ(r.Values.DataDir, "/tmp/x");
    EXPECT_EQ(r.Values.Scene, "Demo");
    EXPECT_EQ(r.Values.Width, 640);
    EXPECT_EQ(r.Values.Height, 1136);
    EXPECT_TRUE(ParseOptions({"--help"}).Values.Help);
    EXPECT_TRUE(ParseOptions({"-h"}).Values.Help);
    // An empty command line is valid and leaves the defaults in place: not headless, with a frame
    // time of 1/60 s.
    auto d = ParseOptions(std::vector<std::string>{});
    EXPECT_TRUE(d.Ok());
    EXPECT_FALSE(d.Values.Headless);
    EXPECT_NEAR(d.Values.Dt, 1.0f / 60.0f, 1e-7);
}

TEST(Options, BadCommandLinesNameTheProblem) {
    struct Case {
        std::vector<std::string> Args;
        // A fragment the message must contain, so the rest of its wording is free to change.
        std::string ErrorHas;
    };
    // A number must be used up to its end, so "12x" fails although it starts with 12. "nan" is
    // refused too, and "10x10" fails on its values, since its form is right. An empty value after
    // "=" is as bad as a missing one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "--frames: missing value N"},
        {{"--frames", "-3"}, "--frames: expected a whole number"},
        {{"--frames", "12x"}, "--frames"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "abc"}, "--dt"},
        {{"--dt", "nan"}, "--dt"},
        {{"--size", "640"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--size", "640x"}, "--size"},
        {{"--headless=yes"}, "--headless: takes no value"},
        {{"--scene="}, "--scene"},
    };
    for (const auto& c : cases) {
        // The first argument labels the case in failures, so no row may have an empty list.
        SCOPED_TRACE(c.Args[0]);
        auto r = ParseOptions(c.Args);
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.Error.find(c.ErrorHas), std::string::npos) << r.Error;
    }
}

TEST(Options, UsageListsEveryOption) {
    const std::string u = lf::app::Usage();
    // The placeholder is searched along with the name, so the help must also show which options
    // take a value.
    for (const char* o : {"--headless", "--frames N", "--dt S", "--input FILE", "--data-dir DIR",
                          "--scene NAME", "--size WxH", "--help"})
        EXPECT_NE(u.find(o), std::string::npos) << o;
}

}  // namespace
