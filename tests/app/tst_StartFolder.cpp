#include "app/StartFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data()
    {
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("plainFile");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing, made with its parents")
            << u"data/Rizava/"_s << QString() << true << u"data/Rizava"_s;
        QTest::newRow("existing folder") << u"data"_s << QString() << true << u"data"_s;
        QTest::newRow("a plain file in the way")
            << u"data/Rizava"_s << u"data/Rizava"_s << true << u"Desktop"_s;
        QTest::newRow("a plain file on the way") << u"data/Rizava"_s << u"data"_s << true << u"Desktop"_s;
        QTest::newRow("no Desktop either") << u"data/Rizava"_s << u"data/Rizava"_s << false << QString();
        QTest::newRow("no data folder known") << QString() << QString() << true << u"Desktop"_s;
    }

    void choose()
    {
        QFETCH(QString, preferred);
        QFETCH(QString, plainFile);
        QFETCH(bool, desktop);
        QFETCH(QString, expected);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QDir root(home.path());
        if (desktop)
            QVERIFY(root.mkdir(u"Desktop"_s));
        if (!plainFile.isEmpty()) {
            QVERIFY(root.mkpath(QFileInfo(plainFile).path()));
            QFile file(root.filePath(plainFile));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString chosen =
            StartFolder::choose(preferred.isNull() ? QString() : root.filePath(preferred), home.path());
        const QString wanted = expected.isEmpty() ? QDir::cleanPath(home.path()) : root.filePath(expected);
        QCOMPARE(chosen, wanted);
        QVERIFY(QFileInfo(chosen).isDir());
    }

    void unwritablePlaceFallsBack()
    {
        QTemporaryDir home;
        QDir root(home.path());
        QVERIFY(root.mkdir(u"locked"_s));
        QVERIFY(root.mkdir(u"Desktop"_s));
        QFile::setPermissions(root.filePath(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner);
        // Root may write anywhere: only where the folder really cannot be made is the fallback seen.
        const QString chosen = StartFolder::choose(root.filePath(u"locked/Rizava"_s), home.path());
        if (QFileInfo(root.filePath(u"locked/Rizava"_s)).isDir())
            QCOMPARE(chosen, root.filePath(u"locked/Rizava"_s));
        else
            QCOMPARE(chosen, root.filePath(u"Desktop"_s));
    }
};

QTEST_GUILESS_MAIN(TestStartFolder)
#include "tst_StartFolder.moc"
