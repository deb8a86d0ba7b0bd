/*
 * Exercises a process-wide resource store keyed by type and path, and the TQResourceCommon loading
 * helpers. A lookup returns the registered entry if there is one, otherwise asks the loader set
 * for that type and keeps what it gives unless that is null. The fixture points the resource
 * folder at a fresh temporary directory, so text assets come from files the tests write. Since the
 * store outlives a single test, teardown removes the Probe loader and clears the types registered
 * here.
 */
#include "platform/resources/ResourceRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/io/Paths.h"
#include "platform/resources/TextAsset.h"
#include "platform/scene/Templates.h"
#include "util/TQResourceCommon.h"

namespace {

struct Probe {
    std::string name;
};
// A second type for the same paths, to show that entries of different types do not mix.
struct OtherProbe {
    int value = 0;
};

class ResourceRegistryTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("lf_resources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early can leave this folder behind, and its old files would then answer
        // lookups that should miss.
        std::filesystem::remove_all(folder_);
        // Opening an ofstream does not create parent folders, so Master has to exist before Write
        // is used on it.
        std::filesystem::create_directories(folder_ / "Master");
        lf::io::Paths::SetResourceDir(folder_);
    }
    void TearDown() override {
        // The loaders set in these tests capture a local counter by reference. That counter is
        // gone once the test body returns, so the loader must be removed before anything looks up
        // a Probe again.
        lf::ResourceRegistry::SetLoader<Probe>(nullptr);
        lf::ResourceRegistry::Clear<Probe>();
        lf::ResourceRegistry::Clear<OtherProbe>();
        lf::ResourceRegistry::Clear<lf::TextAsset>();
        lf::io::Paths::SetResourceDir({});
        std::filesystem::remove_all(folder_);
    }
    // Binary mode keeps the bytes as given. The temporary stream is closed at the end of the
    // statement, so the file is complete before the next lookup reads it.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(folder_ / relative, std::ios::binary) << text;
    }
    std::filesystem::path folder_;
};

TEST_F(ResourceRegistryTest, RegisteredResourcesAreFoundPerTypeAndPath) {
    auto probe = std::make_shared<Probe>(Probe{"block"});
    lf::ResourceRegistry::Register<Probe>("Prefabs/Gimmicks/Block", probe);
    EXPECT_EQ(lf::ResourceRegistry::Find<Probe>("Prefabs/Gimmicks/Block"), probe);
    EXPECT_EQ(lf::ResourceRegistry::Find<Probe>("Prefabs/Gimmicks/Cup"), nullptr);
    EXPECT_EQ(lf::ResourceRegistry::Find<OtherProbe>("Prefabs/Gimmicks/Block"), nullptr);  // other type

    // Registering under a path already in use replaces the entry; it is neither refused nor
    // ignored.
    auto replacement = std::make_shared<Probe>(Probe{"new"});
    lf::ResourceRegistry::Register<Probe>("Prefabs/Gimmicks/Block", replacement);
    EXPECT_EQ(lf::ResourceRegistry::Find<Probe>("Prefabs/Gimmicks/Block"), replacement);

    // The result tells whether an entry was removed, so the second call on the same path gives
    // false.
    EXPECT_TRUE(lf::ResourceRegistry::Unregister<Probe>("Prefabs/Gimmicks/Block"));
    EXPECT_FALSE(lf::ResourceRegistry::Unregister<Probe>("Prefabs/Gimmicks/Block"));
    EXPECT_EQ(lf::ResourceRegistry::Find<Probe>("Prefabs/Gimmicks/Block"), nullptr);

    // Path "a" holds one entry per type. Clearing Probe must leave the OtherProbe entry in place,
    // and only ClearAll takes that one away.
    lf::ResourceRegistry::Register<Probe>("a", probe);
    lf::ResourceRegistry::Register<OtherProbe>("a", std::make_shared<OtherProbe>());
    lf::ResourceRegistry::Clear<Probe>();
    EXPECT_EQ(lf::ResourceRegistry::Find<Probe>("a"), nullptr);
    EXPECT_NE(lf::ResourceRegistry::Find<OtherProbe>("a"), nullptr);
    lf::ResourceRegistry::ClearAll();
    EXPECT_EQ(lf::ResourceRegistry::Find<OtherProbe>("a"), nullptr);
}

