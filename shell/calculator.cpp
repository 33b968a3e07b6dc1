// calculator.cpp - the calculator dialog and its left-to-right evaluation.
#include "shell/calculator.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/appstate.h"
#include "common/dlgutils.h"
#include "common/messages.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace {

constexpr int kExpressionField = 1248;
constexpr int kAnswerField = 1168;
constexpr int kMaxTokens = 24;
constexpr size_t kMaxNumberLength = 9;

// Kept between openings: the dialog shows the last expression and answer.
char gExpression[34];
char gAnswer[48];

struct Token {
    char op;        // '+', '-', '*', '/', or 0 for a number
    int32_t value;  // the number
};

// The number of a token of at most 9 characters: "x" and hexadecimal
// digits, or decimal digits; a lone "x" is 0.
int32_t ConvertNumber(const std::string& token)
{
    if (token[0] == 'x' || token[0] == 'X')
        return (int32_t)(uint32_t)strtoul(token.c_str() + 1, nullptr, 16);
    return (int32_t)strtol(token.c_str(), nullptr, 10);
}

std::vector<Token> Tokenise(const char* text)
{
    std::vector<Token> tokens;
    const char* p = text;
    while ((int)tokens.size() < kMaxTokens) {
        while (*p && isspace((unsigned char)*p))
            p++;
        if (!*p)
            break;
        const char* start = p;
        if (*p == 'x' || *p == 'X') {
            p++;
            while (isxdigit((unsigned char)*p))
                p++;
        } else if (isdigit((unsigned char)*p)) {
            while (isdigit((unsigned char)*p))
                p++;
        } else {
            if (strchr("+-*/", *p))
                tokens.push_back({*p, 0});
            p++;
            continue;
        }
        std::string number(start, p);
        if (number.size() <= kMaxNumberLength)
            tokens.push_back({0, ConvertNumber(number)});
    }
    return tokens;
}

}  // namespace

int32_t EvaluateCalculatorText(const char* text)
{
    // Unsigned arithmetic wraps at 32 bits without undefined behaviour.
    uint32_t acc = 0;
    char op = '+';
    for (const Token& t : Tokenise(text)) {
        if (t.op) {
            op = t.op;
            continue;
        }
        uint32_t n = (uint32_t)t.value;
        switch (op) {
        case '*': acc *= n; break;
        case '-': acc -= n; break;
        case '/':
            // The lowest value divided by -1 would overflow: it stays as it is
            // (which is also its wrapped negation).
            if (t.value != 0 && !(t.value == -1 && acc == 0x80000000u))
                acc = (uint32_t)((int32_t)acc / t.value);
            break;
        default: acc += n; break;
        }
    }
    return (int32_t)acc;
}

std::string FormatCalculatorAnswer(int32_t value)
{
    return FormatText("Answer = %-14d   [%04X]", value, (unsigned)value);
}

intptr_t CalculatorTxtDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dlg, kExpressionField, gExpression);
        SetDlgItemText(dlg, kAnswerField, gAnswer);
        return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            GetDlgItemText(dlg, kExpressionField, gExpression, sizeof gExpression);
            std::string answer = FormatCalculatorAnswer(EvaluateCalculatorText(gExpression));
            snprintf(gAnswer, sizeof gAnswer, "%s", answer.c_str());
            SetDlgItemText(dlg, kAnswerField, gAnswer);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 2);
            return 1;
        }
        return 0;
    }
    return 0;
}

void OpenCalculator(HWND owner)
{
    DialogBoxParam(GetProgramInstance(), "CalculatorTxt", owner, CalculatorTxtDlgProc, 0);
}
