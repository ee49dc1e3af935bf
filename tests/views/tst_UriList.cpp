/*
 * Checks how text/uri-list bytes become URLs and how the first local file path is picked out of a
 * drag. parse turns raw bytes into QUrls, which the test prints back with QUrl::toString for
 * comparison. firstLocalFile reads the same list from a QMimeData.
 */
#include "views/UriList.h"

#include <QMimeData>
#include <QTest>

using namespace Qt::StringLiterals;

class TestUriList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two lines, CRLF") << QByteArray("file:///a.png\r\nhttp://b.example/\r\n")
                                         << QStringList{u"file:///a.png"_s, u"http://b.example/"_s};
        QTest::newRow("comment lines are skipped")
            << QByteArray("# dragged from a browser\nfile:///tmp/x.png\n#file:///not.png\n")
            << QStringList{u"file:///tmp/x.png"_s};
        QTest::newRow("blank lines and spaces")
            << QByteArray("\n  file:///y.jpg  \n\n") << QStringList{u"file:///y.jpg"_s};
        // QUrl::toString shows %20 as a space by default, so the expected text holds a plain space
        // while the URL keeps its file scheme.
        QTest::newRow("percent-encoded stays a file URL")
            << QByteArray("file:///tmp/my%20icon.png") << QStringList{u"file:///tmp/my icon.png"_s};
        QTest::newRow("only comments") << QByteArray("# nothing\n") << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QStringList urls;
        for (const QUrl& url : UriList::parse(text))
            urls.append(url.toString());
        QCOMPARE(urls, expected);
    }

    void firstLocalFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of two files")
            << QByteArray("file:///tmp/one.png\nfile:///tmp/two.png\n") << u"/tmp/one.png"_s;
        QTest::newRow("comment before the file")
            << QByteArray("#file:///tmp/hidden.png\nfile:///tmp/shown.png") << u"/tmp/shown.png"_s;
        // Only the first entry counts: a web address there gives an empty path even though a file
        // follows it.
        QTest::newRow("first is a web address")
            << QByteArray("http://x.example/a.png\nfile:///tmp/b.png") << QString();
        QTest::newRow("no list") << QByteArray() << QString();
    }

    void firstLocalFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QMimeData mimeData;
        // A null array leaves the format unset, so the "no list" row tests data with no URI list
        // at all rather than an empty one.
        if (!text.isNull())
            mimeData.setData(u"text/uri-list"_s, text);
        QCOMPARE(UriList::firstLocalFile(mimeData), expected);
    }
};

QTEST_GUILESS_MAIN(TestUriList)
#include "tst_UriList.moc"
