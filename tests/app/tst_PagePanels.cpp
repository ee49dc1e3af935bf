#include "app/MessageBoxAlerts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Answers the dialogs the panels show, in turn: each step is a name typed into a file dialog and taken,
// "<esc>" to cancel it, or "=Button" to press that button of a message box. Records what was shown.
class DialogScript : public QObject
{
public:
    explicit DialogScript(QStringList steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogScript::poll);
        m_timer.start(20);
    }

    QStringList shown;
    // How often a panel or message box went away: once per question when nothing is closed and reopened.
    int hides = 0;

protected:
    // A dialog shown again after it was hidden is a new question.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            ++hides;
        if (watched == m_answered && event->type() == QEvent::Hide)
            m_answered = nullptr;
        return false;
    }

private:
    void poll()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || dialog == m_answered || m_steps.isEmpty())
            return;
        m_answered = dialog;
        if (!m_watched.contains(dialog)) {
            m_watched.append(dialog);
            dialog->installEventFilter(this);
        }
        // A dialog that refused the answer and stays up asks again.
        QTimer::singleShot(500, this, [this, answered = QPointer<QWidget>(dialog)] {
            if (answered && answered == m_answered && answered->isVisible())
                m_answered = nullptr;
        });
        const QString step = m_steps.takeFirst();
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            shown.append(u"files in "_s + QDir(files->directory()).dirName());
            if (step == u"<esc>"_s) {
                files->reject();
            } else {
                files->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(step);
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            shown.append(box->text());
            for (QAbstractButton* button : box->buttons()) {
                if (step == u"="_s + button->text())
                    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
            }
        }
    }

    QStringList m_steps;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
    QList<QWidget*> m_watched;
};

// The button that takes the panel's choice, as the user reads it.
QString acceptButtonText(QFileDialog& panel)
{
    QStringList texts;
    for (QAbstractButton* button : panel.findChild<QDialogButtonBox*>()->buttons()) {
        const auto role = panel.findChild<QDialogButtonBox*>()->buttonRole(button);
        if (button->isVisible() && role == QDialogButtonBox::AcceptRole)
            texts.append(button->text());
    }
    return texts.join(u'|');
}

} // namespace

