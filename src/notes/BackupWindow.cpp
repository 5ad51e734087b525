#include "notes/BackupWindow.h"

#include "database/FileLocations.h"
#include "notes/NotesTexts.h"
#include "notes/NotesWindow.h"
#include "notesdata/NotesBackup.h"
#include "notesdata/NotesPlace.h"
#include "notesdata/NotesStore.h"
#include "platform/Clock.h"
#include "platform/FolderChooser.h"
#include "platform/Fonts.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "widgets/WindowKit.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zorvatel::notes {

namespace {

const QString folderSetting = QStringLiteral("zalohy/slozka");

QString shownTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("d. M. yyyy H:mm:ss"));
}

} // namespace

BackupWindow::BackupWindow(const platform::Services &services, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_services(services)
{
    setWindowTitle(texts::backupCaption);
    setFont(platform::designedFont(platform::msSansSerif(), 8.25));
    auto *grid = new QGridLayout(this);

    auto *folderLabel = new QLabel(texts::folderLabel, this);
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("txtSlozka"));
    m_folder->setReadOnly(true);
    m_folder->setAccessibleName(texts::folderBox);
    m_folder->setMinimumWidth(320);
    folderLabel->setBuddy(m_folder);
    auto *change = new QPushButton(texts::changeFolderButton, this);
    change->setObjectName(QStringLiteral("cmdSlozka"));
    auto *backUpButton = new QPushButton(texts::backUpButton, this);
    backUpButton->setObjectName(QStringLiteral("cmdZalohovat"));

    auto *copiesLabel = new QLabel(texts::copiesLabel, this);
    m_copies = new QListWidget(this);
    m_copies->setObjectName(QStringLiteral("lstZalohy"));
    m_copies->setAccessibleName(texts::copiesList);
    copiesLabel->setBuddy(m_copies);
    m_restore = new QPushButton(texts::restoreButton, this);
    m_restore->setObjectName(QStringLiteral("cmdObnovit"));
    auto *close = new QPushButton(texts::closeButton, this);
    close->setObjectName(QStringLiteral("cmdZavrit"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStav"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText); // it names files of the user's

    // The designed face measures a little narrower than it draws: the
    // buttons get room for their whole captions.
    for (QPushButton *button : {change, backUpButton, m_restore, close})
        button->setMinimumWidth(button->sizeHint().width() + 2 * button->fontMetrics().averageCharWidth());

    grid->addWidget(folderLabel, 0, 0, 1, 2);
    grid->addWidget(m_folder, 1, 0);
    grid->addWidget(change, 1, 1);
    grid->addWidget(backUpButton, 2, 1);
    grid->addWidget(copiesLabel, 3, 0, 1, 2);
    grid->addWidget(m_copies, 4, 0, 2, 1);
    grid->addWidget(m_restore, 4, 1, Qt::AlignTop);
    grid->addWidget(close, 5, 1, Qt::AlignBottom);
    grid->addWidget(m_status, 6, 0, 1, 2);

    connect(change, &QPushButton::clicked, this, &BackupWindow::changeFolder);
    connect(backUpButton, &QPushButton::clicked, this, &BackupWindow::backUp);
    connect(m_restore, &QPushButton::clicked, this, &BackupWindow::restoreSelected);
    connect(m_copies, &QListWidget::itemActivated, this, &BackupWindow::restoreSelected);
    connect(m_copies, &QListWidget::currentRowChanged, this, [this](int row) { m_restore->setEnabled(row >= 0); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    showFolder();
    resize(sizeHint().expandedTo(QSize(520, 340)));
    backUpButton->setFocus();
}

void BackupWindow::removeLeftovers(const platform::Services &services)
{
    if (services.settings)
        notesdata::NotesBackup::removeLeftovers(services.settings->value(folderSetting));
}

QString BackupWindow::folder() const
{
    return m_services.settings ? m_services.settings->value(folderSetting) : QString();
}

std::shared_ptr<notesdata::NotesStore> BackupWindow::openStore() const
{
    return notesdata::openNotesStore(m_services.notesFolder, m_services.notesServer);
}

void BackupWindow::showFolder()
{
    const QString current = folder();
    m_folder->setText(current.isEmpty() ? texts::noFolderYet : QDir::toNativeSeparators(current));
    m_copies->clear();
    if (!current.isEmpty()) {
        for (const QString &copy : notesdata::NotesBackup::copies(current)) {
            QString shown = shownTime(notesdata::NotesBackup::takenAt(copy));
            if (notesdata::NotesBackup::keptBeforeRestore(copy))
                shown += texts::keptBeforeRestore;
            auto *item = new QListWidgetItem(shown, m_copies);
            item->setData(Qt::UserRole, copy);
            item->setToolTip(widgets::plainTip(QDir::toNativeSeparators(copy)));
        }
    }
    m_restore->setEnabled(m_copies->currentRow() >= 0);
}

void BackupWindow::tell(const QString &text)
{
    m_status->setText(text);
    m_status->setAccessibleName(text);
}

void BackupWindow::tellFailed(const QString &what, const notesdata::NotesBackup &backup)
{
    m_services.messageBoxes->show(this,
                                  {what + texts::failureReason(backup.lastFailure(), backup.lastError()),
                                   texts::backupCaption, platform::MessageIcon::Exclamation,
                                   platform::MessageButtons::Ok});
}

void BackupWindow::changeFolder()
{
    if (!m_services.folderChooser || !m_services.settings)
        return;
    const QString start = folder().isEmpty() ? QDir::homePath() : folder();
    const QString chosen = m_services.folderChooser->chooseFolder(this, texts::chooseFolderTitle, start);
    if (chosen.isEmpty())
        return;
    m_services.settings->setValue(folderSetting, chosen);
    showFolder();
}

void BackupWindow::backUp()
{
    QString target = folder();
    if (target.isEmpty()) {
        changeFolder();
        target = folder();
    }
    if (target.isEmpty() || !m_services.clock)
        return;
    Q_EMIT aboutToCopy();
    const std::shared_ptr<notesdata::NotesStore> store = openStore();
    notesdata::NotesBackup backup(*store);
    const QString copy = backup.backUp(target, m_services.clock->now());
    if (copy.isEmpty()) {
        tellFailed(texts::backupFailed, backup);
        return;
    }
    showFolder();
    m_copies->setCurrentRow(0);
    tell(texts::backedUp(QFileInfo(copy).fileName()));
}

void BackupWindow::restoreSelected()
{
    const QListWidgetItem *item = m_copies->currentItem();
    if (!item || !m_services.clock)
        return;
    const QString copy = item->data(Qt::UserRole).toString();
    const QString taken = item->text();
    // What is typed in the notes window is stored first, so that the count
    // below is of what is stored.
    Q_EMIT aboutToCopy();
    const std::shared_ptr<notesdata::NotesStore> store = openStore();
    notesdata::NotesBackup backup(*store);
    const auto refuse = [&] {
        if (backup.notNotes())
            m_services.messageBoxes->show(this,
                                          {texts::notANotesCopy(QFileInfo(copy).fileName()), texts::backupCaption,
                                           platform::MessageIcon::Exclamation, platform::MessageButtons::Ok});
        else
            tellFailed(texts::restoreFailed, backup);
    };
    int replaced = 0;
    if (!backup.replacedBy(copy, &replaced)) {
        refuse();
        return;
    }
    const platform::MessageAnswer answer = m_services.messageBoxes->show(
        this,
        {texts::restoreQuestion(taken, replaced, !store->serverName().isEmpty()), texts::backupCaption,
         platform::MessageIcon::Question, platform::MessageButtons::OkCancel});
    if (answer != platform::MessageAnswer::Ok)
        return;
    const QString kept = backup.restore(copy, folder(), m_services.clock->now());
    if (kept.isEmpty()) {
        refuse();
        return;
    }
    showFolder(); // the copy kept before is listed with the others
    Q_EMIT restored();
    tell(texts::restored(taken, QFileInfo(kept).fileName()));
}

} // namespace zorvatel::notes
