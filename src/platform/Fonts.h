#pragma once

#include <QFont>
#include <QString>

namespace zorvatel::platform {

// The windows name the classic Windows faces ("MS Sans Serif", "Arial",
// "Times New Roman CE"). Each is mapped once to a metric-compatible or close
// free face, so the designed names can stay in the code.
QFont designedFont(const QString &family, qreal points, bool bold = false, bool underline = false);

QString msSansSerif();
QString arial();
QString timesNewRomanCe();

} // namespace zorvatel::platform
