#include "app/GrabberRoundTrip.h"

#include "app/WindowModes.h"
#include "desktop/CompositorCheck.h"
#include "desktop/ScreenCapture.h"
#include "views/Alerts.h"
#include "views/IconGrabberView.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>

const QString GrabberRoundTrip::noCaptureTitle = QStringLiteral("The icon grabber can't see your screen");
const QString GrabberRoundTrip::noCaptureText =
    QStringLiteral("This desktop session doesn't let applications take pictures of the screen, so the "
                   "grabber would only show black. You can still drop an image or an image file on the "
                   "icon button, or grab icons when you run Rizava in an X11 session.");
const QString GrabberRoundTrip::stillPictureTitle = QStringLiteral("The grabber will show a still picture");
const QString GrabberRoundTrip::stillPictureText =
    QStringLiteral("No compositing manager is running, so the grabber's window can't be see-through. "
                   "Instead it takes one picture of the screen as it opens and shows it in the round "
                   "aperture as you move the window. Put the picture you want on the screen before you "
                   "continue.");

const QString GrabberRoundTrip::noPortalTitle = QStringLiteral("No screenshot portal is running");
const QString GrabberRoundTrip::noPortalText =
    QStringLiteral("In a Wayland session the icon grabber sees the screen only through the desktop's "
                   "screenshot portal (org.freedesktop.portal.Screenshot), and none answers here. Installing "
                   "xdg-desktop-portal with your desktop's portal backend brings it. You can still drop an "
                   "image or an image file on the icon button.");
const QString GrabberRoundTrip::refusedTitle = QStringLiteral("Taking a picture of the screen was refused");
const QString GrabberRoundTrip::refusedText =
    QStringLiteral("The desktop did not let Rizava take a picture of the screen, so the icon grabber has "
                   "nothing to aim at. Try again if that was a mistake; your desktop's privacy settings may "
                   "also allow screenshots for Rizava. You can still drop an image or an image file on the "
                   "icon button.");
const QString GrabberRoundTrip::noPictureTitle = QStringLiteral("The screenshot portal gave no picture");
const QString GrabberRoundTrip::noPictureText =
    QStringLiteral("The desktop's screenshot portal did not deliver a picture of the screen in time, or "
                   "delivered one that could not be read, so the icon grabber has nothing to aim at. You can "
                   "still drop an image or an image file on the icon button.");

const QString GrabberRoundTrip::waitingTitle =
    QStringLiteral("Waiting for the desktop to take a picture of the screen\u2026");
const QString GrabberRoundTrip::waitingText =
    QStringLiteral("The icon grabber aims over a picture of the screen that the desktop's screenshot portal "
                   "takes. The portal has not answered yet; Rizava stops waiting after %1 seconds.");

