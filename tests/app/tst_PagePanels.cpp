#include "app/MessageBoxAlerts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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

protected:
    // A dialog shown again after it was hidden is a new question.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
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
        dialog->installEventFilter(this);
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
};

} // namespace

class TestPagePanels : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_base;
    QMainWindow m_window;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_base.isValid());
        QVERIFY(QDir(m_base.path()).mkpath(u"Home.rizava"_s));
        QVERIFY(QDir(m_base.path()).mkpath(u"Plain"_s));
        QFile file(m_base.path() + u"/Loose.rizava"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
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
        const QString path = alerts.runSavePanel(m_base.path(), u"rizava"_s);
        QCOMPARE(path, chosen.isEmpty() ? QString() : m_base.path() + u"/"_s + chosen);
        QCOMPARE(script.shown.filter(u"already exists"_s).size(), questions);
        QCOMPARE(script.shown.constFirst(), u"files in "_s + QDir(m_base.path()).dirName());
    }

    void openPanelTakesPageFoldersOnly_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("panels");
        QTest::newRow("page folder") << QStringList{u"Home.rizava"_s} << u"Home.rizava"_s << 1;
        QTest::newRow("plain folder, asked again")
            << QStringList{u"Plain"_s, u"Home.rizava"_s} << u"Home.rizava"_s << 2;
        QTest::newRow("a file named as a page, asked again")
            << QStringList{u"Loose.rizava"_s, u"<esc>"_s} << QString() << 2;
        QTest::newRow("cancelled") << QStringList{u"<esc>"_s} << QString() << 1;
    }
    void openPanelTakesPageFoldersOnly()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, chosen);
        QFETCH(int, panels);
        MessageBoxAlerts alerts(&m_window);
        DialogScript script(steps);
        const QString path = alerts.runOpenPanel(m_base.path(), u"rizava"_s);
        QCOMPARE(path, chosen.isEmpty() ? QString() : m_base.path() + u"/"_s + chosen);
        QCOMPARE(script.shown.filter(u"files in"_s).size(), panels);
    }
};

QTEST_MAIN(TestPagePanels)
#include "tst_PagePanels.moc"
