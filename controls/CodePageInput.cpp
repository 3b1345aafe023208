#include "CodePageInput.h"

#include "Cp932.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>

void keepInCodePage932(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString kept = Cp932::restrictToRepertoire(text);
        if (kept == text) {
            return;
        }
        const QString beforeCursor = text.left(edit->cursorPosition());
        edit->setText(kept);
        edit->setCursorPosition(Cp932::restrictToRepertoire(beforeCursor).size());
    });
}

// Only the characters just typed or pasted are checked, so a large text stays fast to edit.
void keepInCodePage932(QPlainTextEdit* edit)
{
    QObject::connect(edit->document(), &QTextDocument::contentsChange, edit,
                     [edit](int position, int, int added) {
                         if (added <= 0) {
                             return;
                         }
                         // The count may include the document's closing separator.
                         const int end =
                             qMin(position + added, edit->document()->characterCount() - 1);
                         if (end <= position) {
                             return;
                         }
                         QTextCursor inserted(edit->document());
                         inserted.setPosition(position);
                         inserted.setPosition(end, QTextCursor::KeepAnchor);
                         // Line breaks come back as paragraph separators, which are no
                         // characters of the text: only what lies between them is checked.
                         const QString text = inserted.selectedText();
                         QStringList lines = text.split(QChar::ParagraphSeparator);
                         for (QString& line : lines) {
                             line = Cp932::restrictToRepertoire(line);
                         }
                         if (lines.join(QChar::ParagraphSeparator) != text) {
                             inserted.insertText(lines.join(QLatin1Char('\n')));
                         }
                     });
}
