/*
 * Drives the application's alerts on a real display: each row builds a fresh main window and
 * controller around RecordingAlerts, fills the page, triggers a command and lets a Responder
 * answer the message box that comes up with a button, Enter, Escape or the close box.
 * RecordingAlerts notes which open or save panel a command reached and cancels it unless a real
 * save panel is wanted. The Responder is made before the command is triggered, so its timer is
 * already polling should the alert hold the caller in an event loop of its own. answers checks
 * each alert's buttons, its default and which answers change the state; enterSaves checks that
 * Enter saves the page and that the command goes on only after a save.
 */
#include "DisplayManagers.h"
#include "app/GrabberRoundTrip.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/MessageBoxAlerts.h"
#include "desktop/MorphClock.h"
#include "model/OrbelProfile.h"
#include "views/IconControlButton.h"
#include "views/IconGrabberView.h"
#include "views/OrbelListModel.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A window manager on a busy machine may take a while to map a window.
constexpr int exposeTimeout = 30000;

// The first three values must stay first and in this order: answers_data makes them from a button
// index with Answer(n), and Responder turns them back into an index into the button titles with
// int(m_answer).
enum class Answer
{
    FirstButton,
    SecondButton,
    ThirdButton,
    Enter,
    Escape,
    CloseBox
};

// The application's own alerts, real message boxes; the open and save panels are recorded and cancelled
// unless the real save panel is wanted.
class RecordingAlerts : public MessageBoxAlerts
{
public:
    using MessageBoxAlerts::MessageBoxAlerts;

    // The panels asked for, in order, so a row can tell whether a command got past its alert and
    // which panel it reached.
    QStringList panels;
    bool realSavePanel = false;

    // With realSavePanel set, the real save panel comes up and the Responder fills it in;
    // otherwise the empty path is what a cancelled panel gives.
    QString getSavePath(const QString& startFolder, const QString& fileType,
                        const QString& proposedName) override
    {
        panels.append(u"save"_s);
        return realSavePanel ? MessageBoxAlerts::getSavePath(startFolder, fileType, proposedName) : QString();
    }
    QString getOpenPath(const QString&, const QString&) override
    {
        panels.append(u"open"_s);
        return {};
    }
};

// Answers the message box that comes up as a user would, once it is on the screen. A file dialog is
// given saveTo and accepted the first time, cancelled after that.
class Responder : public QObject
{
public:
    // buttons: the alert's buttons in order, by their titles.
    Responder(Answer answer, const QStringList& buttons, const QString& saveTo)
        : m_answer(answer), m_buttons(buttons), m_saveTo(saveTo)
    {
        // Polls every 50 ms; the timer goes on for as long as the Responder lives, so the same box
        // must not be answered twice.
        connect(&m_timer, &QTimer::timeout, this, &Responder::look);
        m_timer.start(50);
    }

    QStringList titles;
    QStringList shownButtons;
    QString defaultButton;

private:
    void look()
    {
        // Only an exposed modal window is answered, as a user could only answer one shown on the
        // screen; m_handled skips a box already answered that is still closing.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == m_handled || modal->windowHandle() == nullptr ||
            !modal->windowHandle()->isExposed())
            return;
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            m_handled = dialog;
            if (m_saveTo.isEmpty()) {
                dialog->reject();
                return;
            }
            // The name typed into the panel's folder and Return, as a user saves.
            dialog->setDirectory(QFileInfo(m_saveTo).absolutePath());
            // The file dialog's own name field, found by its object name; the row fails if that
            // widget is not there.
            auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
            QVERIFY(name);
            name->clear();
            QTest::keyClicks(name, QFileInfo(m_saveTo).fileName());
            m_saveTo.clear();
            QTest::keyClick(name, Qt::Key_Return);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return;
        m_handled = box;
        // The alert's text, button titles and default button are kept for the test to compare,
        // with the '&' mnemonic markers taken out.
        titles.append(box->text());
        for (QAbstractButton* button : box->buttons())
            shownButtons.append(button->text().remove(QLatin1Char('&')));
        if (box->defaultButton())
            defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
        switch (m_answer) {
        case Answer::FirstButton:
        case Answer::SecondButton:
        case Answer::ThirdButton:
            for (QAbstractButton* button : box->buttons()) {
                // Titles are compared without '&'; an index past the end of m_buttons gives an
                // empty title, so no button is clicked.
                if (button->text().remove(QLatin1Char('&')) == m_buttons.value(int(m_answer)))
                    button->click();
            }
            break;
        case Answer::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::CloseBox:
            QVERIFY(pressCloseBox(*box));
            break;
        }
    }

    Answer m_answer;
    QStringList m_buttons;
    QString m_saveTo;
    // A QPointer becomes null when the box it points to is destroyed.
    QPointer<QWidget> m_handled;
    QTimer m_timer;
};

