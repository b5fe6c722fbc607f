#include "MdiBackground.h"

#include "LookAndFeel.h"
#include "platform/AppError.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"
#include "widgets/DevicePicture.h"

#include <QEvent>
#include <QImageReader>
#include <QMdiArea>
#include <QPainter>

namespace {

const QString BackgroundPictureFile = QStringLiteral("Image\\main_home.png");

} // namespace

MdiBackground::MdiBackground(QMdiArea &area, QObject *parent)
    : QObject(parent)
    , m_area(area)
{
    m_area.viewport()->installEventFilter(this);
    updateArea();
}

void MdiBackground::load()
{
    // Only the file's header is read here: the picture is decoded when it is first
    // painted, which a start-up that opens the home page at once never needs.
    try {
        if (ProgramFolder::exists(BackgroundPictureFile)) {
            const QString path = DevicePicture::fileFor(ProgramFolder::resolve(BackgroundPictureFile),
                                                        m_area.devicePixelRatioF());
            if (QImageReader(path).canRead()) {
                m_file = path;
                m_shown = true;
            }
        }
    } catch (...) {
        // A missing or unreadable picture leaves the plain background.
        qCDebug(lcShell).noquote() << "No background picture:" << errorText(std::current_exception());
    }
    updateArea();
}

void MdiBackground::hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_picture = QImage();
    m_scaled = QPixmap();
    updateArea();
}

void MdiBackground::updateArea()
{
    // While the picture is shown it is painted under the area's own (empty) background.
    m_area.setBackground(m_shown ? QBrush(Qt::NoBrush) : QBrush(QColor(ShellColors::Window)));
}

void MdiBackground::paint()
{
    QWidget *viewport = m_area.viewport();
    // Scaled to the screen's pixels, not the window's: a picture stretched at 100 % and then
    // by the screen would blur.
    const qreal ratio = viewport->devicePixelRatioF();
    const QSize pixels = viewport->size() * ratio;
    if (m_scaled.size() != pixels) {
        if (m_picture.isNull() && !m_picture.load(m_file)) {
            hide();
            return;
        }
        m_scaled = QPixmap::fromImage(m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter(viewport).drawPixmap(0, 0, m_scaled);
}

bool MdiBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_shown && watched == m_area.viewport())
        paint();
    return QObject::eventFilter(watched, event);
}
