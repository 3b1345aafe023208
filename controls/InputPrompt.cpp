#include "InputPrompt.h"

#include "CodePageInput.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace InputPrompt {
namespace {

constexpr int MaxInputLength = 255;
// About the width the Windows prompt has: 180 dialog units, 45 average characters.
constexpr int DialogWidthInCharacters = 45;

QLineEdit* createEdit(QDialog* dialog, const QString& value)
{
    auto* edit = new QLineEdit(dialog);
    edit->setObjectName(QStringLiteral("Edit"));
    // A longer value than the field takes is shown whole rather than cut.
    edit->setMaxLength(std::max<qsizetype>(MaxInputLength, value.size()));
    edit->setText(value);
    edit->selectAll();
    keepInCodePage932(edit);
    return edit;
}

QLabel* createPrompt(QDialog* dialog, const QString& prompt, QLineEdit* edit)
{
    auto* label = new QLabel(prompt, dialog);
    label->setObjectName(QStringLiteral("Prompt"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setBuddy(edit);
    return label;
}

// Standard buttons, which show the desktop's glyphs where its message boxes do.
QDialogButtonBox* createButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setText(QStringLiteral("キャンセル"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void centreOnScreen(QDialog& dialog)
{
    dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * DialogWidthInCharacters);
    dialog.adjustSize();
    const QRect screen = dialog.screen()->availableGeometry();
    dialog.move(screen.center() - dialog.rect().center());
}

} // namespace

bool ask(const QString& caption, const QString& prompt, QString& value)
{
    // A child of the active window stays above it, even when that window is kept on top.
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    QLineEdit* edit = createEdit(&dialog, value);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(createPrompt(&dialog, prompt, edit));
    layout->addWidget(edit);
    layout->addWidget(createButtons(&dialog));
    centreOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    value = edit->text();
    return true;
}

bool ask(const QString& prompt, QString& value)
{
    return ask(QGuiApplication::applicationDisplayName(), prompt, value);
}

} // namespace InputPrompt
