// The Debian package, built from this build folder and unpacked into a
// throwaway root: its files where a desktop expects them, its metadata
// valid, and the installed program started far enough to store a note,
// which lands in the user's data folder and not in the program's.

#include "database/Database.h"
#include "database/RecordTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one child process: its exit code, -1 after a timeout or crash so a check for 0 fails
// either way, and its stdout and stderr merged.
struct Run
{
    int exitCode = -1;
    QString output;
};

// Starts a program in the build folder and waits up to timeout milliseconds, 300000 being five
// minutes.
Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {},
        int timeout = 300000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QStringLiteral(ZORVATEL_BUILD_DIR));
    // Only a non-empty environment replaces what the child would otherwise get.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // On timeout the child is killed and waited for, so it does not outlive the test; the output
    // so far is kept, with a marker line.
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString::fromUtf8(process.readAll()) + QStringLiteral("\n(timed out)")};
    }
    // An abnormal exit reads as -1, since its exit code means nothing.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Every file under a folder with a digest of its content.
QStringList snapshot(const QString &folder)
{
    QStringList files;
    // Hidden and System widen the walk to dotfiles and special files, so anything written below
    // the folder changes the list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Each entry is the relative path, a blank and the hex SHA-256 of the bytes; a file that
        // cannot be opened reads as empty.
        files << QDir(folder).relativeFilePath(path) + QLatin1Char(' ')
                + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    // Sorting removes the iterator's order, so two snapshots are equal exactly when the same paths
    // hold the same bytes.
    files.sort();
    return files;
}

// Reads NAZEV of every POZNAMKY row in ID order, on its own connection; without a result it
// returns one entry, "cannot read: " plus the error, so a failed QCOMPARE shows why.
QStringList noteNames(const QString &path)
{
    QString error;
    const auto db =
        zorvatel::database::Database::open(path, zorvatel::database::Database::Options().ownConnection(), &error);
    const auto rows = db ? db->query(QStringLiteral("SELECT NAZEV FROM POZNAMKY ORDER BY ID"), &error) : nullptr;
    QStringList names;
    for (int row = 0; rows && row < rows->rowCount(); ++row)
        names << rows->text(row, 0);
    return rows ? names : QStringList{QStringLiteral("cannot read: ") + error};
}

} // namespace

// Qt runs initTestCase first; it builds and unpacks the package once, and every later test reads
// m_deb and m_root.
class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void laysOutItsFiles_data();
    void laysOutItsFiles();
    void launcherDesktopEntryAndIcons();
    void packageAndMetadataValidate();
    void installedProgramKeepsNotesInTheUsersDataFolder();

private:
    // Scratch tree: pkg holds the package, root its unpacked files, and data and config the
    // started program's user folders.
    QTemporaryDir m_dir;
    QString m_deb;
    // Stands where / would be on an installed system.
    QString m_root;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const Run pack =
        run(QStringLiteral(ZORVATEL_CPACK),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_dir.filePath(QStringLiteral("pkg")),
             QStringLiteral("--config"), QStringLiteral(ZORVATEL_BUILD_DIR "/CPackConfig.cmake")});
    QVERIFY2(pack.exitCode == 0, qPrintable(pack.output));
    const QStringList debs = QDir(m_dir.filePath(QStringLiteral("pkg"))).entryList({QStringLiteral("zorvatel_*.deb")});
    // Exactly one zorvatel_*.deb must appear, so it is clear which file the later tests examine.
    QCOMPARE(debs.size(), 1);
    m_deb = m_dir.filePath(QStringLiteral("pkg/") + debs.first());
    m_root = m_dir.filePath(QStringLiteral("root"));
    // dpkg-deb -x only extracts files: no maintainer scripts run and no root is needed.
    const Run unpack = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.output));
}

void TestPackage::laysOutItsFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path :
         {"usr/lib/zorvatel/zorvatel", "usr/lib/zorvatel/Zorvatel.mdb", "usr/lib/zorvatel/ZORVATEL.hlp",
          "usr/lib/zorvatel/zorpoz-vzor.mdb", "usr/share/applications/org.example.Zorvatel.desktop",
          "usr/share/metainfo/org.example.Zorvatel.metainfo.xml",
          "usr/share/icons/hicolor/scalable/apps/org.example.Zorvatel.svg", "usr/share/doc/zorvatel/copyright",
          "usr/share/doc/zorvatel/changelog.gz", "usr/share/man/man1/zorvatel.1.gz"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestPackage::laysOutItsFiles()
{
    QFETCH(QString, path);
    const QFileInfo file(QDir(m_root).filePath(path));
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(path));
    // Nobody's notes ship: the user's notes file is made from the pristine one.
    QVERIFY(!QFile::exists(QDir(m_root).filePath(QStringLiteral("usr/lib/zorvatel/zorpoz.mdb"))));
}

