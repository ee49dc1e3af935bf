#include "LoopbackHttpServer.h"
#include "WebIconFixtures.h"
#include "WindowUnderTest.h"
#include "app/TypedAddressIcons.h"
#include "model/OrbelProfile.h"
#include "views/LinkTableView.h"
#include "views/OrbelListModel.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A site whose favicon is a 96 px square of color, sent after delay.
std::unique_ptr<LoopbackHttpServer> siteWithIcon(const QColor& color, std::chrono::milliseconds delay = {})
{
    auto site = std::make_unique<LoopbackHttpServer>();
    if (!site->listenOnWebPort())
        return nullptr;
    CannedResponse favicon = CannedResponse::content(WebIconFixtures::ico({96}, {color}), "image/x-icon");
    favicon.delay = delay;
    site->serve("/favicon.ico", favicon);
    return site;
}

QImage ownPicture()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image;
}

// The real window on the X server with one orbel of three new links, added as a user adds them.
struct Fixture : WindowUnderTest
{
    Fixture()
    {
        controller->editing().addOrbelAction()->trigger();
        window.orbelTable()->selectRow(0);
        for (int n = 0; n < 3; ++n)
            controller->editing().addLinkAction()->trigger();
    }

    TypedAddressIcons& icons() { return controller->typedAddressIcons(); }
    std::shared_ptr<Link> link(int row) { return controller->tables().linkModel().link(row); }

    // Types text into the address cell of row and commits it with Return, as a user does.
    void typeAddress(int row, const QString& text)
    {
        LinkTableView& table = *window.linkTable();
        table.setFocus();
        table.setCurrentIndex(table.model()->index(row, LinkListModel::UrlColumn));
        QTest::keyClick(&table, Qt::Key_F2);
        // The editor of an earlier edit may still wait for its deletion, hidden.
        QLineEdit* editor = nullptr;
        for (QLineEdit* candidate : table.findChildren<QLineEdit*>()) {
            if (candidate->isVisible())
                editor = candidate;
        }
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The table commits the editor's text on its next turn of the event loop.
        QTRY_COMPARE(link(row)->url(), text);
    }
};

} // namespace

class TestTypedAddressIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedAddressGetsTheSiteIconInTheSavedPage();
    void onlyTheLastAddressTypedCounts();
    void pictureOfTheUserAndWordsAskNoSite();
    void linkRemovedMeanwhileIsLeftAlone();
};

void TestTypedAddressIcons::typedAddressGetsTheSiteIconInTheSavedPage()
{
    const auto site = siteWithIcon(Qt::magenta);
    if (!site)
        QSKIP("cannot listen on port 80 of a loopback address");
    Fixture f;

    // Without a scheme, as people type it: asked for as the page opens it, over http for a number.
    f.typeAddress(0, site->address().toString());
    QCOMPARE(f.link(0)->url(), site->address().toString());
    f.typeAddress(1, u"Second"_s);
    QTRY_COMPARE_WITH_TIMEOUT(f.icons().pendingCount(), 0, 20000);

    QCOMPARE(site->requestLines().value(0), "GET /favicon.ico HTTP/1.1");
    QCOMPARE(f.link(0)->icon().size(), QSize(96, 96));
    QCOMPARE(f.link(0)->icon().pixelColor(48, 48), QColor(Qt::magenta));
    QVERIFY(f.controller->document().isModified());
    // The table's icon column shows it.
    const QIcon shown = f.controller->tables()
                            .linkModel()
                            .index(0, LinkListModel::IconColumn)
                            .data(Qt::DecorationRole)
                            .value<QIcon>();
    QCOMPARE(shown.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::magenta));

    const QString base = f.home.path() + u"/Pages"_s;
    QVERIFY(QDir().mkpath(base));
    f.alerts.savePaths = {base + u"/Typed.rizava"_s};
    f.controller->documents().saveAsAction()->trigger();
    const QString iconPath = base + u"/Typed.rizava/icons/"_s + f.link(0)->iconFilename();
    const QImage saved(iconPath);
    QVERIFY2(!saved.isNull(), qPrintable(iconPath));
    QCOMPARE(saved.pixelColor(48, 48), QColor(Qt::magenta));
}

void TestTypedAddressIcons::onlyTheLastAddressTypedCounts()
{
    const auto slow = siteWithIcon(Qt::red, std::chrono::milliseconds(1500));
    const auto fast = siteWithIcon(Qt::blue);
    if (!slow || !fast)
        QSKIP("cannot listen on port 80 of a loopback address");
    Fixture f;

    // The table stays editable while the slow site answers.
    f.typeAddress(0, slow->url(u"/"_s).toString());
    f.typeAddress(0, fast->url(u"/"_s).toString());
    // Both answers come back; the slow site's comes last and is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(f.icons().pendingCount(), 0, 20000);
    QCOMPARE(slow->requestLines().value(0), "GET /favicon.ico HTTP/1.1");
    QCOMPARE(f.link(0)->icon().pixelColor(48, 48), QColor(Qt::blue));

    // An icon that came from a site gives way to the next site's.
    const auto third = siteWithIcon(Qt::yellow);
    QVERIFY(third);
    f.typeAddress(0, third->url(u"/"_s).toString());
    QTRY_COMPARE_WITH_TIMEOUT(f.icons().pendingCount(), 0, 20000);
    QCOMPARE(f.link(0)->icon().pixelColor(48, 48), QColor(Qt::yellow));
}

void TestTypedAddressIcons::pictureOfTheUserAndWordsAskNoSite()
{
    const auto site = siteWithIcon(Qt::magenta);
    if (!site)
        QSKIP("cannot listen on port 80 of a loopback address");
    Fixture f;
    f.controller->document().replaceLinkIcon(*f.link(0), ownPicture());

    f.typeAddress(0, site->url(u"/"_s).toString());
    f.typeAddress(1, u"my bank"_s);
    f.typeAddress(2, u"file:///home/me/notes.html"_s);

    // No fetch under way, and none that has been.
    QCOMPARE(f.icons().pendingCount(), 0);
    QCOMPARE(site->requestLines(), QList<QByteArray>());
    QCOMPARE(f.link(0)->icon(), ownPicture());
    QVERIFY(f.link(1)->hasDefaultIcon());
    // "my bank" is marked in the table: the page shows it as plain text.
    const QModelIndex address = f.controller->tables().linkModel().index(1, LinkListModel::UrlColumn);
    QVERIFY(!address.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(address.data(Qt::ToolTipRole).toString().contains(u"plain text"_s));
}

void TestTypedAddressIcons::linkRemovedMeanwhileIsLeftAlone()
{
    const auto slow = siteWithIcon(Qt::red, std::chrono::milliseconds(1500));
    if (!slow)
        QSKIP("cannot listen on port 80 of a loopback address");
    Fixture f;
    f.typeAddress(0, slow->url(u"/"_s).toString());
    const std::shared_ptr<Link> removed = f.link(0);
    f.controller->tables().linkModel().removeLinks({0});
    f.controller->document().setModified(false);

    QTRY_COMPARE_WITH_TIMEOUT(f.icons().pendingCount(), 0, 20000);
    QCOMPARE(slow->requestLines().value(0), "GET /favicon.ico HTTP/1.1");
    QVERIFY(removed->hasDefaultIcon());
    QVERIFY(!f.controller->document().isModified());
}

QTEST_MAIN(TestTypedAddressIcons)
#include "tst_TypedAddressIcons_x11.moc"
