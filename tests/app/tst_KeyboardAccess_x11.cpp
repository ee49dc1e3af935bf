/*
 * Tests keyboard access to the main window and the icon grabber on a real X server: Tab order, the
 * tables' command keys, visible focus, Ctrl+S, and accessible names and descriptions. The Fixture
 * builds two groups and two links in the first group, selects both first rows, gives the profile a
 * place and activates the window. ready() waits for activation, presses Tab so that the style
 * draws focus, and waits for the compositor. control() maps the names used in data rows to
 * widgets. Focus is read through the accessibility tree and its look is compared in screen grabs,
 * which is why initTestCase turns accessibility on before any test runs.
 */
#include "WindowUnderTest.h"
#include "model/OrbelProfile.h"
#include "views/ApertureView.h"
#include "views/EditableTableView.h"
#include "views/FocusRing.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/LinkListModel.h"
#include "views/OrbelListModel.h"
#include "views/SegmentedControl.h"
#include "views/SoundButton.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The real window on the X server, with a page of two groups whose first, selected, holds two links, the
// first of them selected, so that both tables have rows to trap the keyboard in.
struct Fixture : WindowUnderTest
{
    // The first group is made current before the links are added, so both addLink() calls land in
    // the group the link table shows, giving it two rows.
    Fixture()
    {
        controller->editing().addOrbel();
        controller->editing().addOrbel();
        // Not selectRow(): it reads the keyboard's modifiers, which a Shift+Tab of the test before may
        // still hold.
        window.orbelTable()->selectionModel()->setCurrentIndex(controller->tables().orbelModel().index(0, 0),
                                                               QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
        controller->editing().addLink();
        controller->editing().addLink();
        window.linkTable()->selectionModel()->setCurrentIndex(controller->tables().linkModel().index(0, 0),
                                                              QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
        // A page with a place, so that the load page button takes part too.
        controller->document().profile()->setBasePath(home.path());
        controller->document().profile()->setFilename(u"Home.rizava"_s);
        controller->document().setModified(controller->document().isModified());
        window.activateWindow();
    }

    bool ready()
    {
        // If the window never becomes active, keyboard events would go elsewhere; callers wrap
        // this in QVERIFY and stop there.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // As for anyone who works with the keyboard, a Tab has been pressed: from then on the style shows
        // the focus of its own controls as well, before and after as the screenshots compare them.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The compositing manager draws the window a moment after it is mapped.
        QTest::qWait(300);
        return true;
    }

    QWidget* control(const QString& name) const
    {
        // Every call builds the whole map; an unknown name gives nullptr, which
        // controlsThatNeedItAreDescribed relies on to fall back to the grabber's controls.
        const QHash<QString, QWidget*> controls{
            {u"title field"_s, window.titleEdit()},
            {u"orbel table"_s, window.orbelTable()},
            {u"add orbel"_s, window.orbelTableButtons()->segment(0)},
            {u"remove orbels"_s, window.orbelTableButtons()->segment(1)},
            {u"combine orbels"_s, window.orbelTableButtons()->segment(2)},
            {u"link table"_s, window.linkTable()},
            {u"add link"_s, window.linkTableButtons()->segment(0)},
            {u"remove links"_s, window.linkTableButtons()->segment(1)},
            {u"icon button"_s, window.currentLinkIconButton()},
            {u"load page button"_s, window.loadPageInBrowserButton()},
        };
        return controls.value(name);
    }
};

// The focused control as the accessibility interface reports it: the first control in the window's tree
// whose state says it has the focus. Table cells are left out: a table marks its current cell focused
// even while another control has the keyboard.
QAccessibleInterface* accessibleFocus(QAccessibleInterface* root)
{
    // The search is depth-first and pre-order, so a focused parent is reported before any focused
    // child.
    if (!root)
        return nullptr;
    if (root->state().focused && root->object())
        return root;
    for (int index = 0; index < root->childCount(); ++index) {
        if (QAccessibleInterface* found = accessibleFocus(root->child(index)))
            return found;
    }
    return nullptr;
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // Without an interface the name is empty, which the callers' emptiness checks then treat as a
    // failure.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The window's pixels on the screen around widget, the room of a focus ring included.
QImage screenAround(QWidget* widget, int margin = 8)
{
    // The area is in window coordinates, grown by margin on each side: a 100 × 30 widget with the
    // default 8 gives a 116 × 46 grab.
    const QRect area = QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size())
                           .adjusted(-margin, -margin, margin, margin);
    // Pending paints are flushed and given time to reach the screen, since the grab reads
    // composited pixels rather than the widget.
    QCoreApplication::processEvents();
    QTest::qWait(150);
    return widget->screen()
        ->grabWindow(widget->window()->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage();
}

} // namespace

class TestKeyboardAccessX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QAccessible::setActive(true); }

