/*
 * Checks the desktop entry and icon straight from the source tree. The entry is parsed as
 * key=value lines, after a check that the file opens with the group header. The icon is rendered
 * at 64×64, and one pixel in the centre and one in the corner are checked.
 */
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

// The menu entry and the icon that installing puts on the desktop.
class TestDesktopEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryStartsTheProgramWithItsIcon()
    {
        QFile file(QStringLiteral(RIZAVA_SOURCE_DIR) + u"/resources/rizava.desktop"_s);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), u"[Desktop Entry]"_s);
        QHash<QString, QString> keys;
        for (const QString& line : lines) {
            // Splits only at the first '=', so a value that itself holds '=' stays whole. A key
            // seen twice keeps its last value, and lines without '=' (the header among them) are
            // skipped.
            if (line.contains(QLatin1Char('=')))
                keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        }
        QCOMPARE(keys.value(u"Type"_s), u"Application"_s);
        QCOMPARE(keys.value(u"Name"_s), u"Rizava"_s);
        // File managers hand over the chosen page folders (%F); folders are what it opens.
        QCOMPARE(keys.value(u"Exec"_s), QFileInfo(QStringLiteral(RIZAVA_APP_PATH)).fileName() + u" %F"_s);
        QCOMPARE(keys.value(u"MimeType"_s), u"inode/directory;"_s);
        QCOMPARE(keys.value(u"Icon"_s), u"rizava"_s);
        // Only the closing semicolon of the list is checked here, not which categories are named.
        QVERIFY(keys.value(u"Categories"_s).endsWith(QLatin1Char(';')));
    }

    void iconRenders()
    {
        const QIcon icon(QStringLiteral(RIZAVA_SOURCE_DIR) + u"/resources/rizava.svg"_s);
        const QImage image = icon.pixmap(64, 64).toImage();
        QCOMPARE(image.size(), QSize(64, 64));
        // The centre pixel must be that exact colour and the corner must be fully transparent.
        // Together these show the drawing rendered with a clear background.
        QCOMPARE(image.pixelColor(32, 32).name(), u"#3616b6"_s);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
};

QTEST_MAIN(TestDesktopEntry)
#include "tst_DesktopEntry.moc"
