// msgbox.h - message boxes and the beep.
//
// A message box is an ordinary modal dialog built in code (a static with the
// text and a row of push buttons whose ids are the answers), so both
// backends show it the same way and the headless backend answers it from
// the test's script like any other dialog (headless.h). Every message box
// shown is written to the headless log.
#pragma once
#include "platform/dialog.h"

// Buttons.
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF;
// Icons (the box shows a sign; sounds differ by icon).
constexpr UINT MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
               MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
               MB_ICONMASK = 0xF0;
// Default button: the first, second or third of the row.
constexpr UINT MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00;
// Modality: MB_APPLMODAL disables the owner's top-level window;
// MB_SYSTEMMODAL and MB_TASKMODAL disable every top-level window of the
// program (used when there is no owner).
constexpr UINT MB_APPLMODAL = 0x0000, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000, MB_SETFOREGROUND = 0x10000,
               MB_TOPMOST = 0x40000;

// Shows text under caption with the buttons of flags and waits for the
// answer. Returns the id of the button chosen (IDOK, IDCANCEL, IDYES, IDNO,
// IDABORT, IDRETRY, IDIGNORE); Esc and closing give IDCANCEL when the box
// has a Cancel button and IDOK for MB_OK; a Yes/No or Abort/Retry/Ignore
// box waits for a button. Returns 0 when the box could not be shown (or,
// headless, was left unanswered). caption null shows "Error".
int MessageBox(HWND owner, const char* text, const char* caption, unsigned flags);

// The dialog MessageBox shows for text, caption and flags: laid out in the
// dialog font, with a row for each line and each wrap of a long line.
DialogTemplate BuildMessageBoxTemplate(const std::string& text, const std::string& caption, unsigned flags);

// Plays the system sound for an icon type (MB_OK: the default beep);
// recorded in the headless log. Returns 1.
int MessageBeep(UINT type);
