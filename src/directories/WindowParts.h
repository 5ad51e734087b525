#pragma once

// The pieces the directory window is built of, shared by the files that
// build it.

#include "platform/Fonts.h"

#include "widgets/WindowKit.h"
#include <QFont>

#include <QGroupBox>
#include <QIcon>
#include <QString>

namespace zorvatel::directories::parts {

// "Název :" reads as "Název".
inline QString accessibleCaption(QString caption)
{
    caption.remove(QLatin1Char(':'));
    return caption.trimmed();
}

inline QGroupBox *frame(const QString &caption, QWidget *parent)
{
    auto *box = new widgets::CaptionedFrame(caption, parent);
    box->setFont(platform::designedFont(platform::msSansSerif(), 8.25, true));
    return box;
}

// The window's own font, which most controls use.
inline QFont windowFont()
{
    return platform::designedFont(platform::msSansSerif(), 8.25);
}

// A frame's bold font must not spread to what it holds.
inline void useWindowFont(QWidget *control)
{
    control->setFont(windowFont());
}

inline QIcon picture(const char *resource)
{
    return QIcon(QString::fromLatin1(resource));
}

} // namespace zorvatel::directories::parts