std::shared_ptr<Orbel> makeOrbel(const QString& title, int links)
{
    auto orbel = std::make_shared<Orbel>();
    orbel->setTitle(title);
    for (int n = 0; n < links; ++n) {
        auto link = std::make_shared<Link>();
        link->setTitle(title + QString::number(n));
        link->setUrl(u"https://example.net/"_s + title + QString::number(n));
        link->setIconFilename(u"icon_%1_%2.png"_s.arg(title).arg(n));
        QImage icon(80, 80, QImage::Format_RGB32);
        icon.fill(QColor::fromHsv(40 * n, 200, 200));
        link->setIcon(icon);
        orbel->links()->append(link);
    }
    return orbel;
}

} // namespace

// Every alert with two buttons, answered on the screen with either button, Escape and the close box: the
// first two give what the button says, the last two always the choice that changes nothing.
class TestAlertAnswersX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void enterSaves_data();
    void enterSaves();

private:
    // The profile the controller's document holds now; close, new and revert can replace it.
    OrbelProfile& profile() { return *controller->document().profile(); }
    void fill(int linksPerOrbel);

    // A fresh temporary home for the whole run, holding any pages saved by the rows.
    QTemporaryDir home;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<RecordingAlerts> alerts;
    MorphClock clock;
    std::unique_ptr<MainWindowController> controller;
};

// Points HOME and XDG_DATA_HOME at the temporary folder, so paths derived from them lie inside it.
void TestAlertAnswersX11::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toLocal8Bit());
    // The close row closes the window: the test goes on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestAlertAnswersX11::init()
{
    window = std::make_unique<MainWindow>();
    alerts = std::make_unique<RecordingAlerts>(window.get());
    controller = std::make_unique<MainWindowController>(*window, *alerts, clock);
    window->setGeometry(100, 100, 760, 520);
    QVERIFY(showExposed(*window, exposeTimeout));
}

// The controller was given references to the window and the alerts, so it goes first.
void TestAlertAnswersX11::cleanup()
{
    controller.reset();
    alerts.reset();
    window.reset();
}

// Clearing and then marking the modified state makes every row start with unsaved changes, which
// is what brings up the unsaved-changes alerts.
void TestAlertAnswersX11::fill(int linksPerOrbel)
{
    controller->tables().orbelModel().insertOrbels(controller->tables().orbelModel().rowCount(),
                                                   {makeOrbel(u"News"_s, linksPerOrbel)});
    controller->document().setModified(false);
    controller->document().markModified();
}

void TestAlertAnswersX11::answers_data()
{
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("changes");
    struct Alert
    {
        QString name;
        QStringList buttons;
        // Whether each button, in order, makes the change: the review's first is "Ok", do not save; the
        // unsaved-changes alerts' first is "Save", which on this page never saved goes through the save
        // panel, cancelled here, and so goes no further.
        QList<bool> acts;
    };
    // firstActs is for two-button alerts whose first button goes on; secondActs for the
    // three-button unsaved-changes alerts, where only the second does.
    const QList<bool> firstActs{true, false};
    const QList<bool> secondActs{false, true, false};
    const QList<Alert> alerts = {{u"quit"_s, {u"Save"_s, u"Quit"_s, u"Cancel"_s}, secondActs},
                                 {u"close window"_s, {u"Save"_s, u"Quit"_s, u"Cancel"_s}, secondActs},
                                 {u"open"_s, {u"Save"_s, u"Go Ahead"_s, u"Cancel"_s}, secondActs},
                                 {u"close"_s, {u"Save"_s, u"Close"_s, u"Cancel"_s}, secondActs},
                                 {u"new"_s, {u"Save"_s, u"New Page"_s, u"Cancel"_s}, secondActs},
                                 {u"revert"_s, {u"Revert"_s, u"Cancel"_s}, firstActs},
                                 {u"review"_s, {u"Ok"_s, u"Save Anyway"_s}, {false, true}},
                                 {u"replace"_s, {u"Replace"_s, u"Cancel"_s}, firstActs},
                                 {u"still picture"_s, {u"Continue"_s, u"Cancel"_s}, firstActs}};
    // Each alert gets one row per button plus Enter, Escape and close box: three-button alerts
    // give six rows, two-button ones five, fifty rows in all.
    for (const Alert& alert : alerts) {
        const QByteArray name = alert.name.toUtf8();
        for (qsizetype n = 0; n < alert.buttons.size(); ++n) {
            QTest::addRow("%s, %s", name.constData(), qPrintable(alert.buttons.at(n)))
                << alert.name << alert.buttons << Answer(n) << alert.acts.at(n);
        }
        // Enter presses the default button, the first.
        QTest::addRow("%s, Enter", name.constData())
            << alert.name << alert.buttons << Answer::Enter << alert.acts.at(0);
        QTest::addRow("%s, Escape", name.constData())
            << alert.name << alert.buttons << Answer::Escape << false;
        QTest::addRow("%s, close box", name.constData())
            << alert.name << alert.buttons << Answer::CloseBox << false;
    }
}

