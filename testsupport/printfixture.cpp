// printfixture.cpp - the tests' print server and PDF pages.
#include "testsupport/printfixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {

// Keeps a path with spaces one shell argument. The text goes in as it is, so it must hold no
// single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// Every request to the server goes through here as a subcommand of the script. Its error output is
// merged into *output, which is how the script's words reach log_. The result is the exit status,
// or -1 when the shell could not be started or was ended by a signal; in the first case *output
// keeps its old content.
int PrivatePrintServer::Run(const std::string& arguments, std::string* output)
{
    std::string command =
        "sh " + Quoted(std::string(VOSK_SOURCE_DIR) + "/scripts/private_cupsd.sh") + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t got;
    output->clear();
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output->append(buffer, got);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int PrivatePrintServer::Start(bool empty)
{
    char folder[] = "/tmp/vosk-cups-XXXXXX";
    if (!mkdtemp(folder)) {
        log_ = "no folder for the print server";
        return 0;
    }
    // Set before the script runs, so that Stop also cleans up after a start that failed.
    dir_ = folder;
    std::string output;
    int code = Run("start " + Quoted(dir_) + " " + std::to_string(getpid()) + (empty ? " empty" : ""), &output);
    log_ = output;
    // The script's exit status 77 becomes -1, which lets a test tell a missing cupsd from a failed
    // start.
    if (code == 77)
        return -1;
    if (code != 0)
        return 0;
    setenv("CUPS_SERVER", (dir_ + "/cups.sock").c_str(), 1);
    return 1;
}

void PrivatePrintServer::Stop()
{
    // An empty dir_ means nothing was started or it is already stopped, so the destructor does
    // nothing after an explicit Stop.
    if (dir_.empty())
        return;
    std::string output;
    Run("stop " + Quoted(dir_), &output);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    dir_.clear();
}

// Like AddPrinter, it replaces the log only on failure, so the words of the last failure stay
// readable.
bool PrivatePrintServer::WaitForJobs()
{
    std::string output;
    bool done = Run("wait " + Quoted(dir_), &output) == 0;
    if (!done)
        log_ = output;
    return done;
}

int PrivatePrintServer::JobCount()
{
    std::string output;
    Run("jobs " + Quoted(dir_), &output);
    // Output that does not begin with a number counts as 0 jobs.
    return atoi(output.c_str());
}

bool PrivatePrintServer::AddPrinter(const std::string& name)
{
    std::string output;
    bool added = Run("add " + Quoted(dir_) + " " + Quoted(name), &output) == 0;
    if (!added)
        log_ = output;
    return added;
}

void PrivatePrintServer::Pause()
{
    std::string output;
    Run("pause " + Quoted(dir_), &output);
}

void PrivatePrintServer::Resume()
{
    std::string output;
    Run("resume " + Quoted(dir_), &output);
}

std::vector<std::string> ListRows(HWND dlg, int id, int* chosen)
{
    std::vector<std::string> items;
    std::vector<int> selected;
    GetListBoxItems(GetDlgItem(dlg, id), &items, &selected);
    *chosen = selected.empty() ? -1 : selected[0];
    return items;
}

// Aims at the middle of the row, counted from the top of the control: row 2 is clicked two and a
// half row heights down.
void ClickListRow(HWND dlg, int id, int row)
{
    HeadlessClick(GetDlgItem(dlg, id), 30, row * LISTBOX_ITEM_HEIGHT + LISTBOX_ITEM_HEIGHT / 2, HEADLESS_LEFT);
}

void UseNoPrintServer(const std::string& dir) { setenv("CUPS_SERVER", (dir + "/no-server.sock").c_str(), 1); }

// The page pictures are written beside the PDF, so its path must include a folder. A PDF that
// yields no page counts as unreadable.
bool RasterizePdf(const std::string& pdf, int dpi, std::vector<Framebuffer>* pages)
{
    pages->clear();
    std::string prefix = pdf + ".raster";
    std::string command =
        "pdftoppm -r " + std::to_string(dpi) + " -png " + Quoted(pdf) + " " + Quoted(prefix) + " >/dev/null 2>&1";
    if (system(command.c_str()) != 0)
        return false;
    // pdftoppm numbers the pages with as many digits as the last one needs.
    std::string stem = fs::path(prefix).filename().string() + "-";
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(pdf).parent_path())) {
        if (entry.path().filename().string().rfind(stem, 0) == 0 && entry.path().extension() == ".png")
            files.push_back(entry.path().string());
    }
    // Shorter names first, so page 9 comes before page 10 even if the numbers are not padded.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& file : files) {
        pages->emplace_back();
        if (!LoadFramebufferPng(file.c_str(), &pages->back()))
            return false;
        // Removed once loaded, so that a later call for the same PDF does not pick up old pages.
        fs::remove(file);
    }
    return !pages->empty();
}
