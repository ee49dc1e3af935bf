/*
 * Tests a table view that accepts drops carrying a web or file address and reports the address
 * through its urlDropped signal. Each test builds a Fixture, which is the view shown on screen
 * over a three-row item model with a spy on urlDropped. The test fills a QMimeData from a list of
 * format and content pairs and passes it to Fixture::drag, which sends the enter, move and drop
 * events the platform would send. The data-driven cases use the formats browsers and file managers
 * write, including UTF-16 payloads with and without a byte-order mark. They check which address
 * wins when several formats are present, which drops are refused, which action is taken, and that
 * a drop leaves the table's rows and selection alone.
 */
#include "views/LinkTableView.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Formats = QList<std::pair<QString, QByteArray>>;

// Text in UTF-16 in the machine's byte order, without a byte-order mark, as browsers write it.
QByteArray utf16(const QString& text)
{
    // Each UTF-16 code unit is two bytes, so the length is text.size() * 2, and the bytes are
    // copied as they lie in the QString's buffer. For example, "ab" gives four bytes.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The mark U+FEFF is put in front before encoding, so the payload opens with two mark bytes in
// machine order that the view has to skip.
QByteArray utf16WithMark(const QString& text)
{
    return utf16(QString(QChar::ByteOrderMark) + text);
}

// Each pair becomes one format of the returned data. The caller owns the object and must keep it
// alive until the drag events that point to it have been sent.
std::unique_ptr<QMimeData> mimeData(const Formats& formats)
{
    auto data = std::make_unique<QMimeData>();
    for (const auto& [type, content] : formats)
        data->setData(type, content);
    return data;
}

// A link table showing three rows, on screen, as the main window shows it.
struct Fixture
{
    // Three rows and two columns of empty items give the drag tests real row positions to drop on,
    // and a row count and selection to check afterwards.
    QStandardItemModel model{3, 2};
    LinkTableView view;
    // The spy records every urlDropped emission with its arguments, and the tests read argument 0
    // as the dropped QUrl.
    QSignalSpy dropped{&view, &LinkTableView::urlDropped};

    // Passing false leaves the view without a model, which is the case where every drop must be
    // refused.
    explicit Fixture(bool withModel = true)
    {
        if (withModel)
            view.setModel(&model);
        // The view is sized and shown so that its viewport has real geometry and visualRect
        // returns usable positions.
        view.resize(400, 300);
        view.show();
    }

    // The position is the centre of the row's first cell in viewport coordinates, which is only
    // meaningful once the view is shown.
    QPoint rowCentre(int row) const { return view.visualRect(model.index(row, 0)).center(); }

    // The events the platform sends while a drag crosses the table and is released at position: the
    // first answer that refuses ends the drag there. Returns the action the drop was accepted with, or
    // Qt::IgnoreAction.
    Qt::DropAction drag(const QMimeData& data, Qt::DropActions actions, QPoint position = {20, 20})
    {
        // In a scroll area the viewport is the widget under the cursor, so it is the widget that
        // receives the drag events.
        QWidget* target = view.viewport();
        // The platform hands drags only to a widget that accepts drops.
        if (!target->acceptDrops())
            return Qt::IgnoreAction;
        // Each event is sent synchronously, so isAccepted() can be read as soon as sendEvent
        // returns.
        QDragEnterEvent enter(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        // The move and the drop land one pixel right of and below the entry point, as though the
        // cursor had moved.
        QDragMoveEvent move(position + QPoint(1, 1), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(position + QPoint(1, 1), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // If the drop is refused, the result is IgnoreAction whatever action the event holds.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
};

} // namespace

class TestLinkTableView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row lists the formats offered and the one address urlDropped must report.
    void dropsThatCarryAnAddress_data()
    {
        QTest::addColumn<Formats>("formats");
        QTest::addColumn<QUrl>("url");

        const auto moz = u"text/x-moz-url"_s;
        const auto uriList = u"text/uri-list"_s;
        const auto netscape = u"_NETSCAPE_URL"_s;
        const auto plain = u"text/plain"_s;
        const auto html = u"text/html"_s;

        // Every format offers the same address, so the result depends only on the view finding one
        // of them.
        QTest::newRow("Firefox link")
            << Formats{{moz, utf16(u"https://www.example.com/news/today.html?page=2\nToday's news"_s)},
                       {u"text/x-moz-url-data"_s, utf16(u"https://www.example.com/news/today.html?page=2"_s)},
                       {u"text/x-moz-url-desc"_s, utf16(u"Today's news"_s)},
                       {uriList, "https://www.example.com/news/today.html?page=2\r\n"},
                       {html,
                        utf16(
                            u"<a href=\"https://www.example.com/news/today.html?page=2\">Today's news</a>"_s)},
                       {plain, "https://www.example.com/news/today.html?page=2"}}
            << QUrl(u"https://www.example.com/news/today.html?page=2"_s);
        // One UTF-16 NUL, two zero bytes, follows the text. The expected URL holds neither the
        // mark nor the NUL, so the view must strip both.
        QTest::newRow("Firefox address with a byte-order mark and a closing NUL")
            << Formats{{moz, utf16WithMark(u"http://example.org/\nExample"_s) + QByteArray(2, '\0')}}
            << QUrl(u"http://example.org/"_s);
        // The list format is set first, yet the address from the titled format is expected, so the
        // preference between formats does not follow the order in which they were set.
        QTest::newRow("address with title is taken before the list")
            << Formats{{uriList, "http://list.example.net/\r\n"},
                       {moz, utf16(u"http://moz.example.net/\nM"_s)}}
            << QUrl(u"http://moz.example.net/"_s);
        // A non-ASCII host and path must survive decoding from UTF-16 unchanged.
        QTest::newRow("international address in UTF-16")
            << Formats{{moz, utf16(u"https://www.bücher.de/straße\nBücher"_s)}}
            << QUrl(u"https://www.bücher.de/straße"_s);
        QTest::newRow("Chromium link")
            << Formats{{uriList, "https://example.org/a?b=c#d"},
                       {netscape, "https://example.org/a?b=c#d\nA page"},
                       {plain, "https://example.org/a?b=c#d"},
                       {html, "<a href=\"https://example.org/a?b=c#d\">A page</a>"}}
            << QUrl(u"https://example.org/a?b=c#d"_s);
        QTest::newRow("file manager, one file")
            << Formats{{uriList, "file:///home/user/notes.html\r\n"},
                       {u"x-special/gnome-icon-list"_s, "file:///home/user/notes.html\r\n"},
                       {plain, "/home/user/notes.html"}}
            << QUrl(u"file:///home/user/notes.html"_s);
        // QUrl parses a space in the expected path the same way as %20, so the two compare equal.
        // Of the two listed files, only the first is reported.
        QTest::newRow("file manager, several files: the first")
            << Formats{{uriList, "file:///home/user/My%20Notes.html\r\nfile:///home/user/b.html\r\n"}}
            << QUrl(u"file:///home/user/My Notes.html"_s);
        // Lines starting with # are comments in text/uri-list, so both are skipped, including the
        // one holding an address.
        QTest::newRow("list with comment lines first")
            << Formats{{uriList,
                        "# dragged from a web page\r\n#http://comment.example.com/\r\nhttp://example.com/"}}
            << QUrl(u"http://example.com/"_s);
        // A line without a scheme is skipped and the next absolute address is taken.
        QTest::newRow("relative reference in the list is passed over")
            << Formats{{uriList, "notes.html\r\nhttp://example.com/"}} << QUrl(u"http://example.com/"_s);
        QTest::newRow("old single-address format")
            << Formats{{netscape, "http://old.example.com/page\nOld page"}}
            << QUrl(u"http://old.example.com/page"_s);
        // The address is 17 characters, so a length of 18 also copies the terminating zero byte
        // into the payload.
        QTest::newRow("old format in UTF-8 with a closing NUL")
            << Formats{{netscape, QByteArray("http://a.example/", 18)}} << QUrl(u"http://a.example/"_s);
        // The titled format has an empty first line and so gives no address, and the view falls
        // back to the list.
        QTest::newRow("broken address with title, good list")
            << Formats{{moz, utf16(u"\nno address"_s)}, {uriList, "http://example.com/"}}
            << QUrl(u"http://example.com/"_s);
        // Unrelated image and colour formats offered alongside the list do not stop the address
        // being found.
        QTest::newRow("with an image and a colour too") << Formats{{u"image/png"_s, "\x89PNG"},
                                                                   {u"application/x-color"_s, "red"},
                                                                   {uriList, "http://example.com/"}}
                                                        << QUrl(u"http://example.com/"_s);
    }

    void dropsThatCarryAnAddress()
    {
        QFETCH(Formats, formats);
        QFETCH(QUrl, url);
        Fixture f;
        const auto data = mimeData(formats);

        // All three actions are offered, and copy is the one expected.
        QCOMPARE(f.drag(*data, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction), Qt::CopyAction);

        // Exactly one emission is expected per accepted drop.
        QCOMPARE(f.dropped.size(), 1);
        QCOMPARE(f.dropped.at(0).at(0).toUrl(), url);
    }

    // Each row offers only formats that must yield no address, so the drag must be refused and
    // nothing emitted.
    void dropsWithoutAnAddress_data()
    {
        QTest::addColumn<Formats>("formats");
        // Plain text and HTML are refused even when they contain an address.
        QTest::newRow("plain text that looks like an address")
            << Formats{{u"text/plain"_s, "https://www.example.com/"},
                       {u"text/plain;charset=utf-8"_s, "https://www.example.com/"}};
        QTest::newRow("HTML with a link")
            << Formats{{u"text/html"_s, "<a href=\"http://example.com/\">x</a>"}};
        QTest::newRow("image") << Formats{{u"image/png"_s, "\x89PNG"}};
        QTest::newRow("colour") << Formats{{u"application/x-color"_s, QByteArray(8, '\xff')}};
        QTest::newRow("nothing") << Formats{};
        // The remaining rows use address formats whose content gives no usable absolute address.
        QTest::newRow("list of comments only") << Formats{{u"text/uri-list"_s, "# http://example.com/\r\n"}};
        QTest::newRow("list of a relative reference") << Formats{{u"text/uri-list"_s, "notes.html"}};
        QTest::newRow("empty address with title") << Formats{{u"text/x-moz-url"_s, QByteArray()}};
        QTest::newRow("address that is not one")
            << Formats{{u"_NETSCAPE_URL"_s, "http://exa mple.com:port/"}};
    }

    void dropsWithoutAnAddress()
    {
        QFETCH(Formats, formats);
        Fixture f;
        const auto data = mimeData(formats);

        QCOMPARE(f.drag(*data, Qt::CopyAction | Qt::MoveAction), Qt::IgnoreAction);
        QCOMPARE(f.dropped.size(), 0);
    }

    // The refusal must already happen at drag enter, not only at the drop.
    void refusesAFormatWithoutAnAddressOnEntry()
    {
        Fixture f;
        const auto data = mimeData({{u"text/plain"_s, "https://www.example.com/"}});
        QDragEnterEvent enter({20, 20}, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.view.viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    // The expected choice is copy if it is allowed, otherwise link. Move is never taken, so a drag
    // that allows only move is refused.
    void dropActions_data()
    {
        QTest::addColumn<Qt::DropActions>("allowed");
        QTest::addColumn<Qt::DropAction>("taken");
        QTest::newRow("copy, move or link: copy")
            << (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) << Qt::CopyAction;
        QTest::newRow("move or link: link, never move")
            << (Qt::MoveAction | Qt::LinkAction) << Qt::LinkAction;
        QTest::newRow("move only: refused") << Qt::DropActions(Qt::MoveAction) << Qt::IgnoreAction;
    }

    void dropActions()
    {
        QFETCH(Qt::DropActions, allowed);
        QFETCH(Qt::DropAction, taken);
        Fixture f;
        const auto data = mimeData({{u"text/uri-list"_s, "file:///home/user/notes.html"}});

        QCOMPARE(f.drag(*data, allowed), taken);
        // The signal fires only when the drop was taken.
        QCOMPARE(f.dropped.size(), taken == Qt::IgnoreAction ? 0 : 1);
    }

    void whereTheAddressLandsDoesNotMatter()
    {
        Fixture f;
        // The row is selected before the drags so that the test can show afterwards that no drop
        // changed the selection.
        f.view.selectRow(1);
        const auto data = mimeData({{u"text/uri-list"_s, "http://example.com/"}});

        for (int row = 0; row < 3; ++row)
            QCOMPARE(f.drag(*data, Qt::CopyAction, f.rowCentre(row)), Qt::CopyAction);
        // A point just inside the viewport's lower-right corner is also accepted.
        QCOMPARE(
            f.drag(*data, Qt::CopyAction, {f.view.viewport()->width() - 2, f.view.viewport()->height() - 2}),
            Qt::CopyAction);

        // The count is four: one drop on each of the three rows plus the corner drop.
        QCOMPARE(f.dropped.size(), 4);
        // The table's own rows neither move nor change: the drop is no row drag.
        QCOMPARE(f.model.rowCount(), 3);
        QCOMPARE(f.view.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(f.view.selectionModel()->selectedRows().first().row(), 1);
    }

    // Without a model the drag is refused at one of the steps in drag, and no address is reported.
    void refusesADropWithoutData()
    {
        Fixture f(false);
        const auto data = mimeData({{u"text/uri-list"_s, "http://example.com/"}});
        QCOMPARE(f.drag(*data, Qt::CopyAction), Qt::IgnoreAction);
        QCOMPARE(f.dropped.size(), 0);
    }
};

// The widget tests need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestLinkTableView)
#include "tst_LinkTableView.moc"