void TestAlertAnswersX11::answers()
{
    QFETCH(QString, alert);
    QFETCH(QStringList, buttons);
    QFETCH(Answer, answer);
    QFETCH(bool, changes);

    QString saveTo;
    const QString base = home.path() + u"/pages"_s;
    const auto before = controller->document().profile();
    // Counts terminateRequested signals; one means the quit went through.
    QSignalSpy terminate(controller.get(), &MainWindowController::terminateRequested);
    std::function<void()> trigger;
    std::function<bool()> changed;
    if (alert == u"quit"_s) {
        fill(3);
        trigger = [&] { controller->quitAction()->trigger(); };
        changed = [&] { return terminate.size() == 1; };
    } else if (alert == u"close window"_s) {
        fill(3);
        trigger = [&] { window->close(); };
        changed = [&] { return !window->isVisible(); };
    } else if (alert == u"open"_s) {
        fill(3);
        trigger = [&] { controller->documents().openAction()->trigger(); };
        // The open panel being reached once means the command went past the alert; RecordingAlerts
        // cancels it, so nothing is loaded.
        changed = [&] { return alerts->panels == QStringList{u"open"_s}; };
    } else if (alert == u"close"_s) {
        fill(3);
        trigger = [&] { controller->documents().closeAction()->trigger(); };
        changed = [&] { return controller->document().profile() != before; };
    } else if (alert == u"new"_s) {
        fill(3);
        trigger = [&] { controller->documents().newAction()->trigger(); };
        changed = [&] { return controller->document().profile() != before; };
    } else if (alert == u"revert"_s) {
        fill(3);
        QVERIFY(QDir().mkpath(base));
        // Saved first and then marked modified, so revert has a saved page to go back to and
        // changes to throw away.
        QVERIFY(profile().saveToBaseFolder(base, u"Home.rizava"_s));
        controller->document().markModified();
        trigger = [&] { controller->documents().revertAction()->trigger(); };
        changed = [&] { return controller->document().profile() != before; };
    } else if (alert == u"review"_s) {
        // One link is too few for an orbel: the review has something to say.
        fill(1);
        trigger = [&] { controller->documents().saveAsAction()->trigger(); };
        changed = [&] { return alerts->panels == QStringList{u"save"_s}; };
    } else if (alert == u"replace"_s) {
        fill(3);
        OrbelProfile existing;
        existing.orbels()->append(makeOrbel(u"Old"_s, 3));
        QVERIFY(QDir().mkpath(base));
        QVERIFY(existing.saveToBaseFolder(base, u"Home.rizava"_s));
        // The real save panel takes saveTo, where a page already lies, so saving brings up the
        // replace alert.
        alerts->realSavePanel = true;
        saveTo = base + u"/Home.rizava"_s;
        trigger = [&] { controller->documents().saveAsAction()->trigger(); };
        changed = [&] { return profile().basePath() == base; };
    } else if (alert == u"still picture"_s) {
        fill(3);
        controller->grabberRoundTrip().setSessionChecks({[] { return true; }, [] { return false; }});
        // Row 0 is selected in both tables so the icon button has a current link to act on.
        window->orbelTable()->selectRow(0);
        window->linkTable()->selectRow(0);
        trigger = [&] { window->currentLinkIconButton()->click(); };
        changed = [&] { return controller->grabberRoundTrip().isGrabbing(); };
    }
    QVERIFY(trigger);
    // Nothing may have happened before the trigger, or the later comparison would prove nothing.
    QVERIFY(!changed());
    const bool wasUnsaved = profile().isModified();

    // Made before the trigger so that it is already watching when the alert appears.
    Responder responder(answer, buttons, saveTo);
    trigger();
    // Exactly one alert must come up; a second would show as a second title.
    QTRY_COMPARE_WITH_TIMEOUT(responder.titles.size(), 1, 15000);
    // The platform orders the buttons by what they do; the first given is the default whatever its place.
    QCOMPARE(QSet<QString>(responder.shownButtons.cbegin(), responder.shownButtons.cend()),
             QSet<QString>(buttons.cbegin(), buttons.cend()));
    // The set comparison ignores order and duplicates; with equal sizes both lists hold the same
    // titles once each.
    QCOMPARE(responder.shownButtons.size(), buttons.size());
    QCOMPARE(responder.defaultButton, buttons.first());
    // QTRY_COMPARE polls until the state matches or its default timeout ends.
    QTRY_COMPARE(changed(), changes);
    // Still so a moment later: nothing was done late either.
    QTest::qWait(200);
    QCOMPARE(changed(), changes);
    // An answer that changes nothing must leave the same profile object, the same modified flag
    // and the window shown.
    if (!changes) {
        QCOMPARE(controller->document().profile(), before);
        QCOMPARE(profile().isModified(), wasUnsaved);
        QVERIFY(window->isVisible());
    }
    // A "Continue" on the still-picture alert leaves a grab running; it is cancelled so the next
    // row starts with none.
    if (controller->grabberRoundTrip().isGrabbing())
        window->iconGrabber()->cancel();
}

