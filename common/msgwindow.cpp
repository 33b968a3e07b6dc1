// msgwindow.cpp - kind, caption, buttons, keys and place of the message
// window.
#include "common/msgwindow.h"
#include "common/msgdialog.h"

#include <strings.h>

#include <algorithm>

#include "platform/wintypes.h"

// Works out everything about the message window that needs no window handle. PrepareMessageWindow
// turns the flag word into a kind, which sets caption, minimum width and extra height; the same
// kind later selects the buttons and the meaning of the keys. If several kind bits are set, the
// order of the tests here decides, help first. A word with none of the tested bits is a question,
// so MSGW_QUESTION itself is not tested.
uint16_t MessageWindowKind(uint16_t flags)
{
    if (flags & 0x2200)
        return MSGW_HELP;
    for (uint16_t kind : {MSGW_INFO, MSGW_ERROR, MSGW_WARN, MSGW_EDIT, MSGW_YESCANCELNO})
        if (flags & kind)
            return kind;
    return MSGW_QUESTION;
}

std::string MessageWindowCaption(uint16_t kind, const char* title)
{
    std::string t = title ? title : "";
    if (kind == MSGW_HELP)
        return std::string();
    if (kind != MSGW_INFO && kind != MSGW_ERROR)
        return t;
    const std::string word = kind == MSGW_INFO ? "Info" : "Error";
    // A title that says no more than the kind is not said again.
    const size_t first = t.find_first_not_of(' ');
    // Blanks are stripped only for the comparison. For an error, the title "  error " gives "
    // Error", while "Disk" gives " Error - Disk".
    const std::string bare = first == std::string::npos ? "" : t.substr(first, t.find_last_not_of(' ') - first + 1);
    if (bare.empty() || strcasecmp(bare.c_str(), word.c_str()) == 0)
        return " " + word;
    return " " + word + " - " + t;
}

int MessageWindowButtons(uint16_t kind, int clientWidth, MessageButton out[3])
{
    struct Label {
        const char* text;
        int result;
    };
    Label labels[3];
    int count = 0;
    switch (kind) {
    case MSGW_HELP: return 0;
    case MSGW_INFO: out[0] = {"OK", MSGW_BUTTON1, 1, (clientWidth - 35) / 2, 35}; return 1;
    case MSGW_ERROR:
    case MSGW_WARN:
        labels[0] = {"Continue", 1};
        labels[1] = {"Cancel", 0};
        count = 2;
        break;
    case MSGW_EDIT:
        labels[0] = {"Continue", 1};
        labels[1] = {"Cancel", 0};
        labels[2] = {"Edit", 2};
        count = 3;
        break;
    case MSGW_YESCANCELNO:
        labels[0] = {"Yes", 1};
        labels[1] = {"Cancel", 0};
        labels[2] = {"No", 2};
        count = 3;
        break;
    default:
        labels[0] = {"Yes", 1};
        labels[1] = {"No", 0};
        count = 2;
        break;
    }
    // A group of buttons 50 pixels wide, 52 apart, centred.
    int left = (clientWidth - (count == 2 ? 102 : 156)) / 2;
    // In a client area 300 wide, two buttons stand at 99 and 151, three at 72, 124 and 176.
    for (int i = 0; i < count; ++i)
        out[i] = {labels[i].text, MSGW_BUTTON1 + i, labels[i].result, left + 52 * i, 50};
    return count;
}

enum { KEY_RETURN = 0x0D, KEY_ESCAPE = 0x1B, KEY_SPACE = 0x20 };

// Letters arrive as virtual-key codes, which are the capitals whether or not Shift is down.
int MessageWindowKeyValue(uint16_t kind, int virtualKey)
{
    switch (virtualKey) {
    case KEY_ESCAPE: return 0;
    case KEY_RETURN:
    case KEY_SPACE:
    case 'Y': return 1;
    // Here 2 is the third button, No beside Cancel, and 0 the second button of a plain question.
    // Kinds without a No button ignore the key.
    case 'N': return kind == MSGW_YESCANCELNO ? 2 : kind == MSGW_QUESTION ? 0 : -1;
    case 'E': return kind == MSGW_EDIT ? 2 : -1;
    }
    return -1;
}

// Writes result only when it returns 1.
int MessageWindowKeyEnds(uint16_t kind, int value, int* result)
{
    if (value >= 0) {
        *result = value;
        return 1;
    }
    if (kind == MSGW_HELP) {
        *result = 0;
        return 1;
    }
    return 0;
}

int MeasureMessageLine(const char* text, MessageCharWidth charWidth)
{
    int x = 0;
    // Read as unsigned so that characters above 127 reach charWidth as 128 to 255, not as negative
    // numbers.
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c)
        x = *c == '\t' ? (x / 32 + 1) * 32 : x + charWidth(*c);
    return x;
}

void PrepareMessageWindow(MessageWindowParams& p, uint16_t flags, const char* title, const char* const* lines,
                          int count, const RECT& ownerRect, int captionMenuHeight, MessageCharWidth charWidth)
{
    p.kind = MessageWindowKind(flags);
    // Must be set before the width is worked out, which measures this string.
    p.caption = MessageWindowCaption(p.kind, title);
    p.title = title ? title : "";
    p.centerLines = (flags & MSGW_CENTER_LINES) ? 1 : 0;
    p.noPanel = (flags & MSGW_NO_PANEL) ? 1 : 0;
    p.centerOnPointer = (flags & MSGW_CENTER_ON_POINTER) ? 1 : 0;

    // A help window measures " Help - " although it shows no caption.
    const char* measured = p.kind == MSGW_HELP ? " Help - " : p.caption.c_str();
    int width = MeasureMessageLine(measured, charWidth) + 32;
    // A negative count becomes 0, and the limit of 127 leaves the last of the 128 table entries
    // for the null that ends it.
    p.lineCount = std::min(std::max(count, 0), (int)MSGW_MAX_LINES);
    for (int i = 0; i < p.lineCount; ++i) {
        p.lines[i] = {0, lines[i]};
        width = std::max(width, MeasureMessageLine(lines[i], charWidth));
    }
    p.lines[p.lineCount] = {0, nullptr};
    // The widths that MessageWindowButtons reserves for three and for two buttons; change them
    // together.
    int minimum = (p.kind == MSGW_EDIT || p.kind == MSGW_YESCANCELNO) ? 156 : 102;
    p.textWidth = std::max(width, minimum);

    // Three lines with a text width of 200 give w 216 and h 56, so a help window is 224 by 68 and
    // any other 228 by 100. PlaceMessageWindow adds 20 more to the height.
    int w = p.textWidth + 16;
    // The minimum of 24 matters only when there are no lines, as one line already gives 28.
    int h = std::max((p.lineCount + 1) * 14, 24);
    int ownerW = ownerRect.right - ownerRect.left;
    int ownerH = ownerRect.bottom - ownerRect.top;
    // For an owner from 0 to 640 and w 216 this is 208, and p.x becomes 200.
    int x = std::max((ownerW - w - 8) / 2 + ownerRect.left, 0);
    int y = std::max((ownerH - h - 8) / 2 + ownerRect.top, 0);
    p.x = x - 8;
    p.y = y - 20 - captionMenuHeight;
    if (p.kind == MSGW_HELP) {
        p.width = w + 8;
        p.height = h + 12;
    } else {
        p.width = w + 12;
        p.height = h + 44;
    }
}