class TestPagePanels : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_base;
    QTemporaryDir m_settings;
    QMainWindow m_window;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_base.isValid());
        // Qt's file dialog writes its history among the user's settings: the test's go to its own folder.
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QVERIFY(QDir(m_base.path()).mkpath(u"Home.rizava"_s));
        QVERIFY(QDir(m_base.path()).mkpath(u"Plain/Inner.rizava"_s));
        for (const QString& name : {u"Loose.rizava"_s, u"Home.rizava/rizava.xml"_s,
                                    u"Home.rizava/rizava.html"_s, u"Plain/notes.txt"_s}) {
            QFile file(m_base.path() + u"/"_s + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        m_window.show();
    }

    void savePanel_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("chosen"); // relative to the base folder; empty: cancelled
        QTest::addColumn<int>("questions");  // replace questions asked
        QTest::newRow("name without the type") << QStringList{u"Work"_s} << u"Work.rizava"_s << 0;
        QTest::newRow("another dot in the name") << QStringList{u"Work.v2"_s} << u"Work.v2.rizava"_s << 0;
        QTest::newRow("cancelled") << QStringList{u"<esc>"_s} << QString() << 0;
        QTest::newRow("existing page, replaced")
            << QStringList{u"Home.rizava"_s, u"=Replace"_s} << u"Home.rizava"_s << 1;
        QTest::newRow("existing page, kept, then cancelled")
            << QStringList{u"Home"_s, u"=Cancel"_s, u"<esc>"_s} << QString() << 1;
    }
    void savePanel()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, chosen);
        QFETCH(int, questions);
        MessageBoxAlerts alerts(&m_window);
        DialogScript script(steps);
        const QString path = alerts.getSavePath(m_base.path(), u"rizava"_s, QString());
        QCOMPARE(path, chosen.isEmpty() ? QString() : m_base.path() + u"/"_s + chosen);
        QCOMPARE(script.shown.filter(u"already exists"_s).size(), questions);
        QCOMPARE(script.shown.constFirst(), u"files in "_s + QDir(m_base.path()).dirName());
    }

    void aChoiceStandsForItsPage_data()
    {
        QTest::addColumn<QString>("chosen"); // relative to the base folder
        QTest::addColumn<QString>("page");
        QTest::newRow("the page folder") << u"Home.rizava"_s << u"Home.rizava"_s;
        QTest::newRow("its profile file") << u"Home.rizava/rizava.xml"_s << u"Home.rizava"_s;
        QTest::newRow("its web page") << u"Home.rizava/rizava.html"_s << u"Home.rizava"_s;
        // Save As into a page folder names that page.
        QTest::newRow("a new name inside a page") << u"Home.rizava/Other"_s << u"Home.rizava"_s;
        QTest::newRow("a page folder inside a plain one")
            << u"Plain/Inner.rizava"_s << u"Plain/Inner.rizava"_s;
        QTest::newRow("a plain folder") << u"Plain"_s << u"Plain"_s;
        QTest::newRow("a plain file") << u"Plain/notes.txt"_s << u"Plain/notes.txt"_s;
        QTest::newRow("a file named as a page") << u"Loose.rizava"_s << u"Loose.rizava"_s;
        QTest::newRow("a new name") << u"Work"_s << u"Work"_s;
    }
    void aChoiceStandsForItsPage()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, page);
        const QString base = m_base.path() + u"/"_s;
        QCOMPARE(MessageBoxAlerts::pageChosen(base + chosen, u".rizava"_s), base + page);
        QCOMPARE(MessageBoxAlerts::pageChosen(QString(), u".rizava"_s), QString());
    }

    void openPanelTakesPageFoldersOnly_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("shown");
        const QString base = u"files in base"_s;
        QTest::newRow("page folder") << QStringList{u"Home.rizava"_s} << u"Home.rizava"_s
                                     << QStringList{base};
        QTest::newRow("plain folder, stepped into")
            << QStringList{u"Plain"_s, u"<esc>"_s} << QString() << QStringList{base, u"files in Plain"_s};
        QTest::newRow("page folder inside a plain folder")
            << QStringList{u"Plain"_s, u"Inner.rizava"_s} << u"Plain/Inner.rizava"_s
            << QStringList{base, u"files in Plain"_s};
        // What is no page is handed back, for the caller to say so: never a panel that does nothing.
        QTest::newRow("a file named as a page is no page")
            << QStringList{u"Loose.rizava"_s} << u"Loose.rizava"_s << QStringList{base};
        QTest::newRow("a plain file")
            << QStringList{u"Plain/notes.txt"_s} << u"Plain/notes.txt"_s << QStringList{base};
        // A desktop's own dialog lets the user take only files: a file of the page stands for it.
        QTest::newRow("the page's profile file")
            << QStringList{u"Home.rizava/rizava.xml"_s} << u"Home.rizava"_s << QStringList{base};
        QTest::newRow("the page's web page")
            << QStringList{u"Home.rizava/rizava.html"_s} << u"Home.rizava"_s << QStringList{base};
        QTest::newRow("cancelled") << QStringList{u"<esc>"_s} << QString() << QStringList{base};
    }
    void openPanelTakesPageFoldersOnly()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, chosen);
        QFETCH(QStringList, shown);
        MessageBoxAlerts alerts(&m_window);
        DialogScript script(steps);
        const QString path = alerts.getOpenPath(m_base.path(), u"rizava"_s);
        QCOMPARE(path, chosen.isEmpty() ? QString() : m_base.path() + u"/"_s + chosen);
        QCOMPARE(script.shown.replaceInStrings(QDir(m_base.path()).dirName(), u"base"_s), shown);
        // The panel stays up while the user looks for the page: it is never closed and shown again.
        QCOMPARE(script.hides, 1);
    }

    // The panels say what they are for; the save panel's button says Save whatever is typed.
    void panelsSayWhatTheyDo_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::newRow("open") << false << QString() << u"Open Page"_s << QString();
        QTest::newRow("save, a new name") << true << u"Work"_s << u"Save Page"_s << u"&Save"_s;
        QTest::newRow("save, a page that is there")
            << true << u"Home.rizava"_s << u"Save Page"_s << u"&Save"_s;
        QTest::newRow("save, a plain folder") << true << u"Plain"_s << u"Save Page"_s << u"&Save"_s;
    }
    void panelsSayWhatTheyDo()
    {
        QFETCH(bool, save);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, button);
        MessageBoxAlerts alerts(&m_window);
        QString seenTitle;
        QString seenType;
        QString seenButton;
        QTimer::singleShot(300, this, [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!panel)
                return;
            seenTitle = panel->windowTitle();
            seenType = panel->findChild<QComboBox*>(u"fileTypeCombo"_s)->currentText();
            if (!typed.isNull()) {
                panel->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(typed);
                QCoreApplication::processEvents();
                seenButton = acceptButtonText(*panel);
            }
            panel->reject();
        });
        if (save)
            alerts.getSavePath(m_base.path(), u"rizava"_s, QString());
        else
            alerts.getOpenPath(m_base.path(), u"rizava"_s);
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenType, u"Rizava pages (*.rizava)"_s);
        QCOMPARE(seenButton, button);
    }

    // Asked again after a page that is there was kept, the panel still offers to save.
    void aKeptPageLeavesTheSaveButtonAsItWas()
    {
        MessageBoxAlerts alerts(&m_window);
        DialogScript script({u"Home.rizava"_s, u"=Cancel"_s});
        QString seenButton;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!panel || script.shown.size() < 2)
                return;
            poll.stop();
            QTimer::singleShot(300, panel, [&seenButton, panel] {
                seenButton = acceptButtonText(*panel);
                panel->reject();
            });
        });
        poll.start(50);
        QVERIFY(alerts.getSavePath(m_base.path(), u"rizava"_s, QString()).isNull());
        QCOMPARE(script.shown.filter(u"already exists"_s).size(), 1);
        QCOMPARE(seenButton, u"&Save"_s);
    }
};

QTEST_MAIN(TestPagePanels)
#include "tst_PagePanels.moc"
