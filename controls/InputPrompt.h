#pragma once

#include <QString>

// A modal prompt for one line of text, centred on the screen: the prompt word-wrapped above
// one edit field holding `value`, all selected, at most 255 characters; "OK" (default) and
// "キャンセル". OK replaces `value` and returns true; cancelling or closing leaves it.
namespace InputPrompt {

bool ask(const QString& caption, const QString& prompt, QString& value);
// Captioned with the application's display name.
bool ask(const QString& prompt, QString& value);

} // namespace InputPrompt
