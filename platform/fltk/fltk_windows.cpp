// Peers of the FLTK backend: top-level windows, framebuffer views, mirrored
// controls, and the user's input turned into the core's events.
#include "platform/fltk/fltk_internal.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Toggle_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/dialog.h"
#include "platform/font.h"
#include "platform/lebytes.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace {

struct Peer {
    WindowKind kind;
    Fl_Widget* widget = nullptr;  // the window itself for a top-level window
    FltkView* view = nullptr;     // where children sit: the client view
};

std::unordered_map<HWND, Peer> gPeers;
// Set while the backend moves a window for the core, so the resize is not
// reported back as the user's.
bool gMovingForCore = false;

// Where the pointer was last seen on the screen. A window shown or hidden
// under a pointer that stays put makes FLTK report a move into the window
// beneath; only the pointer's own moves reach the core, or the map under a
// still pointer would take the keys from a window just brought forward.
// The place is asked of the X server: the places FLTK gives its made-up
// moves need not be the pointer's.
bool gPointerKnown = false;
int gPointerX = 0, gPointerY = 0;

// True when the pointer is somewhere else than when last asked.
bool PointerMoved()
{
    int x, y;
    Fl::get_mouse(x, y);
    bool moved = !gPointerKnown || x != gPointerX || y != gPointerY;
    gPointerKnown = true;
    gPointerX = x;
    gPointerY = y;
    return moved;
}

// Controls draw in the dialog font, which the core and the layouts measure.
const Fl_Fontsize kControlTextSize = kDialogFontEm;

// The selection of each edit as the core last set it, so that only the
// core's own changes move the widget's caret.
std::unordered_map<HWND, std::pair<int, int>> gEditSelections;

// Converts one framebuffer row into RGB bytes for fl_draw_image.
void FramebufferLine(void* data, int x, int y, int w, uchar* buf)
{
    const Framebuffer* fb = static_cast<const Framebuffer*>(data);
    const uint32_t* row = fb->pixels.data() + static_cast<size_t>(y) * fb->width + x;
    for (int i = 0; i < w; i++) {
        uint32_t p = row[i];
        buf[3 * i] = static_cast<uchar>(p >> 16);
        buf[3 * i + 1] = static_cast<uchar>(p >> 8);
        buf[3 * i + 2] = static_cast<uchar>(p);
    }
}

// The virtual key of an FLTK key code (0: none).
int VirtualKeyOf(int key)
{
    if (key >= 'a' && key <= 'z')
        return key - 'a' + 'A';
    if (key >= '0' && key <= '9')
        return key;
    if (key >= FL_F + 1 && key <= FL_F + 12)
        return VK_F1 + (key - FL_F - 1);
    if (key >= FL_KP + '0' && key <= FL_KP + '9')
        return VK_NUMPAD0 + (key - FL_KP - '0');
    switch (key) {
    case FL_Escape: return VK_ESCAPE;
    case FL_BackSpace: return VK_BACK;
    case FL_Tab: return VK_TAB;
    case FL_Enter:
    case FL_KP_Enter: return VK_RETURN;
    case ' ': return VK_SPACE;
    case FL_Shift_L:
    case FL_Shift_R: return VK_SHIFT;
    case FL_Control_L:
    case FL_Control_R: return VK_CONTROL;
    case FL_Alt_L:
    case FL_Alt_R: return VK_MENU;
    case FL_Pause: return VK_PAUSE;
    case FL_Caps_Lock: return VK_CAPITAL;
    case FL_Page_Up: return VK_PRIOR;
    case FL_Page_Down: return VK_NEXT;
    case FL_End: return VK_END;
    case FL_Home: return VK_HOME;
    case FL_Left: return VK_LEFT;
    case FL_Up: return VK_UP;
    case FL_Right: return VK_RIGHT;
    case FL_Down: return VK_DOWN;
    case FL_Print: return VK_SNAPSHOT;
    case FL_Insert: return VK_INSERT;
    case FL_Delete: return VK_DELETE;
    case FL_Help: return VK_HELP;
    case FL_Meta_L: return VK_LWIN;
    case FL_Meta_R: return VK_RWIN;
    case FL_Menu: return VK_APPS;
    case FL_Num_Lock: return VK_NUMLOCK;
    case FL_Scroll_Lock: return VK_SCROLL;
    case FL_KP + '*': return VK_MULTIPLY;
    case FL_KP + '+': return VK_ADD;
    case FL_KP + '-': return VK_SUBTRACT;
    case FL_KP + '.': return VK_DECIMAL;
    case FL_KP + '/': return VK_DIVIDE;
    case ';': return VK_OEM_1;
    case '=': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case '/': return VK_OEM_2;
    case '`': return VK_OEM_3;
    case '[': return VK_OEM_4;
    case '\\': return VK_OEM_5;
    case ']': return VK_OEM_6;
    case '\'': return VK_OEM_7;
    default: return 0;
    }
}

// The character a key press typed, as a Windows-1252 byte (0: none).
unsigned TypedCharacter()
{
    if (Fl::event_length() <= 0)
        return 0;
    std::string text = FltkCp1252(Fl::event_text());
    return text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
}

// Whether (x, y) of the window falls on a mirrored control or the menu bar
// (which take their own clicks) rather than on a framebuffer view.
bool OverRealWidget(Fl_Group* group, int x, int y);

}  // namespace

// ---- framebuffer views ---------------------------------------------------

class FltkView : public Fl_Group {
public:
    FltkView(HWND hwnd, int x, int y, int w, int h)
        : Fl_Group(x, y, w, h)
        , hwnd_(hwnd)
    {
        end();
        resizable(nullptr);
        box(FL_NO_BOX);
    }
    HWND hwnd() const { return hwnd_; }

protected:
    void draw() override
    {
        // Only children changed (a typed character): the picture under
        // them stays, and each child redraws just what it changed.
        if (!(damage() & ~FL_DAMAGE_CHILD)) {
            draw_children();
            return;
        }
        Framebuffer* fb = GetWindowFramebuffer(hwnd_);
        int fw = 0, fh = 0;
        if (fb && !fb->pixels.empty()) {
            fw = std::min(w(), fb->width);
            fh = std::min(h(), fb->height);
            if (fw > 0 && fh > 0)
                fl_draw_image(FramebufferLine, fb, x(), y(), fw, fh, 3);
        }
        // What the picture does not cover yet (a resize in progress).
        fl_color(FL_BACKGROUND_COLOR);
        if (fw < w())
            fl_rectf(x() + fw, y(), w() - fw, h());
        if (fh < h())
            fl_rectf(x(), y() + fh, fw, h() - fh);
        draw_children();
    }
    int handle(int event) override
    {
        // Keys and navigation belong to the core's dialog manager.
        if (event == FL_KEYDOWN || event == FL_KEYUP || event == FL_SHORTCUT)
            return 0;
        return Fl_Group::handle(event);
    }

private:
    HWND hwnd_;
};

// ---- top-level windows ---------------------------------------------------

class FltkTopWindow : public Fl_Double_Window {
public:
    FltkTopWindow(HWND hwnd, int x, int y, int w, int h)
        : Fl_Double_Window(x, y, w, h)
        , hwnd_(hwnd)
    {
        end();
        resizable(nullptr);
        view_ = new FltkView(hwnd, 0, 0, w, h);
        add(view_);
        callback(CloseCallback, this);
        if (!gPointerKnown)
            PointerMoved();
    }
    HWND hwnd() const { return hwnd_; }
    FltkView* view() const { return view_; }
    Fl_Menu_Bar* menuBar = nullptr;

