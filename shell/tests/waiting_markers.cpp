// waiting_markers.cpp - every placeholder in the source names, with the one
// marker, a part of the editor that is not built yet; a command row without
// a handler carries the marker too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "shell/tests/waiting_work.h"

namespace {

namespace fs = std::filesystem;

struct SourceLine {
    std::string file;
    int number;
    std::string text;
};

// The lines of the program's own sources (tests, desktop scripts and the
// build excluded), read once.
const std::vector<SourceLine>& ProgramSourceLines()
{
    static std::vector<SourceLine> lines;
    if (!lines.empty())
        return lines;
    const fs::path root = VOSK_SOURCE_DIR;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            if (name[0] == '.' || name.rfind("build", 0) == 0 || name == "tests" || name == "desktop" ||
                name == "bench")
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(it->path());
        std::string text;
        for (int n = 1; std::getline(in, text); n++)
            lines.push_back({fs::relative(it->path(), root).string(), n, text});
    }
    return lines;
}

// The files that define probe (a line that starts a definition).
std::set<std::string> DefinitionsOf(const std::vector<SourceLine>& lines, const std::string& probe)
{
    std::set<std::string> files;
    const std::regex definition("^[A-Za-z_][^;]*\\b" + probe + "\\s*\\([^;]*$");
    for (const SourceLine& l : lines)
        if (l.text.find(probe) != std::string::npos && l.file.size() > 4 &&
            l.file.compare(l.file.size() - 4, 4, ".cpp") == 0 && std::regex_search(l.text, definition))
            files.insert(l.file);
    return files;
}

TEST(WaitingMarkers, EveryMarkerWaitsForListedWorkThatIsNotBuilt)
{
    const std::vector<SourceLine>& lines = ProgramSourceLines();
    const std::regex marker("//\\s*WAITS-FOR:\\s*(.*\\S)\\s*$");
    std::map<std::string, int> uses;
    for (const SourceLine& l : lines) {
        std::smatch m;
        if (l.text.find("WAITS-FOR") == std::string::npos || !std::regex_search(l.text, m, marker))
            continue;
        const std::string subject = m[1];
        uses[subject]++;
        EXPECT_NE(nullptr, FindWaitingWork(subject))
            << l.file << ":" << l.number << " waits for \"" << subject << "\", which is not on the list";
    }
    ASSERT_FALSE(uses.empty());
    // The probe finds a routine that is built.
    ASSERT_EQ(std::set<std::string>{"edittools/rotatetool.cpp"}, DefinitionsOf(lines, "RunRotateTool"));
    for (const WaitingWork& w : WaitingWorkList()) {
        if (!w.probe[0])
            continue;
        std::set<std::string> defined = DefinitionsOf(lines, w.probe);
        EXPECT_TRUE(defined.empty()) << w.subject << " is built (" << w.probe << " in " << *defined.begin()
                                     << "): wire the " << uses[w.subject]
                                     << " places marked WAITS-FOR and take it off the list";
    }
    for (const auto& [subject, count] : uses)
        std::printf("waits for %-50s %d\n", subject.c_str(), count);
}

// The old wording of placeholders ("... here once X exists") is gone: what
// existed is wired, the rest carries the marker.
TEST(WaitingMarkers, NoPlaceholderOfTheOldWordingIsLeft)
{
    const std::regex old("//.*(here once|once (the|they|it) [a-z ]*exists?\\b|as their parts arrive|until then)",
                         std::regex::icase);
    for (const SourceLine& l : ProgramSourceLines())
        if (l.text.find("//") != std::string::npos) {
            EXPECT_FALSE(std::regex_search(l.text, old)) << l.file << ":" << l.number << ": " << l.text;
        }
}

// A command row without a handler names what it waits for.
TEST(WaitingMarkers, EveryCommandRowWithoutAHandlerCarriesTheMarker)
{
    const std::regex anyRow("^\\s*\\{\\d+,[^,]*,\\s*\\w+,");
    const std::regex row("^\\s*\\{\\d+,[^,]*,\\s*nullptr,");
    int rows = 0;
    for (const SourceLine& l : ProgramSourceLines()) {
        if (l.file != "shell/dispatch.cpp" || !std::regex_search(l.text, anyRow))
            continue;
        rows++;  // the table's rows are read at all
        if (std::regex_search(l.text, row)) {
            EXPECT_NE(std::string::npos, l.text.find("// WAITS-FOR: ")) << "shell/dispatch.cpp:" << l.number;
        }
    }
    EXPECT_GT(rows, 100);
}

}  // namespace
