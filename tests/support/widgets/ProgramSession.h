#pragma once

#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// The real program started on the test's X server with a home folder of its own, driven by xdotool as a
// person drives it: keys, typed text and, for tests that need them, mouse clicks.
class ProgramSession
{
public:
    // extra: variables set on top of the test's own environment; workingDirectory: where the program
    // starts (empty: where the test runs).
    explicit ProgramSession(const QString& home, const QProcessEnvironment& extra = {},
                            const QString& workingDirectory = {});
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Starts the program and waits until its main window is shown and active; false when it never is.
    bool start();
    // The main window's X id and size, once started.
    QString windowId() const { return m_window; }
    QSize windowSize() const;

    void activate();
    // The title of the main window as the window manager shows it.
    QString windowName();
    // Gives the keyboard to the program's window that is not the main window (its alert or panel); its
    // title, empty when there is none.
    QString activateDialog();
    // The X id of the program's window that is not the main window; empty when there is none.
    QString dialogWindow();
    // Clicks count times at point, in the main window's coordinates.
    void click(const QPoint& point, int count = 1);
    // An xdotool key sequence such as "ctrl+s" or "Tab Tab", sent to the active window.
    void key(const QString& keys);
    void type(const QString& text);

    // Waits until the program shows count windows: the main window and its dialogs.
    bool waitForWindows(int count);
    // The file dialog that is opening: the path typed into its name field and taken. False when no dialog
    // came; a picture of the screen named after step is kept then.
    bool answerFileDialog(const QString& path, const QString& step);
    // A picture of the whole screen among the test's artifacts, to see where a run went wrong.
    static void keepScreen(const QString& name);
    // Ctrl+Q, then waits for a normal end with status 0.
    bool quit();

private:
    QStringList visibleWindows() const;
    // The grabber's round trip may give the main window a new native window: when the one known is gone
    // and the program shows a single window, that is the main window.
    void followMainWindow();

    QProcess m_app;
    QString m_window;
};