TEST_F(ResourceRegistryTest, LoaderRunsOnMissAndItsResultIsKept) {
    int calls = 0;
    // The call counter tells a kept result from a second load: the pointer comparison alone would
    // not show how often the loader ran.
    lf::ResourceRegistry::SetLoader<Probe>([&](const std::string& path) -> std::shared_ptr<Probe> {
        ++calls;
        if (path == "missing") return nullptr;
        return std::make_shared<Probe>(Probe{path});
    });
    auto first = lf::ResourceRegistry::Find<Probe>("Images/a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Images/a");
    EXPECT_EQ(lf::ResourceRegistry::Find<Probe>("Images/a"), first);
    EXPECT_EQ(calls, 1);
    // FindRegistered looks at stored entries without asking the loader, so the count stays at 1
    // although "Images/b" could be loaded.
    EXPECT_EQ(lf::ResourceRegistry::FindRegistered<Probe>("Images/b"), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lf::ResourceRegistry::Find<Probe>("missing"), nullptr);
    EXPECT_EQ(lf::ResourceRegistry::Find<Probe>("missing"), nullptr);
    EXPECT_EQ(calls, 3);  // misses are not remembered
}

TEST_F(ResourceRegistryTest, TextAssetsLoadFromTxtThenJson) {
    Write("Master/stage.txt", "first");
    Write("Master/stage.json", "second");
    Write("Master/only.json", "{\"a\":1}");
    // Both extensions exist for this path and the .txt text wins, while "Master/only" falls back
    // to its .json file. The asset's name is the last part of the path, without folder or
    // extension.
    auto stage = TQResourceCommon::LoadTextAsset("Master/stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Text, "first");
    EXPECT_EQ(stage->Name, "stage");
    auto only = TQResourceCommon::Load<lf::TextAsset>("Master/only", true);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->Text, "{\"a\":1}");
    EXPECT_EQ(TQResourceCommon::LoadTextAsset("Master/none"), nullptr);
    // Paths that leave the resource folder are refused.
    Write("secret.txt", "x");
    for (const char* path : {"../secret", "Master/../../secret", "/etc/hostname", "Master\\..\\secret", ""})
        EXPECT_EQ(TQResourceCommon::LoadTextAsset(path), nullptr) << path;
}

TEST_F(ResourceRegistryTest, LoadAsksOnceMoreAfterAMissThenGivesNone) {
    int calls = 0;
    lf::ResourceRegistry::SetLoader<Probe>([&](const std::string& path) -> std::shared_ptr<Probe> {
        ++calls;
        // The first call for this path misses and the second succeeds, so a non-null result proves
        // that Load asked again.
        if (path == "Flaky" && calls == 2) return std::make_shared<Probe>(Probe{"flaky"});
        return nullptr;
    });
    auto flaky = TQResourceCommon::Load<Probe>("Flaky");
    ASSERT_NE(flaky, nullptr);
    EXPECT_EQ(flaky->name, "flaky");
    EXPECT_EQ(calls, 2);

    // Two misses move the count from 10 to 12: the first request and its retry.
    calls = 10;
    EXPECT_EQ(TQResourceCommon::Load<Probe>("Unknown", false), nullptr);
    EXPECT_EQ(calls, 12);  // exactly one retry

    // Typed forms give none while nothing of their kind is registered (and no loader is installed: a
    // renderer made by an earlier test in this process installs some).
    lf::ResourceRegistry::SetLoader<lf::Material>(nullptr);
    lf::ResourceRegistry::SetLoader<lf::Sprite>(nullptr);
    lf::ResourceRegistry::SetLoader<lf::Font>(nullptr);
    lf::ResourceRegistry::SetLoader<lf::SkeletonData>(nullptr);
    lf::ResourceRegistry::SetLoader<lf::AnimatorController>(nullptr);
    EXPECT_EQ(TQResourceCommon::LoadMaterial("Materials/UIHue"), nullptr);
    EXPECT_EQ(TQResourceCommon::LoadSprite("Images/none"), nullptr);
    EXPECT_EQ(TQResourceCommon::LoadFont("Fonts/none"), nullptr);
    EXPECT_EQ(TQResourceCommon::LoadSkeletonData("Spine/none"), nullptr);
    EXPECT_EQ(TQResourceCommon::LoadAnimatorController("Anim/none"), nullptr);
}

TEST_F(ResourceRegistryTest, TemplatesComeFromTheTemplateTable) {
    // This goes into the template table, which the fixture's teardown does not clear, so the entry
    // stays for later tests in the process. A path under "Tests/" keeps it apart from other names.
    lf::Templates::Register("Tests/Util/Probe", [](lf::SceneObject&) {});
    auto probe = TQResourceCommon::LoadTemplate("Tests/Util/Probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Path(), "Tests/Util/Probe");
    EXPECT_EQ(TQResourceCommon::LoadTemplate("Tests/Util/Missing", true), nullptr);
}

}  // namespace
