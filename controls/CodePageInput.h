#pragma once

class QLineEdit;
class QPlainTextEdit;

// What the user types into these fields ends up in a code page 932 file: a character the
// code page cannot hold becomes "?" as it is typed, as in an ANSI edit control, so the
// user sees what will be saved.
void keepInCodePage932(QLineEdit* edit);
void keepInCodePage932(QPlainTextEdit* edit);
