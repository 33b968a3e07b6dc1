// calculator.h - the small calculator: integer expressions taken strictly
// from left to right, the answer shown in decimal and hexadecimal. The
// command "Calculator" and every number field whose text begins with "A"
// open it; the user types the answer into the field himself.
#pragma once
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

// The value of text: numbers (decimal, or "x" and hexadecimal digits) and
// the operators + - * /, no precedence; an operator stays in force for the
// numbers after it; arithmetic wraps at 32 bits; a division by 0 leaves the
// value as it was. Numbers of more than 9 characters are dropped, and only
// the first 24 tokens count.
int32_t EvaluateCalculatorText(const char* text);
// "Answer = <value left-justified in 14>   [<hex, at least 4 digits>]".
std::string FormatCalculatorAnswer(int32_t value);

// The calculator dialog "CalculatorTxt", modal over owner; the expression
// and the answer are kept for the next opening.
void OpenCalculator(HWND owner);
intptr_t CalculatorTxtDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
