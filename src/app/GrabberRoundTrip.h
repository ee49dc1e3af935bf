#pragma once

#include "desktop/ScreenshotPortal.h"

#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>

class Alerts;
class IconGrabberView;
class QTableView;
class QWidget;
class WindowModes;

// The trip from editing into the icon grabber and back. The window turns into the floating see-through
// lens for the one selected link; when the user leaves the grabber it returns to exactly the frame it had,
// and a captured picture becomes that link's icon. Where the session cannot show the screen through the
// lens, the user is told first instead of being shown black. In a Wayland session the window steps aside
// while the desktop's screenshot portal pictures the screen, and the lens aims over that still picture;
// where the portal is missing or refuses, the user is told so. A portal slow to answer brings a notice with
// Cancel; one that gives no picture by its deadline is given up.
class GrabberRoundTrip : public QObject
{
    Q_OBJECT

public:
    // What the session lets the grabber do.
    struct SessionChecks
    {
        std::function<bool()> screenCaptureAvailable;
        std::function<bool()> compositingManagerRuns;
        // Where the grabber cannot picture the screen itself but the desktop's screenshot portal may (a
        // Wayland session): the grabber then aims over a still picture from the portal. Unset is false.
        std::function<bool()> stillPictureThroughPortal = {};
    };
    // The checks of the session this application runs in.
    static SessionChecks realSessionChecks();

    // The window's parts the round trip works on; none is owned, all must outlive this object.
    struct Views
    {
        QWidget& window;
        // The editing view and the grabber's view, which take turns in the window.
        QWidget& mainView;
        IconGrabberView& grabber;
        // Its one selected link gets the grabbed icon.
        QTableView& linkTable;
    };

    // modes and alerts are not owned and must outlive this object.
    GrabberRoundTrip(const Views& views, WindowModes& modes, Alerts& alerts, QObject* parent = nullptr);

    void setSessionChecks(SessionChecks checks) { m_checks = std::move(checks); }
    // The portal the grabber asks for a still picture; by default one on the session bus, made when first
    // needed. portal is not owned and must outlive this object.
    void setScreenshotPortal(ScreenshotPortal* portal);
    // While the window waits, out of the picture, for the portal's answer.
    bool isWaitingForPicture() const { return m_waitingForPicture; }
    // Says that Rizava waits for the desktop's picture, with Cancel; shown once the portal has been asked
    // for waitingNoticeDelay without answering. Null until first needed.
    QMessageBox* waitingNotice() const { return m_waitingNotice; }
    // Short enough to be at once for the user, long enough for a portal that works to answer first: the
    // notice would otherwise be in the very picture.
    static constexpr int waitingNoticeDelay = 1000;

    // Opens the grabber, only with exactly one link selected and where the session lets it see the screen.
    void startGrabbing();
    // Back to editing at the stored frame, the keyboard with the widget that had it; a non-null image
    // becomes the selected link's icon. Ignored while the grabber is not open.
    void finishGrabbing(const QImage& image);
    // The window's close box while grabbing: leaves the grabber as its Cancel does, soon after; the window
    // stays open. False when the grabber is not open.
    bool cancelForClosing();

    // The window's frame when the grabber was last opened.
    QRect mainWindowFrame() const { return m_mainWindowFrame; }
    bool isGrabbing() const { return m_grabbing; }

    static const QString noCaptureTitle;
    static const QString noCaptureText;
    static const QString stillPictureTitle;
    static const QString stillPictureText;
    static const QString noPortalTitle;
    static const QString noPortalText;
    static const QString refusedTitle;
    static const QString refusedText;
    static const QString noPictureTitle;
    static const QString noPictureText;
    static const QString waitingTitle;
    static const QString waitingText;

Q_SIGNALS:
    // The grabber opened or closed: the commands that would replace the page are off while it is open.
    void grabbingChanged(bool grabbing);
    // A picture taken in the grabber, for the selected link; sent before grabbingChanged(false).
    void imageGrabbed(const QImage& image);

private:
    bool exactlyOneLinkSelected() const;
    bool sessionAllowsGrabbing();
    // The morph into the grabber and its floating configuration, the grabber aiming over a still picture
    // from the portal or not; false when the morph was refused.
    bool enterGrabber(bool onStillPicture);
    // A maximised or full-screen window leaves that state for the trip and takes it back, with the normal
    // frame it had, when the trip ends.
    void leaveWindowStates();
    void restoreWindowStates();
    void requestStillPicture();
    void askPortal();
    void showWaitingNotice();
    void hideWaitingNotice();
    void takeStillPicture(ScreenshotPortal::Outcome outcome, const QImage& picture);

    Views m_views;
    WindowModes& m_modes;
    Alerts& m_alerts;
    SessionChecks m_checks;
    QRect m_mainWindowFrame;
    QRect m_normalFrame;
    Qt::WindowStates m_windowStates = Qt::WindowNoState;
    QPointer<QWidget> m_focusBeforeGrabbing;
    bool m_grabbing = false;
    bool m_toldAboutStillPicture = false;
    QPointer<ScreenshotPortal> m_portal;
    bool m_waitingForPicture = false;
    QTimer m_waitingNoticeTimer;
    QPointer<QMessageBox> m_waitingNotice;
    // The notice was on the screen while the portal took the picture, which may show it.
    bool m_noticeMayBeInPicture = false;
    // A picture is asked for again at most once per trip.
    bool m_askedAgain = false;
};
