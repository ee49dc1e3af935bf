#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

class ApertureView;
class SoundButton;

// The icon grabber: a round aperture over the screen with a capture button ("Snap!" / "Do Over"), OK,
// Cancel and a slider for the aperture's size. The user moves the see-through window over a picture,
// snaps, and accepts or cancels; the outcome is reported once through finished.
//
// Two states: aiming (aperture see-through, "Snap!" with its sound, OK off, slider on) and captured
// (aperture frozen, "Do Over" without sound, OK on, slider off). Every way out goes through reset(), so
// the grabber always opens aiming.
//
// Keys: Space presses the capture button; Enter snaps while aiming and accepts while captured; Escape
// cancels. Over a still picture of the screen, dragging the picture or the arrow keys (with Shift, ten
// pixels at a time) move it beneath the aperture while aiming.
class IconGrabberView : public QWidget
{
    Q_OBJECT

public:
    explicit IconGrabberView(QWidget* parent = nullptr);

    static constexpr float borderWidth = 10.0f;
    static const QString borderColorValue;

    // The slider's position, 0 to 1, in single precision. The slider itself counts the aperture's sizes,
    // 70 to 290, so the mapping below gives back the size the slider shows.
    float sliderValue() const;
    // The aperture's size for a slider value: v × 220 + 70, truncated toward zero.
    static int apertureSizeForSliderValue(float value);

    // The last capture, kept until the next one replaces it (reset() leaves it); null before the first
    // snap or after a capture that failed.
    QImage currentIcon() const { return m_currentIcon; }
    bool apertureIsFull() const { return m_apertureIsFull; }

    ApertureView* apertureView() const { return m_apertureView; }
    SoundButton* captureButton() const { return m_captureButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QSlider* apertureSizeSlider() const { return m_apertureSizeSlider; }
    // Tells the user when the session cannot show the screen through the aperture; hidden otherwise.
    QLabel* noticeLabel() const { return m_noticeLabel; }

public Q_SLOTS:
    // Back to aiming: the ring's look, a see-through aperture sized by the slider, "Snap!" with its sound,
    // OK off, slider on.
    void reset();
    // Shows the grabber's window in front with the keyboard. Where the window cannot be see-through it
    // first takes one picture of the screen beneath and shows it in the aperture, and says so.
    void start();
    // Where the window cannot see the screen and goes where the desktop puts it (a Wayland session): shows
    // the grabber's window in front with the keyboard, over picture, a still picture of the whole screen
    // that the user moves beneath the aperture, and says so.
    void startOnStillPicture(const QImage& picture);
    // Shows the notice start() (or startOnStillPicture(), when onStillPicture) will show, or hides it; a
    // grabber out of sight takes its size with it, so the window can be sized for it before the grabber
    // opens.
    void prepareNotice(bool onStillPicture);
    void snap();
    void accept();
    void cancel();
    void updateApertureSize();

Q_SIGNALS:
    // Once per OK or Cancel, after the grabber has reset itself: the raw square capture after OK (null
    // when the capture failed), null after Cancel.
    void finished(const QImage& image);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void prepareSeeThrough();
    // What the notice says: over a still picture from the portal, or in this session (empty where the
    // aperture is see-through).
    static QString stillPictureNotice();
    static QString sessionNotice();
    void takeBackdrop();
    void leave();
    void showInFront();
    // Whether the picture beneath the aperture can be moved now: over a still picture, while aiming.
    bool stillPictureMovable() const;
    void moveStillPicture(const QPoint& delta);

    ApertureView* m_apertureView = nullptr;
    SoundButton* m_captureButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QSlider* m_apertureSizeSlider = nullptr;
    QLabel* m_noticeLabel = nullptr;
    QPointer<QWidget> m_watchedWindow;
    QImage m_currentIcon;
    bool m_apertureIsFull = false;
    bool m_draggingStillPicture = false;
    QPoint m_dragPosition;
};
