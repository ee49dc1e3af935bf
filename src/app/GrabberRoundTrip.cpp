#include "app/GrabberRoundTrip.h"

#include "app/WindowModes.h"
#include "desktop/CompositorCheck.h"
#include "desktop/ScreenCapture.h"
#include "views/Alerts.h"
#include "views/IconGrabberView.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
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
{}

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
    if (enterGrabber())
        m_views.grabber.start();
}

void GrabberRoundTrip::requestStillPicture()
{
    if (m_portal == nullptr)
        setScreenshotPortal(new ScreenshotPortal(QDBusConnection::sessionBus(), this));
    m_waitingForPicture = true;
    // The picture is of what the user wants to grab from, not of this window.
    m_views.window.hide();
    QTimer::singleShot(stepAsideMilliseconds, this, [this] {
        if (m_portal != nullptr)
            m_portal->requestScreenshot();
    });
}

void GrabberRoundTrip::takeStillPicture(ScreenshotPortal::Outcome outcome, const QImage& picture)
{
    if (!m_waitingForPicture)
        return;
    m_waitingForPicture = false;
    m_views.window.show();
    if (outcome == ScreenshotPortal::Outcome::Taken) {
        if (exactlyOneLinkSelected() && enterGrabber())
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

bool GrabberRoundTrip::enterGrabber()
{
    QWidget& window = m_views.window;
    m_mainWindowFrame = window.geometry();
    m_focusBeforeGrabbing = window.focusWidget();
    if (!m_modes.morphFromView(&m_views.mainView, &m_views.grabber, QRect(0, 0, 0, 0)))
        return false;
    m_grabbing = true;
    m_modes.setFloatingMode();
    // Commands that replace the page would drop the capture under way.
    Q_EMIT grabbingChanged(true);
    return true;
}

void GrabberRoundTrip::finishGrabbing(const QImage& image)
{
    if (!m_grabbing)
        return;
    QWidget& window = m_views.window;
    m_modes.morphFromView(&m_views.grabber, &m_views.mainView, m_mainWindowFrame);
    m_grabbing = false;
    m_modes.setRegularMode();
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