// Enter in each unsaved-changes alert saves the page, in its place or, never saved, through the save
// panel; the command goes on only when the page was saved.
void TestAlertAnswersX11::enterSaves_data()
{
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("page");
    // Five commands times three kinds of page give fifteen rows.
    for (const char* alert : {"quit", "close window", "open", "close", "new"}) {
        for (const char* page : {"saved before", "never saved", "never saved, panel cancelled"})
            QTest::addRow("%s, %s", alert, page) << QString::fromLatin1(alert) << QString::fromLatin1(page);
    }
}

void TestAlertAnswersX11::enterSaves()
{
    QFETCH(QString, alert);
    QFETCH(QString, page);

    // A folder of its own: no page saved by an earlier row is there to be replaced or read.
    QTemporaryDir pages(home.path() + u"/pages-XXXXXX"_s);
    QVERIFY(pages.isValid());
    const QString base = pages.path();
    const QString folder = base + u"/Home.rizava"_s;
    fill(3);
    if (page == u"saved before"_s)
        QVERIFY(controller->document().saveTo(base, u"Home.rizava"_s));
    else
        alerts->realSavePanel = true;
    profile().setTitle(u"Edited"_s);
    controller->document().markModified();
    const auto before = controller->document().profile();
    QSignalSpy terminate(controller.get(), &MainWindowController::terminateRequested);
    std::function<void()> trigger;
    std::function<bool()> wentOn;
    if (alert == u"quit"_s) {
        trigger = [&] { controller->quitAction()->trigger(); };
        wentOn = [&] { return terminate.size() == 1; };
    } else if (alert == u"close window"_s) {
        trigger = [&] { window->close(); };
        wentOn = [&] { return !window->isVisible(); };
    } else if (alert == u"open"_s) {
        trigger = [&] { controller->documents().openAction()->trigger(); };
        wentOn = [&] { return alerts->panels.contains(u"open"_s); };
    } else {
        trigger = [&] {
            (alert == u"new"_s ? controller->documents().newAction() : controller->documents().closeAction())
                ->trigger();
        };
        wentOn = [&] { return controller->document().profile() != before; };
    }
    // Only a cancelled save panel keeps the page from being saved.
    const bool saves = page != u"never saved, panel cancelled"_s;

    // No button titles are needed for Enter; the save path is given only when the panel is to be
    // accepted, so in the cancelled case the Responder rejects it.
    Responder responder(Answer::Enter, {}, page == u"never saved"_s ? folder : QString());
    trigger();
    QTRY_COMPARE_WITH_TIMEOUT(responder.titles.size(), 1, 15000);
    QCOMPARE(responder.defaultButton, u"Save"_s);
    QTRY_COMPARE_WITH_TIMEOUT(wentOn(), saves, 15000);
    QTest::qWait(200);
    QCOMPARE(wentOn(), saves);
    // Reads back what is on disk; a null profile means nothing was saved there.
    const auto saved = OrbelProfile::fromPageFolder(base, u"Home.rizava"_s);
    QCOMPARE(saved != nullptr, saves);
    if (saves) {
        QCOMPARE(saved->title(), u"Edited"_s);
        QCOMPARE(saved->orbels()->size(), 1);
        // The profile that was saved is no longer marked as modified.
        QVERIFY(!before->isModified());
    } else {
        // The command stopped at the cancelled save panel: the save panel was reached once, no
        // open panel came up, and the same modified page is still in the shown window.
        QCOMPARE(alerts->panels, QStringList{u"save"_s});
        QCOMPARE(controller->document().profile(), before);
        QVERIFY(before->isModified());
        QVERIFY(window->isVisible());
    }
}

QTEST_MAIN(TestAlertAnswersX11)
#include "tst_AlertAnswers_x11.moc"
