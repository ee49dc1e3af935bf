/*
 * Runs MessageBoxAlerts::runAlert against real message boxes and answers each one from inside the
 * test. Before each call, answerSoon queues a zero-delay timer. When the timer fires, it finds the
 * active modal box, records what the box shows in a Seen, and presses a button or Escape. The
 * data-driven answers slot maps each pressed button, or Escape, to the expected Alerts::Answer.
 * The other slots check the icon, the modality, how the texts are shown, and what accessibility
 * reports.
 */
#include "app/MessageBoxAlerts.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// This is filled in by answerSoon's timer and read by the test once runAlert has returned.
struct Seen
{
    // These are the button texts with '&' removed, so "&Quit" compares equal to "Quit".
    QStringList buttons;
    QString defaultButton;
    // Only non-empty labels set to plain text are kept.
    QStringList labels;
    // This stays NonModal if the timer never finds a box.
    Qt::WindowModality modality = Qt::NonModal;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // What a screen reader is told about the alert.
    QAccessible::Role role = QAccessible::NoRole;
    QString accessibleName;
    QString accessibleDescription;
};

// Once the alert is up, notes what it shows and presses the button titled answer (Escape when empty).
void answerSoon(const QString& answer, Seen& seen)
{
    // The zero timer fires on the next event-loop pass, which the tests expect to come while the
    // alert is still up.
    QTimer::singleShot(0, [answer, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.modality = box->windowModality();
        seen.icon = box->icon();
        // With no accessible interface, role, name and description keep their defaults, so the
        // screen-reader test then fails on NoRole.
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box)) {
            seen.role = accessible->role();
            seen.accessibleName = accessible->text(QAccessible::Name);
            seen.accessibleDescription = accessible->text(QAccessible::Description);
        }
        for (QAbstractButton* button : box->buttons())
            seen.buttons.append(button->text().remove(QLatin1Char('&')));
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
        // Because only plain-text labels are kept, finding a text here shows it was not read as
        // markup.
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty() && label->textFormat() == Qt::PlainText)
                seen.labels.append(label->text());
        }
        if (answer.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // Every button whose text matches is clicked. When none matches, nothing is pressed.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == answer)
                button->click();
        }
    });
}

} // namespace

class TestMessageBoxAlerts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The escape column is the answer Escape should stand for. With an empty button list, the box
    // shows its own button, and pressing it gives FirstButton.
    void answers_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<Alerts::Answer>("escape");
        QTest::addColumn<Alerts::Answer>("expected");
        using enum Alerts::Answer;
        const QStringList two{u"Quit"_s, u"Cancel"_s};
        const QStringList three{u"Save"_s, u"Quit"_s, u"Cancel"_s};
        QTest::newRow("first button") << two << u"Quit"_s << SecondButton << FirstButton;
        QTest::newRow("second button") << two << u"Cancel"_s << SecondButton << SecondButton;
        QTest::newRow("Escape is the second button")
            << QStringList{u"Close"_s, u"Cancel"_s} << QString() << SecondButton << SecondButton;
        QTest::newRow("Escape is the first button")
            << QStringList{u"Ok"_s, u"Save Anyway"_s} << QString() << FirstButton << FirstButton;
        QTest::newRow("the platform's own button") << QStringList{} << u"OK"_s << SecondButton << FirstButton;
        QTest::newRow("three: the first") << three << u"Save"_s << ThirdButton << FirstButton;
        QTest::newRow("three: the second") << three << u"Quit"_s << ThirdButton << SecondButton;
        QTest::newRow("three: the third") << three << u"Cancel"_s << ThirdButton << ThirdButton;
        QTest::newRow("three: Escape") << three << QString() << ThirdButton << ThirdButton;
    }

    void answers()
    {
        QFETCH(QStringList, buttons);
        QFETCH(QString, press);
        QFETCH(Alerts::Answer, escape);
        QFETCH(Alerts::Answer, expected);
        QWidget window;
        window.show();
        MessageBoxAlerts alerts(&window);
        Seen seen;
        answerSoon(press, seen);
        // The fields are title, text, buttons, presentation and the answer that Escape gives.
        QCOMPARE(alerts.runAlert({u"Sure?"_s, u"Text"_s, buttons, Alerts::Presentation::Modal, escape}),
                 expected);
        // This check is skipped with an empty list, since the box's own button has no given text
        // to compare against.
        if (!buttons.isEmpty()) {
            QCOMPARE(seen.defaultButton, buttons.first());
            QCOMPARE(seen.buttons.size(), buttons.size());
        }
    }

    // The icons travel as ints and are cast back with Alerts::Icon(icon), so the check compares
    // the numbers of QMessageBox's icons.
    void theIconSaysWhatKindOfNewsItIs_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shown");
        QTest::newRow("a warning") << int(Alerts::Icon::Warning) << int(QMessageBox::Warning);
        QTest::newRow("news only") << int(Alerts::Icon::Information) << int(QMessageBox::Information);
    }
    void theIconSaysWhatKindOfNewsItIs()
    {
        QFETCH(int, icon);
        QFETCH(int, shown);
        QWidget window;
        window.show();
        MessageBoxAlerts alerts(&window);
        Seen seen;
        // Escape closes the box here, because no buttons are given.
        answerSoon(QString(), seen);
        alerts.runAlert({u"Bookmarks imported"_s,
                         u"3 links in 1 new orbel"_s,
                         {},
                         Alerts::Presentation::WindowModal,
                         Alerts::Answer::FirstButton,
                         Alerts::Icon(icon)});
        QCOMPARE(int(seen.icon), shown);
    }

    void textsAreShownAsTheyAreAndSheetsBelongToTheWindow()
    {
        QWidget window;
        window.show();
        MessageBoxAlerts alerts(&window);
        Seen seen;
        answerSoon(u"Ok"_s, seen);
        // The text holds markup, an '&' and an unfilled %1. It must appear unchanged, with none of
        // them interpreted.
        const QString review = u"Your orbel <b>News</b> has %1 links & no more"_s;
        alerts.runAlert({u"Take my word for it!"_s,
                         review,
                         {u"Ok"_s, u"Save Anyway"_s},
                         Alerts::Presentation::WindowModal});
        QCOMPARE(seen.modality, Qt::WindowModal);
        QVERIFY(seen.labels.contains(u"Take my word for it!"_s));
        QVERIFY(seen.labels.contains(review));
    }

    void aScreenReaderReadsTheAlertAsAnAlertWithItsExplanation()
    {
        QWidget window;
        window.show();
        MessageBoxAlerts alerts(&window);
        Seen seen;
        answerSoon(u"Cancel"_s, seen);
        // Only three fields are given, so presentation and Escape take their defaults. The title
        // must become the accessible name and the text the description.
        alerts.runAlert({u"Sure?"_s,
                         u"You have unsaved changes. If you quit all changes will be lost."_s,
                         {u"Quit"_s, u"Cancel"_s}});
        QCOMPARE(seen.role, QAccessible::AlertMessage);
        QCOMPARE(seen.accessibleName, u"Sure?"_s);
        QCOMPARE(seen.accessibleDescription,
                 u"You have unsaved changes. If you quit all changes will be lost."_s);
    }
};

QTEST_MAIN(TestMessageBoxAlerts)
#include "tst_MessageBoxAlerts.moc"
