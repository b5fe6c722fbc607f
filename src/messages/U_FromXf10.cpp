/*
 * Implements the floating notification window. The constructor chooses per-pixel alpha or a mask,
 * and FormCreate starts tmr1, whose every step raises the opacity by one percent through ShowImage
 * until step 100. paintEvent draws the picture at that opacity, together with the close mark. A
 * program-initiated show places the window in the work area from the saved TiShi position and
 * plays the sound, and destruction writes the position back. A left press dismisses, starts a
 * system move or begins a manual drag; a double-click restores the main window and, when fkeyNo is
 * 1, opens the configured module.
 */
#include "U_FromXf10.h"

#include "MessageQueries.h"
#include "NotificationPlacement.h"
#include "SoundPlayer.h"
#include "app/TiShiParams.h"
#include "platform/AppError.h"
#include "platform/Compositor.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"
#include "shell/ModuleLauncher.h"

#include <QAction>
#include <QBitmap>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>


const QString TfrmFromXf10::SoundFile = QStringLiteral("wav\\新消息.wav");

TfrmFromXf10::TfrmFromXf10(ModuleLauncher &launcher, const QString &picturePath, QWidget *applicationWindow,
                           Transparency transparency)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_launcher(launcher)
    , m_applicationWindow(applicationWindow)
    , m_picturePath(picturePath)
{
    // Auto follows Compositor::isRunning() at construction; nothing in the window changes the
    // choice afterwards.
    m_perPixel = transparency == Transparency::PerPixel
                 || (transparency == Transparency::Auto && Compositor::isRunning());
    FormCreate();
}

TfrmFromXf10::~TfrmFromXf10()
{
    FormDestroy();
}

void TfrmFromXf10::FormCreate()
{
    setObjectName(QStringLiteral("frmFromXf10"));
    setWindowTitle(QStringLiteral("悬浮"));
    // Closing deletes the window, so anything that keeps a pointer to it must guard it, as the
    // reminder check's QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window's closing ends the program whether or not a reminder floats.
    setAttribute(Qt::WA_QuitOnClose, false);
    // It floats up while the user types elsewhere: the keyboard stays where it is.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Translucent only with per-pixel alpha; otherwise the mask set in ShowImage gives the window
    // its shape.
    setAttribute(Qt::WA_TranslucentBackground, m_perPixel);
    setBackgroundRole(QPalette::Button);
    // PlainSize holds until a picture loads; ShowImage then fixes the window to the picture's
    // size.
    resize(PlainSize);

    auto *close = new QAction(QStringLiteral("关闭提醒"), this);
    close->setObjectName(QStringLiteral("dismissReminder"));
    connect(close, &QAction::triggered, this, &TfrmFromXf10::dismiss);
    addAction(close);
    // ActionsContextMenu turns the widget's actions into its right-click menu, so the dismiss item
    // needs no handler of its own.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The fade starts at 0 percent: the first ShowImage sizes the window and draws the picture
    // fully transparent.
    m_timeCount = 0;
    ShowImage(m_picturePath, 0);
    tmr1.setObjectName(QStringLiteral("tmr1"));
    tmr1.setInterval(FadeIntervalMs);
    connect(&tmr1, &QTimer::timeout, this, &TfrmFromXf10::tmr1Timer);
    // tmr1Timer stops and restarts the timer on each step, so the steps are spaced 20 ms apart and
    // the timer stays stopped after step 100.
    tmr1.start();
}

bool TfrmFromXf10::ShowImage(const QString &path, int percent)
{
    // Out-of-range percents become fully opaque rather than being clamped to the nearer end: -5
    // gives 100, just as 150 does.
    if (percent < 0 || percent > 100)
        percent = 100;
    // percent × 2.55 rounded, in integers: 50 % gives 128, not the 127 of a binary 127.4999…
    m_Blend.constantAlpha = static_cast<quint8>((percent * 255 + 50) / 100);
    const QImage &picture = m_picture.picture(path, devicePixelRatioF());
    if (picture.isNull())
        return false;
    const QSize size = picture.deviceIndependentSize().toSize();
    setFixedSize(size);
    // The mask is rebuilt only when the picture itself changes, tracked by its cache key, not on
    // each of the 100 fade steps.
    if (!m_perPixel && m_maskedPicture != picture.cacheKey()) {
        // Without a compositor the picture's transparent pixels are cut away instead (a mask
        // is in the window's pixels, whatever the picture's ratio).
        setMask(QBitmap::fromImage(picture.scaled(size).createAlphaMask()));
        m_maskedPicture = picture.cacheKey();
    }
    // Repaints with the new constantAlpha even when the size and mask are unchanged.
    update();
    return true;
}

