#pragma once

#include <QFont>
#include <QString>

namespace zorvatel::platform {

// The windows name the classic Windows faces ("MS Sans Serif", "Arial",
// "Times New Roman CE"). Each is mapped once to a metric-compatible or close
// free face, so the designed names can stay in the code.
QFont designedFont(const QString &family, qreal points, bool bold = false, bool underline = false);

// The narrow cut of a face the windows name ("Arial Narrow" for the sans
// faces); the face itself when it has none.
QString narrowFace(const QString &family);

QString msSansSerif();
QString arial();
QString timesNewRomanCe();

} // namespace zorvatel::platform
