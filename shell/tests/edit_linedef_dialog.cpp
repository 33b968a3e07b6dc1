// The linedef dialog "EditLineDef2" opened by the real command (Edit
// Object, 457) on the current linedef of freedoom2 MAP01, its controls
// scripted like a mapper's; each session's changes compared field by field
// with the level before it.
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "common/inputdialogs.h"
#include "core/lumps.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/objects.h"
#include "core/undo.h"
#include "core/wad.h"
#include "mapview/infobar.h"
#include "objedit/linedata.h"
#include "platform/framebuffer.h"
#include "platform/resources.h"
#include "shell_fixture.h"

namespace {

// The fields of gLevel that differ from before, as "L492.flags", "S12.middle".
std::set<std::string> Differences(const ObjectSet& before)
{
    // Each differing field becomes one string in a set, so a session's expected changes can be
    // compared for exact equality, whatever order they were found in. An empty result means no
    // compared field differs.
    std::set<std::string> d;
    const ObjectSet& now = gLevel;
    if (now.lineDefCount != before.lineDefCount)
        d.insert("lineDefCount");
    if (now.sideDefCount != before.sideDefCount)
        d.insert("sideDefCount");
    if (now.sectorCount != before.sectorCount)
        d.insert("sectorCount");
    if (now.vertexCount != before.vertexCount)
        d.insert("vertexCount");
    if (now.thingCount != before.thingCount)
        d.insert("thingCount");
    // Where the counts differ, the loops stop at the shorter array. The difference itself is
    // already in the set as a count, so an added linedef shows as "lineDefCount" and not as a
    // field of its own.
    for (int32_t i = 0; i < std::min(now.lineDefCount, before.lineDefCount); i++) {
        const LineDef &a = before.lineDefs[i], &b = now.lineDefs[i];
        std::string n = "L" + std::to_string(i) + ".";
        if (a.flags != b.flags)
            d.insert(n + "flags");
        if (a.special != b.special)
            d.insert(n + "special");
        if (a.tag != b.tag)
            d.insert(n + "tag");
        if (memcmp(a.args, b.args, 4))
            d.insert(n + "args");
        if (a.frontSide != b.frontSide)
            d.insert(n + "front");
        if (a.backSide != b.backSide)
            d.insert(n + "back");
        if (a.startVertex != b.startVertex || a.endVertex != b.endVertex)
            d.insert(n + "vertexes");
    }
    for (int32_t i = 0; i < std::min(now.sideDefCount, before.sideDefCount); i++) {
        const SideDef &a = before.sideDefs[i], &b = now.sideDefs[i];
        std::string n = "S" + std::to_string(i) + ".";
        if (a.xOffset != b.xOffset)
            d.insert(n + "x");
        if (a.yOffset != b.yOffset)
            d.insert(n + "y");
        // Texture names are compared as eight raw bytes, so a change in the padding after a short
        // name counts as a difference too.
        if (memcmp(a.upper, b.upper, 8))
            d.insert(n + "upper");
        if (memcmp(a.middle, b.middle, 8))
            d.insert(n + "middle");
        if (memcmp(a.lower, b.lower, 8))
            d.insert(n + "lower");
        if (a.sector != b.sector)
            d.insert(n + "sector");
    }
    // Sectors and things are compared as whole blocks. The result names the array but not the
    // element or field, which is enough for sessions that must leave both alone.
    if (memcmp(now.sectors, before.sectors, sizeof(Sector) * (size_t)std::min(now.sectorCount, before.sectorCount)))
        d.insert("sectors");
    if (memcmp(now.things, before.things, sizeof(Thing) * (size_t)std::min(now.thingCount, before.thingCount)))
        d.insert("things");
    return d;
}

// Copies the five arrays of a level end to end into one string, which stays valid while the level
// is edited. It holds the vertex coordinates too, so the undo check in RunSessions covers a moved
// vertex, while Differences looks at the vertex count and the linedefs' vertex numbers.
std::string Bytes(const ObjectSet& s)
{
    std::string b;
    b.append((const char*)s.lineDefs, sizeof(LineDef) * (size_t)s.lineDefCount);
    b.append((const char*)s.sideDefs, sizeof(SideDef) * (size_t)s.sideDefCount);
    b.append((const char*)s.sectors, sizeof(Sector) * (size_t)s.sectorCount);
    b.append((const char*)s.vertexes, sizeof(Vertex) * (size_t)s.vertexCount);
    b.append((const char*)s.things, sizeof(Thing) * (size_t)s.thingCount);
    return b;
}

// One session: the current linedef, what the test does in the dialog, the
// fields expected to change and a check of the values.
struct Session {
    const char* what;
    // Index into gLevel.lineDefs, made the current object before the dialog opens.
    int32_t line;
    // Runs with the dialog's window while it is open. Each session here ends by closing the dialog
    // itself, with OK, Cancel (55) or Esc.
    std::function<void(HWND)> act;
    // The exact set Differences must return: a field missing from it fails the session as much as
    // an extra one. An empty set says the session must change nothing.
    std::set<std::string> changed;
    // May be null. Otherwise it runs after the dialog has closed, in the same step, before the
    // next session touches the level.
    std::function<void()> check;
};

class LineDefDialogRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        // With the first run done here, the run that RunSessions starts opens the project's MAP01
        // without asking for a level.
        FirstRunAndClose();
    }
    // Runs the sessions one after the other in one editing run on MAP01;
    // after all, one Undo per session brings the level back byte for byte.
    void RunSessions(const std::vector<Session>& sessions)
    {
        // The loop below merely queues steps, and no level is loaded until Run. The steps refer to
        // this string and to the caller's sessions, which stay alive because Run is called before
        // this method returns.
        std::string first;
        for (const Session& s : sessions) {
            HeadlessStep([this, &s, &first] {
                // Just the first session finds the string empty, so the snapshot is the level
                // before any change.
                if (first.empty())
                    first = Bytes(gLevel);
                // Mode and object are set again for each session, because the command edits the
                // current object of the current mode.
                gEditMode = OBJ_LINEDEFS;
                gCurrentObject = s.line;
                ObjectSet before{};
                CopyObjectSet(&before, &gLevel);
                // The answer has to be queued before the command is sent: SendMessage returns
                // after the command is handled, so the dialog opens, is scripted and closes inside
                // that call. The comparison after it sees the finished session.
                HeadlessAnswerWith("EditLineDef2", s.act);
                SendMessage(gMainWindow, WM_COMMAND, 457, 0);
                EXPECT_EQ(Differences(before), s.changed) << s.what;
                // A session without a check holds an empty function, and calling that would throw.
                if (s.check)
                    s.check();
                FreeObjectSet(&before);
            });
        }
        HeadlessStep([&] {
            // Sessions that change nothing need no undo, so the loop goes by the bytes and not by
            // a count of sessions. It compares before each Undo, to stop at the starting state,
            // and ends as well when Undo reports nothing more to do.
            while (Bytes(gLevel) != first && Undo())
                ;
            EXPECT_TRUE(Bytes(gLevel) == first) << "undo brings MAP01 back";
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
        Run();
        // An answer left over means an expected dialog never appeared, such as the "Number Size
        // Error" box of the refused sector.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
};

void Click(HWND dlg, int id) { HeadlessClickControl(dlg, id); }
// A key pressed at once (queued input would wait behind the later sessions).
void Press(int vk)
{
    // Posted to the control with the focus, so the key waits for the message loop of the open
    // dialog.
    PostMessage(GetFocus(), WM_KEYDOWN, (WPARAM)vk, 0);
    PostMessage(GetFocus(), WM_KEYUP, (WPARAM)vk, 0);
}
void Type(HWND dlg, int id, const char* text) { HeadlessSetEditText(dlg, id, text); }

// Linedef 492: special 97, tag 3, two-sided; its first side.
TEST_F(LineDefDialogRun, FlagsTypesAndTagOnMap01)
{
    uint16_t flags492 = 0;
    // Queued before the sessions, so it reads the flags as loaded. The first session compares
    // against this value when its check runs.
    HeadlessStep([&] { flags492 = gLevel.lineDefs[492].flags; });
    uint32_t doorType = 0;
    std::string tagLabel;
    RunSessions({
        {"Secret box, OK",
         492,
         [](HWND d) {
             Click(d, 1061);
             Click(d, IDOK);
         },
         {"L492.flags"},
         [&] { EXPECT_EQ(gLevel.lineDefs[492].flags, flags492 | 0x20); }},
        {"opened and closed without input", 492, [](HWND d) { Click(d, IDOK); }, {}, nullptr},
        {"boxes dropped by Cancel",
         492,
         [](HWND d) {
             Click(d, 1056);
             Click(d, 55);
         },
         {},
         nullptr},
        {"Esc commits like OK",
         492,
         [](HWND d) {
             Click(d, 1062);
             Press(VK_ESCAPE);
         },
         {"L492.flags"},
         nullptr},
        {"HexFlags",
         492,
         [](HWND d) {
             // The answer for the inner dialog is queued before the click on 1043 that opens it.
             // The typed value replaces the whole flags word: "x0011" gives 0x11, with no earlier
             // bit kept.
             HeadlessAnswerWith("HEX flags", [](HWND in) {
                 Type(in, 70, "x0011");
                 Click(in, IDOK);
             });
             Click(d, 1043);
             Click(d, IDOK);
         },
         {"L492.flags"},
         [] { EXPECT_EQ(gLevel.lineDefs[492].flags, 0x11); }},
        {"type field",
         492,
         [](HWND d) {
             Type(d, 1253, "x001A");
             Click(d, IDOK);
         },
         {"L492.special"},
         [] { EXPECT_EQ(+gLevel.lineDefs[492].special, 0x1Au); }},
        {"category and sub-menu",
         492,
         [&](HWND d) {
             // The first entry collected supplies the expected type, so the test does not fix a
             // number. The limit of 60 passed in matches the size of both arrays.
             TypeMenuEntry e[60];
             const char* t[60];
             ASSERT_GT(CollectTypeMenu(0xFFFF8003, e, t, 60), 0);
             doorType = e[0].type;
             // Both picks are queued ahead of the click on 1044: 1603 answers the category menu,
             // 2001 the sub-menu.
             HeadlessChooseMenu(1603);
             HeadlessChooseMenu(2001);
             Click(d, 1044);
             Click(d, IDOK);
         },
         {"L492.special"},
         [&] { EXPECT_EQ(+gLevel.lineDefs[492].special, doorType); }},
        {"LineDef Type #",
         492,
         [](HWND d) {
             HeadlessChooseMenu(1698);
             HeadlessAnswerWith("LineDef Type", [](HWND in) {
                 // Without the leading x the number is read as decimal, so 97 is expected as 97,
                 // while "x001A" in the type field above gives 26.
                 Type(in, 70, "97");
                 Click(in, IDOK);
             });
             Click(d, 1044);
             Click(d, IDOK);
         },
         {"L492.special"},
         [] { EXPECT_EQ(+gLevel.lineDefs[492].special, 97u); }},
        {"Sector Tag button",
         492,
         [&](HWND d) {
             HeadlessAnswerWith("Free=", [&](HWND in) {
                 char text[64];
                 // The label is copied while the input dialog is still open and checked after the
                 // whole run.
                 GetDlgItemText(in, 71, text, sizeof text);
                 tagLabel = text;
                 Type(in, 70, "7");
                 Click(in, IDOK);
             });
             Click(d, 1052);
             Click(d, IDOK);
         },
         {"L492.tag"},
         [] { EXPECT_EQ(gLevel.lineDefs[492].tag, 7); }},
        {"Normal (no menu)",
         492,
         [](HWND d) {
             // The sessions before left special 97 and tag 7 on the linedef, so clearing shows in
             // both fields. Moving this session earlier would change its expected set.
             HeadlessChooseMenu(1601);
             Click(d, 1044);
             Click(d, IDOK);
         },
         {"L492.special", "L492.tag"},
         nullptr},
    });
    EXPECT_NE(tagLabel.find("Free=6, Last=0"), std::string::npos) << tagLabel;
}

// The pixels of the info panel's "secret" cell (the fifth of the first
// column of the linedef flags).
std::vector<uint32_t> SecretCellPixels()
{
    int step = 0;
    InfoFlagCellLayout(OBJ_LINEDEFS, &step);
    // Column 0, row 4: the rows count from zero, so 4 is the fifth cell.
    RECT r = InfoFlagCellRect(gInfoFlagCells.lineDefs, 0, 4, step);
    const Framebuffer* fb = GetWindowFramebuffer(gMainWindow);
    std::vector<uint32_t> pixels;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            pixels.push_back(fb->pixels[(size_t)y * fb->width + x]);
    return pixels;
}

// After OK the info panel under the map shows the new flags at once, as a
// repaint of it would, without waiting for the pointer to move.
TEST_F(LineDefDialogRun, TheInfoPanelShowsTheNewFlagsWhenTheDialogCloses)
{
    std::vector<uint32_t> before, after, repainted;
    HeadlessStep([&] {
        gEditorSettings.infoBottom = 1;
        gEditMode = OBJ_LINEDEFS;
        gCurrentObject = 492;
        // Draws the panel for linedef 492 first, so that "before" shows this linedef's old flags
        // and not what the panel held earlier.
        RefreshInfoPanel(gMainWindow, 492);
        before = SecretCellPixels();
    });
    RunSessions({{"Secret box, OK",
                  492,
                  [](HWND d) {
                      Click(d, 1061);
                      Click(d, IDOK);
                  },
                  {"L492.flags"},
                  [&] {
                      // The pixels must be read before the refresh below. Read after it, they
                      // would match the repaint even if the dialog had left the panel stale.
                      after = SecretCellPixels();
                      RefreshInfoPanel(gMainWindow, 492);
                      repainted = SecretCellPixels();
                  }}});
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before != after) << "the cell changed with the flag";
    EXPECT_TRUE(repainted == after) << "the panel as a repaint shows it";
}

TEST_F(LineDefDialogRun, TexturesOffsetsAndSectorOnMap01)
{
    const uint32_t side = 76;  // linedef 50's only side
    std::string star;
    // Ties the constant to the loaded level. A failed ASSERT leaves just this lambda, and the
    // queued sessions still run.
    HeadlessStep([&] { ASSERT_EQ(gLevel.lineDefs[50].frontSide, side); });
    // Builds the same names as Differences: S("lower") gives "S76.lower".
    auto S = [&](const char* field) { return "S" + std::to_string(side) + "." + field; };
    RunSessions({
        {"typed name",
         50,
         [](HWND d) {
             Type(d, 200, "BROWN1");
             Click(d, IDOK);
         },
         {S("lower")},
         [&] { EXPECT_EQ(Name8(gLevel.sideDefs[side].lower), "BROWN1"); }},
        {"typed name dropped by Cancel",
         50,
         [](HWND d) {
             Type(d, 180, "BROWN1");
             Click(d, 55);
         },
         {},
         nullptr},
        {"prefix",
         50,
         [&](HWND d) {
             Type(d, 180, "STAR");
             char text[16] = {};
             // Searching from -1 starts at the top of the list and finds the first name beginning
             // with "STAR". That full name, not the typed prefix, is what the side must hold after
             // OK.
             int i = (int)SendDlgItemMessage(d, 181, LB_FINDSTRING, (WPARAM)-1, (LPARAM) "STAR");
             SendDlgItemMessage(d, 181, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
             star = text;
             Click(d, IDOK);
         },
         {S("upper")},
         [&] { EXPECT_EQ(Name8(gLevel.sideDefs[side].upper), star); }},
        {"list pick",
         50,
         [](HWND d) {
             int i = (int)SendDlgItemMessage(d, 191, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "SUPPORT2");
             SendDlgItemMessage(d, 191, LB_SETCURSEL, (WPARAM)i, 0);
             // LB_SETCURSEL sends no notification to the parent, so the test sends the
             // LBN_SELCHANGE that a mouse click would cause.
             SendMessage(d, WM_COMMAND, MAKEWPARAM(191, LBN_SELCHANGE), (LPARAM)GetDlgItem(d, 191));
             Click(d, IDOK);
         },
         {S("middle")},
         [&] { EXPECT_EQ(Name8(gLevel.sideDefs[side].middle), "SUPPORT2"); }},
        {"chooser",
         50,
         [](HWND d) {
             HeadlessAnswerWith("ChooseTxtr", [](HWND c) {
                 Type(c, 167, "BRICK1");
                 Click(c, IDOK);
             });
             Click(d, 1025);
             // The dialog is left with Cancel, yet the middle texture must have changed: the pick
             // counts from the chooser's own OK.
             Click(d, 55);
         },
         {S("middle")},
         [&] { EXPECT_EQ(Name8(gLevel.sideDefs[side].middle), "BRICK1"); }},
        {"cancelled chooser",
         50,
         [](HWND d) {
             HeadlessAnswerWith("ChooseTxtr", [](HWND c) {
                 Type(c, 167, "BRICK2");
                 Press(VK_ESCAPE);
             });
             Click(d, 1025);
             Click(d, IDOK);
         },
         {},
         nullptr},
        {"offset field and up-down",
         50,
         [](HWND d) {
             Type(d, 1029, "16");
             HWND spin = GetDlgItem(d, 651);
             // The point (8, 2) lies near the top edge of the up-down control, on its up arrow, so
             // one click takes the y offset from 0 to 1.
             SendMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2));
             SendMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(8, 2));
             Click(d, IDOK);
         },
         {S("x"), S("y")},
         [&] {
             EXPECT_EQ(gLevel.sideDefs[side].xOffset, 16);
             EXPECT_EQ(gLevel.sideDefs[side].yOffset, 1);
         }},
        {"sector field",
         50,
         [](HWND d) {
             Type(d, 1034, "5");
             Click(d, IDOK);
         },
         {S("sector")},
         [&] { EXPECT_EQ(gLevel.sideDefs[side].sector, 5u); }},
        {"sector button",
         50,
         [](HWND d) {
             HeadlessAnswerWith("XRef", [](HWND in) {
                 Type(in, 1248, "6");
                 Click(in, IDOK);
             });
             Click(d, 1027);
             Click(d, IDOK);
         },
         {S("sector")},
         [&] { EXPECT_EQ(gLevel.sideDefs[side].sector, 6u); }},
        {"sector past the last refused",
         50,
         [](HWND d) {
             char count[16];
             // Sectors count from zero, so the count itself is the first number past the last one.
             snprintf(count, sizeof count, "%d", gLevel.sectorCount);
             Type(d, 1034, count);
             HeadlessAnswerWith("Number Size Error", [](HWND) { Press(VK_RETURN); });
             Click(d, IDOK);
             // The refused OK leaves the dialog open, so it still has to be closed, here with
             // Cancel.
             Click(d, 55);
         },
         {},
         nullptr},
    });
}

}  // namespace