    int menuHeight() const { return menuBar ? kMenuBarHeight : 0; }

    // Lays the menu bar and the client view out in a window of the size given.
    void layout(int w, int h)
    {
        if (menuBar)
            menuBar->resize(0, 0, w, kMenuBarHeight);
        view_->resize(0, menuHeight(), w, std::max(1, h - menuHeight()));
    }

    void resize(int x, int y, int w, int h) override
    {
        Fl_Double_Window::resize(x, y, w, h);
        layout(w, h);
        if (!gMovingForCore && shown()) {
            RECT client{x, y + menuHeight(), x + w, y + h};
            PlatformWindowMoved(hwnd_, client);
            FltkNoteFed();
        }
    }

    int handle(int event) override
    {
        // A window disabled by a modal dialog takes no input at all: not its
        // menu bar, not its controls.
        if (IsInputEvent(event) && !IsWindowEnabled(hwnd_))
            return 1;
        switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS: Fl_Double_Window::handle(event); return 1;  // the window itself may hold the keyboard
        case FL_ENTER: Fl_Double_Window::handle(event); return 1;    // so that FL_MOVE arrives
        case FL_PUSH:
        case FL_MOVE:
        case FL_MOUSEWHEEL:
            if (OverRealWidget(this, Fl::event_x(), Fl::event_y()))
                return Fl_Double_Window::handle(event);
            if (event == FL_MOVE)
                Fl_Double_Window::handle(event);
            if (event == FL_PUSH && Fl::focus() != this && !InputOfThis(Fl::focus()))
                Fl::focus(this);
            FeedMouse(event);
            return 1;
        case FL_DRAG:
        case FL_RELEASE: FeedMouse(event); return 1;
        case FL_KEYDOWN:
        case FL_SHORTCUT: return FeedKey(true);
        case FL_KEYUP: return FeedKey(false);
        default: return Fl_Double_Window::handle(event);
        }
    }

private:
    static bool IsInputEvent(int event)
    {
        switch (event) {
        case FL_PUSH:
        case FL_RELEASE:
        case FL_DRAG:
        case FL_MOUSEWHEEL:
        case FL_KEYDOWN:
        case FL_KEYUP:
        case FL_SHORTCUT: return true;
        default: return false;
        }
    }

    static void CloseCallback(Fl_Widget*, void* data)
    {
        FltkTopWindow* self = static_cast<FltkTopWindow*>(data);
        // Esc reaches the core as a key, never as a close.
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
            return;
        // Behind a modal dialog the window cannot be closed (its close box
        // is disabled on the desktop, too).
        if (!IsWindowEnabled(self->hwnd_))
            return;
        PlatformCloseRequested(self->hwnd_);
        FltkNoteFed();
    }

    bool InputOfThis(Fl_Widget* w) const
    {
        return w && w != this && contains(w) && dynamic_cast<Fl_Input_*>(w) != nullptr;
    }

    void FeedMouse(int event)
    {
        const int x = Fl::event_x(), y = Fl::event_y() - menuHeight();
        UINT kind = WM_MOUSEMOVE;
        int wheel = 0;
        const int button = Fl::event_button();
        if (event == FL_PUSH)
            kind = button == FL_RIGHT_MOUSE    ? WM_RBUTTONDOWN
                   : button == FL_MIDDLE_MOUSE ? WM_MBUTTONDOWN
                                               : WM_LBUTTONDOWN;
        else if (event == FL_RELEASE)
            kind = button == FL_RIGHT_MOUSE ? WM_RBUTTONUP : button == FL_MIDDLE_MOUSE ? WM_MBUTTONUP : WM_LBUTTONUP;
        else if (event == FL_MOUSEWHEEL) {
            kind = WM_MOUSEWHEEL;
            wheel = Fl::event_dy() < 0 ? 1 : -1;  // away from the user is up
            if (Fl::event_dy() == 0)
                return;
        }
        if (event == FL_MOVE && !PointerMoved())
            return;
        ReleaseLostModifiers(0);
        lastX_ = x;
        lastY_ = y;
        PlatformMouseEvent(hwnd_, kind, x, y, wheel);
        FltkNoteFed();
    }

    // A modifier let go while a menu held the keyboard (Alt and a menu
    // letter, then the item's letter) never reached the core, which would
    // take every following key for Alt+key: let it go now. vk is the key of
    // this event, which is not yet in FLTK's modifier state when pressed.
    void ReleaseLostModifiers(int vk)
    {
        static const int kModifiers[][2] = {{VK_MENU, FL_ALT}, {VK_CONTROL, FL_CTRL}, {VK_SHIFT, FL_SHIFT}};
        for (const auto& m : kModifiers)
            if (vk != m[0] && !(Fl::event_state() & m[1]) && GetAsyncKeyState(m[0]) < 0)
                PlatformKeyEvent(hwnd_, 0, m[0], 0);
    }

    int FeedKey(bool down)
    {
        const int vk = VirtualKeyOf(Fl::event_key());
        if (down && Fl::event_state(FL_ALT) && menuBar && vk >= 'A' && vk <= 'Z' && FltkOpenMenuByMnemonic(menuBar, vk))
            return 1;  // Alt and a menu's underlined letter open the menu
        if (vk == 0)
            return 0;
        ReleaseLostModifiers(vk);
        // A key acts where the pointer was when it was pressed: a move the
        // desktop has not reported yet is fed first.
        const int x = Fl::event_x(), y = Fl::event_y() - menuHeight();
        const bool inside = x >= 0 && x < w() && Fl::event_y() >= 0 && Fl::event_y() < h();
        if (down && inside && (x != lastX_ || y != lastY_)) {
            PlatformMouseEvent(hwnd_, WM_MOUSEMOVE, x, y, 0);
            lastX_ = x;
            lastY_ = y;
        }
        PlatformKeyEvent(hwnd_, down ? 1 : 0, vk, down ? TypedCharacter() : 0);
        FltkNoteFed();
        return 1;
    }

    HWND hwnd_;
    FltkView* view_;
    int lastX_ = -1, lastY_ = -1;  // the pointer as last fed to the core
};

// ---- controls --------------------------------------------------------------

