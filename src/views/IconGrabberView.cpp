#include "views/IconGrabberView.h"

#include "desktop/CompositorCheck.h"
#include "desktop/ScreenCapture.h"
#include "views/ApertureView.h"
#include "views/FocusRing.h"
#include "views/SoundButton.h"
#include "web/WebColor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

const QString IconGrabberView::borderColorValue = QStringLiteral("#3616b6");

namespace {

// Room for the largest aperture the slider reaches (290 points) and its ring.
constexpr int apertureViewSide = 300;

// How far an arrow key moves a still picture beneath the aperture: a point, or ten with Shift.
QPoint arrowStep(const QKeyEvent* event)
{
    const int step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        return {-step, 0};
    case Qt::Key_Right:
        return {step, 0};
    case Qt::Key_Up:
        return {0, -step};
    default:
        return {0, step};
    }
}

} // namespace

IconGrabberView::IconGrabberView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    buildLayout();
    reset();
}

void IconGrabberView::buildLayout()
{
    m_apertureView = new ApertureView(QRect(0, 0, apertureViewSide, apertureViewSide), this);
    m_apertureView->setFixedSize(apertureViewSide, apertureViewSide);

    // The controls sit on a panel of their own so they stay readable over any picture on the screen.
    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    m_apertureSizeSlider = new QSlider(Qt::Horizontal, panel);
    // The slider counts in the aperture's own points, so a key moves it by a point (ten with Page Up and
    // Page Down) and a screen reader speaks the size the user sees.
    m_apertureSizeSlider->setRange(apertureSizeForSliderValue(0.0f), apertureSizeForSliderValue(1.0f));
    m_apertureSizeSlider->setSingleStep(1);
    m_apertureSizeSlider->setPageStep(10);
    m_apertureSizeSlider->setValue(apertureSizeForSliderValue(0.5f));
    m_captureButton = new SoundButton(tr("Snap!"), panel);
    m_cancelButton = new QPushButton(tr("Cancel"), panel);
    m_okButton = new QPushButton(tr("OK"), panel);
    // The keys are the grabber's own (Space and Enter snap): no button takes them by having the focus.
    for (QPushButton* button : {static_cast<QPushButton*>(m_captureButton), m_cancelButton, m_okButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    m_noticeLabel = new QLabel(panel);
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->hide();
    setAccessibleName(tr("Icon Grabber"));
    setAccessibleDescription(tr("Move the window over a picture on the screen. Space or Enter "
                                "snaps it, Enter again takes it as the icon, Escape cancels."));
    m_apertureView->setAccessibleName(tr("Aperture"));
    m_apertureView->setAccessibleDescription(
        tr("The round part of the screen that becomes the icon when snapped"));
    m_apertureSizeSlider->setAccessibleName(tr("Aperture Size"));
    m_apertureSizeSlider->setAccessibleDescription(tr("How large the aperture is, in pixels"));
    m_captureButton->setAccessibleDescription(
        tr("Snaps the picture under the aperture, or lets you aim again"));
    // Space and Enter press the capture button while the grabber has the keyboard: the ring shows that.
    new FocusRing(this, m_captureButton, FocusRing::Shape::Rectangle);
    new FocusRing(m_apertureSizeSlider, m_apertureSizeSlider, FocusRing::Shape::Rectangle);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_captureButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(m_apertureSizeSlider);
    panelLayout->addLayout(buttons);
    panelLayout->addWidget(m_noticeLabel);
    // Where the desktop gives the window more room than it asked for (a tiling one), the notice stays
    // beneath the buttons it explains.
    panelLayout->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_apertureView, 0, Qt::AlignHCenter);
    layout->addWidget(panel);

    connect(m_captureButton, &QAbstractButton::clicked, this, &IconGrabberView::snap);
    connect(m_okButton, &QAbstractButton::clicked, this, &IconGrabberView::accept);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &IconGrabberView::cancel);
    connect(m_apertureSizeSlider, &QSlider::valueChanged, this, &IconGrabberView::updateApertureSize);
}

float IconGrabberView::sliderValue() const
{
    const int smallest = m_apertureSizeSlider->minimum();
    return static_cast<float>(m_apertureSizeSlider->value() - smallest) /
           static_cast<float>(m_apertureSizeSlider->maximum() - smallest);
}

int IconGrabberView::apertureSizeForSliderValue(float value)
{
    return static_cast<int>(value * 220.0f + 70.0f);
}

void IconGrabberView::reset()
{
    m_apertureView->setBorderWidth(borderWidth);
    m_apertureView->setBorderColor(WebColor::fromValue(borderColorValue));
    m_apertureView->reset();
    updateApertureSize();
    m_apertureIsFull = false;
    m_captureButton->setText(tr("Snap!"));
    m_captureButton->setSound(Sound::soundNamed(QStringLiteral("Pop")));
    m_okButton->setEnabled(false);
    m_apertureSizeSlider->setEnabled(true);
}

void IconGrabberView::snap()
{
    if (m_apertureIsFull) {
        reset();
        return;
    }
    const QImage capture = m_apertureView->snap();
    m_apertureIsFull = true;
    m_captureButton->setText(tr("Do Over"));
    m_captureButton->setSound(nullptr);
    m_okButton->setEnabled(true);
    m_apertureSizeSlider->setEnabled(false);
    m_currentIcon = capture;
}

void IconGrabberView::accept()
{
    reset();
    leave();
    Q_EMIT finished(m_currentIcon);
}

void IconGrabberView::cancel()
{
    reset();
    leave();
    Q_EMIT finished(QImage());
}