namespace {

// Time for the compositor to take the hidden window off the screen before the portal pictures it.
constexpr int stepAsideMilliseconds = 250;

bool waylandSession()
{
    return QGuiApplication::platformName() == QStringLiteral("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
}

} // namespace

GrabberRoundTrip::SessionChecks GrabberRoundTrip::realSessionChecks()
{
    return {[] { return ScreenCapture::screenCaptureAvailable(); },
            [] { return CompositorCheck::compositingManagerRuns(); },
            [] { return !ScreenCapture::screenCaptureAvailable() && waylandSession(); }};
}

GrabberRoundTrip::GrabberRoundTrip(const Views& views, WindowModes& modes, Alerts& alerts, QObject* parent)
    : QObject(parent), m_views(views), m_modes(modes), m_alerts(alerts), m_checks(realSessionChecks())
{
    m_waitingNoticeTimer.setSingleShot(true);
    m_waitingNoticeTimer.setInterval(waitingNoticeDelay);
    connect(&m_waitingNoticeTimer, &QTimer::timeout, this, &GrabberRoundTrip::showWaitingNotice);
}

bool GrabberRoundTrip::exactlyOneLinkSelected() const
{
    const QItemSelectionModel* selection = m_views.linkTable.selectionModel();
    return selection && selection->selectedRows().size() == 1;
}

bool GrabberRoundTrip::sessionAllowsGrabbing()
{
    Alerts& alerts = m_alerts;
    if (!m_checks.screenCaptureAvailable()) {
        alerts.runAlert({noCaptureTitle, noCaptureText, {QStringLiteral("OK")}, Alerts::Presentation::Modal});
        return false;
    }
    if (m_checks.compositingManagerRuns() || m_toldAboutStillPicture)
        return true;
    // Said once: after that the grabber's own notice is reminder enough.
    m_toldAboutStillPicture = true;
    return alerts.runAlert({stillPictureTitle,
                            stillPictureText,
                            {QStringLiteral("Continue"), QStringLiteral("Cancel")},
                            Alerts::Presentation::Modal}) == Alerts::Answer::FirstButton;
}

void GrabberRoundTrip::setScreenshotPortal(ScreenshotPortal* portal)
{
    if (m_portal != nullptr && m_portal->parent() == this)
        delete m_portal;
    else if (m_portal != nullptr)
        disconnect(m_portal, nullptr, this, nullptr);
    m_portal = portal;
    connect(m_portal, &ScreenshotPortal::finished, this, &GrabberRoundTrip::takeStillPicture);
}

void GrabberRoundTrip::startGrabbing()
{
    if (m_grabbing || m_waitingForPicture || !exactlyOneLinkSelected())
        return;
    if (m_checks.stillPictureThroughPortal && m_checks.stillPictureThroughPortal()) {
        requestStillPicture();
        return;
    }
    if (!sessionAllowsGrabbing())
        return;
    if (enterGrabber(false))
        m_views.grabber.start();
}

void GrabberRoundTrip::requestStillPicture()
{
    if (m_portal == nullptr)
        setScreenshotPortal(new ScreenshotPortal(QDBusConnection::sessionBus(), this));
    m_waitingForPicture = true;
    m_askedAgain = false;
    // The picture is of what the user wants to grab from, not of this window.
    m_views.window.hide();
    QTimer::singleShot(stepAsideMilliseconds, this, &GrabberRoundTrip::askPortal);
}

void GrabberRoundTrip::askPortal()
{
    if (m_portal == nullptr || !m_waitingForPicture)
        return;
    m_noticeMayBeInPicture = false;
    m_portal->requestScreenshot();
    // Asked again only because the notice was in the way: a second notice would be in the way again.
    if (!m_askedAgain)
        m_waitingNoticeTimer.start();
}

void GrabberRoundTrip::showWaitingNotice()
{
    if (!m_waitingForPicture || m_portal == nullptr || !m_portal->isBusy())
        return;
    if (m_waitingNotice == nullptr) {
        // Beside the portal's own questions, never blocking them: a window of its own, not modal.
        m_waitingNotice = new QMessageBox(&m_views.window);
        m_waitingNotice->setObjectName(QStringLiteral("waitingForPictureNotice"));
        m_waitingNotice->setWindowModality(Qt::NonModal);
        m_waitingNotice->setWindowTitle(QStringLiteral("Rizava"));
        m_waitingNotice->setIcon(QMessageBox::Information);
        m_waitingNotice->setTextFormat(Qt::PlainText);
        m_waitingNotice->setText(waitingTitle);
        m_waitingNotice->setStandardButtons(QMessageBox::Cancel);
        // Cancel, Escape and the close box all stop waiting; hiding it once the answer came does not.
        connect(m_waitingNotice, &QDialog::finished, this, [this] {
            if (m_waitingForPicture && m_portal != nullptr)
                m_portal->cancel();
        });
    }
    const int seconds = (m_portal->deadline() + 999) / 1000;
    m_waitingNotice->setInformativeText(waitingText.arg(seconds));
    m_waitingNotice->setAccessibleDescription(m_waitingNotice->informativeText());
    m_noticeMayBeInPicture = true;
    m_waitingNotice->show();
}

void GrabberRoundTrip::hideWaitingNotice()
{
    m_waitingNoticeTimer.stop();
    if (m_waitingNotice != nullptr)
        m_waitingNotice->hide();
}

void GrabberRoundTrip::takeStillPicture(ScreenshotPortal::Outcome outcome, const QImage& picture)
{
    if (!m_waitingForPicture)
        return;
    hideWaitingNotice();
    if (outcome == ScreenshotPortal::Outcome::Taken && m_noticeMayBeInPicture && !m_askedAgain) {
        // The user would aim over our own notice: the picture is taken again, the notice gone.
        m_askedAgain = true;
        QTimer::singleShot(stepAsideMilliseconds, this, &GrabberRoundTrip::askPortal);
        return;
    }
    m_waitingForPicture = false;
    m_views.window.show();
    if (outcome == ScreenshotPortal::Outcome::Cancelled)
        return;
    if (outcome == ScreenshotPortal::Outcome::Taken) {
        if (exactlyOneLinkSelected() && enterGrabber(true))
            m_views.grabber.startOnStillPicture(picture);
        return;
    }
    QString title = noPictureTitle;
    QString text = noPictureText;
    if (outcome == ScreenshotPortal::Outcome::NoPortal) {
        title = noPortalTitle;
        text = noPortalText;
    } else if (outcome == ScreenshotPortal::Outcome::Refused) {
        title = refusedTitle;
        text = refusedText;
    }
    m_alerts.runAlert({title, text, {QStringLiteral("OK")}, Alerts::Presentation::Modal});
}

bool GrabberRoundTrip::enterGrabber(bool onStillPicture)
{
    QWidget& window = m_views.window;
    m_mainWindowFrame = window.geometry();
    m_focusBeforeGrabbing = window.focusWidget();
    // The grabber is sized with the notice it will show, so the notice never covers the aperture.
    m_views.grabber.prepareNotice(onStillPicture);
    leaveWindowStates();
    if (!m_modes.morphFromView(&m_views.mainView, &m_views.grabber, QRect(0, 0, 0, 0))) {
        restoreWindowStates();
        return false;
    }
    m_grabbing = true;
    m_modes.setFloatingMode();
    // Commands that replace the page would drop the capture under way.
    Q_EMIT grabbingChanged(true);
    return true;
}

void GrabberRoundTrip::leaveWindowStates()
{
    QWidget& window = m_views.window;
    m_windowStates = window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    m_normalFrame = window.normalGeometry();
    // A maximised or full-screen window cannot take the grabber's size: the window manager holds it.
    if (m_windowStates != Qt::WindowNoState)
        window.setWindowState(window.windowState() & ~m_windowStates);
}

void GrabberRoundTrip::restoreWindowStates()
{
    if (m_windowStates == Qt::WindowNoState)
        return;
    QWidget& window = m_views.window;
    // The normal frame first: the window manager keeps the frame a window has as it is maximised as the
    // one to give back later, and that must not be the screen-sized one the trip started from.
    window.setGeometry(m_normalFrame);
    // A snap hides the window for a moment and Qt shows it as a new native window (its stays-on-top hint
    // changed while it was shown), which the window manager maps without the state; should Qt's record
    // still hold the state, leaving it first makes the request reach the window manager.
    window.setWindowState(window.windowState() & ~m_windowStates);
    window.setWindowState(window.windowState() | m_windowStates);
    m_windowStates = Qt::WindowNoState;
}

void GrabberRoundTrip::finishGrabbing(const QImage& image)
{
    if (!m_grabbing)
        return;
    QWidget& window = m_views.window;
    m_modes.morphFromView(&m_views.grabber, &m_views.mainView, m_mainWindowFrame);
    m_grabbing = false;
    // Regular first: changing the window's level rewrites what the window manager knows of its state.
    m_modes.setRegularMode();
    restoreWindowStates();
    Q_EMIT imageGrabbed(image);
    Q_EMIT grabbingChanged(false);
    window.raise();
    window.activateWindow();
    // Hiding the grabber passed the keyboard on to the first field, its text selected, where typing
    // would replace the page's title.
    QWidget* focus = m_focusBeforeGrabbing;
    if (focus == nullptr || !focus->isVisibleTo(&window) || focus->focusPolicy() == Qt::NoFocus)
        focus = &m_views.linkTable;
    focus->setFocus(Qt::OtherFocusReason);
}

bool GrabberRoundTrip::cancelForClosing()
{
    if (!m_grabbing)
        return false;
    // Not inside the close event: leaving runs the blocking morph.
    QMetaObject::invokeMethod(&m_views.grabber, &IconGrabberView::cancel, Qt::QueuedConnection);
    return true;
}
