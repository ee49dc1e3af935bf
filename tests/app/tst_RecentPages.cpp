/*
 * Checks RecentPages against a settings file in a temporary folder: the order and length of the
 * list, that pages gone from disk are left out when it is read, that paths are cleaned before they
 * are kept, and where the default settings file lies.
 */
#include "app/RecentPages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestRecentPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theLastTenPagesNewestFirstMissingOnesLeftOut()
    {
        QTemporaryDir home;
        const QString settings = home.filePath(u"config/Rizava/Rizava.conf"_s);
        const auto page = [&home](int n) { return home.filePath(u"Page%1.rizava"_s.arg(n)); };
        for (int n = 0; n < 12; ++n)
            QVERIFY(QDir().mkpath(page(n)));
        {
            // Scoped, so this instance is gone before the file is checked and a second one reads
            // it.
            RecentPages recent(settings);
            QCOMPARE(recent.pages(), QStringList());
            for (int n = 0; n < 12; ++n)
                recent.add(page(n));
            // Used again: first, and only once.
            recent.add(page(5));
        }
        QVERIFY(QFile::exists(settings));
        // Kept between runs.
        const RecentPages recent(settings);
        // Adding 0 to 11 newest first leaves 11 down to 2, ten pages; adding 5 again moves it to
        // the front, and 0 and 1 are gone.
        QStringList expected{page(5), page(11), page(10), page(9), page(8),
                             page(7), page(6),  page(4),  page(3), page(2)};
        QCOMPARE(recent.pages(), expected);
        // Removed from disk only; no add follows, yet the list read next leaves it out.
        QVERIFY(QDir(page(9)).removeRecursively());
        expected.removeAll(page(9));
        QCOMPARE(recent.pages(), expected);
    }

    void thePathIsKeptClean()
    {
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath(u"Home.rizava"_s)));
        RecentPages recent(home.filePath(u"Rizava.conf"_s));
        // With the detour through sub and the trailing slash cleaned away, this is the same page
        // as the next add.
        recent.add(home.filePath(u"sub/../Home.rizava/"_s));
        recent.add(home.filePath(u"Home.rizava"_s));
        QCOMPARE(recent.pages(), QStringList{home.filePath(u"Home.rizava"_s)});
    }

    void theUsersListIsInRizavasConfigurationFolder()
    {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        QCOMPARE(RecentPages::defaultSettingsFile(), home.filePath(u"Rizava/Rizava.conf"_s));
    }
};

QTEST_GUILESS_MAIN(TestRecentPages)
#include "tst_RecentPages.moc"