namespace {

HWND HwndOfWidget(Fl_Widget* w) { return static_cast<HWND>(w->user_data()); }

// A control's action runs the dialog procedure at once, outside any
// message; a message for the program wakes the loop that waits, so that it
// sees what the procedure did (an ended dialog), as a click's own queued
// messages would.
void WakeMessageLoop()
{
    PostMessage(nullptr, WM_NULL, 0, 0);
    FltkNoteFed();
}

void ClickedCallback(Fl_Widget* w, void*)
{
    HWND hwnd = HwndOfWidget(w);
    PlatformControlClicked(hwnd);
    WakeMessageLoop();
    // The core decides the check state (auto boxes toggle, others wait for
    // the dialog procedure): show what it holds now.
    if (IsWindow(hwnd))
        FltkUpdateControl(hwnd);
}

void EditCallback(Fl_Widget* w, void*)
{
    Fl_Input_* input = static_cast<Fl_Input_*>(w);
    HWND hwnd = HwndOfWidget(w);
    PlatformEditChanged(hwnd, input->value());
    // The caret is where the user left it: what the core now holds is no
    // request to move it.
    int a = 0, b = 0;
    if (GetEditSelection(hwnd, &a, &b))
        gEditSelections[hwnd] = {a, b};
    WakeMessageLoop();
}

// The core's selection shown in the widget when the core changed it (a
// dialog that selects the whole text on opening), so typing replaces it.
void MirrorEditSelection(HWND hwnd, Fl_Input_* input, const std::string& core, bool textChanged)
{
    int a = 0, b = 0;
    if (!GetEditSelection(hwnd, &a, &b))
        return;
    auto seen = gEditSelections.find(hwnd);
    if (!textChanged && seen != gEditSelections.end() && seen->second == std::make_pair(a, b))
        return;
    gEditSelections[hwnd] = {a, b};
    input->position(FltkUtf8Offset(core, b), FltkUtf8Offset(core, a));
}

// The core's focus follows the desktop's into a control, unless a modal
// dialog has disabled the control's window: the desktop (a window manager,
// a focus the user gave the window) cannot take the keyboard from the
// dialog.
void TellCoreOfFocus(HWND hwnd)
{
    if (IsWindow(hwnd) && GetFocus() != hwnd && IsWindowEnabled(hwnd) && IsWindowEnabled(GetAncestor(hwnd, GA_ROOT)))
        SetFocus(hwnd);
}

// An edit: the core learns when the user puts the keyboard into it.
template <class Base> class FltkEdit : public Base {
public:
    FltkEdit(int x, int y, int w, int h)
        : Base(x, y, w, h)
    {
    }
    int handle(int event) override
    {
        int used = Base::handle(event);
        if (event == FL_FOCUS) {
            // An edit the desktop focuses selects its text as the dialog
            // keyboard does, unless a modal dialog disabled its window.
            HWND hwnd = HwndOfWidget(this);
            if (IsWindowEnabled(hwnd) && IsWindowEnabled(GetAncestor(hwnd, GA_ROOT)))
                PlatformEditFocused(hwnd, Fl::event() == FL_PUSH);
        }
        return used;
    }
};

// What a multi-line edit with scroll bars shows: the core's text.
class FltkTextShown {
public:
    virtual ~FltkTextShown() = default;
    virtual void Show(const std::string& text) = 0;
};

// A multi-line edit with scroll bars: FLTK's text display (read-only: the
// viewer of logs and reports) or editor (the preview's text and hex views)
// scrolls both ways, by its bars and the wheel. The core's model keeps the
// text; what the user types goes back to it.
template <class Base> class FltkTextView : public Base, public FltkTextShown {
public:
    FltkTextView(int x, int y, int w, int h)
        : Base(x, y, w, h)
    {
        this->buffer(&text_);
        this->textfont(FL_COURIER);
        this->box(FL_DOWN_BOX);
        this->scrollbar_align(FL_ALIGN_BOTTOM | FL_ALIGN_RIGHT);
        text_.add_modify_callback(Modified, this);
    }
    ~FltkTextView() override
    {
        text_.remove_modify_callback(Modified, this);
        this->buffer(nullptr);
    }
    void Show(const std::string& text) override
    {
        char* old = text_.text();
        bool same = text == old;
        free(old);
        if (same)
            return;
        showing_ = true;
        text_.text(text.c_str());
        showing_ = false;
    }
    int handle(int event) override
    {
        int used = Base::handle(event);
        if (event == FL_FOCUS)
            TellCoreOfFocus(HwndOfWidget(this));
        return used;
    }

private:
    static void Modified(int, int inserted, int deleted, int, const char*, void* data)
    {
        FltkTextView* self = static_cast<FltkTextView*>(data);
        if (self->showing_ || (!inserted && !deleted))
            return;
        char* text = self->text_.text();
        PlatformEditChanged(HwndOfWidget(self), text);
        free(text);
        WakeMessageLoop();
    }

    Fl_Text_Buffer text_;
    bool showing_ = false;
};

bool IsTextView(DWORD style) { return (style & ES_MULTILINE) && (style & (WS_VSCROLL | WS_HSCROLL)); }

// A button of any kind that shows where the dialog keyboard is: a dotted
// frame inside it while it holds the core's focus (FLTK's own focus box
// stays off, as the core moves the focus).
template <class Base> class FltkFocusShown : public Base {
public:
    FltkFocusShown(int x, int y, int w, int h)
        : Base(x, y, w, h)
    {
    }

protected:
    void draw() override
    {
        Base::draw();
        // Round a check box or radio button with its text, inside a push button.
        constexpr int in = std::is_base_of_v<Fl_Light_Button, Base> ? 0 : 3;
        if (GetFocus() != HwndOfWidget(this) || this->w() <= 2 * in || this->h() <= 2 * in)
            return;
        fl_color(FL_FOREGROUND_COLOR);
        fl_line_style(FL_DOT);
        fl_rect(this->x() + in, this->y() + in, this->w() - 2 * in, this->h() - 2 * in);
        fl_line_style(FL_SOLID);
    }
};

// A push button; the default button has a dark frame round it, as the
// dialogs of the desktop showed it.
class FltkPushButton : public FltkFocusShown<Fl_Button> {
public:
    FltkPushButton(int x, int y, int w, int h)
        : FltkFocusShown<Fl_Button>(x, y, w, h)
    {
    }
    bool isDefault = false;

protected:
    void draw() override
    {
        FltkFocusShown<Fl_Button>::draw();
        if (isDefault) {
            fl_color(active_r() ? FL_BLACK : FL_INACTIVE_COLOR);
            fl_rect(x(), y(), w(), h());
        }
    }
};

// A static text: "&" underlines the next letter and "&&" shows one "&", as
// on buttons (a plain box would draw them as they stand).
class FltkStaticText : public Fl_Box {
public:
    FltkStaticText(int x, int y, int w, int h)
        : Fl_Box(x, y, w, h)
    {
        set_flag(SHORTCUT_LABEL);
    }

protected:
    // The text starts at the static's own edge, as the layouts give it the
    // room (a plain box would keep 3 pixels free on each side). A line
    // breaks between words, but never between a name and its value
    // ("Size= 10"): the blank after '=' does not break.
    void draw() override
    {
        draw_box();
        std::string text = label() ? label() : "";
        for (size_t at = text.find("= "); at != std::string::npos; at = text.find("= ", at))
            text.replace(at + 1, 1, "\xC2\xA0");
        Fl_Label shown{};
        shown.value = text.c_str();
        shown.type = labeltype();
        shown.font = labelfont();
        shown.size = labelsize();
        shown.color = active_r() ? labelcolor() : fl_inactive(labelcolor());
        const char shortcut = fl_draw_shortcut;
        fl_draw_shortcut = 1;
        shown.draw(x(), y(), w(), h(), align());
        fl_draw_shortcut = shortcut;
    }
};

// A group box: an etched frame with its text on the top line.
class FltkGroupBox : public Fl_Box {
public:
    FltkGroupBox(int x, int y, int w, int h)
        : Fl_Box(x, y, w, h)
    {
    }

protected:
    void draw() override
    {
        fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + 6, w(), std::max(0, h() - 6), FL_BACKGROUND_COLOR);
        if (!label() || !*label())
            return;
        fl_font(labelfont(), labelsize());
        // '&' marks the mnemonic and "&&" is one '&', as a label drawn by
        // FLTK itself reads them.
        const char shortcut = fl_draw_shortcut;
        fl_draw_shortcut = 1;
        int tw = 0, th = 0;
        fl_measure(label(), tw, th);
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(x() + 6, y(), tw + 4, th);
        fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
        fl_draw(label(), x() + 8, y(), tw, th, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        fl_draw_shortcut = shortcut;
    }
};

// A part's text starts this far in from its left edge and ends as far
// before its right edge (inside the sunken box's border).
const int kStatusTextInset = 3;

}  // namespace

