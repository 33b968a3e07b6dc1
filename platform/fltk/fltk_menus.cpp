// Menu bars and popup menus of the FLTK backend, built from the core's
// menus each time they open, so that check marks and greyed items are
// always those the core holds.
#include "platform/fltk/fltk_internal.h"

#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/window.h"

namespace {

// An FLTK menu array, the label texts it points into and, for each FLTK
// entry, the core menu and position it shows (null for an end mark).
struct MenuEntrySource {
    HMENU menu;
    int position;
};
struct MenuStore {
    std::vector<Fl_Menu_Item> items;
    std::vector<MenuEntrySource> sources;
    std::deque<std::string> labels;
    void Add(const Fl_Menu_Item& item, HMENU menu, int position)
    {
        items.push_back(item);
        sources.push_back(MenuEntrySource{menu, position});
    }
};

// A popup being tracked. FLTK 1.3's popup runs its own loop and tells
// nobody which entry is highlighted; but it draws each entry through the
// entry's label type, the highlighted one in the contrasting label colour,
// so the label type of popup entries notes which entry was drawn where and
// which is highlighted, and a timeout outside the drawing tells the owner.
struct DrawnEntry {
    Fl_Window* window = nullptr;
    int y = 0, h = 0;  // the label's place in the menu window
};
struct TrackedPopup {
    HWND owner = nullptr;
    const MenuStore* store = nullptr;
    std::vector<DrawnEntry> drawn;  // per FLTK entry
    int highlighted = -1;           // FLTK entry drawn highlighted last
    int told = -1;                  // the one the owner was told of
};
TrackedPopup* gTracked = nullptr;

// FLTK 1.3 leaves 4 pixels of leading between entries; the highlight bar
// covers the label and half of it above and below.
const int kMenuLeading = 4;

void TellHighlight(void*)
{
    TrackedPopup* t = gTracked;
    if (!t || t->highlighted < 0 || t->highlighted == t->told)
        return;
    t->told = t->highlighted;
    const MenuEntrySource& src = t->store->sources[static_cast<size_t>(t->told)];
    PlatformMenuHighlight(t->owner, src.menu, src.position);
}

void NoteDrawnEntry(const Fl_Label* label, int y, int h)
{
    TrackedPopup* t = gTracked;
    if (!t)
        return;
    const std::vector<Fl_Menu_Item>& items = t->store->items;
    for (size_t i = 0; i < items.size(); i++) {
        if (items[i].text != label->value)
            continue;
        t->drawn[i] = DrawnEntry{Fl_Window::current(), y, h};
        bool lit = label->color != FL_FOREGROUND_COLOR && label->color != fl_inactive(FL_FOREGROUND_COLOR);
        int index = static_cast<int>(i);
        if (lit && t->highlighted != index) {
            t->highlighted = index;
            Fl::add_timeout(0.0, TellHighlight);
        } else if (!lit && t->highlighted == index) {
            t->highlighted = -1;
        }
        return;
    }
}

void MenuPicked(Fl_Widget* w, void* data)
{
    HWND top = FltkHwndOfWindow(w->window());
    if (!top)
        return;
    PlatformMenuCommand(top, static_cast<UINT>(reinterpret_cast<uintptr_t>(data)));
    FltkNoteFed();
}

// An entry's text after its tab (keys, type numbers) is a right-hand
// column: the label type draws the part before the tab on the left and the
// rest against the right edge, and measures both with a gap between.
const Fl_Labeltype kColumnLabel = FL_FREE_LABELTYPE;
const int kColumnGap = 24;

void SplitColumns(const char* text, std::string* left, std::string* right)
{
    std::string all = text ? text : "";
    size_t tab = all.find('\t');
    *left = all.substr(0, tab);
    *right = tab == std::string::npos ? std::string() : all.substr(tab + 1);
}

void DrawColumnLabel(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align)
{
    std::string left, right;
    SplitColumns(label->value, &left, &right);
    fl_font(label->font, label->size);
    fl_color(static_cast<Fl_Color>(label->color));
    fl_draw(left.c_str(), x, y, w, h, static_cast<Fl_Align>((align & ~FL_ALIGN_RIGHT) | FL_ALIGN_LEFT), nullptr, 1);
    fl_draw(right.c_str(), x, y, w, h, static_cast<Fl_Align>((align & ~FL_ALIGN_LEFT) | FL_ALIGN_RIGHT), nullptr, 1);
    NoteDrawnEntry(label, y, h);
}

void MeasureColumnLabel(const Fl_Label* label, int& w, int& h)
{
    std::string left, right;
    SplitColumns(label->value, &left, &right);
    fl_font(label->font, label->size);
    int lw = 0, lh = 0, rw = 0, rh = 0;
    fl_measure(left.c_str(), lw, lh, 1);
    fl_measure(right.c_str(), rw, rh, 1);
    w = right.empty() ? lw : lw + kColumnGap + rw;
    h = std::max(lh, rh);
}

void RegisterColumnLabel()
{
    static bool done = false;
    if (!done) {
        Fl::set_labeltype(kColumnLabel, DrawColumnLabel, MeasureColumnLabel);
        done = true;
    }
}

// The menu bar's titles. FLTK 1.3 matches a letter typed in an open menu
// against the underlined letters of every open level from the bar inwards,
// so the bar's titles would take the letters of the open menu's entries (I
// in Help would open M&isc instead of "Tutorial &InterActive Demo"). A
// title's text therefore holds no '&' for that search; the label type draws
// and measures the text shown, kept after the end of the text.
const Fl_Labeltype kTitleLabel = static_cast<Fl_Labeltype>(FL_FREE_LABELTYPE + 1);

const char* TitleShown(const char* text) { return text + std::strlen(text) + 1; }

Fl_Label ShownTitleLabel(const Fl_Label* label)
{
    Fl_Label shown = *label;
    shown.value = TitleShown(label->value);
    shown.type = FL_NORMAL_LABEL;
    return shown;
}

void DrawTitleLabel(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align)
{
    ShownTitleLabel(label).draw(x, y, w, h, align);
}

void MeasureTitleLabel(const Fl_Label* label, int& w, int& h) { ShownTitleLabel(label).measure(w, h); }

// The text of a title: without its '&', then the text shown.
std::string TitleText(const std::string& shown)
{
    std::string text;
    for (char c : shown)
        if (c != '&')
            text += c;
    return text + '\0' + shown;
}

void RegisterTitleLabel()
{
    static bool done = false;
    if (!done) {
        Fl::set_labeltype(kTitleLabel, DrawTitleLabel, MeasureTitleLabel);
        done = true;
    }
}

// The label with its right-hand column after a tab, when it has one.
std::string MenuLabel(HMENU menu, int position)
{
    char buf[512] = {};
    GetMenuString(menu, static_cast<UINT>(position), buf, sizeof buf, MF_BYPOSITION);
    return FltkLabelText(buf);
}

// Menu bar entries (withCallbacks) run their command when picked; popup
// entries all take the column label type, which notes the highlight. The
// bar's titles (titles) take the title label type.
void AppendItems(HMENU menu, MenuStore& store, bool withCallbacks, bool titles)
{
    const int count = GetMenuItemCount(menu);
    int last = -1;  // the last item of this level, for a following separator
    for (int i = 0; i < count; i++) {
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state == static_cast<UINT>(-1))
            continue;
        if (state & MF_POPUP)
            state &= 0xFF;  // a popup's high byte is its item count
        if (state & MF_SEPARATOR) {
            if (last >= 0)
                store.items[last].flags |= FL_MENU_DIVIDER;
            continue;
        }
        store.labels.push_back(MenuLabel(menu, i));
        Fl_Menu_Item item{};
        if (titles) {
            store.labels.back() = TitleText(store.labels.back());
            RegisterTitleLabel();
            item.labeltype_ = kTitleLabel;
        } else if (!withCallbacks || store.labels.back().find('\t') != std::string::npos) {
            RegisterColumnLabel();
            item.labeltype_ = kColumnLabel;
        }
        item.text = store.labels.back().c_str();
        if (state & (MF_GRAYED | MF_DISABLED))
            item.flags |= FL_MENU_INACTIVE;
        if (state & MF_CHECKED)
            item.flags |= FL_MENU_TOGGLE | FL_MENU_VALUE;
        last = static_cast<int>(store.items.size());
        if (HMENU sub = GetSubMenu(menu, i)) {
            item.flags |= FL_SUBMENU;
            store.Add(item, menu, i);
            AppendItems(sub, store, withCallbacks, false);
            store.Add(Fl_Menu_Item{}, nullptr, -1);
            continue;
        }
        item.user_data_ = reinterpret_cast<void*>(static_cast<uintptr_t>(GetMenuItemID(menu, i)));
        if (withCallbacks)
            item.callback_ = MenuPicked;
        store.Add(item, menu, i);
    }
}