void TestPackage::launcherDesktopEntryAndIcons()
{
    // A link target that resolves outside m_root gives another canonical path, or an empty one, so
    // the comparison fails.
    const QFileInfo launcher(QDir(m_root).filePath(QStringLiteral("usr/bin/zorvatel")));
    QVERIFY(launcher.isSymLink());
    QCOMPARE(launcher.canonicalFilePath(),
             QFileInfo(QDir(m_root).filePath(QStringLiteral("usr/lib/zorvatel/zorvatel"))).canonicalFilePath());
    QVERIFY(launcher.isExecutable());

    QFile desktop(QDir(m_root).filePath(QStringLiteral("usr/share/applications/org.example.Zorvatel.desktop")));
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    QHash<QString, QString> entry;
    // A plain key=value reading: lines without '=' or starting with it are skipped, group headers
    // are ignored, and a repeated key keeps its last value.
    for (const QString &line : QString::fromUtf8(desktop.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            entry.insert(line.left(equals), line.mid(equals + 1));
    }
    QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("zorvatel"));
    QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("org.example.Zorvatel"));
    QCOMPARE(entry.value(QStringLiteral("GenericName[cs]")), QStringLiteral("Adresář úřadů a institucí"));
    QCOMPARE(entry.value(QStringLiteral("GenericName")), QStringLiteral("Directory of Czech offices"));
    QCOMPARE(entry.value(QStringLiteral("Categories")), QStringLiteral("Office;Database;"));

    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString icon = QDir(m_root).filePath(
            QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/org.example.Zorvatel.png").arg(size));
        QFile file(icon);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(icon));
        // The 8-byte signature and the IHDR chunk's length and type come first, then width at 16
        // and height at 20.
        const QByteArray header = file.read(24);
        QVERIFY(header.startsWith("\x89PNG"));
        // Width and height in the image header, big-endian.
        const auto dimension = [&](int at) {
            // For 256 the bytes 00 00 01 00 give 1 << 8 = 256.
            return (uchar(header.at(at)) << 24) | (uchar(header.at(at + 1)) << 16) | (uchar(header.at(at + 2)) << 8)
                | uchar(header.at(at + 3));
        };
        QCOMPARE(dimension(16), size);
        QCOMPARE(dimension(20), size);
    }
}

void TestPackage::packageAndMetadataValidate()
{
    const Run desktop =
        run(QStringLiteral("desktop-file-validate"),
            {QDir(m_root).filePath(QStringLiteral("usr/share/applications/org.example.Zorvatel.desktop"))});
    // The validator can print warnings and still exit 0, so requiring empty output rules those out
    // too.
    QVERIFY2(desktop.exitCode == 0 && desktop.output.trimmed().isEmpty(), qPrintable(desktop.output));

    // --no-net keeps the result independent of the network.
    const Run metainfo =
        run(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"),
             QDir(m_root).filePath(QStringLiteral("usr/share/metainfo/org.example.Zorvatel.metainfo.xml"))});
    QVERIFY2(metainfo.exitCode == 0, qPrintable(metainfo.output));
    QVERIFY(QFile(QDir(m_root).filePath(QStringLiteral("usr/share/metainfo/org.example.Zorvatel.metainfo.xml")))
                .open(QIODevice::ReadOnly));

    const Run lint = run(QStringLiteral("lintian"), {m_deb});
    // Beyond the exit code, any line carrying the E: error tag fails.
    QVERIFY2(lint.exitCode == 0, qPrintable(lint.output));
    for (const QString &line : lint.output.split(QLatin1Char('\n')))
        QVERIFY2(!line.startsWith(QStringLiteral("E:")), qPrintable(lint.output));

    // What it needs comes from Debian, nothing of it bundled.
    const Run depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
    QStringList needed;
    // Depends reads like "a (>= 1), b | c"; keeping each comma part's first word leaves a and b,
    // so c never counts.
    for (const QString &dependency : depends.output.split(QLatin1Char(',')))
        needed << dependency.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char *package :
         {"libqt6widgets6", "libqt6help6", "libsqlite3-0", "libpq5", "libicu72", "libcups2", "libglib2.0-0",
          "libqt6sql6-sqlite", "qt6-translations-l10n", "fonts-liberation2", "fonts-liberation"})
        QVERIFY2(needed.contains(QString::fromLatin1(package)), qPrintable(depends.output));
    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    // Any path containing ".so" fails, which keeps shared libraries out of the package.
    QVERIFY2(!contents.output.contains(QStringLiteral(".so")), qPrintable(contents.output));
}

void TestPackage::installedProgramKeepsNotesInTheUsersDataFolder()
{
    const QString program = QDir(m_root).filePath(QStringLiteral("usr/lib/zorvatel"));
    const QStringList before = snapshot(program);
    const QString data = m_dir.filePath(QStringLiteral("data"));

    // Started twice, as across an upgrade: each run adds its note to the same file.
    for (const QString &note : {QStringLiteral("Zkouška instalace"), QStringLiteral("Po aktualizaci")}) {
        // The system environment plus offscreen so no display is needed, XDG folders inside m_dir
        // so the real ones stay untouched, and the build's driver loaded as a generic plugin, with
        // the note to store in ZORVATEL_DRIVER_NOTE.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZORVATEL_DRIVER_DIR));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zorvateldriver"));
        environment.insert(QStringLiteral("ZORVATEL_DRIVER_NOTE"), note);
        const Run started = run(QDir(m_root).filePath(QStringLiteral("usr/bin/zorvatel")), {}, environment, 120000);
        QVERIFY2(started.exitCode == 0, qPrintable(started.output));
        QVERIFY2(started.output.contains(QStringLiteral("ministerstva\n")), qPrintable(started.output));
        QVERIFY2(started.output.contains(QStringLiteral("ulozeno\n")), qPrintable(started.output));
    }
    // Both notes in ID order in one file: the second run added to the first run's file rather than
    // replacing it.
    QCOMPARE(noteNames(QDir(data).filePath(QStringLiteral("zorvatel/zorpoz.mdb"))),
             (QStringList{QStringLiteral("Zkouška instalace"), QStringLiteral("Po aktualizaci")}));
    // No run wrote into the program's own folder.
    QCOMPARE(snapshot(program), before);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
