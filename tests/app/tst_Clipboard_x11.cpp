#include "LoopbackHttpServer.h"
#include "PrivateXServerMain.h"
#include "ScriptedAlerts.h"
#include "WebIconFixtures.h"
#include "app/ClipboardCommands.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/OrbelListModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString readerOption = u"--read-clipboard"_s;
const QString writerOption = u"--write-clipboard"_s;

// Another program on the same display: prints the clipboard in one format (hex, on one line) and ends.
int readClipboard(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString format = QString::fromUtf8(argv[2]);
    // The clipboard's owner answers through the X server; give it the time a busy machine needs.
    QByteArray data;
    std::ignore = QTest::qWaitFor(
        [&] {
            const QMimeData* mimeData = QApplication::clipboard()->mimeData();
            data = mimeData ? mimeData->data(format) : QByteArray();
            return !data.isEmpty();
        },
        10000);
    std::printf("%s\n", data.toHex().constData());
    std::fflush(stdout);
    return 0;
}

// Another program that copies text, as a browser's address bar does, and lives on to hand it over.
int writeClipboard(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::clipboard()->setText(QString::fromUtf8(argv[2]));
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

// What another program reads from the clipboard in format.
QByteArray readByAnotherProgram(const QString& format)
{
    QProcess reader;
    reader.start(QCoreApplication::applicationFilePath(), {readerOption, format});
    // The reader asks this program, the clipboard's owner, through the X server: the events must flow.
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 30000))
        return "reader did not finish";
    return QByteArray::fromHex(reader.readAllStandardOutput().trimmed());
}

std::shared_ptr<Orbel> makeOrbel(const QString& title, const QList<QColor>& colors)
{
    auto orbel = std::make_shared<Orbel>();
    orbel->setTitle(title);
    for (qsizetype n = 0; n < colors.size(); ++n) {
        auto link = std::make_shared<Link>();
        link->setTitle(title + u" "_s + QString::number(n));
        link->setUrl(u"https://%1.example/%2"_s.arg(title.toLower()).arg(n));
        link->setIconFilename(u"icon_%1.png"_s.arg(n + 1));
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(colors.at(n));
        link->setIcon(icon);
        orbel->links()->append(link);
    }
    return orbel;
}

QStringList urlsOf(const Orbel& orbel)
{
    QStringList urls;
    for (const auto& link : *orbel.links())
        urls.append(link->url());
    return urls;
}