void BuildMenu(HMENU menu, MenuStore& store, bool withCallbacks)
{
    store.items.clear();
    store.sources.clear();
    store.labels.clear();
    if (menu)
        AppendItems(menu, store, withCallbacks, withCallbacks);
    store.Add(Fl_Menu_Item{}, nullptr, -1);
}

// The menu bar: rebuilt from the window's menu whenever the user opens it,
// after the window has been told (WM_INITMENU, WM_INITMENUPOPUP) so that it
// can update the items first.
class FltkMenuBar : public Fl_Menu_Bar {
public:
    FltkMenuBar(HWND hwnd, int w)
        : Fl_Menu_Bar(0, 0, w, kMenuBarHeight)
        , hwnd_(hwnd)
    {
        textsize(13);
        Rebuild(false);
    }
    void Rebuild(bool tellWindow)
    {
        HMENU menu = GetMenu(hwnd_);
        if (tellWindow && menu) {
            SendMessage(hwnd_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            for (int i = 0, n = GetMenuItemCount(menu); i < n; i++)
                if (HMENU sub = GetSubMenu(menu, i))
                    SendMessage(hwnd_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                                MAKELPARAM(static_cast<unsigned>(i), 0));
        }
        MenuStore fresh;
        BuildMenu(menu, fresh, true);
        this->menu(fresh.items.data());
        store_ = std::move(fresh);  // moving keeps the arrays where they are
        redraw();
    }
    int handle(int event) override
    {
        if (event == FL_PUSH)
            Rebuild(true);
        return Fl_Menu_Bar::handle(event);
    }
    // The menu row of the window's frame strip (the info line drawn through
    // GetWindowDC) shows beside the titles, from the column where the last
    // one ends.
    void draw() override
    {
        Fl_Menu_Bar::draw();
        std::vector<int> titleWidths;
        for (const Fl_Menu_Item* m = menu() ? menu()->first() : nullptr; m && m->text; m = m->next())
            titleWidths.push_back(m->measure(nullptr, this));
        DrawFrameStrip(MenuRowStripLeft(w(), titleWidths));
    }
    // Opens the menu whose title underlines letter (Alt and the letter);
    // returns 1 when there was one.
    int OpenByMnemonic(int letter)
    {
        Rebuild(true);
        for (const Fl_Menu_Item* m = menu(); m && m->text; m = m->next()) {
            const char* amp = std::strchr(TitleShown(m->text), '&');
            if (!amp || !amp[1] || std::tolower(static_cast<unsigned char>(amp[1])) != std::tolower(letter))
                continue;
            if (!m->active())
                return 0;
            picked(menu()->pulldown(x(), y(), w(), h(), m, this, nullptr, 1));
            return 1;
        }
        return 0;
    }

private:
    // The strip's menu rows from column x0 to the bar's end, centred in
    // the bar's height.
    void DrawFrameStrip(int x0)
    {
        Framebuffer* frame = GetWindowFrameFramebuffer(hwnd_);
        int caption = GetSystemMetrics(SM_CYCAPTION);
        if (!frame || frame->height <= caption)
            return;
        int rows = std::min(frame->height - caption, h());
        int width = std::min(frame->width, w()) - x0;
        if (width <= 0)
            return;
        std::vector<unsigned char> rgb(static_cast<size_t>(width) * rows * 3);
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < width; x++) {
                uint32_t p = frame->pixels[static_cast<size_t>(caption + y) * frame->width + x0 + x];
                unsigned char* o = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                o[0] = (p >> 16) & 0xFF;
                o[1] = (p >> 8) & 0xFF;
                o[2] = p & 0xFF;
            }
        fl_draw_image(rgb.data(), x() + x0, y() + (h() - rows) / 2, width, rows, 3);
    }

