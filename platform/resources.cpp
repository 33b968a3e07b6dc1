// resources.cpp - reads the embedded resource texts (*.vrc) into the string
// table, menu templates, accelerator tables, dialog templates and data
// entries, and hands them out.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "platform/resourcefiles.h"
#include "platform/resources.h"
#include "platform/scrollbar.h"
#include "platform/wincore.h"

namespace {

// One line of a menu. With MF_POPUP in flags the children are in popup and id stays 0; otherwise
// popup is empty. AppendItems decides between the two by that bit.
struct MenuTemplateItem {
    UINT flags = 0;
    UINT id = 0;
    std::string text;
    std::vector<MenuTemplateItem> popup;
};

// All parsed resources. The lookups hand out pointers into these maps, which works because map
// nodes do not move when other entries are added and because existing keys are refused rather than
// overwritten.
struct Store {
    bool loaded = false;
    std::map<UINT, std::string> strings;
    std::map<std::string, std::vector<MenuTemplateItem>> menus;  // by lower-case name
    std::map<std::string, std::vector<ACCEL>> accels;
    std::map<std::string, std::unique_ptr<DialogTemplate>> dialogs;
    std::map<std::string, ResourceData> data;  // "TYPE:lower-name"
    // One line for each embedded file that failed to parse; empty when all went well.
    std::string errors;
};

Store gStore;

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A resource name as the key of the tables: integer names become "#n".
std::string NameKey(const char* name)
{
    // Null becomes the empty key instead of reaching the text functions.
    if (!name)
        return std::string();
    // An integer name is a small number carried in the pointer itself, so it must be caught before
    // Lower reads it as text. 101 becomes "#101", the same key that Parser::Name makes from the
    // number 101 in a resource text.
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return Lower(name);
}

// ---- tokens ----------------------------------------------------------------------------

enum TokenKind { TOKEN_WORD, TOKEN_NUMBER, TOKEN_STRING, TOKEN_BAR, TOKEN_END };

// Which field counts depends on kind: text for words and strings, number for numbers, neither for
// a bar or the end. Words keep the case they were written in; IsWord and Lookup fold case when
// they compare, so messages can quote the source as typed.
struct Token {
    TokenKind kind = TOKEN_END;
    std::string text;  // word (upper-cased for keywords by the reader), string contents
    long long number = 0;
    int line = 0;
};

std::string LineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// The character of the escape after a backslash at text[*i]: n, t, r, a
// backslash, a quote, or x with one or two hex digits; false with a
// message.
bool ReadEscape(const std::string& text, size_t* i, int line, std::string* out, std::string* error)
{
    size_t n = text.size();
    if (*i >= n) {
        *error = LineError(line, "text ends in a backslash");
        return false;
    }
    char e = text[(*i)++];
    switch (e) {
    case 'n': *out += '\n'; return true;
    case 't': *out += '\t'; return true;
    case 'r': *out += '\r'; return true;
    case '\\': *out += '\\'; return true;
    case '"': *out += '"'; return true;
    case 'x': {
        // Takes at most two digits, so the value stays within 0 to 255: \x41 gives 4 * 16 + 1 =
        // 65, and in \x414 the last 4 is an ordinary character again.
        int v = 0, digits = 0;
        while (*i < n && digits < 2 && std::isxdigit(static_cast<unsigned char>(text[*i]))) {
            char d = text[*i];
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(d))
                              ? d - '0'
                              : std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
            (*i)++;
            digits++;
        }
        if (!digits) {
            *error = LineError(line, "\\x without hex digits");
            return false;
        }
        *out += static_cast<char>(v);
        return true;
    }
    default: *error = LineError(line, "unknown escape \\" + std::string(1, e)); return false;
    }
}

// The contents of a quoted text whose opening quote is before text[*i],
// which must close on its line; false with a message.
bool ReadQuoted(const std::string& text, size_t* i, int line, std::string* out, std::string* error)
{
    size_t n = text.size();
    for (;;) {
        // A line break ends the search, so a forgotten quote is reported on its own line instead
        // of swallowing the following statements. A break inside a text is written as \n.
        if (*i >= n || text[*i] == '\n') {
            *error = LineError(line, "text without its closing quote");
            return false;
        }
        char d = text[(*i)++];
        if (d == '"')
            return true;
        if (d != '\\')
            *out += d;
        else if (!ReadEscape(text, i, line, out, error))
            return false;
    }
}

// A number (decimal, 0x hex or 0 octal, maybe negative) at text[*i];
// false with a message when letters or digits follow that do not belong.
bool ReadNumber(const std::string& text, size_t* i, int line, long long* number, std::string* error)
{
    size_t start = *i;
    (*i)++;
    // Takes all letters and digits, not just valid ones, so that 0x1F is read whole and 12ab is
    // reported as one bad number rather than split into a number and a word.
    while (*i < text.size() && std::isalnum(static_cast<unsigned char>(text[*i])))
        (*i)++;
    std::string num = text.substr(start, *i - start);
    char* end = nullptr;
    *number = std::strtoll(num.c_str(), &end, 0);
    // Base 0 lets the prefix choose the base: 010 is 8, and 08 is refused because strtoll stops
    // before the 8.
    if (!end || *end) {
        *error = LineError(line, "bad number " + num);
        return false;
    }
    return true;
}

