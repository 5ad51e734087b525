#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zorvatel::directories {

class Database;
class RecordTable;

// The data source: a record set over a database file, set up with a file
// name and a record source (a query, or a table's bare name), with a current
// row that bound text boxes show.
//
// A source owned by a window opens by itself when that window is first shown,
// after the window has finished setting it up; refresh() opens or re-runs it
// explicitly. Failures are not reported to the user: a source that cannot
// open simply has no rows and no columns (lastError() tells why).
//
// A writable source over a bare table writes what its bound boxes show back
// into the current row when it leaves that row (a move, a find, a new row)
// and when its window closes. Rows are known by their key column, ID.
class Data : public QObject
{
    Q_OBJECT

public:
    explicit Data(QWidget *form);
    explicit Data(QObject *parent = nullptr);
    ~Data() override;

    // Settings.
    QString connectString() const { return m_connect; }
    void setConnectString(const QString &connect) { m_connect = connect; }
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &path) { m_databaseName = path; }
    QString recordSource() const { return m_recordSource; }
    void setRecordSource(const QString &source) { m_recordSource = source; }
    bool exclusive() const { return m_exclusive; }
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Runs the record source and stands on the first row (or on none).
    bool refresh();
    bool isOpen() const { return m_opened; }
    QString lastError() const { return m_error; }

    // The rows of the last run; never null.
    const std::shared_ptr<const RecordTable> &rows() const { return m_rows; }
    int recordCount() const;

    // Position: -1 is before the first row (BOF), recordCount() past the
    // last (EOF). Right after delete() the source stands on the deleted row:
    // no row is current, and a move goes on from where that row was.
    int position() const { return m_position; }
    bool bof() const;
    bool eof() const;
    bool hasCurrentRow() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Marks the current row by its key; setBookmark() returns to it.
    qint64 bookmark() const;
    void setBookmark(qint64 bookmark);
    // Stands on the first row that meets the condition, which has the form
    // "ID = <whole number>"; noMatch() tells when there is none, and the
    // source then stays where it was.
    void findFirst(const QString &condition);
    bool noMatch() const { return m_noMatch; }

    // A new, empty row that the bound boxes edit; it is stored when the
    // source leaves it, if anything was put into it.
    void addNew();
    bool isAddingNew() const { return m_adding; }
    // Deletes the current row from the table.
    bool deleteCurrent();

    // The current row's value of a column, by exact name; empty without a
    // current row or without such a column.
    QString field(const QString &column) const;

    // Binds a text box to a column: it shows that column of the current row.
    void bind(QLineEdit *box, const QString &dataField);
    void bind(QPlainTextEdit *box, const QString &dataField);

Q_SIGNALS:
    // After every run of the record source, successful or not, and after
    // every write that changed the rows.
    void refreshed();
    void positionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QPointer<QWidget> box;
        QString dataField;
    };

    bool run();
    void setPosition(int position);
    void showCurrentRow();
    // Writes what the bound boxes show into the current or the new row.
    void leaveRow();
    int rowOfKey(qint64 key) const;
    qint64 keyOf(int row) const;
    QString writableTable() const;
    void bindBox(QWidget *box, const QString &dataField);

    QString m_connect;
    QString m_databaseName;
    QString m_recordSource;
    bool m_exclusive = false;
    bool m_readOnly = false;

    bool m_opened = false;
    QString m_error;
    QString m_openedName;
    std::shared_ptr<Database> m_database;
    std::shared_ptr<const RecordTable> m_rows;
    int m_position = -1;
    bool m_onDeleted = false;
    bool m_adding = false;
    bool m_noMatch = false;
    QList<Binding> m_bindings;
};

} // namespace zorvatel::directories