    HWND hwnd_;
    MenuStore store_;
};

}  // namespace

void FltkPresentFrame(HWND hwnd)
{
    if (Fl_Menu_Bar* bar = FltkMenuBarOf(FltkTopOf(hwnd)))
        bar->redraw();
}

Fl_Menu_Bar* FltkNewMenuBar(HWND hwnd, int width) { return new FltkMenuBar(hwnd, width); }

int FltkOpenMenuByMnemonic(Fl_Menu_Bar* bar, int letter)
{
    return bar ? static_cast<FltkMenuBar*>(bar)->OpenByMnemonic(letter) : 0;
}

void FltkSetMenuBar(HWND hwnd, HMENU menu)
{
    FltkTopWindow* top = FltkTopOf(hwnd);
    if (!top)
        return;
    if (!menu) {
        FltkRemoveMenuBar(top);
        return;
    }
    Fl_Menu_Bar* bar = FltkMenuBarOf(top);
    if (!bar) {
        FltkEnsureMenuBar(top);
        return;
    }
    static_cast<FltkMenuBar*>(bar)->Rebuild(false);
}

namespace {

// The size FLTK 1.3's popup window takes for the top level of items shown
// through button: its widest entry (a submenu's with its arrow) and its
// entries one under another, kMenuLeading apart, inside the borders of the
// button's box.
void MeasurePopup(const Fl_Menu_Item* items, const Fl_Menu_* button, int* width, int* height)
{
    int widest = 0, entryHeight = 1, count = 0;
    for (const Fl_Menu_Item* m = items->first(); m && m->text; m = m->next(), count++) {
        int h = 0;
        int w = m->measure(&h, button);
        if (m->flags & (FL_SUBMENU | FL_SUBMENU_POINTER))
            w += FL_NORMAL_SIZE;
        widest = std::max(widest, w);
        entryHeight = std::max(entryHeight, h + kMenuLeading);
    }
    int border = Fl::box_dx(button->box());
    *width = widest + 2 * border + 7;
    *height = (count ? entryHeight * count - kMenuLeading : 0) + 2 * border + 3;
}

// Where the popup goes: FLTK keeps it inside the work area sideways and
// flips it above the point at the bottom, but lets it run off the top; so
// it is put wholly inside the work area before FLTK sees it.
POINT PlaceFltkPopup(const Fl_Menu_Item* items, const Fl_Menu_* button, int x, int y)
{
    int width, height, sx, sy, sw, sh;
    MeasurePopup(items, button, &width, &height);
    Fl::screen_work_area(sx, sy, sw, sh, x, y);
    return PlacePopupInside(RECT{sx, sy, sx + sw, sy + sh}, x, y, width, height);
}

}  // namespace

