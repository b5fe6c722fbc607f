#pragma once

#include "NotificationPicture.h"

#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

class ModuleLauncher;
class SoundPlayer;

// "悬浮": the floating notification window of pending reminders. A frameless tool window
// above all others and outside the main window, with no controls: its look is one picture
// with its own transparency (per pixel where the desktop composes windows, a mask of the
// picture's alpha where it does not). It fades in over 100 steps of 20 ms, plays the
// new-message sound, is dragged with the left button, opens the configured module on a
// double-click and keeps its position in TiShi.INI. The reminder check creates and closes it;
// the user dismisses it for the session with its close mark (top right) or its context
// menu item "关闭提醒".
class TfrmFromXf10 : public QWidget
{
    Q_OBJECT

public:
    enum class Transparency { Auto, PerPixel, Mask };

    static constexpr int FadeIntervalMs = 20;
    static constexpr int FadeSteps = 100;
    // The size without a picture.
    static constexpr QSize PlainSize{288, 185};
    static const QString SoundFile;

    // The opacity of the last draw, over the picture's own alpha.
    struct Blend
    {
        quint8 constantAlpha = 0; // percent × 2.55, rounded
    };

    // picturePath: the picture drawn at every step (the reminder check's fImage).
    // applicationWindow: restored from minimised by a double-click; may be null.
    TfrmFromXf10(ModuleLauncher &launcher, const QString &picturePath, QWidget *applicationWindow = nullptr,
                 Transparency transparency = Transparency::Auto);
    // FormDestroy: the position goes to TiShi.INI.
    ~TfrmFromXf10() override;

    // 1: a double-click opens the module of TiShi.INI 系统配置/dllName and dllId.
    int fkeyNo = 0;

    // Draws the picture of the file at the opacity in percent (below 0 or above 100: 100);
    // the window takes the picture's size and shape. False when the picture cannot be read.
    bool ShowImage(const QString &path, int percent);
    void setPicturePath(const QString &path) { m_picturePath = path; }
    const QString &picturePath() const { return m_picturePath; }

    // Fade step: 0 to 100, the opacity in percent; 101 once the fade has ended.
    int timeCount() const { return m_timeCount; }
    const Blend &blend() const { return m_Blend; }
    bool isFading() const { return tmr1.isActive(); }
    bool usesPerPixelAlpha() const { return m_perPixel; }
    const NotificationPicture &pictureCache() const { return m_picture; }

    // One fade step (the fade timer's handler).
    void tmr1Timer();
    void FormDblClick();
    // The user's close: emits dismissed, then closes.
    void dismiss();
    // Where the close mark is drawn and clicked.
    QRect closeMark() const;

signals:
    void dismissed();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void playSound();
    void restoreApplication();

    ModuleLauncher &m_launcher;
    QWidget *m_applicationWindow;
    QString m_picturePath;
    NotificationPicture m_picture;
    qint64 m_maskedPicture = 0; // cache key of the picture the mask was made from
    bool m_perPixel = false;
    QTimer tmr1;
    int m_timeCount = 0;
    Blend m_Blend;
    SoundPlayer *m_sound = nullptr; // owned as a child object; made at the first sound
    bool m_dragging = false;
    QPoint m_dragOffset;
};
