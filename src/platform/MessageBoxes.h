#pragma once

#include <QString>

class QWidget;

namespace zorvatel::platform {

// Icon values as the program's messages name them.
enum class MessageIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
// RetryDiscardCancel: "try again", "go on without it", "cancel".
enum class MessageButtons { Ok, OkCancel, RetryDiscardCancel };
enum class MessageAnswer { Ok, Cancel, Retry, Discard };

// A message's text is plain text: whatever it quotes shows as written.
struct Message
{
    QString text;
    QString title; // empty: the application title
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// The one way the program asks the user something: a modal message box.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer show(QWidget *parent, const Message &message) = 0;
};

// Real message boxes. The cancel button reads "Storno", as on the program's
// own buttons; a retry is "Zkusit znovu", a discard "Pokračovat bez uložení".
class QtMessageBoxes final : public MessageBoxes
{
public:
    MessageAnswer show(QWidget *parent, const Message &message) override;
};

QString applicationTitle();

} // namespace zorvatel::platform