int FltkTrackPopupMenu(HMENU menu, int x, int y, HWND owner)
{
    MenuStore store;
    BuildMenu(menu, store, false);
    HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    Fl_Window* win = root ? static_cast<Fl_Window*>(FltkWidgetOf(root)) : nullptr;
    if (!win || !win->shown())
        return 0;
    // An invisible anchor in the owner's window makes the position relative
    // to that window, whatever event came last.
    Fl_Group::current(nullptr);
    Fl_Menu_Button* anchor = new Fl_Menu_Button(0, 0, 1, 1);
    anchor->textsize(13);  // the entry height the core reports (SM_CYMENUSIZE)
    anchor->hide();
    win->add(anchor);
    TrackedPopup tracked;
    tracked.owner = owner;
    tracked.store = &store;
    tracked.drawn.resize(store.items.size());
    TrackedPopup* outer = gTracked;
    gTracked = &tracked;
    POINT at = PlaceFltkPopup(store.items.data(), anchor, x, y);
    const Fl_Menu_Item* picked = store.items.data()->popup(at.x - win->x(), at.y - win->y(), nullptr, nullptr, anchor);
    Fl::remove_timeout(TellHighlight);
    gTracked = outer;
    win->remove(anchor);
    delete anchor;
    if (!picked || picked->submenu())
        return 0;
    return static_cast<int>(reinterpret_cast<uintptr_t>(picked->user_data_));
}

int FltkPopupItemRect(HMENU menu, int position, RECT* rect)
{
    TrackedPopup* t = gTracked;
    if (!t)
        return 0;
    for (size_t i = 0; i < t->drawn.size(); i++) {
        const MenuEntrySource& src = t->store->sources[i];
        if (src.menu != menu || src.position != position)
            continue;
        const DrawnEntry& d = t->drawn[i];
        // A submenu's window may be gone already.
        Fl_Window* w = Fl::first_window();
        while (w && w != d.window)
            w = Fl::next_window(w);
        if (!w)
            return 0;
        rect->left = w->x();
        rect->right = w->x() + w->w();
        rect->top = w->y() + d.y - kMenuLeading / 2;
        rect->bottom = rect->top + d.h + kMenuLeading;
        return 1;
    }
    return 0;
}
