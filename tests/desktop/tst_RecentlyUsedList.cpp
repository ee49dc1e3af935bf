/*
 * Tests how RecentlyUsedList writes the shared recently-used XBEL file. It covers creating a new
 * list with one page, keeping another program's entries along with their comments and metadata,
 * merging repeated use of one page into a single counted entry, leaving unreadable or oversized
 * lists byte-for-byte unchanged, and placing the default path under XDG_DATA_HOME. readList parses
 * each written file on its own with namespace awareness, so the tests check the file as another
 * reader of the format would see it rather than through the class itself.
 */
#include "desktop/RecentlyUsedList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Two fixed UTC moments, so that the written added and modified attributes can be compared as
// exact strings.
const QDateTime firstUse(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
const QDateTime secondUse(QDate(2026, 3, 2), QTime(11, 30), Qt::UTC);

// One bookmark of the list as a reader of the format sees it.
struct Entry
{
    QString href;
    QString added;
    QString modified;
    QString mimeType;
    QStringList applications; // "name count exec"
};

// The list's bookmarks, read with the format's namespaces; nothing when it is not well-formed.
std::optional<QList<Entry>> readList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    QList<Entry> entries;
    while (!xml.atEnd()) {
        // Only start elements carry what is checked; end elements, text and comments are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // XBEL's own elements are unprefixed, so a bookmark only counts in no namespace.
        if (xml.name() == u"bookmark"_s && xml.namespaceUri().isEmpty()) {
            entries.append({attributes.value(u"href"_s).toString(),
                            attributes.value(u"added"_s).toString(),
                            attributes.value(u"modified"_s).toString(),
                            {},
                            {}});
        } else if (xml.name() == u"mime-type"_s &&
                   xml.namespaceUri() == u"http://www.freedesktop.org/standards/shared-mime-info"_s) {
            // mime-type and application elements sit inside a bookmark's metadata, so each is
            // attached to the bookmark read most recently.
            entries.last().mimeType = attributes.value(u"type"_s).toString();
        } else if (xml.name() == u"application"_s &&
                   xml.namespaceUri() == u"http://www.freedesktop.org/standards/desktop-bookmarks"_s) {
            // Joined as "name count exec" so that one comparison checks all three; the Editor
            // entry with count 3 gives "Editor 3 'editor %u'", the &apos; entities having been
            // decoded back into quotes.
            entries.last().applications.append(attributes.value(u"name"_s).toString() + u' ' +
                                               attributes.value(u"count"_s).toString() + u' ' +
                                               attributes.value(u"exec"_s).toString());
        }
    }
    // A truncated or malformed file leaves the reader in error, and the caller gets nothing rather
    // than a partial list.
    if (xml.hasError())
        return std::nullopt;
    return entries;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which still compares as a value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A list as another program writes it: its own entry, with a note and its own metadata.
const QByteArray otherProgramsList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n"
    "  <!-- written by another program -->\n"
    "  <bookmark href=\"file:///home/user/notes.txt\" added=\"2025-01-01T00:00:00Z\" "
    "modified=\"2025-01-02T00:00:00Z\" visited=\"2025-01-02T00:00:00Z\">\n"
    "    <info>\n"
    "      <metadata owner=\"http://freedesktop.org\">\n"
    "        <mime:mime-type type=\"text/plain\"/>\n"
    "        <bookmark:groups><bookmark:group>Editor</bookmark:group></bookmark:groups>\n"
    "        <bookmark:applications>\n"
    "          <bookmark:application name=\"Editor\" exec=\"&apos;editor %u&apos;\" "
    "modified=\"2025-01-02T00:00:00Z\" count=\"3\"/>\n"
    "        </bookmark:applications>\n"
    "      </metadata>\n"
    "    </info>\n"
    "  </bookmark>\n"
    "</xbel>\n";

} // namespace

