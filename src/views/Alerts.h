#pragma once

#include <QString>
#include <QStringList>

// Every question the application puts to the user goes through one object of this kind, given to whoever
// asks: the application's shows real dialogs, a test's answers from a script and records what was asked.
class Alerts
{
public:
    // A window-modal alert blocks the main window only; a modal one the whole application.
    enum class Presentation
    {
        Modal,
        WindowModal
    };

    // The button the user chose, by its place in the alert; the first is the default, the one Enter
    // presses.
    enum class Answer
    {
        FirstButton,
        SecondButton,
        ThirdButton
    };

    // What the alert's picture says: something went wrong or needs a choice, or only news.
    enum class Icon
    {
        Warning,
        Information
    };

    struct Alert
    {
        QString title;
        QString informativeText;
        // At most three; none means the platform's own single confirmation button.
        QStringList buttons;
        Presentation presentation = Presentation::Modal;
        // What Escape and the window's close box answer: always the choice that changes nothing.
        Answer answerOnEscape = Answer::SecondButton;
        Icon icon = Icon::Warning;
    };

    virtual ~Alerts() = default;

    // The button pressed; alert.answerOnEscape when the user closed the alert without choosing.
    virtual Answer runAlert(const Alert& alert) = 0;
    // The path of a page folder to save as, its name ending in "." + fileType; null when cancelled. The
    // panel proposes proposedName.
    virtual QString getSavePath(const QString& startFolder, const QString& fileType,
                                const QString& proposedName) = 0;
    // The page folder (its name ending in "." + fileType) the user chose, itself or by a file inside it;
    // whatever else the user chose, for the caller to tell it is no page. Null when cancelled.
    virtual QString getOpenPath(const QString& startFolder, const QString& fileType) = 0;
    // The path of an HTML bookmark file to write, proposed as suggestedName in startFolder; the panel has
    // asked before an existing file is replaced. Null when cancelled.
    virtual QString getExportPath(const QString& startFolder, const QString& suggestedName) = 0;

protected:
    Alerts() = default;
    Alerts(const Alerts&) = default;
    Alerts& operator=(const Alerts&) = default;
};