    void tabMovesToTheNextControl_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("to");
        const QStringList order{u"title field"_s,    u"orbel table"_s,     u"add orbel"_s, u"remove orbels"_s,
                                u"combine orbels"_s, u"link table"_s,      u"add link"_s,  u"remove links"_s,
                                u"icon button"_s,    u"load page button"_s};
        // Each pair yields a forward row and its reverse; the modulo wraps the end, so Tab from
        // the load page button must reach the title field and Shift+Tab from the title field must
        // come back.
        for (qsizetype index = 0; index < order.size(); ++index) {
            const QString& next = order.at((index + 1) % order.size());
            QTest::addRow("Tab from %s", qPrintable(order.at(index))) << order.at(index) << false << next;
            QTest::addRow("Shift+Tab from %s", qPrintable(next)) << next << true << order.at(index);
        }
    }
    void tabMovesToTheNextControl()
    {
        QFETCH(QString, from);
        QFETCH(bool, backwards);
        QFETCH(QString, to);
        Fixture f;
        QVERIFY(f.ready());
        QWidget* start = f.control(from);
        QWidget* expected = f.control(to);
        QVERIFY(start && expected);
        start->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(start->hasFocus());
        if (backwards)
            QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(start, Qt::Key_Tab);

        // Focus is taken from what accessibility reports, not from QApplication, so the test also
        // proves that assistive tools see the move.
        QAccessibleInterface* focus = accessibleFocus(QAccessible::queryAccessibleInterface(&f.window));
        QVERIFY2(focus, "no object of the window reports the focus");
        QCOMPARE(focus->object(), expected);
        QCOMPARE(focus->text(QAccessible::Name), accessibleName(expected));
        QVERIFY(!focus->text(QAccessible::Name).isEmpty());
        // Tab never edits anything on its way.
        QCOMPARE(f.controller->tables().orbelModel().rowCount(), 2);
        QCOMPARE(f.controller->tables().linkModel().rowCount(), 2);
    }

    void commandKeysActOnTheirTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("orbels");
        QTest::addColumn<int>("links");
        // A group added from the keyboard is selected at once, so the link table shows its (no) links.
        QTest::newRow("Insert adds a group") << u"orbel table"_s << int(Qt::Key_Insert) << 0 << 3 << 0;
        QTest::newRow("Ctrl+Return adds a group")
            << u"orbel table"_s << int(Qt::Key_Return) << int(Qt::ControlModifier) << 3 << 0;
        // Deleting the selected first group leaves 1 group, and the link table then shows that
        // group, which has no links: 0.
        QTest::newRow("Delete removes the selected group")
            << u"orbel table"_s << int(Qt::Key_Delete) << 0 << 1 << 0;
        // The selected group has 2 links, so Insert makes 3, while the group count stays at 2.
        QTest::newRow("Insert adds a link") << u"link table"_s << int(Qt::Key_Insert) << 0 << 2 << 3;
        QTest::newRow("Delete removes the selected link")
            << u"link table"_s << int(Qt::Key_Delete) << 0 << 2 << 1;
    }
    void commandKeysActOnTheirTable()
    {
        QFETCH(QString, table);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, orbels);
        QFETCH(int, links);
        Fixture f;
        QVERIFY(f.ready());
        QWidget* control = f.control(table);
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.controller->document().profile()->orbels()->size(), orbels);
        QCOMPARE(f.controller->tables().linkModel().rowCount(), links);
        QVERIFY(f.controller->document().profile()->isModified());
        // A row added from the keyboard is the selected, current row, its title open for typing.
        if (key != Qt::Key_Delete) {
            const auto* view = qobject_cast<QTableView*>(control);
            const int last = view->model()->rowCount() - 1;
            QCOMPARE(view->currentIndex().row(), last);
            // The two models number their title column separately, so the expected column depends
            // on which table got the key.
            const int title = view == f.window.linkTable() ? int(LinkListModel::TitleColumn)
                                                           : int(OrbelListModel::TitleColumn);
            QCOMPARE(view->currentIndex().column(), title);
            QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
            QCOMPARE(view->selectionModel()->selectedRows().first().row(), last);
            // The editor opens through the event loop, so the line edit is waited for rather than
            // checked at once.
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            QVERIFY(view->isAncestorOf(QApplication::focusWidget()));
        }
    }

    void focusShowsOnEveryControl_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"title field", "orbel table", "add orbel", "remove orbels", "combine orbels",
                                 "link table", "add link", "remove links", "icon button", "load page button"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void focusShowsOnEveryControl()
    {
        QFETCH(QString, name);
        Fixture f;
        QVERIFY(f.ready());
        QWidget* control = f.control(name);
        // Away from the control, then onto it with Tab from the control before it.
        QWidget* away = control == f.window.loadPageInBrowserButton()
                            ? static_cast<QWidget*>(f.window.titleEdit())
                            : f.window.loadPageInBrowserButton();
        away->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(away->hasFocus());
        // This is the reference look, taken while another control holds the focus.
        const QImage unfocused = screenAround(control);
        // Focusing the previous control and then pressing Tab gives the control the focus for the
        // Tab reason, as a keyboard user would, rather than by a direct setFocus.
        control->previousInFocusChain()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(control->hasFocus());
        const QImage focused = screenAround(control);
        QVERIFY(!unfocused.isNull());
        QCOMPARE(focused.size(), unfocused.size());
        QVERIFY2(focused != unfocused, "the control looks the same with and without the focus");
        // And it looks as before once the focus has gone again.
        away->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(away->hasFocus());
        // Once the focus leaves, the grab must match the unfocused one pixel for pixel, so no ring
        // may be left behind.
        QCOMPARE(screenAround(control), unfocused);
    }

    void theGrabberShowsWhereItsKeysGo()
    {
        QTemporaryDir home;
        // The grabber runs with HOME pointing at an empty temporary folder.
        qputenv("HOME", home.path().toLocal8Bit());
        IconGrabberView grabber;
        grabber.show();
        grabber.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grabber));
        QTest::qWait(300);
        QSlider* slider = grabber.apertureSizeSlider();
        slider->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(slider->hasFocus());
        // This is the capture button's look while the slider, not the grabber, has the keys.
        const QImage buttonWithoutKeys = screenAround(grabber.captureButton());
        // The slider's ring without the bottom edge, where the capture button's ring may reach.
        const auto sliderRing = [slider] {
            const QImage around = screenAround(slider, FocusRing::ringWidth + FocusRing::gap);
            // The bottom of the grab is cropped by the same ringWidth + gap that was added,
            // leaving out the strip that the capture button's ring may reach.
            return around.copy(0, 0, around.width(), around.height() - FocusRing::ringWidth - FocusRing::gap);
        };
        const QImage sliderFocused = sliderRing();

        // Focus on the grabber itself must change the capture button's look, since Space and Enter
        // now press it, and the slider must lose its ring.
        grabber.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(grabber.hasFocus());
        QVERIFY2(screenAround(grabber.captureButton()) != buttonWithoutKeys,
                 "the capture button looks the same whether or not Space and Enter press it");
        QVERIFY2(sliderRing() != sliderFocused, "the slider looks the same with and without the focus");
    }

    void theSaveKeySavesAPageNeverSavedThroughTheSavePanel_data()
    {
        QTest::addColumn<bool>("savedBefore");
        QTest::addColumn<int>("panelsAsked");
        QTest::newRow("never saved: Save As") << false << 1;
        QTest::newRow("saved before: Save in place") << true << 0;
    }
    void theSaveKeySavesAPageNeverSavedThroughTheSavePanel()
    {
        QFETCH(bool, savedBefore);
        QFETCH(int, panelsAsked);
        Fixture f;
        QVERIFY(f.ready());
        QTemporaryDir pages;
        auto profile = f.controller->document().profile();
        if (savedBefore) {
            // Saving once into the home folder makes the page one that has been saved before, so
            // Ctrl+S saves in place.
            QVERIFY(profile->saveToBaseFolder(f.home.path(), u"Home.rizava"_s));
        } else {
            // Clearing both the base path and the file name makes the page one that has never been
            // saved.
            profile->setBasePath(QString());
            profile->setFilename(QString());
        }
        // An edit: saving is possible now.
        f.window.titleEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(f.window.titleEdit(), u"!"_s);
        QVERIFY(profile->isModified());
        // Only the never-saved case opens the save panel; it consumes the single queued path,
        // while the saved case leaves it untouched.
        f.alerts.answers = {Alerts::Answer::SecondButton, Alerts::Answer::SecondButton};
        f.alerts.savePaths = {pages.path() + u"/Chosen.rizava"_s};

        QTest::keyClick(f.window.titleEdit(), Qt::Key_S, Qt::ControlModifier);
        // Worked: never saved gives 1 - 1 = 0 paths left; saved before gives 1 - 0 = 1.
        QCOMPARE(f.alerts.savePaths.size(), 1 - panelsAsked);
        QVERIFY(!profile->isModified());
        // The file appears under the chosen path only when the save went through the panel.
        QCOMPARE(QFileInfo::exists(pages.path() + u"/Chosen.rizava/rizava.xml"_s), !savedBefore);
    }

    void everyControlHasAName()
    {
        Fixture f;
        // The two segmented controls are listed up front, in addition to what the loop collects:
        // any focusable widget, button or slider.
        QList<QWidget*> controls{f.window.orbelTableButtons(), f.window.linkTableButtons()};
        for (QWidget* widget : f.window.findChildren<QWidget*>()) {
            if (widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(widget) ||
                qobject_cast<QAbstractSlider*>(widget))
                controls.append(widget);
        }
        // The grabber's aperture view is added explicitly so it is checked along with the window's
        // own controls.
        controls.append(f.window.iconGrabber()->apertureView());
        for (QWidget* control : std::as_const(controls)) {
            // The tables' own scroll bars and headers are named by Qt itself; a part put away for good
            // (the tables' corner button) is never met.
            if (control->inherits("QScrollBar") || control->inherits("QHeaderView") || control->isHidden())
                continue;
            QVERIFY2(!accessibleName(control).isEmpty(),
                     qPrintable(u"no accessible name: "_s +
                                QString::fromLatin1(control->metaObject()->className()) + u" "_s +
                                control->objectName()));
        }
    }

    void controlsThatNeedItAreDescribed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("title field") << u"title field"_s;
        QTest::newRow("orbel table") << u"orbel table"_s;
        QTest::newRow("link table") << u"link table"_s;
        QTest::newRow("icon button") << u"icon button"_s;
        QTest::newRow("grabber") << u"grabber"_s;
        QTest::newRow("aperture") << u"aperture"_s;
        QTest::newRow("aperture size slider") << u"slider"_s;
        QTest::newRow("capture button") << u"capture button"_s;
    }
    void controlsThatNeedItAreDescribed()
    {
        QFETCH(QString, name);
        Fixture f;
        IconGrabberView* grabber = f.window.iconGrabber();
        const QHash<QString, QWidget*> grabberControls{{u"grabber"_s, grabber},
                                                       {u"aperture"_s, grabber->apertureView()},
                                                       {u"slider"_s, grabber->apertureSizeSlider()},
                                                       {u"capture button"_s, grabber->captureButton()}};
        // Window controls are tried first; the grabber's names give nullptr there and fall back to
        // the grabber's map.
        QWidget* control = f.control(name) ? f.control(name) : grabberControls.value(name);
        QVERIFY(control);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
        // Beyond a name, each of these controls must carry a non-empty description.
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
    }
};

QTEST_MAIN(TestKeyboardAccessX11)
#include "tst_KeyboardAccess_x11.moc"