// The real window with two orbels, shown and active, and scripted answers to its dialogs.
struct Fixture
{
    Fixture()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
        controller.tables().orbelModel().insertOrbels(0,
                                                      {makeOrbel(u"News"_s, {Qt::red, Qt::green, Qt::blue}),
                                                       makeOrbel(u"Tools"_s, {Qt::yellow, Qt::cyan})});
        controller.document().setModified(false);
        window.setGeometry(0, 0, 760, 520);
        window.show();
        window.activateWindow();
    }

    bool ready() { return QTest::qWaitForWindowActive(&window); }

    // Gives the table the keyboard, as a click would, with these rows selected and the last one current.
    void focusRows(QTableView* table, const QList<int>& rows)
    {
        table->setFocus(Qt::MouseFocusReason);
        QItemSelectionModel* selection = table->selectionModel();
        selection->clearSelection();
        for (const int row : rows) {
            selection->setCurrentIndex(table->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // As a click on the orbel would; QTableView::selectRow would read the keyboard's modifiers, which the
    // key clicks before leave as they were.
    void selectOrbel(int row)
    {
        QTableView* table = window.orbelTable();
        table->selectionModel()->setCurrentIndex(
            table->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    void press(QTableView* table, QKeySequence::StandardKey key)
    {
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(table, combination.key(), combination.keyboardModifiers());
    }

    std::shared_ptr<Orbel> orbel(int row) { return controller.tables().orbelModel().orbel(row); }

    // Saves the page as user would, into a fresh folder; the page as read back from there.
    std::shared_ptr<OrbelProfile> saveAndReadBack()
    {
        const QString base = home.path() + u"/pages"_s;
        if (!QDir().mkpath(base))
            return nullptr;
        alerts.savePaths = {base + u"/Home.rizava"_s};
        controller.documents().saveAsAction()->trigger();
        controller.documents().closeSaveWarningDialog();
        return OrbelProfile::fromPageFolder(base, u"Home.rizava"_s);
    }

    QTemporaryDir home;
    ScriptedAlerts alerts;
    MorphClock clock;
    MainWindow window;
    MainWindowController controller{window, alerts, clock};
};

} // namespace

// Cut, Copy and Paste of the real window, the clipboard shared with other programs through the X server.
class TestClipboardX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiedLinksAreAddressesForOtherPrograms()
    {
        Fixture f;
        QVERIFY(f.ready());
        f.selectOrbel(0);
        f.focusRows(f.window.linkTable(), {0, 2});
        f.press(f.window.linkTable(), QKeySequence::Copy);

        QCOMPARE(readByAnotherProgram(u"text/plain"_s), "https://news.example/0\nhttps://news.example/2");
        QCOMPARE(readByAnotherProgram(u"text/uri-list"_s),
                 "https://news.example/0\r\nhttps://news.example/2\r\n");
        const QString html = QString::fromUtf8(readByAnotherProgram(u"text/html"_s));
        QVERIFY2(html.contains(u"<a href=\"https://news.example/0\">News 0</a>"_s), qPrintable(html));
        QVERIFY(html.contains(u"<a href=\"https://news.example/2\">News 2</a>"_s));
        QVERIFY(!html.contains(u"News 1"_s));
        // Copying changes nothing of the page.
        QVERIFY(!f.controller.document().isModified());
    }

    void linksPastedIntoAnotherOrbelAreSavedWithTheirIcons()
    {
        Fixture f;
        QVERIFY(f.ready());
        f.selectOrbel(0);
        f.focusRows(f.window.linkTable(), {0, 2});
        f.press(f.window.linkTable(), QKeySequence::Copy);

        f.selectOrbel(1);
        f.focusRows(f.window.linkTable(), {0});
        f.press(f.window.linkTable(), QKeySequence::Paste);

        const auto tools = f.orbel(1);
        QCOMPARE(urlsOf(*tools), (QStringList{u"https://tools.example/0"_s, u"https://news.example/0"_s,
                                              u"https://news.example/2"_s, u"https://tools.example/1"_s}));
        QVERIFY(tools->links()->at(1) != f.orbel(0)->links()->at(0));
        // What was pasted is selected.
        QCOMPARE(f.controller.tables().selectedLinkRows(), (RowIndexSet{1, 2}));
        QVERIFY(f.controller.document().isModified());
        // One step of the history, named for what it did: undone, the pasted links go; redone, the very
        // same links come back.
        const LinkList pasted = tools->links()->mid(1, 2);
        QCOMPARE(f.controller.editing().undoAction()->text(), u"Undo Paste 2 Links"_s);
        f.press(f.window.linkTable(), QKeySequence::Undo);
        QCOMPARE(urlsOf(*tools), (QStringList{u"https://tools.example/0"_s, u"https://tools.example/1"_s}));
        QVERIFY(!f.controller.document().isModified());
        f.press(f.window.linkTable(), QKeySequence::Redo);
        QCOMPARE(tools->links()->mid(1, 2), pasted);

        const auto saved = f.saveAndReadBack();
        QVERIFY(saved);
        const auto savedTools = saved->orbels()->at(1);
        QCOMPARE(urlsOf(*savedTools), urlsOf(*tools));
        QCOMPARE(savedTools->links()->at(1)->title(), u"News 0"_s);
        // Each icon is its own file: the pasted links keep their pictures beside the ones already there,
        // whose names they were copied with.
        QCOMPARE(savedTools->links()->at(0)->icon().pixelColor(32, 32), QColor(Qt::yellow));
        QCOMPARE(savedTools->links()->at(1)->icon().pixelColor(32, 32), QColor(Qt::red));
        QCOMPARE(savedTools->links()->at(2)->icon().pixelColor(32, 32), QColor(Qt::blue));
        QCOMPARE(savedTools->links()->at(3)->icon().pixelColor(32, 32), QColor(Qt::cyan));
        QCOMPARE(saved->orbels()->at(0)->links()->at(2)->icon().pixelColor(32, 32), QColor(Qt::blue));
        QStringList names;
        for (const auto& orbel : *saved->orbels()) {
            for (const auto& link : *orbel->links())
                names.append(link->iconFilename());
        }
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    }

    void cutOrbelsArePastedWithTheirLinks()
    {
        Fixture f;
        QVERIFY(f.ready());
        const auto news = f.orbel(0);
        f.focusRows(f.window.orbelTable(), {0});
        f.press(f.window.orbelTable(), QKeySequence::Cut);
        QCOMPARE(f.controller.tables().orbelModel().rowCount(), 1);
        QCOMPARE(f.orbel(0)->title(), u"Tools"_s);
        QCOMPARE(f.controller.editing().undoAction()->text(), u"Undo Cut Orbel \"News\""_s);
        // Cut is one step: undone, the very orbel is back.
        f.press(f.window.orbelTable(), QKeySequence::Undo);
        QCOMPARE(f.orbel(0), news);
        f.press(f.window.orbelTable(), QKeySequence::Redo);
        QCOMPARE(f.orbel(0)->title(), u"Tools"_s);

        f.focusRows(f.window.orbelTable(), {0});
        f.press(f.window.orbelTable(), QKeySequence::Paste);
        f.press(f.window.orbelTable(), QKeySequence::Paste);
        QCOMPARE(f.controller.tables().orbelModel().rowCount(), 3);
        for (const int row : {1, 2}) {
            QCOMPARE(f.orbel(row)->title(), u"News"_s);
            QVERIFY(f.orbel(row) != news);
            QCOMPARE(urlsOf(*f.orbel(row)), urlsOf(*news));
        }
        QVERIFY(f.orbel(1)->links()->at(0) != f.orbel(2)->links()->at(0));
        QVERIFY(f.orbel(1)->links()->at(0)->iconFilename() != f.orbel(2)->links()->at(0)->iconFilename());
        // The link table shows the pasted orbel's links.
        QCOMPARE(f.controller.tables().linkModel().orbel(), f.orbel(2));

        // Links are not orbels: pasting them into the orbel table adds nothing.
        f.focusRows(f.window.linkTable(), {0});
        f.press(f.window.linkTable(), QKeySequence::Copy);
        f.focusRows(f.window.orbelTable(), {0});
        f.press(f.window.orbelTable(), QKeySequence::Paste);
        QCOMPARE(f.controller.tables().orbelModel().rowCount(), 3);
    }

    void deleteAndSelectAllActOnTheFocusedTable()
    {
        Fixture f;
        QVERIFY(f.ready());
        f.selectOrbel(0);
        f.focusRows(f.window.linkTable(), {1});
        f.press(f.window.linkTable(), QKeySequence::SelectAll);
        QCOMPARE(f.controller.tables().selectedLinkRows(), (RowIndexSet{0, 1, 2}));
        f.press(f.window.linkTable(), QKeySequence::Delete);
        QVERIFY(f.orbel(0)->links()->isEmpty());
        QCOMPARE(f.controller.tables().orbelModel().rowCount(), 2);

        // In the page title field the keys are the field's own.
        f.window.titleEdit()->setFocus(Qt::MouseFocusReason);
        QVERIFY(!f.controller.clipboard().copyAction()->isEnabled());
        QVERIFY(!f.controller.clipboard().deleteAction()->isEnabled());
        QTest::keyClick(f.window.titleEdit(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.window.titleEdit()->selectedText(), f.window.titleEdit()->text());
        QTest::keyClick(f.window.titleEdit(), Qt::Key_Delete);
        QCOMPARE(f.window.titleEdit()->text(), QString());
        QCOMPARE(f.controller.tables().orbelModel().rowCount(), 2);
    }

    // Alt+E gives the menu bar the keyboard: the Edit menu's commands still act on the table that had it,
    // as when the menu is opened with the mouse.
    void theEditMenuOpenedWithTheKeyboardActsOnTheTable()
    {
        Fixture f;
        QVERIFY(f.ready());
        f.selectOrbel(0);
        f.focusRows(f.window.linkTable(), {1});
        const qsizetype links = f.orbel(0)->links()->size();
        QTest::keyClick(f.window.linkTable(), Qt::Key_E, Qt::AltModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        ClipboardCommands& clipboard = f.controller.clipboard();
        for (QAction* action : {clipboard.cutAction(), clipboard.copyAction(), clipboard.pasteAction(),
                                clipboard.deleteAction(), clipboard.selectAllAction()})
            QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        // Its Delete item, by its mnemonic, removes the selected link.
        QTest::keyClick(menu, Qt::Key_D);
        QCOMPARE(menu->isVisible(), false);
        QTRY_COMPARE(f.orbel(0)->links()->size(), links - 1);
    }

    void addressesCopiedInAnotherProgramBecomeLinksWithTheSitesIcons()
    {
        LoopbackHttpServer site;
        if (!site.listenOnWebPort())
            QSKIP("cannot listen on port 80 of a loopback address");
        site.serve("/favicon.ico", CannedResponse::content(
                                       WebIconFixtures::ico({16, 32}, {Qt::red, Qt::blue}), "image/x-icon"));
        Fixture f;
        QVERIFY(f.ready());
        const QString host = site.address().toString();
        const QString first = u"http://%1/news/today.html"_s.arg(host);
        const QString second = u"http://%1/weather"_s.arg(host);
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {writerOption, u" %1\n%2 "_s.arg(first, second)});
        QVERIFY(writer.waitForReadyRead(20000));
        QCOMPARE(writer.readLine().trimmed(), "ready");
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::clipboard()->text().contains(second), 20000);

        f.selectOrbel(1);
        f.focusRows(f.window.linkTable(), {0});
        f.press(f.window.linkTable(), QKeySequence::Paste);

        const auto tools = f.orbel(1);
        QCOMPARE(urlsOf(*tools),
                 (QStringList{u"https://tools.example/0"_s, first, second, u"https://tools.example/1"_s}));
        for (const int row : {1, 2}) {
            const Link& link = *tools->links()->at(row);
            // The title a drop gives: made from the address.
            QVERIFY2(link.title().contains(host), qPrintable(link.title()));
            // The 32-pixel favicon as a tile.
            QCOMPARE(link.icon().size(), QSize(92, 92));
            QCOMPARE(link.icon().pixelColor(46, 46), QColor(Qt::blue));
        }
        QVERIFY(tools->links()->at(1)->iconFilename() != tools->links()->at(2)->iconFilename());
        writer.terminate();
        QVERIFY(writer.waitForFinished(20000));
    }

    void textThatIsNoAddressPastesNothing()
    {
        Fixture f;
        QVERIFY(f.ready());
        QApplication::clipboard()->setText(u"see https://a.example/ later"_s);
        f.selectOrbel(0);
        f.focusRows(f.window.linkTable(), {0});
        f.press(f.window.linkTable(), QKeySequence::Paste);
        QCOMPARE(f.orbel(0)->links()->size(), 3);
        QVERIFY(!f.controller.document().isModified());
    }
};

// The clipboard is the display's: a display of this test's own, where no other program takes it.
int main(int argc, char** argv)
{
    if (argc > 2 && QString::fromUtf8(argv[1]) == readerOption)
        return readClipboard(argc, argv);
    if (argc > 2 && QString::fromUtf8(argv[1]) == writerOption)
        return writeClipboard(argc, argv);
    return PrivateXServerMain::run<TestClipboardX11>(argc, argv, u"1280x1024"_s,
                                                     PrivateXServerMain::Managers::None);
}
#include "tst_Clipboard_x11.moc"