void TfrmFromXf10::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage &picture = m_picture.picture(m_picturePath, devicePixelRatioF());
    if (picture.isNull()) {
        // No picture: a plain box, as the window is without one.
        painter.fillRect(rect(), palette().button());
        return;
    }
    // The fade multiplies the picture's own alpha: at 50 percent, a pixel that is already half
    // transparent paints at about a quarter.
    painter.setOpacity(m_Blend.constantAlpha / 255.0);
    painter.drawImage(0, 0, picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF mark = closeMark();
    painter.setPen(Qt::NoPen);
    // A translucent dark disc with a white cross inset 5 pixels within the 16-pixel square.
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawEllipse(mark);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = mark.adjusted(5, 5, -5, -5);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

// At the plain width of 288, the mark spans x 248 to 264 and y 10 to 26.
QRect TfrmFromXf10::closeMark() const
{
    // Inside the pictures' rounded corner, so that the shape of the window keeps it.
    return {width() - 40, 10, 16, 16};
}

void TfrmFromXf10::dismiss()
{
    // dismissed goes out before close(), so receivers run while the window is still open.
    emit dismissed();
    close();
}

void TfrmFromXf10::tmr1Timer()
{
    // Stopping first leaves the timer stopped once the fade has ended.
    tmr1.stop();
    ++m_timeCount;
    // After step 100 the count is 101 and the timer stays stopped; any further call only
    // increments the count.
    if (m_timeCount > FadeSteps)
        return;
    // A missing picture skips the step, which still counts.
    ShowImage(m_picturePath, m_timeCount);
    tmr1.start();
}

void TfrmFromXf10::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system; only a show by the program places the window
    // and plays the sound.
    if (!event->spontaneous())
        FormShow();
}

void TfrmFromXf10::FormShow()
{
    TiShiParams &tiShi = tiShiParams();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect();
    // The stored corner goes through NotificationPlacement with the work area and the window size,
    // and the result is written back into TiShiParams before the move.
    const QPoint place = NotificationPlacement::place({tiShi.windowLeft, tiShi.windowTop}, workArea, size());
    tiShi.windowLeft = place.x();
    tiShi.windowTop = place.y();
    move(place);
    playSound();
}

void TfrmFromXf10::playSound()
{
    QString path;
    // A program folder that cannot be resolved costs only the sound and is logged as a warning.
    try {
        path = ProgramFolder::resolve(SoundFile);
    } catch (const AppError &error) {
        qCWarning(lcMessages).noquote() << "No sound:" << error.message();
        return;
    }
    // A missing wave file plays nothing and does not load the sound library.
    if (!QFileInfo(path).isFile())
        return;
    // The player is made at the first sound and parented to this window; a null result is tried
    // again at the next sound.
    if (!m_sound)
        m_sound = createSoundPlayer(this);
    if (m_sound)
        m_sound->play(path);
}

void TfrmFromXf10::mousePressEvent(QMouseEvent *event)
{
    // Only the left button dismisses or drags.
    if (event->button() != Qt::LeftButton)
        return;
    if (closeMark().contains(event->position().toPoint())) {
        dismiss();
        return;
    }
    // The window system moves the window with the mouse until the button is released;
    // without a window manager that can, the window follows the mouse itself.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // Manual fallback: the offset from the window's corner to the press point keeps that point
    // under the mouse in mouseMoveEvent.
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TfrmFromXf10::mouseMoveEvent(QMouseEvent *event)
{
    // The held-button check stops the window from following the mouse once the button is no longer
    // down, even if the release was missed.
    if (m_dragging && event->buttons().testFlag(Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void TfrmFromXf10::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void TfrmFromXf10::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click also ends any manual drag begun by its first press.
    m_dragging = false;
    if (event->button() == Qt::LeftButton)
        guarded(this, [this] { FormDblClick(); });
}

void TfrmFromXf10::FormDblClick()
{
    // The main window is restored before the fkeyNo check, so this happens even when no module is
    // to be opened.
    restoreApplication();
    if (fkeyNo != 1)
        return;
    const TiShiParams &tiShi = tiShiParams();
    // The module is looked up from the stored module file, trimmed, and the form id, and is then
    // launched.
    m_launcher.InitDllEvt(MessageQueries::notificationModule(m_launcher.database(), tiShi.moduleFile.trimmed(),
                                                              tiShi.moduleFormId));
}

void TfrmFromXf10::restoreApplication()
{
    // Only a minimised main window is touched; a visible one is left where it is, and a null one
    // is skipped.
    if (!m_applicationWindow || !m_applicationWindow->isMinimized())
        return;
    // Clears only the minimised flag, so a maximised state is kept, and asks for activation;
    // show() and activateWindow() then bring the window up.
    m_applicationWindow->setWindowState((m_applicationWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_applicationWindow->show();
    m_applicationWindow->activateWindow();
}

void TfrmFromXf10::FormDestroy()
{
    TiShiParams &tiShi = tiShiParams();
    // Runs from the destructor, so the saved position is wherever the window was last placed or
    // dragged.
    tiShi.windowLeft = pos().x();
    tiShi.windowTop = pos().y();
    // A failed save is logged rather than thrown, since an exception must not leave a destructor.
    try {
        SaveTiShiParam();
    } catch (const AppError &error) {
        qCWarning(lcMessages).noquote() << "The notification window's position is not saved:" << error.message();
    }
}