// A word up to a blank, a comma, a bar, a quote or a brace.
std::string ReadWord(const std::string& text, size_t* i)
{
    // Tokenize calls this on a character that is none of the stop characters, so at least one
    // character is taken and its loop moves on.
    size_t start = *i;
    while (*i < text.size() && !std::isspace(static_cast<unsigned char>(text[*i])) && text[*i] != ',' &&
           text[*i] != '|' && text[*i] != '"' && text[*i] != '{' && text[*i] != '}')
        (*i)++;
    return text.substr(start, *i - start);
}

// Steps over blanks, commas and comments ('#' not followed by a digit, to
// the end of the line), counting lines; false at the end of the text.
bool SkipSpace(const std::string& text, size_t* i, int* line)
{
    size_t n = text.size();
    while (*i < n) {
        char c = text[*i];
        // Must come before the isspace test, which is also true for a line break and would step
        // over it without counting the line.
        if (c == '\n') {
            (*line)++;
            (*i)++;
        } else if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            (*i)++;
        } else if (c == '#' && (*i + 1 >= n || !std::isdigit(static_cast<unsigned char>(text[*i + 1])))) {
            // Stops in front of the line break so that the next turn counts it.
            while (*i < n && text[*i] != '\n')
                (*i)++;
        } else {
            return true;
        }
    }
    return false;
}

// Splits text into tokens; false with a message on a bad string.
bool Tokenize(const std::string& text, std::vector<Token>* out, std::string* error)
{
    // Commas are dropped by SkipSpace, so "1, 2" and "1 2" give the same tokens and the parser has
    // to tell fields apart by kind and order alone.
    int line = 1;
    size_t i = 0, n = text.size();
    while (SkipSpace(text, &i, &line)) {
        char c = text[i];
        Token t;
        t.line = line;
        if (c == '|') {
            t.kind = TOKEN_BAR;
            i++;
        } else if (c == '{' || c == '}') {
            // Braces turn into the words BEGIN and END, so the parser knows just one form of
            // block. A quoted "END" stays a string and closes nothing.
            t.kind = TOKEN_WORD;
            t.text = c == '{' ? "BEGIN" : "END";
            i++;
        } else if (c == '"') {
            t.kind = TOKEN_STRING;
            i++;
            if (!ReadQuoted(text, &i, line, &t.text, error))
                return false;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '-' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            t.kind = TOKEN_NUMBER;
            if (!ReadNumber(text, &i, line, &t.number, error))
                return false;
        } else {
            // A '#' directly before a digit also lands here, so #5 is a word that gives the same
            // name as the number 5.
            t.kind = TOKEN_WORD;
            t.text = ReadWord(text, &i);
        }
        out->push_back(t);
    }
    // The closing token is what the parser's loops stop at, and Peek needs at least one token to
    // exist. It carries the last line number for messages about a text that ends too early.
    Token end;
    end.kind = TOKEN_END;
    end.line = line;
    out->push_back(end);
    return true;
}

// ---- names ------------------------------------------------------------------------------

struct NamedValue {
    const char* name;
    long long value;
};

// Names that Parser::Id accepts in place of a number.
const NamedValue kIds[] = {
    {"IDOK", IDOK},   {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT}, {"IDRETRY", IDRETRY}, {"IDIGNORE", IDIGNORE},
    {"IDYES", IDYES}, {"IDNO", IDNO},         {"IDCLOSE", IDCLOSE}, {"IDHELP", IDHELP},   {"IDC_STATIC", IDC_STATIC},
};

