#include "app/GrabberRoundTrip.h"

#include "app/MainWindow.h"
#include "app/WindowModes.h"
#include "desktop/CompositorCheck.h"
#include "desktop/ScreenCapture.h"
#include "views/Alerts.h"
#include "views/IconGrabberView.h"

#include <QItemSelectionModel>
#include <QTableView>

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

GrabberRoundTrip::SessionChecks GrabberRoundTrip::realSessionChecks()
{
    return {[] { return ScreenCapture::screenCaptureAvailable(); },
            [] { return CompositorCheck::compositingManagerRuns(); }};
}

GrabberRoundTrip::GrabberRoundTrip(MainWindow& window, WindowModes& modes, Alerts& alerts, QObject* parent)
    : QObject(parent), m_window(window), m_modes(modes), m_alerts(alerts), m_checks(realSessionChecks())
{}

bool GrabberRoundTrip::exactlyOneLinkSelected() const
{
    const QItemSelectionModel* selection = m_window.linkTable()->selectionModel();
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
                            Alerts::Presentation::Modal}) == 1;
}

void GrabberRoundTrip::startGrabbing()
{
    if (m_grabbing || !exactlyOneLinkSelected() || !sessionAllowsGrabbing())
        return;
    MainWindow& window = m_window;
    m_mainWindowFrame = window.geometry();
    m_focusBeforeGrabbing = window.focusWidget();
    if (!m_modes.morphFromView(window.mainView(), window.iconGrabberView(), QRect(0, 0, 0, 0)))
        return;
    m_grabbing = true;
    m_modes.configureWindowAsFloatingTransparent();
    // Commands that replace the page would drop the capture under way.
    Q_EMIT grabbingChanged(true);
    window.iconGrabber()->start();
}

void GrabberRoundTrip::finishGrabbing(const QImage& image)
{
    if (!m_grabbing)
        return;
    MainWindow& window = m_window;
    m_modes.morphFromView(window.iconGrabberView(), window.mainView(), m_mainWindowFrame);
    m_grabbing = false;
    m_modes.configureWindowAsRegular();
    Q_EMIT imageGrabbed(image);
    Q_EMIT grabbingChanged(false);
    window.raise();
    window.activateWindow();
    // Hiding the grabber passed the keyboard on to the first field, its text selected, where typing
    // would replace the page's title.
    QWidget* focus = m_focusBeforeGrabbing;
    if (focus == nullptr || !focus->isVisibleTo(&window) || focus->focusPolicy() == Qt::NoFocus)
        focus = window.linkTable();
    focus->setFocus(Qt::OtherFocusReason);
}

bool GrabberRoundTrip::cancelForClosing()
{
    if (!m_grabbing)
        return false;
    // Not inside the close event: leaving runs the blocking morph.
    QMetaObject::invokeMethod(m_window.iconGrabber(), &IconGrabberView::cancel, Qt::QueuedConnection);
    return true;
}
