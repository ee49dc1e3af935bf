/*
 * Table-driven check that Paths::splitPath splits a path into its folder and final name after
 * normalizing it. Doubled slashes, dot and dot-dot segments and a trailing slash are resolved
 * first. The root is its own base, and a bare name has no base.
 */
#include "model/Paths.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("name");
        QTest::newRow("nested") << u"/Volumes/Data/Pages/Home.rizava"_s << u"/Volumes/Data/Pages"_s
                                << u"Home.rizava"_s;
        QTest::newRow("in the root") << u"/Home.rizava"_s << u"/"_s << u"Home.rizava"_s;
        QTest::newRow("trailing slash") << u"/tmp/Home.rizava/"_s << u"/tmp"_s << u"Home.rizava"_s;
        QTest::newRow("doubled slashes") << u"/tmp//x//Home.rizava"_s << u"/tmp/x"_s << u"Home.rizava"_s;
        QTest::newRow("dot and dot-dot") << u"/tmp/./a/../Home.rizava"_s << u"/tmp"_s << u"Home.rizava"_s;
        // The root has no final name, so the expected name is empty.
        QTest::newRow("the root itself") << u"/"_s << u"/"_s << QString();
        QTest::newRow("a bare name") << u"Home.rizava"_s << QString() << u"Home.rizava"_s;
    }
    void splitPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QFETCH(QString, name);
        const Paths::PlaceOfItem place = Paths::splitPath(path);
        QCOMPARE(place.base, base);
        QCOMPARE(place.name, name);
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_Paths.moc"
