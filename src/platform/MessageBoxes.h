#pragma once

#include <QString>

class QWidget;

namespace zorvatel::platform {

// Icon values as the program's messages name them.
enum class MessageIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MessageButtons { Ok, OkCancel };
enum class MessageAnswer { Ok, Cancel };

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

// Real message boxes. The cancel button reads "Storno", as on the program's own buttons.
class QtMessageBoxes final : public MessageBoxes
{
public:
    MessageAnswer show(QWidget *parent, const Message &message) override;
};

QString applicationTitle();

} // namespace zorvatel::platform
