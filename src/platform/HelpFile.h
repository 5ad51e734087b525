#pragma once

#include <QString>

namespace zorvatel::platform {

// The application's help file: every directory window names it again when
// it loads, and the help commands open whatever it names.
class HelpFile
{
public:
    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace zorvatel::platform