// Window, extended, dialog and control styles share one table. It also decides where a style list
// ends: a word missing here is left for the caller, which is how a following FONT or CAPTION is
// recognised.
const NamedValue kStyles[] = {
    {"WS_OVERLAPPED", WS_OVERLAPPED},
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_MINIMIZE", WS_MINIMIZE},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    {"WS_MAXIMIZE", WS_MAXIMIZE},
    {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},
    {"WS_VSCROLL", WS_VSCROLL},
    {"WS_HSCROLL", WS_HSCROLL},
    {"SBS_HORZ", SBS_HORZ},
    {"SBS_VERT", SBS_VERT},
    {"WS_SYSMENU", WS_SYSMENU},
    {"WS_THICKFRAME", WS_THICKFRAME},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
    {"WS_POPUPWINDOW", WS_POPUPWINDOW},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST},
    {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
    {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_CENTER", DS_CENTER},
    {"DS_SETFOREGROUND", DS_SETFOREGROUND},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON},
    {"BS_3STATE", BS_3STATE},
    {"BS_AUTO3STATE", BS_AUTO3STATE},
    {"BS_GROUPBOX", BS_GROUPBOX},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"BS_OWNERDRAW", BS_OWNERDRAW},
    {"BS_LEFTTEXT", BS_LEFTTEXT},
    {"BS_NOTIFY", BS_NOTIFY},
    {"BS_PUSHLIKE", BS_PUSHLIKE},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_RIGHT", SS_RIGHT},
    {"SS_ICON", SS_ICON},
    {"SS_BLACKRECT", SS_BLACKRECT},
    {"SS_GRAYRECT", SS_GRAYRECT},
    {"SS_WHITERECT", SS_WHITERECT},
    {"SS_BLACKFRAME", SS_BLACKFRAME},
    {"SS_NOPREFIX", SS_NOPREFIX},
    {"SS_NOTIFY", SS_NOTIFY},
    {"SS_SUNKEN", SS_SUNKEN},
    {"ES_LEFT", ES_LEFT},
    {"ES_CENTER", ES_CENTER},
    {"ES_RIGHT", ES_RIGHT},
    {"ES_MULTILINE", ES_MULTILINE},
    {"ES_UPPERCASE", ES_UPPERCASE},
    {"ES_LOWERCASE", ES_LOWERCASE},
    {"ES_PASSWORD", ES_PASSWORD},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"ES_NOHIDESEL", ES_NOHIDESEL},
    {"ES_READONLY", ES_READONLY},
    {"ES_WANTRETURN", ES_WANTRETURN},
    {"ES_NUMBER", ES_NUMBER},
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_SORT", LBS_SORT},
    {"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
    {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
    {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
    {"LBS_USETABSTOPS", LBS_USETABSTOPS},
    {"CBS_SIMPLE", 0x1},
    {"CBS_DROPDOWN", 0x2},
    {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_SORT", 0x100},
    {"SBARS_SIZEGRIP", SBARS_SIZEGRIP},
};

// Key names for accelerator tables. A key found here is marked FVIRTKEY without the text having to
// say VIRTKEY.
const NamedValue kKeys[] = {
    {"VK_BACK", VK_BACK},
    {"VK_TAB", VK_TAB},
    {"VK_CLEAR", VK_CLEAR},
    {"VK_RETURN", VK_RETURN},
    {"VK_SHIFT", VK_SHIFT},
    {"VK_CONTROL", VK_CONTROL},
    {"VK_MENU", VK_MENU},
    {"VK_PAUSE", VK_PAUSE},
    {"VK_CAPITAL", VK_CAPITAL},
    {"VK_ESCAPE", VK_ESCAPE},
    {"VK_SPACE", VK_SPACE},
    {"VK_PRIOR", VK_PRIOR},
    {"VK_NEXT", VK_NEXT},
    {"VK_END", VK_END},
    {"VK_HOME", VK_HOME},
    {"VK_LEFT", VK_LEFT},
    {"VK_UP", VK_UP},
    {"VK_RIGHT", VK_RIGHT},
    {"VK_DOWN", VK_DOWN},
    {"VK_SELECT", VK_SELECT},
    {"VK_PRINT", VK_PRINT},
    {"VK_SNAPSHOT", VK_SNAPSHOT},
    {"VK_INSERT", VK_INSERT},
    {"VK_DELETE", VK_DELETE},
    {"VK_HELP", VK_HELP},
    {"VK_APPS", VK_APPS},
    {"VK_NUMPAD0", VK_NUMPAD0},
    {"VK_NUMPAD1", VK_NUMPAD1},
    {"VK_NUMPAD2", VK_NUMPAD2},
    {"VK_NUMPAD3", VK_NUMPAD3},
    {"VK_NUMPAD4", VK_NUMPAD4},
    {"VK_NUMPAD5", VK_NUMPAD5},
    {"VK_NUMPAD6", VK_NUMPAD6},
    {"VK_NUMPAD7", VK_NUMPAD7},
    {"VK_NUMPAD8", VK_NUMPAD8},
    {"VK_NUMPAD9", VK_NUMPAD9},
    {"VK_MULTIPLY", VK_MULTIPLY},
    {"VK_ADD", VK_ADD},
    {"VK_SEPARATOR", VK_SEPARATOR},
    {"VK_SUBTRACT", VK_SUBTRACT},
    {"VK_DECIMAL", VK_DECIMAL},
    {"VK_DIVIDE", VK_DIVIDE},
    {"VK_F1", VK_F1},
    {"VK_F2", VK_F2},
    {"VK_F3", VK_F3},
    {"VK_F4", VK_F4},
    {"VK_F5", VK_F5},
    {"VK_F6", VK_F6},
    {"VK_F7", VK_F7},
    {"VK_F8", VK_F8},
    {"VK_F9", VK_F9},
    {"VK_F10", VK_F10},
    {"VK_F11", VK_F11},
    {"VK_F12", VK_F12},
    {"VK_NUMLOCK", VK_NUMLOCK},
    {"VK_SCROLL", VK_SCROLL},
    {"VK_OEM_1", VK_OEM_1},
    {"VK_OEM_PLUS", VK_OEM_PLUS},
    {"VK_OEM_COMMA", VK_OEM_COMMA},
    {"VK_OEM_MINUS", VK_OEM_MINUS},
    {"VK_OEM_PERIOD", VK_OEM_PERIOD},
    {"VK_OEM_2", VK_OEM_2},
    {"VK_OEM_3", VK_OEM_3},
    {"VK_OEM_4", VK_OEM_4},
    {"VK_OEM_5", VK_OEM_5},
    {"VK_OEM_6", VK_OEM_6},
    {"VK_OEM_7", VK_OEM_7},
};

// Compares without regard to case by raising the word, so the names in the tables must be upper
// case. On failure *value is left untouched.
template <size_t N> bool Lookup(const NamedValue (&table)[N], const std::string& word, long long* value)
{
    std::string up = Upper(word);
    for (const NamedValue& nv : table) {
        if (up == nv.name) {
            *value = nv.value;
            return true;
        }
    }
    return false;
}

// ---- the parser ---------------------------------------------------------------------------

class Parser {
public:
    // The token list must end with a TOKEN_END, as Tokenize leaves it; an empty list would make
    // the index in Peek wrap around.
    Parser(std::vector<Token> tokens, Store* store, std::string file)
        : mTokens(std::move(tokens))
        , mStore(store)
        , mFile(std::move(file))
    {
    }

    // Stops at the first failing statement. What earlier statements put in the store stays there,
    // so a file with a mistake in its third statement still supplies the first two.
    bool Run()
    {
        while (Peek().kind != TOKEN_END) {
            if (!Statement())
                return false;
        }
        return true;
    }

    const std::string& Error() const { return mError; }

private:
    std::vector<Token> mTokens;
    size_t mPos = 0;
    Store* mStore;
    std::string mFile;
    std::string mError;

    // The reference stays valid after Next, since the token list does not change during parsing;
    // Accelerators relies on that.
    const Token& Peek() const { return mTokens[std::min(mPos, mTokens.size() - 1)]; }
    Token Next()
    {
        Token t = Peek();
        // The position stays on the closing token, so reading past the end keeps returning
        // TOKEN_END instead of leaving the list.
        if (mPos < mTokens.size() - 1)
            mPos++;
        return t;
    }
    // The word w must be given in upper case. Strings do not match, whatever they contain.
    bool IsWord(const char* w) const { return Peek().kind == TOKEN_WORD && Upper(Peek().text) == w; }

    // Returns false so that callers can write return Fail(...). The line reported is that of the
    // next unread token, so most checks fail before consuming the token they complain about.
    bool Fail(const std::string& what)
    {
        mError = mFile + " line " + std::to_string(Peek().line) + ": " + what;
        return false;
    }

    bool Expect(const char* word)
    {
        if (!IsWord(word))
            return Fail(std::string("expected ") + word);
        Next();
        return true;
    }

    // A number is rewritten as "#n" to meet the key from NameKey. The value counts, not its
    // spelling: 0x65 and 101 both give "#101".
    bool Name(std::string* out)
    {
        const Token& t = Peek();
        if (t.kind == TOKEN_WORD || t.kind == TOKEN_STRING) {
            *out = Next().text;
            return true;
        }
        if (t.kind == TOKEN_NUMBER) {
            *out = "#" + std::to_string(Next().number);
            return true;
        }
        return Fail("expected a name");
    }

    bool Text(std::string* out)
    {
        if (Peek().kind != TOKEN_STRING)
            return Fail("expected a text in double quotes");
        *out = Next().text;
        return true;
    }

    bool Number(long long* out)
    {
        *out = 0;
        if (Peek().kind != TOKEN_NUMBER)
            return Fail("expected a number");
        *out = Next().number;
        return true;
    }

    // Tries the named ids first, so a word that is not in kIds ends up in Number and fails there
    // as "expected a number".
    bool Id(int* out)
    {
        long long v = 0;
        if (Peek().kind == TOKEN_WORD && Lookup(kIds, Peek().text, &v)) {
            Next();
            *out = static_cast<int>(v);
            return true;
        }
        if (!Number(&v))
            return false;
        *out = static_cast<int>(v);
        return true;
    }

    // Numbers are left out on purpose of this test: in WS_CHILD | 0x1, 10, 10, 50, 14 the commas
    // are already gone, and the 10 after 0x1 must be read as the x position, not as another style.
    bool IsStyleStart() const
    {
        long long v;
        return (Peek().kind == TOKEN_WORD && (Upper(Peek().text) == "NOT" || Lookup(kStyles, Peek().text, &v)));
    }

    // Style words joined with '|' or blanks; NOT removes from *removed.
    bool Style(DWORD* added, DWORD* removed, bool numberFirst)
    {
        // Added and removed bits are collected apart because the caller may have default bits that
        // NOT is to cancel. Callers apply added & ~removed, so a bit named in both ends up off,
        // whatever the order. An empty list is accepted and leaves both unchanged.
        bool first = true;
        for (;;) {
            bool negate = false;
            if (IsWord("NOT")) {
                Next();
                negate = true;
            }
            long long v = 0;
            if (Peek().kind == TOKEN_WORD && Lookup(kStyles, Peek().text, &v)) {
                Next();
            } else if (Peek().kind == TOKEN_NUMBER && (first ? numberFirst : true)) {
                v = Next().number;
            } else if (negate) {
                // Tested before the empty-list case, because a lone NOT has already been consumed
                // and cannot be handed back.
                return Fail("expected a style after NOT");
            } else if (!first) {
                return Fail("expected a style after '|'");
            } else {
                return true;
            }
            if (negate)
                *removed |= static_cast<DWORD>(v);
            else
                *added |= static_cast<DWORD>(v);
            first = false;
            if (Peek().kind == TOKEN_BAR) {
                Next();
                continue;
            }
            // Without a bar the list goes on only if another style word or NOT follows, so
            // WS_CHILD WS_VISIBLE works like the form with a bar.
            if (!IsStyleStart())
                return true;
        }
    }

    // Chooses the handler by the first word, consuming that word before the call. Each handler
    // starts at the token behind its keyword and, on success, leaves the position at the next
    // statement.
    bool Statement()
    {
        if (Peek().kind != TOKEN_WORD)
            return Fail("expected STRINGTABLE, MENU, ACCELERATORS, DIALOG or a data entry");
        std::string word = Upper(Peek().text);
        if (word == "STRINGTABLE") {
            Next();
            return StringTable();
        }
        if (word == "MENU") {
            Next();
            return MenuResource();
        }
        if (word == "ACCELERATORS") {
            Next();
            return Accelerators();
        }
        if (word == "DIALOG" || word == "DIALOGEX") {
            Next();
            return Dialog();
        }
        // The upper-case word is passed on because it becomes the type part of the data key.
        if (word == "BITMAP" || word == "CURSOR" || word == "ICON" || word == "SOUND" || word == "RCDATA") {
            Next();
            return DataEntry(word);
        }
        return Fail("unknown statement " + Peek().text);
    }

    // Reads pairs of a number and a text. A table without its END stops too, since Number refuses
    // the closing token. Strings go into the store one by one, so those before a mistake remain.
    bool StringTable()
    {
        if (!Expect("BEGIN"))
            return false;
        while (!IsWord("END")) {
            long long id = 0;
            std::string text;
            if (!Number(&id) || !Text(&text))
                return false;
            // The id is compared after the cast to UINT, as that is the form used for lookup.
            if (mStore->strings.count(static_cast<UINT>(id)))
                return Fail("string " + std::to_string(id) + " defined twice");
            mStore->strings[static_cast<UINT>(id)] = text;
        }
        Next();
        return true;
    }

    // Reads one BEGIN ... END block and calls itself for each POPUP, so nesting in the text
    // becomes nesting in MenuTemplateItem::popup. Each level consumes its own END.
    bool MenuItems(std::vector<MenuTemplateItem>* items)
    {
        if (!Expect("BEGIN"))
            return false;
        while (!IsWord("END")) {
            // The last branch below would refuse the closing token as well; this gives the message
            // that names the real cause.
            if (Peek().kind == TOKEN_END)
                return Fail("menu without its END");
            MenuTemplateItem item;
            if (IsWord("MENUITEM")) {
                Next();
                if (IsWord("SEPARATOR")) {
                    Next();
                    item.flags = MF_SEPARATOR;
                } else {
                    int id;
                    if (!Text(&item.text) || !Id(&id))
                        return false;
                    // For MENUITEM "Open", 100, GRAYED the item gets id 100 and, from MenuFlags,
                    // the flag MF_GRAYED.
                    item.id = static_cast<UINT>(id);
                    if (!MenuFlags(&item.flags))
                        return false;
                }
            } else if (IsWord("POPUP")) {
                Next();
                if (!Text(&item.text) || !MenuFlags(&item.flags))
                    return false;
                // AppendItems tells a submenu from a command by this bit, so it is set even when
                // the popup has no items.
                item.flags |= MF_POPUP;
                if (!MenuItems(&item.popup))
                    return false;
            } else {
                return Fail("expected MENUITEM, POPUP or END");
            }
            items->push_back(std::move(item));
        }
        Next();
        return true;
    }

    // Gathers flag words in any order and stops at the first other word, leaving it for the
    // caller. HELP is accepted and consumed but sets no bit. It does not fail.
    bool MenuFlags(UINT* flags)
    {
        for (;;) {
            if (IsWord("CHECKED"))
                *flags |= MF_CHECKED;
            else if (IsWord("GRAYED"))
                *flags |= MF_GRAYED;
            else if (IsWord("INACTIVE"))
                *flags |= MF_DISABLED;
            else if (IsWord("MENUBARBREAK"))
                *flags |= MF_MENUBARBREAK;
            else if (IsWord("MENUBREAK"))
                *flags |= MF_MENUBREAK;
            else if (IsWord("HELP")) {
            } else
                return true;
            Next();
        }
    }

    bool MenuResource()
    {
        std::string name;
        if (!Name(&name))
            return false;
        // Collected in a local list, so a menu that breaks off halfway does not reach the store.
        std::vector<MenuTemplateItem> items;
        if (!MenuItems(&items))
            return false;
        // Names differ by more than case: Main and MAIN count as the same menu and the second is
        // refused.
        std::string key = Lower(name);
        if (mStore->menus.count(key))
            return Fail("menu " + name + " defined twice");
        mStore->menus[key] = std::move(items);
        return true;
    }

    // Each entry is a key, a command id and any number of modifier words. The whole table is
    // stored at the end, so a mistake in one entry keeps the table out.
    bool Accelerators()
    {
        std::string name;
        if (!Name(&name) || !Expect("BEGIN"))
            return false;
        std::vector<ACCEL> table;
        while (!IsWord("END")) {
            ACCEL a;
            long long v;
            const Token& t = Peek();
            bool textKey = false;
            if (t.kind == TOKEN_STRING) {
                std::string s = Next().text;
                if (s.size() == 2 && s[0] == '^') {
                    // "^C" becomes the control character: 'C' is 67, '@' is 64, so the key is 3.
                    // Raising the letter first makes "^c" the same.
                    a.key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(s[1])) - '@');
                } else if (s.size() == 1) {
                    // Keeps the case for now, because whether this is a character or a virtual key
                    // is known only after the modifier words. "a" stays 97 as a character and
                    // becomes 65 once VIRTKEY is given.
                    a.key = static_cast<WORD>(static_cast<unsigned char>(s[0]));
                    textKey = true;
                } else {
                    return Fail("an accelerator key is one character or ^ and a letter");
                }
            } else if (t.kind == TOKEN_WORD && Lookup(kKeys, t.text, &v)) {
                Next();
                a.key = static_cast<WORD>(v);
                a.fVirt |= FVIRTKEY;
            } else if (t.kind == TOKEN_NUMBER) {
                // Taken as it stands; a numeric key is not raised to upper case later, since
                // textKey stays false.
                a.key = static_cast<WORD>(Next().number);
            } else if (t.kind == TOKEN_END) {
                return Fail("accelerator table without its END");
            } else {
                return Fail("unknown accelerator key " + t.text);
            }
            int id;
            if (!Id(&id))
                return false;
            a.cmd = static_cast<WORD>(id);
            // Modifiers may come in any order. ASCII is accepted but sets nothing, as it names the
            // default kind of key.
            for (;;) {
                if (IsWord("VIRTKEY"))
                    a.fVirt |= FVIRTKEY;
                else if (IsWord("ASCII")) {
                } else if (IsWord("SHIFT"))
                    a.fVirt |= FSHIFT;
                else if (IsWord("CONTROL"))
                    a.fVirt |= FCONTROL;
                else if (IsWord("ALT"))
                    a.fVirt |= FALT;
                else if (IsWord("NOINVERT"))
                    a.fVirt |= FNOINVERT;
                else
                    break;
                Next();
            }
            // A virtual key named by its character is the upper-case code.
            if ((a.fVirt & FVIRTKEY) && textKey)
                a.key = static_cast<WORD>(std::toupper(a.key));
            table.push_back(a);
        }
        Next();
        std::string key = Lower(name);
        if (mStore->accels.count(key))
            return Fail("accelerator table " + name + " defined twice");
        mStore->accels[key] = std::move(table);
        return true;
    }

    // All four numbers are read before anything is written, so a missing one leaves the outputs
    // alone. Positions may be negative, sizes may not.
    bool Rect(int* x, int* y, int* cx, int* cy)
    {
        long long v[4];
        for (long long& e : v)
            if (!Number(&e))
                return false;
        *x = static_cast<int>(v[0]);
        *y = static_cast<int>(v[1]);
        *cx = static_cast<int>(v[2]);
        *cy = static_cast<int>(v[3]);
        if (*cx < 0 || *cy < 0)
            return Fail("negative size");
        return true;
    }

    // Reads one control and adds it to the template once it is complete. The field order differs:
    // CONTROL has text, id, class, styles and rectangle, while the keyword forms have an optional
    // text, id, rectangle and then styles.
    bool DialogItemStatement(DialogTemplate* t)
    {
        // What a keyword stands for: the window class, the style bits it starts with, and whether
        // a text comes before the id.
        struct Kind {
            const char* word;
            const char* cls;
            DWORD style;
            bool hasText;
        };
        // CHECKBOX and RADIOBUTTON get the same automatic styles as their AUTO forms, so the
        // button changes its own state when clicked. Edit, list and combo boxes have no text
        // field, and one written there fails as a bad id.
        static const Kind kinds[] = {
            {"LTEXT", WC_STATIC, SS_LEFT | WS_GROUP, true},
            {"CTEXT", WC_STATIC, SS_CENTER | WS_GROUP, true},
            {"RTEXT", WC_STATIC, SS_RIGHT | WS_GROUP, true},
            {"PUSHBUTTON", WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, true},
            {"DEFPUSHBUTTON", WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
            {"CHECKBOX", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"AUTOCHECKBOX", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP, true},
            {"RADIOBUTTON", WC_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP, true},
            {"AUTORADIOBUTTON", WC_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP, true},
            {"GROUPBOX", WC_BUTTON, BS_GROUPBOX, true},
            {"EDITTEXT", WC_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
            {"LISTBOX", "ListBox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, false},
            {"COMBOBOX", "ComboBox", WS_TABSTOP, false},
        };
        DialogItem item;
        DWORD added = 0, removed = 0;
        if (IsWord("CONTROL")) {
            Next();
            long long v = 0;
            if (!Text(&item.text) || !Id(&item.id) || !Text(&item.className))
                return false;
            if (!Style(&added, &removed, true))
                return false;
            (void)v;
            if (!Rect(&item.x, &item.y, &item.cx, &item.cy))
                return false;
            // CONTROL has no default bits, so the item gets just the styles written in the text.
            item.style = added & ~removed;
            t->items.push_back(item);
            return true;
        }
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (IsWord(k.word))
                kind = &k;
        if (!kind)
            return Fail("unknown dialog item " + Peek().text);
        Next();
        item.className = kind->cls;
        // Must match the table: reading a text where none belongs, or skipping one, would shift
        // the fields that follow.
        if (kind->hasText && !Text(&item.text))
            return false;
        if (!Id(&item.id) || !Rect(&item.x, &item.y, &item.cx, &item.cy))
            return false;
        if (!Style(&added, &removed, true))
            return false;
        // NOT can take away a default here: PUSHBUTTON with NOT WS_TABSTOP drops out of the tab
        // order. Button types are numbers, not single bits, so mixing them by OR would give a
        // third type: with the usual Win32 values, automatic check box 3 and automatic radio
        // button 9 make 11, owner-drawn.
        item.style = (kind->style | added) & ~removed;
        // A type given in the styles replaces the keyword's button type.
        if (item.className == WC_BUTTON && (added & BS_TYPEMASK))
            item.style = (item.style & ~BS_TYPEMASK) | (added & BS_TYPEMASK);
        t->items.push_back(item);
        return true;
    }

    // Reads the name and rectangle, then CAPTION, STYLE and FONT in any order up to BEGIN, then
    // the items. The template belongs to this method until the last step moves it into the store,
    // so a failure on the way frees it.
    bool Dialog()
    {
        auto t = std::make_unique<DialogTemplate>();
        if (!Name(&t->name) || !Rect(&t->x, &t->y, &t->cx, &t->cy))
            return false;
        // Holds when the dialog has no STYLE line.
        t->style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        while (!IsWord("BEGIN")) {
            if (IsWord("CAPTION")) {
                Next();
                if (!Text(&t->caption))
                    return false;
            } else if (IsWord("STYLE")) {
                Next();
                DWORD added = 0, removed = 0;
                if (!Style(&added, &removed, true))
                    return false;
                // Replaces the default style instead of adding to it, so a STYLE line has to name
                // WS_CAPTION and the like itself. If there are several, the last one counts.
                t->style = added & ~removed;
            } else if (IsWord("FONT")) {
                // Size and face are checked for form and then dropped; the template does not
                // receive them.
                Next();
                long long size;
                std::string face;
                if (!Number(&size) || !Text(&face))
                    return false;
            } else {
                return Fail("expected CAPTION, STYLE, FONT or BEGIN");
            }
        }
        Next();
        while (!IsWord("END")) {
            if (Peek().kind == TOKEN_END)
                return Fail("dialog without its END");
            if (!DialogItemStatement(t.get()))
                return false;
        }
        Next();
        std::string key = Lower(t->name);
        if (mStore->dialogs.count(key))
            return Fail("dialog " + t->name + " defined twice");
        mStore->dialogs[key] = std::move(t);
        return true;
    }

    // Links a type and name to an embedded file, with an optional pair of numbers for the hot
    // spot. For CURSOR Hand the key is "CURSOR:hand".
    bool DataEntry(const std::string& type)
    {
        std::string name, path;
        if (!Name(&name) || !Text(&path))
            return false;
        const EmbeddedFile* file = nullptr;
        // The path must match exactly, including case. The count must leave out the closing entry,
        // whose path is null and cannot be compared with a string.
        for (int i = 0; i < gEmbeddedResourceFileCount; i++)
            if (path == gEmbeddedResourceFiles[i].path)
                file = &gEmbeddedResourceFiles[i];
        if (!file)
            return Fail("no file resources/" + path);
        std::string key = type + ":" + Lower(name);
        if (mStore->data.count(key))
            return Fail(type + " " + name + " defined twice");
        ResourceData d;
        d.type = type;
        d.name = name;
        // Points into the embedded data without copying it; FindResourceDataByBytes later finds
        // the entry by this same address.
        d.bytes = file->bytes;
        d.size = file->size;
        // A statement starts with a word, so a number at this place can belong only to this entry.
        // Giving one number without the second is an error.
        if (Peek().kind == TOKEN_NUMBER) {
            long long x = 0, y = 0;
            if (!Number(&x) || !Number(&y))
                return false;
            d.hotX = static_cast<int>(x);
            d.hotY = static_cast<int>(y);
        }
        mStore->data[key] = d;
        return true;
    }
};

// Splits the whole text before parsing, so a bad token anywhere means that nothing from this text
// is stored, while a parse error keeps the statements before it. Both kinds of message start with
// the file and line.
bool ParseInto(Store* store, const std::string& text, const std::string& file, std::string* error)
{
    std::vector<Token> tokens;
    std::string tokError;
    if (!Tokenize(text, &tokens, &tokError)) {
        *error = file + " " + tokError;
        return false;
    }
    Parser p(std::move(tokens), store, file);
    if (!p.Run()) {
        *error = p.Error();
        return false;
    }
    return true;
}

bool EndsWith(const std::string& s, const char* tail)
{
    size_t n = strlen(tail);
    // The size test must come first: for a shorter s the subtraction would wrap around and compare
    // would throw.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The way to the store for all lookups; the first call parses the embedded files, later ones
// return at once.
Store& Loaded()
{
    if (gStore.loaded)
        return gStore;
    // Set before the loop, so files that fail are reported once and not parsed again on each
    // lookup.
    gStore.loaded = true;
    for (int i = 0; i < gEmbeddedResourceFileCount; i++) {
        const EmbeddedFile& f = gEmbeddedResourceFiles[i];
        std::string path = f.path;
        if (!EndsWith(Lower(path), ".vrc"))
            continue;
        // Uses the given size rather than looking for a zero byte, so the terminator behind the
        // data stays out of the text.
        std::string text(reinterpret_cast<const char*>(f.bytes), f.size);
        std::string error;
        // All files fill the same store, so a name used in two of them fails in the later one. A
        // failing file does not keep the next ones from loading.
        if (!ParseInto(&gStore, text, "resources/" + path, &error)) {
            fprintf(stderr, "Voskmar resources: %s\n", error.c_str());
            gStore.errors += error + "\n";
        }
    }
    return gStore;
}

// Turns the template tree into real menus, going down into each popup before appending it to its
// parent.
void AppendItems(HMENU menu, const std::vector<MenuTemplateItem>& items)
{
    for (const MenuTemplateItem& it : items) {
        if (it.flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            AppendItems(sub, it.popup);
            // For a popup the id argument of AppendMenu carries the handle of the submenu.
            AppendMenu(menu, it.flags, reinterpret_cast<uintptr_t>(sub), it.text.c_str());
        } else {
            AppendMenu(menu, it.flags, it.id, it.text.c_str());
        }
    }
}

}  // namespace

// Loads the resources if that has not happened yet. It covers the embedded files; errors from
// AddResourceText go to that function's caller instead.
const std::string& ResourceErrors() { return Loaded().errors; }

int LoadString(HINSTANCE, UINT id, char* buf, int size)
{
    const char* s = FindResourceString(id);
    if (!buf || size <= 0)
        return 0;
    // Done before the id is checked, so the caller has a valid empty text even when the string
    // does not exist.
    buf[0] = 0;
    if (!s)
        return 0;
    // Keeps one byte for the terminator: "Hello" into a buffer of 4 gives min(5, 3) = 3, so "Hel"
    // is stored and 3 returned.
    int n = std::min(static_cast<int>(strlen(s)), size - 1);
    memcpy(buf, s, static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

// Returns null for an unknown id and an empty text for a string defined as empty. The pointer
// refers to the store and is good until ResetResources.
const char* FindResourceString(UINT id)
{
    Store& s = Loaded();
    auto it = s.strings.find(id);
    return it == s.strings.end() ? nullptr : it->second.c_str();
}

// Builds a new menu from the template on each call, so changing the result does not affect later
// loads. An unknown name gives null and sets the last error.
HMENU LoadMenu(HINSTANCE, const char* name)
{
    Store& s = Loaded();
    auto it = s.menus.find(NameKey(name));
    if (it == s.menus.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HMENU menu = CreateMenu();
    AppendItems(menu, it->second);
    return menu;
}

HACCEL LoadAccelerators(HINSTANCE, const char* name)
{
    Store& s = Loaded();
    auto it = s.accels.find(NameKey(name));
    if (it == s.accels.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Passes the stored table; a table without entries passes a count of 0.
    return CreateAcceleratorTable(it->second.data(), static_cast<int>(it->second.size()));
}

// Returns the stored template itself, which stays at its address until ResetResources. An unknown
// name gives null without setting the last error.
const DialogTemplate* FindDialogTemplate(const char* name)
{
    Store& s = Loaded();
    auto it = s.dialogs.find(NameKey(name));
    return it == s.dialogs.end() ? nullptr : it->second.get();
}

// The order is that of the lower-case keys compared as text, so "#10" comes before "#9" and
// numbered dialogs before those starting with a letter.
std::vector<const DialogTemplate*> AllDialogTemplates()
{
    std::vector<const DialogTemplate*> all;
    for (const auto& [key, t] : Loaded().dialogs)
        all.push_back(t.get());
    return all;
}

const ResourceData* FindResourceData(const char* type, const char* name)
{
    if (!type || !name)
        return nullptr;
    Store& s = Loaded();
    // Builds the key as DataEntry does: "bitmap" and "Logo" look up "BITMAP:logo". The type must
    // be real text, since Upper reads it; integer names are fine for the name alone.
    auto it = s.data.find(Upper(type) + ":" + NameKey(name));
    return it == s.data.end() ? nullptr : &it->second;
}

// Searches by address, not by content. If two entries share one embedded file, the one that comes
// first in key order is returned.
const ResourceData* FindResourceDataByBytes(const void* bytes)
{
    if (!bytes)
        return nullptr;
    for (auto& [k, d] : Loaded().data)
        if (d.bytes == bytes)
            return &d;
    return nullptr;
}

int AddResourceText(const char* text, std::string* error)
{
    Store& s = Loaded();
    // Parse on its own first, so that a bad text adds nothing and earlier
    // templates stay where they are.
    Store added;
    added.loaded = true;
    std::string err;
    // A null text counts as an empty one, which succeeds and adds nothing.
    if (!ParseInto(&added, text ? text : "", "(added text)", &err)) {
        if (error)
            *error = err;
        return 0;
    }
    // Reports the first name that exists already. It returns 0 so that the checks below can leave
    // with its result.
    auto clash = [&](const std::string& what) {
        if (error)
            *error = "(added text): " + what + " defined twice";
        return 0;
    };
    // All five tables are checked before the first merge, so the text is added whole or not at
    // all. Without the checks, merge would silently leave clashing entries behind in the temporary
    // store.
    for (auto& [k, v] : added.strings)
        if (s.strings.count(k))
            return clash("string " + std::to_string(k));
    for (auto& [k, v] : added.menus)
        if (s.menus.count(k))
            return clash("menu " + k);
    for (auto& [k, v] : added.accels)
        if (s.accels.count(k))
            return clash("accelerator table " + k);
    for (auto& [k, v] : added.dialogs)
        if (s.dialogs.count(k))
            return clash("dialog " + k);
    for (auto& [k, v] : added.data)
        if (s.data.count(k))
            return clash(k);
    // merge relinks the map nodes without copying, so pointers handed out earlier stay valid.
    s.strings.merge(added.strings);
    s.menus.merge(added.menus);
    s.accels.merge(added.accels);
    s.dialogs.merge(added.dialogs);
    s.data.merge(added.data);
    return 1;
}

// Registers data from memory under the same kind of key as a parsed entry. It returns 0 for a null
// argument or a key already in use, leaving the existing entry as it is.
int AddResourceData(const char* type, const char* name, const unsigned char* bytes, size_t size, int hotX, int hotY)
{
    if (!type || !name || !bytes)
        return 0;
    Store& s = Loaded();
    std::string key = Upper(type) + ":" + NameKey(name);
    if (s.data.count(key))
        return 0;
    ResourceData d;
    d.type = Upper(type);
    d.name = name;
    // Keeps the pointer, not a copy, so the caller's bytes must outlive the entry.
    d.bytes = bytes;
    d.size = size;
    d.hotX = hotX;
    d.hotY = hotY;
    s.data[key] = d;
    return 1;
}

// Frees everything, so strings, templates and data pointers obtained before must not be used
// afterwards. The loaded flag goes back to false, and the next lookup parses the embedded files
// again; what was added at run time is gone.
void ResetResources() { gStore = Store(); }