void IconGrabberView::updateApertureSize()
{
    m_apertureView->setApertureSize(apertureSizeForSliderValue(sliderValue()));
    m_apertureView->display();
}

void IconGrabberView::start()
{
    // Shown first: the picture taken where there is no see-through needs the window's place on screen.
    window()->show();
    prepareSeeThrough();
    showInFront();
}

void IconGrabberView::startOnStillPicture(const QImage& picture)
{
    leave();
    // The portal's picture has the screen's pixels: as many per point as the window has.
    QImage onScreen = picture;
    onScreen.setDevicePixelRatio(devicePixelRatioF());
    m_apertureView->setStillPicture(onScreen);
    prepareNotice(true);
    window()->show();
    showInFront();
}

void IconGrabberView::prepareNotice(bool onStillPicture)
{
    const QString notice = onStillPicture ? stillPictureNotice() : sessionNotice();
    m_noticeLabel->setText(notice);
    m_noticeLabel->setVisible(!notice.isEmpty());
    if (!isHidden())
        return;
    // Out of sight the grabber keeps its own size, which the window takes when the grabber opens. Layouts
    // of widgets never shown learn of nothing by themselves: they are told, and the size measured anew.
    QWidget* panel = m_noticeLabel->parentWidget();
    panel->layout()->invalidate();
    panel->updateGeometry();
    layout()->invalidate();
    resize(sizeHint().expandedTo(minimumSizeHint()));
}

QString IconGrabberView::stillPictureNotice()
{
    return tr("The aperture shows a picture of your screen taken as the grabber opened. Drag the picture, "
              "or aim with the arrow keys, until what you want is inside the ring.");
}

QString IconGrabberView::sessionNotice()
{
    if (!ScreenCapture::screenCaptureAvailable())
        return tr("This session does not let the grabber see the screen: a snap gives no picture.");
    if (CompositorCheck::compositingManagerRuns())
        return {};
    return tr("No compositing manager runs, so the window cannot be see-through: the aperture shows the "
              "screen as it was when the grabber opened.");
}

void IconGrabberView::showInFront()
{
    QWidget* top = window();
    top->raise();
    top->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void IconGrabberView::prepareSeeThrough()
{
    leave();
    prepareNotice(false);
    if (ScreenCapture::screenCaptureAvailable() && !CompositorCheck::compositingManagerRuns())
        takeBackdrop();
}

void IconGrabberView::takeBackdrop()
{
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    QScreen* screen = handle != nullptr ? handle->screen() : nullptr;
    if (screen == nullptr)
        return;
    // The whole screen, in the window's coordinates: the window may go anywhere on it afterwards.
    const QRect area = screen->geometry();
    const QRectF inWindow(handle->mapFromGlobal(area.topLeft()), area.size());
    m_apertureView->setBackdrop(ScreenCapture::partialScreenCapture(handle, inWindow), area.topLeft());
    // The backdrop must follow the window as it moves.
    m_watchedWindow = top;
    top->installEventFilter(this);
    update();
}

void IconGrabberView::leave()
{
    if (m_watchedWindow != nullptr)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = nullptr;
    m_apertureView->setBackdrop(QImage(), QPoint());
    m_apertureView->setStillPicture(QImage());
    m_draggingStillPicture = false;
    update();
}

bool IconGrabberView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Move)
        update();
    return QWidget::eventFilter(watched, event);
}

bool IconGrabberView::stillPictureMovable() const
{
    return !m_apertureView->stillPicture().isNull() && !m_apertureIsFull;
}

void IconGrabberView::moveStillPicture(const QPoint& delta)
{
    m_apertureView->moveStillPicture(delta);
    update();
}

void IconGrabberView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !stillPictureMovable()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_draggingStillPicture = true;
    m_dragPosition = event->globalPosition().toPoint();
    event->accept();
}

void IconGrabberView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_draggingStillPicture || !stillPictureMovable()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The picture follows the pointer, so what lies opposite the drag comes into the aperture.
    const QPoint position = event->globalPosition().toPoint();
    moveStillPicture(m_dragPosition - position);
    m_dragPosition = position;
    event->accept();
}

void IconGrabberView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_draggingStillPicture) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_draggingStillPicture = false;
    event->accept();
}

void IconGrabberView::paintEvent(QPaintEvent*)
{
    const QImage still = m_apertureView->stillPicture();
    if (!still.isNull()) {
        // The still picture goes on beyond the aperture, one to one, so the user sees where it leads.
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), palette().window());
        painter.drawImage(QPointF(m_apertureView->pos()) - QPointF(m_apertureView->stillPictureOffset()) /
                                                               m_apertureView->stillPictureScale(),
                          still);
        return;
    }
    // Without see-through, the still picture of the screen stands in for it around the aperture too, so
    // the unpainted parts of the window do not show black.
    const QImage backdrop = m_apertureView->backdrop();
    if (backdrop.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), m_apertureView->backdropBeneath(this, QRectF(rect())));
}

void IconGrabberView::keyPressEvent(QKeyEvent* event)
{
    QAbstractButton* button = nullptr;
    switch (event->key()) {
    case Qt::Key_Space:
        button = m_captureButton;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button = m_apertureIsFull ? static_cast<QAbstractButton*>(m_okButton) : m_captureButton;
        break;
    case Qt::Key_Escape:
        button = m_cancelButton;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!stillPictureMovable()) {
            QWidget::keyPressEvent(event);
            return;
        }
        moveStillPicture(arrowStep(event));
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key would flip between snapping and starting over.
    if (!event->isAutoRepeat())
        button->click();
    event->accept();
}