int FltkStatusPartTextRoom(int left, int right) { return right - left - 2 * kStatusTextInset; }

namespace {

// The status bar: a row of sunken boxes with the parts' texts.
class FltkStatusBar : public Fl_Widget {
public:
    FltkStatusBar(int x, int y, int w, int h)
        : Fl_Widget(x, y, w, h)
    {
    }

protected:
    void draw() override
    {
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(x(), y(), w(), h());
        std::vector<int> edges;
        std::vector<std::string> texts;
        GetStatusBarParts(HwndOfWidget(this), &edges, &texts);
        if (edges.empty()) {
            edges.push_back(-1);
            texts.push_back(GetWindowTextString(HwndOfWidget(this)));
        }
        fl_font(FL_HELVETICA, kControlTextSize);
        int left = 0;
        for (size_t i = 0; i < edges.size(); i++) {
            int right = edges[i] < 0 ? w() : std::min(edges[i], w());
            if (right <= left)
                continue;
            fl_draw_box(FL_THIN_DOWN_BOX, x() + left, y() + 2, right - left - 2, h() - 2, FL_BACKGROUND_COLOR);
            const int room = FltkStatusPartTextRoom(left, right);
            fl_push_clip(x() + left + kStatusTextInset, y() + 2, room, h() - 2);
            fl_color(FL_FOREGROUND_COLOR);
            std::string text = FltkUtf8(i < texts.size() ? texts[i] : std::string());
            std::replace(text.begin(), text.end(), '\t', ' ');
            fl_draw(text.c_str(), x() + left + kStatusTextInset, y() + 2, room, h() - 2,
                    FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
            fl_pop_clip();
            left = right;
        }
    }
};

// A list box: FLTK's browser shows the core's items; a tab starts the next
// column at the list's tab stops.
class FltkListBox : public Fl_Hold_Browser {
public:
    FltkListBox(int x, int y, int w, int h)
        : Fl_Hold_Browser(x, y, w, h)
    {
        format_char(0);  // item texts are shown as they are
        column_char('\t');
        textsize(kControlTextSize);
    }
    // Keys go on to the window, which hands them to the core's list: it
    // moves from its own caret row (which a search may have set without
    // selecting) and asks a dialog that wants the keys first.
    int handle(int event) override
    {
        if (event == FL_KEYBOARD)
            return 0;
        return Fl_Hold_Browser::handle(event);
    }
    // Scrolls just enough for line to show whole: a line below the rows
    // shown becomes the last row (End shows the last page full), one above
    // becomes the first.
    void ShowLine(int line)
    {
        if (line < 1 || line > size() || WhollyShown(line))
            return;
        if (line < topline())
            topline(line);
        else
            bottomline(line);
        // The horizontal scroll bar shows or goes only when the list is
        // drawn: the line is looked at again then.
        lineToShow_ = line;
    }
    std::vector<std::string> shown;
    std::vector<int> widths;  // zero-ended, as FLTK wants them
    int caret = 0;            // the core's caret line as last shown (1-based)

protected:
    void draw() override
    {
        Fl_Hold_Browser::draw();
        const int line = lineToShow_;
        lineToShow_ = 0;
        if (line > 0 && line <= size() && !WhollyShown(line)) {
            bottomline(line);
            // Drawn again whole: what was just drawn is no picture to scroll.
            damage(FL_DAMAGE_ALL);
            Fl_Hold_Browser::draw();
        }
    }

private:
    // FLTK's displayed() also counts a line the box cuts.
    bool WhollyShown(int line) const
    {
        int x, y, w, h;
        bbox(x, y, w, h);
        int top = 0;
        for (int i = 1; i < line; i++)
            top += item_height(find_line(i));
        return top >= position() && top + item_height(find_line(line)) <= position() + h;
    }
    int lineToShow_ = 0;
};

void ListBoxCallback(Fl_Widget* w, void*)
{
    FltkListBox* list = static_cast<FltkListBox*>(w);
    HWND hwnd = HwndOfWidget(w);
    // The row the user reached, read before the focus moves: the list is
    // shown again from the core's selection when it takes the keyboard.
    const int row = list->value() - 1;
    // A click gives the list the keyboard, as a list box takes it: the keys
    // reach the list (and a dialog that asks for them). Only a click: a
    // selection the program makes (a search edit choosing the row it names)
    // leaves the keyboard where it is.
    bool clicked = Fl::event() == FL_PUSH || Fl::event() == FL_RELEASE || Fl::event() == FL_DRAG;
    if (clicked && Fl::event_inside(w) && IsWindow(hwnd) && GetFocus() != hwnd)
        SetFocus(hwnd);
    if (Fl::event_is_click() || Fl::event() == FL_PUSH || Fl::event() == FL_RELEASE)
        PlatformListClicked(hwnd, row, Fl::event_clicks() ? 1 : 0, Fl::event_state(FL_SHIFT) != 0,
                            Fl::event_state(FL_CTRL) != 0);
    else
        PlatformListSelected(hwnd, row, Fl::event_clicks() ? 1 : 0);
    WakeMessageLoop();
}

// The column widths from the tab stops (pixels from the left edge).
std::vector<int> ListColumnWidths(HWND hwnd)
{
    std::vector<int> stops, widths;
    if (!(GetWindowStyle(hwnd) & LBS_USETABSTOPS))
        return {0};
    GetListBoxTabStops(hwnd, &stops);
    int left = 0;
    for (int stop : stops) {
        if (stop > left)
            widths.push_back(stop - left);
        left = std::max(left, stop);
    }
    if (stops.empty())
        widths.assign(16, LISTBOX_DEFAULT_TAB);
    widths.push_back(0);
    return widths;
}

void UpdateListBox(HWND hwnd, FltkListBox* list)
{
    std::vector<std::string> items;
    std::vector<int> selected;
    GetListBoxItems(hwnd, &items, &selected);
    std::vector<int> widths = ListColumnWidths(hwnd);
    if (widths != list->widths) {
        list->widths = widths;
        list->column_widths(list->widths.data());
    }
    if (items != list->shown) {
        list->clear();
        for (const std::string& item : items)
            list->add(FltkUtf8(item).c_str());
        list->shown = items;
    }
    if (list->type() == FL_MULTI_BROWSER) {
        std::vector<char> want(items.size() + 1, 0);
        for (int i : selected)
            want[(size_t)i + 1] = 1;
        for (int line = 1; line <= (int)items.size(); line++)
            if ((list->selected(line) != 0) != (want[(size_t)line] != 0))
                list->select(line, want[(size_t)line]);
        // The caret the program moved (to a typed name) comes into view.
        const int caret = static_cast<int>(SendMessage(hwnd, LB_GETCARETINDEX, 0, 0)) + 1;
        if (caret != list->caret) {
            list->caret = caret;
            list->ShowLine(caret);
        }
        return;
    }
    int current = selected.empty() ? 0 : selected.front() + 1;
    if (list->value() != current) {
        // FLTK centres a far line it selects; the list scrolls by its own
        // rule instead.
        const int position = list->position();
        list->value(current);
        list->position(position);
        list->ShowLine(current);
    }
}

void UpdateProgressBar(HWND hwnd, Fl_Progress* bar)
{
    int low = 0, high = 100, pos = 0;
    GetProgressBarState(hwnd, &low, &high, &pos);
    bar->minimum(static_cast<float>(low));
    bar->maximum(static_cast<float>(high > low ? high : low + 1));
    bar->value(static_cast<float>(pos));
}

// The face and size a control draws its text in: the dialog font, or the
// font it was given, sized so that its average character is as wide as
// that font's (FLTK cannot narrow a face as a width request does), so the
// text takes the room its owner measured.
void ControlFont(HWND hwnd, Fl_Font* font, Fl_Fontsize* size)
{
    *font = FL_HELVETICA;
    *size = kControlTextSize;
    FontMetrics m;
    if (!GetControlFontMetrics(hwnd, &m))
        return;
    const int dialogAverage = std::max(1, FontGetMetrics(DialogFontFace()).aveCharWidth);
    *size = std::max(6, static_cast<int>(std::lround(kDialogFontEm * m.aveCharWidth / double(dialogAverage))));
    *font = (m.fixedPitch ? FL_COURIER : FL_HELVETICA) + (m.weight >= 600 ? FL_BOLD : 0);
}

// A label for FLTK, which also reads '&' as a mnemonic; SS_NOPREFIX texts
// keep their ampersands.
std::string LabelOf(HWND hwnd, bool noPrefix)
{
    std::string text = FltkLabelText(GetWindowTextString(hwnd));
    if (!noPrefix)
        return text;
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

// A static's box by its style; a fill colour its parent chose (back, a
// COLORREF; all ones for none) fills the text kinds, as the core paints them.
void SetStaticLook(Fl_Box* box, DWORD style, DWORD back)
{
    const DWORD type = style & 0x1F;
    if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
        box->box(FL_FLAT_BOX);
        box->color(type == SS_BLACKRECT ? FL_BLACK : type == SS_GRAYRECT ? FL_DARK3 : FL_WHITE);
    } else if (type == SS_BLACKFRAME) {
        box->box(FL_BORDER_FRAME);
    } else if (back != 0xFFFFFFFFu) {
        box->box((style & SS_SUNKEN) ? FL_THIN_DOWN_BOX : FL_FLAT_BOX);
        box->color(fl_rgb_color(static_cast<uchar>(back & 0xFF), static_cast<uchar>((back >> 8) & 0xFF),
                                static_cast<uchar>((back >> 16) & 0xFF)));
    } else {
        box->box((style & SS_SUNKEN) ? FL_THIN_DOWN_FRAME : FL_NO_BOX);
    }
}

Fl_Widget* MakeControl(HWND hwnd, WindowKind kind, int x, int y, int w, int h)
{
    const DWORD style = GetWindowStyle(hwnd);
    Fl_Widget* widget = nullptr;
    switch (kind) {
    case WINDOW_KIND_PUSHBUTTON:
        widget = new FltkPushButton(x, y, w, h);
        widget->callback(ClickedCallback);
        break;
    case WINDOW_KIND_CHECKBOX:
    case WINDOW_KIND_RADIOBUTTON:
        // BS_PUSHLIKE: drawn as a push button that stays down while checked.
        if (style & BS_PUSHLIKE)
            widget = new FltkFocusShown<Fl_Toggle_Button>(x, y, w, h);
        else if (kind == WINDOW_KIND_CHECKBOX)
            widget = new FltkFocusShown<Fl_Check_Button>(x, y, w, h);
        else
            widget = new FltkFocusShown<Fl_Round_Button>(x, y, w, h);
        widget->callback(ClickedCallback);
        break;
    case WINDOW_KIND_GROUPBOX: widget = new FltkGroupBox(x, y, w, h); break;
    case WINDOW_KIND_STATIC: {
        Fl_Box* box = new FltkStaticText(x, y, w, h);
        const DWORD type = style & 0x1F;
        Fl_Align align = FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_CLIP;
        align |= type == SS_CENTER ? FL_ALIGN_CENTER : type == SS_RIGHT ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT;
        box->align(align);
        SetStaticLook(box, style, 0xFFFFFFFFu);
        widget = box;
        break;
    }
    case WINDOW_KIND_EDIT: {
        if (IsTextView(style) && (style & ES_READONLY)) {
            auto* view = new FltkTextView<Fl_Text_Display>(x, y, w, h);
            view->textsize(kControlTextSize);
            widget = view;
            break;
        }
        if (IsTextView(style)) {
            auto* view = new FltkTextView<Fl_Text_Editor>(x, y, w, h);
            view->textsize(kControlTextSize);
            widget = view;
            break;
        }
        Fl_Input_* input;
        if (style & ES_MULTILINE)
            input = new FltkEdit<Fl_Multiline_Input>(x, y, w, h);
        else if (style & ES_PASSWORD)
            input = new FltkEdit<Fl_Secret_Input>(x, y, w, h);
        else
            input = new FltkEdit<Fl_Input>(x, y, w, h);
        input->when(FL_WHEN_CHANGED);
        input->callback(EditCallback);
        input->textsize(kControlTextSize);
        widget = input;
        break;
    }
    case WINDOW_KIND_STATUSBAR: widget = new FltkStatusBar(x, y, w, h); break;
    case WINDOW_KIND_LISTBOX:
        widget = new FltkListBox(x, y, w, h);
        // A list of several selected items shows each of them; which ones
        // the core decides (Ctrl and Shift clicks).
        if (GetWindowStyle(hwnd) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL))
            static_cast<FltkListBox*>(widget)->type(FL_MULTI_BROWSER);
        widget->callback(ListBoxCallback);
        break;
    case WINDOW_KIND_PROGRESS: {
        Fl_Progress* bar = new Fl_Progress(x, y, w, h);
        bar->selection_color(FL_DARK_BLUE);
        widget = bar;
        break;
    }
    default: return nullptr;
    }
    widget->labelsize(kControlTextSize);
    widget->user_data(hwnd);
    return widget;
}

// The view children of hwnd are placed on: the parent's view, or for a
// child of a control, the view that control sits on.
FltkView* ViewForChildrenOf(HWND parent)
{
    for (HWND h = parent; h; h = GetParent(h)) {
        auto it = gPeers.find(h);
        if (it != gPeers.end() && it->second.view)
            return it->second.view;
        if (!(GetWindowStyle(h) & WS_CHILD))
            break;
    }
    return nullptr;
}

bool OverRealWidget(Fl_Group* group, int x, int y)
{
    for (int i = group->children() - 1; i >= 0; i--) {
        Fl_Widget* c = group->child(i);
        if (!c->visible() || x < c->x() || y < c->y() || x >= c->x() + c->w() || y >= c->y() + c->h())
            continue;
        if (FltkView* v = dynamic_cast<FltkView*>(c))
            return OverRealWidget(v, x, y);
        // Statics, group boxes and the status bar take no clicks of their
        // own: the core hands those to their windows.
        if (dynamic_cast<FltkStatusBar*>(c) || dynamic_cast<Fl_Box*>(c))
            return false;
        // A list box selects nothing with the right button: the core hands
        // that press to the list, which tells its dialog (WM_SETCURSOR).
        if (dynamic_cast<FltkListBox*>(c) && Fl::event() == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE)
            return false;
        return true;
    }
    return false;
}

// Forgets the peers of widget and of everything inside it.
void ForgetPeersInside(Fl_Widget* widget)
{
    for (auto it = gPeers.begin(); it != gPeers.end();) {
        Fl_Widget* w = it->second.widget;
        bool inside = w == widget;
        if (Fl_Group* g = widget->as_group())
            inside = inside || g->contains(w);
        it = inside ? gPeers.erase(it) : std::next(it);
    }
}

// A cursor resource (.cur data) made into an image FLTK can show.
struct CursorPicture {
    std::unique_ptr<Fl_RGB_Image> image;
    std::vector<uchar> rgba;
    int hotX = 0, hotY = 0;
};

// Decodes the first image of a .cur file: its colour bits through the
// colour table, the AND mask as transparency (pixels that would invert the
// screen show black). False when the data is not such a file.
bool DecodeCursor(const uint8_t* d, size_t size, CursorPicture& out)
{
    if (size < 6 + 16 + 40 || LeU16(d) != 0 || LeU16(d + 2) != 2 || LeU16(d + 4) == 0)
        return false;
    out.hotX = static_cast<int>(LeU16(d + 10));
    out.hotY = static_cast<int>(LeU16(d + 12));
    const uint32_t at = LeU32(d + 18);
    if (at > size || size - at < 40)
        return false;
    const uint8_t* h = d + at;
    const int w = static_cast<int>(LeU32(h + 4));
    const int hh = static_cast<int>(LeU32(h + 8)) / 2;  // colour rows, then mask rows
    const int bpp = static_cast<int>(LeU16(h + 14));
    if (w <= 0 || hh <= 0 || w > 256 || hh > 256 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return false;
    uint32_t colors = bpp <= 8 ? LeU32(h + 32) : 0;
    if (bpp <= 8 && (colors == 0 || colors > (1u << bpp)))
        colors = 1u << bpp;
    const size_t headerSize = LeU32(h);
    const size_t xorStride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    const size_t andStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    const size_t tableAt = at + headerSize, xorAt = tableAt + colors * 4, andAt = xorAt + xorStride * hh;
    if (andAt + andStride * hh > size)
        return false;
    out.rgba.assign(static_cast<size_t>(w) * hh * 4, 0);
    for (int y = 0; y < hh; y++) {
        const uint8_t* xr = d + xorAt + xorStride * (hh - 1 - y);
        const uint8_t* ar = d + andAt + andStride * (hh - 1 - y);
        for (int x = 0; x < w; x++) {
            uint32_t bgr;
            if (bpp <= 8) {
                unsigned index = bpp == 8   ? xr[x]
                                 : bpp == 4 ? (xr[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF
                                            : (xr[x >> 3] >> (7 - (x & 7))) & 1;
                bgr = index < colors ? LeU24(d + tableAt + 4 * index) : 0;
            } else {
                bgr = LeU24(xr + x * (bpp / 8));
            }
            const bool transparent = (ar[x >> 3] >> (7 - (x & 7))) & 1;
            uchar* p = &out.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uchar>(bgr >> 16);
            p[1] = static_cast<uchar>(bgr >> 8);
            p[2] = static_cast<uchar>(bgr);
            p[3] = (transparent && bgr == 0) ? 0 : 255;
            if (transparent && bgr != 0)
                p[0] = p[1] = p[2] = 0;  // an inverting pixel
        }
    }
    out.image = std::make_unique<Fl_RGB_Image>(out.rgba.data(), w, hh, 4);
    return true;
}

// Cursor images by handle, decoded once.
const CursorPicture* CursorImageOf(HCURSOR cursor, const ResourceData& data)
{
    static std::unordered_map<HCURSOR, std::unique_ptr<CursorPicture>> images;
    auto it = images.find(cursor);
    if (it == images.end()) {
        auto image = std::make_unique<CursorPicture>();
        if (!DecodeCursor(data.bytes, data.size, *image))
            image.reset();
        it = images.emplace(cursor, std::move(image)).first;
    }
    return it->second.get();
}

Fl_Cursor FlCursorOf(HCURSOR cursor)
{
    if (!cursor)
        return FL_CURSOR_NONE;
    CursorInfo info;
    if (!GetCursorInfoRecord(cursor, &info))
        return FL_CURSOR_DEFAULT;
    switch (info.standard) {
    case 32513: return FL_CURSOR_INSERT;
    case 32514:
    case 32650: return FL_CURSOR_WAIT;
    case 32515: return FL_CURSOR_CROSS;
    case 32516: return FL_CURSOR_N;
    case 32642: return FL_CURSOR_NWSE;
    case 32643: return FL_CURSOR_NESW;
    case 32644: return FL_CURSOR_WE;
    case 32645: return FL_CURSOR_NS;
    case 32646: return FL_CURSOR_MOVE;
    case 32649: return FL_CURSOR_HAND;
    case 32651: return FL_CURSOR_HELP;
    case 0: return FL_CURSOR_CROSS;  // the editor's own cursors point at the map
    default: return FL_CURSOR_DEFAULT;
    }
}

}  // namespace

// ---- lookups -----------------------------------------------------------------

namespace {

// The name the desktop lists a window by: its text, or for a dialog without
// one (an input prompt without a caption), its template's name, so that
// window lists and scripts find every window.
std::string DesktopName(HWND hwnd, const std::string& text)
{
    return FltkUtf8(text.empty() ? GetDialogTemplateName(hwnd) : text);
}

// Raises the shown windows that owner owns (and theirs) above it, oldest
// first, as windows owned by another always lie above their owner.
void RaiseOwnedWindows(HWND owner)
{
    std::vector<HWND> owned;
    for (auto& [hwnd, peer] : gPeers)
        if (peer.kind == WINDOW_KIND_TOPLEVEL && GetOwner(hwnd) == owner && peer.widget->visible())
            owned.push_back(hwnd);
    std::sort(owned.begin(), owned.end());
    for (HWND hwnd : owned) {
        Fl_Window* win = static_cast<Fl_Window*>(gPeers[hwnd].widget);
        if (win->shown() && fl_xid(win))
            XRaiseWindow(fl_display, fl_xid(win));
        RaiseOwnedWindows(hwnd);
    }
}

}  // namespace

FltkTopWindow* FltkTopOf(HWND hwnd)
{
    auto it = gPeers.find(hwnd);
    if (it == gPeers.end() || it->second.kind != WINDOW_KIND_TOPLEVEL)
        return nullptr;
    return static_cast<FltkTopWindow*>(it->second.widget);
}

Fl_Widget* FltkWidgetOf(HWND hwnd)
{
    auto it = gPeers.find(hwnd);
    return it == gPeers.end() ? nullptr : it->second.widget;
}

HWND FltkHwndOfWindow(Fl_Window* win)
{
    FltkTopWindow* top = dynamic_cast<FltkTopWindow*>(win);
    return top ? top->hwnd() : nullptr;
}

Fl_Menu_Bar* FltkMenuBarOf(FltkTopWindow* top) { return top ? top->menuBar : nullptr; }

Fl_Menu_Bar* FltkEnsureMenuBar(FltkTopWindow* top)
{
    if (top->menuBar)
        return top->menuBar;
    Fl_Group::current(nullptr);
    top->menuBar = FltkNewMenuBar(top->hwnd(), top->w());
    top->add(top->menuBar);
    // The client area keeps its size and place; the window grows upwards
    // by the bar, whose rows the core counts in the window's rectangle.
    gMovingForCore = true;
    top->resize(top->x(), top->y() - kMenuBarHeight, top->w(), top->h() + kMenuBarHeight);
    gMovingForCore = false;
    top->layout(top->w(), top->h());
    return top->menuBar;
}

void FltkRemoveMenuBar(FltkTopWindow* top)
{
    if (!top->menuBar)
        return;
    top->remove(top->menuBar);
    Fl::delete_widget(top->menuBar);
    top->menuBar = nullptr;
    gMovingForCore = true;
    top->resize(top->x(), top->y() + kMenuBarHeight, top->w(), std::max(1, top->h() - kMenuBarHeight));
    gMovingForCore = false;
    top->layout(top->w(), top->h());
}

// ---- backend entries ---------------------------------------------------------

int FltkCreateWindow(HWND hwnd)
{
    RECT r;
    if (!GetWindowPlace(hwnd, &r))
        return 0;
    const WindowKind kind = GetWindowKind(hwnd);
    const int w = std::max(1, static_cast<int>(r.right - r.left));
    const int h = std::max(1, static_cast<int>(r.bottom - r.top));
    const DWORD style = GetWindowStyle(hwnd);
    Fl_Group::current(nullptr);
    if (kind == WINDOW_KIND_TOPLEVEL) {
        FltkTopWindow* win = new FltkTopWindow(hwnd, r.left, r.top, w, h);
        win->copy_label(DesktopName(hwnd, GetWindowTextString(hwnd)).c_str());
        if (!(style & WS_CAPTION) && (style & WS_POPUP))
            win->border(0);
        if (style & WS_THICKFRAME)
            win->size_range(64, 48, 0, 0);
        else
            win->size_range(w, h, w, h);
        if (GetOwner(hwnd))
            win->set_non_modal();  // stays above its owner
        gPeers[hwnd] = Peer{kind, win, win->view()};
        return 1;
    }
    FltkView* parent = ViewForChildrenOf(GetParent(hwnd));
    if (!parent)
        return 0;
    const int x = parent->x() + r.left, y = parent->y() + r.top;
    Fl_Widget* widget = nullptr;
    FltkView* view = nullptr;
    if (kind == WINDOW_KIND_CUSTOM) {
        view = new FltkView(hwnd, x, y, w, h);
        widget = view;
    } else {
        widget = MakeControl(hwnd, kind, x, y, w, h);
        if (!widget)
            return 0;
    }
    parent->add(widget);
    if (!(style & WS_VISIBLE))
        widget->hide();
    gPeers[hwnd] = Peer{kind, widget, view};
    if (kind != WINDOW_KIND_CUSTOM)
        FltkUpdateControl(hwnd);
    parent->redraw();
    return 1;
}

void FltkDestroyWindow(HWND hwnd)
{
    auto it = gPeers.find(hwnd);
    if (it == gPeers.end())
        return;
    Fl_Widget* widget = it->second.widget;
    ForgetPeersInside(widget);
    gEditSelections.erase(hwnd);
    if (Fl::focus() && (Fl::focus() == widget || (widget->as_group() && widget->as_group()->contains(Fl::focus()))))
        Fl::focus(nullptr);
    widget->hide();
    if (Fl_Group* parent = widget->parent()) {
        parent->remove(widget);
        parent->redraw();
    }
    Fl::delete_widget(widget);
}

void FltkShowWindow(HWND hwnd, int visible)
{
    Fl_Widget* widget = FltkWidgetOf(hwnd);
    if (!widget)
        return;
    if (FltkTopWindow* top = FltkTopOf(hwnd)) {
        if (visible) {
            top->show();
            if (!Fl::focus() || !top->contains(Fl::focus()))
                Fl::focus(top);
            RaiseOwnedWindows(hwnd);
        } else {
            top->hide();
        }
        return;
    }
    if (visible)
        widget->show();
    else
        widget->hide();
    if (widget->parent())
        widget->parent()->redraw();
}

void FltkMoveWindow(HWND hwnd, const RECT& rect)
{
    Fl_Widget* widget = FltkWidgetOf(hwnd);
    if (!widget)
        return;
    const int w = std::max(1, static_cast<int>(rect.right - rect.left));
    const int h = std::max(1, static_cast<int>(rect.bottom - rect.top));
    gMovingForCore = true;
    if (FltkTopWindow* top = FltkTopOf(hwnd)) {
        if (!(GetWindowStyle(hwnd) & WS_THICKFRAME))
            top->size_range(w, h + top->menuHeight(), w, h + top->menuHeight());
        top->resize(rect.left, rect.top - top->menuHeight(), w, h + top->menuHeight());
    } else if (FltkView* parent = ViewForChildrenOf(GetParent(hwnd))) {
        widget->resize(parent->x() + rect.left, parent->y() + rect.top, w, h);
        parent->redraw();
    }
    gMovingForCore = false;
}

void FltkSetTitle(HWND hwnd, const char* text)
{
    if (FltkTopWindow* top = FltkTopOf(hwnd)) {
        top->copy_label(DesktopName(hwnd, text ? text : "").c_str());
        return;
    }
    FltkUpdateControl(hwnd);
}

void FltkUpdateControl(HWND hwnd)
{
    auto it = gPeers.find(hwnd);
    if (it == gPeers.end() || it->second.kind == WINDOW_KIND_TOPLEVEL || it->second.kind == WINDOW_KIND_CUSTOM)
        return;
    Fl_Widget* widget = it->second.widget;
    const WindowKind kind = it->second.kind;
    const DWORD style = GetWindowStyle(hwnd);
    if (FltkTextShown* view = dynamic_cast<FltkTextShown*>(widget)) {
        view->Show(FltkUtf8(GetWindowTextString(hwnd)));
    } else if (kind == WINDOW_KIND_EDIT) {
        Fl_Input_* input = static_cast<Fl_Input_*>(widget);
        const std::string core = GetWindowTextString(hwnd);
        std::string text = FltkUtf8(core);
        const bool textChanged = text != input->value();
        if (textChanged) {
            input->value(text.c_str());
            // New text in a multi-line edit shows from its first line.
            if (style & ES_MULTILINE)
                input->position(0);
        }
        MirrorEditSelection(hwnd, input, core, textChanged);
        input->readonly((style & ES_READONLY) ? 1 : 0);
    } else if (kind == WINDOW_KIND_LISTBOX) {
        UpdateListBox(hwnd, static_cast<FltkListBox*>(widget));
    } else if (kind == WINDOW_KIND_PROGRESS) {
        UpdateProgressBar(hwnd, static_cast<Fl_Progress*>(widget));
    } else if (kind != WINDOW_KIND_STATUSBAR) {
        widget->copy_label(LabelOf(hwnd, kind == WINDOW_KIND_STATIC && (style & SS_NOPREFIX)).c_str());
    }
    Fl_Font font;
    Fl_Fontsize size;
    ControlFont(hwnd, &font, &size);
    widget->labelfont(font);
    widget->labelsize(size);
    if (Fl_Input_* input = dynamic_cast<Fl_Input_*>(widget)) {
        input->textfont(font);
        input->textsize(size);
    } else if (FltkListBox* list = dynamic_cast<FltkListBox*>(widget)) {
        list->textfont(font);
        list->textsize(size);
    }
    if (kind == WINDOW_KIND_STATIC) {
        // The colour the dialog picked for the text (WM_CTLCOLORSTATIC).
        const DWORD c = GetStaticTextColour(hwnd);
        widget->labelcolor(fl_rgb_color(static_cast<uchar>(c & 0xFF), static_cast<uchar>((c >> 8) & 0xFF),
                                        static_cast<uchar>((c >> 16) & 0xFF)));
        if (Fl_Box* box = dynamic_cast<FltkStaticText*>(widget))
            SetStaticLook(box, style, GetStaticBackColour(hwnd));
    }
    if (kind == WINDOW_KIND_CHECKBOX || kind == WINDOW_KIND_RADIOBUTTON)
        static_cast<Fl_Button*>(widget)->value(GetButtonCheck(hwnd) != BST_UNCHECKED);
    if (kind == WINDOW_KIND_PUSHBUTTON)
        static_cast<FltkPushButton*>(widget)->isDefault = IsDefaultButton(hwnd) != 0;
    if (IsWindowEnabled(hwnd))
        widget->activate();
    else
        widget->deactivate();
    if ((style & WS_VISIBLE) && !widget->visible())
        widget->show();
    else if (!(style & WS_VISIBLE) && widget->visible())
        widget->hide();
    widget->redraw();
    if (widget->parent())
        widget->parent()->redraw();
}

void FltkKeysToEnabledWindow()
{
    Fl_Widget* focus = Fl::focus();
    Fl_Window* top = focus ? (focus->as_window() ? focus->as_window() : focus->window()) : nullptr;
    while (top && top->window())
        top = top->window();
    HWND holder = top ? FltkHwndOfWindow(top) : nullptr;
    if (holder && IsWindowEnabled(holder))
        return;
    HWND target = GetFocus();
    if (!target || !IsWindow(target))
        target = GetActiveWindow();
    if (target && IsWindow(target) && IsWindowEnabled(GetAncestor(target, GA_ROOT)))
        FltkSetFocus(target);
}

void FltkSetFocus(HWND hwnd)
{
    Fl_Widget* widget = FltkWidgetOf(hwnd);
    if (!widget)
        return;
    // An edit holds the desktop's keyboard itself; so does a list, whose
    // browser moves through its items and leaves the other keys to the
    // window (which hands them to the core's focus, the list).
    if (dynamic_cast<Fl_Input_*>(widget) || dynamic_cast<FltkListBox*>(widget)) {
        if (Fl::focus() != widget)
            Fl::focus(widget);
        return;
    }
    Fl_Window* win = widget->as_window() ? widget->as_window() : widget->window();
    while (win && win->window())
        win = win->window();
    if (win && Fl::focus() != win)
        Fl::focus(win);
    // Taking the keyboard raises the window on the desktop: its own
    // windows (the object tip over the map) stay above it.
    if (HWND top = FltkHwndOfWindow(win))
        RaiseOwnedWindows(top);
}

void FltkNotePointer(int x, int y)
{
    gPointerKnown = true;
    gPointerX = x;
    gPointerY = y;
}

// Raises a top-level window and gives it the X keyboard focus, as a window
// manager does for the window a program brings forward; without one (a
// bare X server) nothing else would.
void FltkForeground(HWND hwnd)
{
    FltkTopWindow* top = FltkTopOf(hwnd);
    if (!top || !top->shown() || !fl_xid(top))
        return;
    // A window just shown may not be mapped yet; the focus needs it viewable.
    top->wait_for_expose();
    Window xid = fl_xid(top);
    XWindowAttributes attributes;
    if (!xid || !XGetWindowAttributes(fl_display, xid, &attributes) || attributes.map_state != IsViewable)
        return;
    XRaiseWindow(fl_display, xid);
    XSetInputFocus(fl_display, xid, RevertToParent, CurrentTime);
    XFlush(fl_display);
    // The keys go to the control the core has focused in the window (an
    // edit keeps its caret and selection), else to the window itself.
    HWND focus = GetFocus();
    if (focus && focus != hwnd && GetAncestor(focus, GA_ROOT) == hwnd)
        FltkSetFocus(focus);
    else
        Fl::focus(top);
    RaiseOwnedWindows(hwnd);
}

void FltkMaximize(HWND hwnd)
{
    FltkTopWindow* top = FltkTopOf(hwnd);
    if (!top)
        return;
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh);
    if (!top->shown())
        top->show();
    // Without a window manager nothing else would make the window large.
    top->resize(sx, sy, sw, sh);
    Window xid = fl_xid(top);
    if (!xid)
        return;
    // FLTK maps a window clear of a frame it assumes (1 pixel left, 20
    // above) without noting the shift, so its resize above may have moved
    // nothing: the X window itself is put on the work area.
    XMoveResizeWindow(fl_display, xid, sx, sy, sw, sh);
    Atom state = XInternAtom(fl_display, "_NET_WM_STATE", False);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = state;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // add
    ev.xclient.data.l[1] = static_cast<long>(XInternAtom(fl_display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    ev.xclient.data.l[2] = static_cast<long>(XInternAtom(fl_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    ev.xclient.data.l[3] = 1;
    XSendEvent(fl_display, DefaultRootWindow(fl_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &ev);
    XFlush(fl_display);
}

void FltkPresent(HWND hwnd, const RECT& rect)
{
    auto it = gPeers.find(hwnd);
    if (it == gPeers.end() || !it->second.view)
        return;
    FltkView* view = it->second.view;
    const int l = std::max(0, static_cast<int>(rect.left));
    const int t = std::max(0, static_cast<int>(rect.top));
    const int r = std::min(view->w(), static_cast<int>(rect.right));
    const int b = std::min(view->h(), static_cast<int>(rect.bottom));
    if (l < r && t < b)
        view->damage(FL_DAMAGE_ALL, view->x() + l, view->y() + t, r - l, b - t);
}

void FltkSetCursorAll(HCURSOR cursor)
{
    CursorInfo info;
    const CursorPicture* image = nullptr;
    if (cursor && GetCursorInfoRecord(cursor, &info) && info.standard == 0 && info.data)
        image = CursorImageOf(cursor, *info.data);
    const Fl_Cursor c = FlCursorOf(cursor);
    for (auto& [hwnd, peer] : gPeers) {
        if (peer.kind != WINDOW_KIND_TOPLEVEL || !peer.widget->visible())
            continue;
        Fl_Window* win = static_cast<Fl_Window*>(peer.widget);
        if (image)
            win->cursor(image->image.get(), image->hotX, image->hotY);
        else
            win->cursor(c);
    }
}

void FltkHideAll()
{
    for (auto& [hwnd, peer] : gPeers)
        if (peer.kind == WINDOW_KIND_TOPLEVEL)
            peer.widget->hide();
}
