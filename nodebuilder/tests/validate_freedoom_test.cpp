// The classic builder and the validator on every level of the freedoom
// IWADs (Debian package freedoom): real maps with thousands of lines,
// built with the editor's default options and with the other evaluators.
#include <gtest/gtest.h>

#include <filesystem>

#include "bsp_fixture.h"

namespace {

struct Variant {
    const char* name;
    int nodeType;
    char autoSplit;
};

// Builds every `step`th level of the IWAD and validates it.
void BuildLevels(const char* iwad, const Variant& v, size_t step)
{
    if (!std::filesystem::exists(iwad))
        GTEST_SKIP() << iwad << " is not installed";
    TestDir dir;
    std::vector<std::string> names = IwadLevels(iwad);
    ASSERT_FALSE(names.empty());
    for (size_t i = 0; i < names.size(); i += step) {
        const std::string& name = names[i];
        BspLevel level;
        ASSERT_EQ(LoadIwadLevel(iwad, name, dir, &level), 1) << name;
        BspSettings settings;
        settings.nodeType = v.nodeType;
        settings.autoSplit = v.autoSplit;
        BspTree tree;
        EXPECT_EQ(BuildAndValidate(&level, settings, &tree), "") << name << " " << v.name;
        EXPECT_EQ(CheckNodeReferences(tree, tree.subsectors.size() <= 32767), 0) << name;
        EXPECT_EQ(tree.subsectors.size(), tree.nodes.size() + 1) << name;
    }
}

}  // namespace

TEST(ValidateFreedoom, EveryLevelOfFreedoom1BuildsValidNodes) { BuildLevels(kFreedoom1, Variant{"type 1", 1, 0}, 1); }

TEST(ValidateFreedoom, EveryLevelOfFreedoom2BuildsValidNodes) { BuildLevels(kFreedoom2, Variant{"type 1", 1, 0}, 1); }

TEST(ValidateFreedoom, OtherEvaluatorsAndAutosplitAlsoGiveValidNodes)
{
    // Types 2 and 3 walk far more candidates: a sample of levels keeps the
    // suite quick.
    BuildLevels(kFreedoom1, Variant{"type 2", 2, 0}, 5);
    BuildLevels(kFreedoom2, Variant{"type 3 with autosplit", 3, 'A'}, 5);
    BuildLevels(kFreedoom2, Variant{"type 1 with vertical autosplit", 1, 'V'}, 4);
}
