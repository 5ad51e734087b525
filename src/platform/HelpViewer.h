#pragma once

#include <QString>

namespace zorvatel::platform {

// The application-wide help file. Every directory window names it again when
// it loads; the help commands open it.
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    virtual void setHelpFile(const QString &path) = 0;
    virtual QString helpFile() const = 0;
};

class StoredHelpFile final : public HelpViewer
{
public:
    void setHelpFile(const QString &path) override { m_helpFile = path; }
    QString helpFile() const override { return m_helpFile; }

private:
    QString m_helpFile;
};

} // namespace zorvatel::platform