class TestRecentlyUsedList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewListHoldsThePage()
    {
        QTemporaryDir home;
        // The share folder does not exist yet, so add has to create it.
        const QString path = home.filePath(u"share/recently-used.xbel"_s);
        // The space and the non-ASCII letter check that the href is a properly encoded file URL
        // that converts back to the same path.
        const QString page = home.filePath(u"My Pages/Home ü.rizava"_s);
        QVERIFY(
            RecentlyUsedList(path).add(page, u"inode/directory"_s, u"Rizava"_s, u"'rizava %u'"_s, firstUse));
        const auto entries = readList(path);
        QVERIFY(entries);
        QCOMPARE(entries->size(), 1);
        const Entry& entry = entries->at(0);
        QCOMPARE(QUrl(entry.href).toLocalFile(), page);
        QVERIFY2(entry.href.contains(u"My%20Pages"_s), qPrintable(entry.href));
        QCOMPARE(entry.mimeType, u"inode/directory"_s);
        QCOMPARE(entry.applications, QStringList{u"Rizava 1 'rizava %u'"_s});
        // The added time is written in UTC with milliseconds and a trailing Z.
        QCOMPARE(entry.added, u"2026-03-01T10:00:00.000Z"_s);
        QVERIFY(RecentlyUsedList(path).contains(page));
        // contains matches the exact page only, and a list file that does not exist contains
        // nothing.
        QVERIFY(!RecentlyUsedList(path).contains(home.filePath(u"My Pages/Home.rizava"_s)));
        QVERIFY(!RecentlyUsedList(home.filePath(u"none.xbel"_s)).contains(page));
        // What the user worked on is the user's to see.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Only the group and other bits are kept, and none of them may be set.
        QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    }

    void otherProgramsEntriesStayAndAPageUsedAgainIsOneEntry()
    {
        QTemporaryDir home;
        const QString path = home.filePath(u"recently-used.xbel"_s);
        QVERIFY(writeFile(path, otherProgramsList));
        const auto before = readList(path);
        QVERIFY(before);
        const RecentlyUsedList list(path);
        const QString page = home.filePath(u"Home.rizava"_s);
        QVERIFY(list.add(page, u"inode/directory"_s, u"Rizava"_s, u"'rizava %u'"_s, firstUse));
        // The second add of the same page updates its existing entry instead of appending a new
        // one.
        QVERIFY(list.add(page, u"inode/directory"_s, u"Rizava"_s, u"'rizava %u'"_s, secondUse));

        const auto after = readList(path);
        QVERIFY(after);
        // Two entries: the other program's entry, and this page once.
        QCOMPARE(after->size(), 2);
        const Entry& other = after->at(0);
        QCOMPARE(other.href, before->at(0).href);
        QCOMPARE(other.added, before->at(0).added);
        QCOMPARE(other.mimeType, u"text/plain"_s);
        QCOMPARE(other.applications, QStringList{u"Editor 3 'editor %u'"_s});
        const QByteArray text = contents(path);
        // Comments and group elements are invisible to readList, so the raw bytes are searched to
        // show they survive verbatim.
        QVERIFY(text.contains("<!-- written by another program -->"));
        QVERIFY(text.contains("<bookmark:group>Editor</bookmark:group>"));
        // Used twice: counted, added when first used, changed when last used.
        const Entry& ours = after->at(1);
        QCOMPARE(QUrl(ours.href).toLocalFile(), page);
        QCOMPARE(ours.applications, QStringList{u"Rizava 2 'rizava %u'"_s});
        QCOMPARE(ours.added, u"2026-03-01T10:00:00.000Z"_s);
        QCOMPARE(ours.modified, u"2026-03-02T11:30:00.000Z"_s);
    }

    void aListThatCannotBeReadIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<qint64>("size"); // grown (sparse) to this size when larger than the text
        QTest::newRow("not well-formed")
            << QByteArray("<xbel version=\"1.0\"><bookmark href=\"x\">") << qint64(0);
        QTest::newRow("not a bookmark list") << QByteArray("<html><body/></html>") << qint64(0);
        QTest::newRow("cut short") << otherProgramsList.left(otherProgramsList.size() / 2) << qint64(0);
        // Well-formed text grown one byte past largestFile, so its size alone must make add
        // refuse.
        QTest::newRow("too large") << otherProgramsList << RecentlyUsedList::largestFile + 1;
    }
    void aListThatCannotBeReadIsLeftAlone()
    {
        QFETCH(QByteArray, list);
        QFETCH(qint64, size);
        QTemporaryDir home;
        const QString path = home.filePath(u"recently-used.xbel"_s);
        QVERIFY(writeFile(path, list));
        // The resize pads the file out to the size given in the row.
        if (size > 0)
            QVERIFY(QFile::resize(path, size));
        const QByteArray before = contents(path);
        QVERIFY(!RecentlyUsedList(path).add(home.filePath(u"Home.rizava"_s), u"inode/directory"_s,
                                            u"Rizava"_s, u"'rizava %u'"_s, firstUse));
        QCOMPARE(contents(path), before);
        // Hidden includes dot-files, so no temporary or backup file may be left beside the list.
        QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"recently-used.xbel"_s});
    }

    void theUsersListIsInTheDataFolder()
    {
        QTemporaryDir home;
        // defaultPath must name the file directly inside the folder set here.
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        QCOMPARE(RecentlyUsedList::defaultPath(), home.filePath(u"recently-used.xbel"_s));
    }
};

QTEST_GUILESS_MAIN(TestRecentlyUsedList)
#include "tst_RecentlyUsedList.moc"
