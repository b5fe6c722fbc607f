#pragma once

#include "widgets/FlowChart.h"

#include <palvenorqt/HostClient.h>

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class Database;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "流程设计": the chart of one flow group on a canvas drawn as the flow desk draws it. The
// administrator adds the pool buttons and pictures, drags them (the lower right corner
// resizes), sets captions, links a button to a module through the module picker, gives
// it a picture, and saves the group's rows at once. With the canvas focused, the arrow
// keys move the chosen item (with Shift they resize it) and Tab goes from item to item;
// Ctrl+S saves, Escape leaves without saving.
class FlowDesigner : public QDialog
{
    Q_OBJECT

public:
    // The canvas when the host names none (a host before SDK 1.4, or a size out of bounds).
    static constexpr QSize DefaultCanvasSize{1024, 640};

    FlowDesigner(Database &db, const HostClient &host, const QString &groupId, QWidget *parent = nullptr);

    // The item chosen on the canvas; -1 for none.
    int selectedIndex() const { return m_selected; }
    const QList<FlowChartItem> &items() const { return m_items; }

    void addButton();
    // Adds a picture item showing the file; false (the user told) when the file is no picture.
    bool addPicture(const QString &path);
    void removeSelected();
    // Gives the chosen item the picture file; false (the user told) when it is no picture.
    bool setSelectedPicture(const QString &path);
    void linkSelected();
    // Saves and closes; on failure the user is told and the dialog stays open.
    bool save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCanvas();
    QWidget *buildProperties();
    void load();
    void draw(int index);
    QWidget *widgetOf(const FlowChartItem &item) const;
    int indexOf(const QObject *widget) const;
    QList<int> shownItems() const;
    void select(int index);
    void showProperties();
    void setGeometryOf(int index, const QRect &geometry);
    void applyCaption(const QString &caption);
    void applySpinBoxes();
    bool canvasKey(int key, Qt::KeyboardModifiers modifiers);
    bool mouseOnItem(QObject *watched, QEvent *event);
    QString freeButtonName() const;
    QString freePictureName() const;
    bool nameInUse(const QString &name) const;
    void choosePictureFile();
    void addPictureFile();

    Database &m_db;
    HostClient m_host;
    QString m_groupId;
    // The desk's chart canvas, so that items land where the desk shows them.
    QSize m_canvasSize;
    QList<FlowChartItem> m_items;
    QList<FlowChartItem> m_undrawnItems; // rows beyond those the desk draws
    QHash<QString, QString> m_moduleCaptions;
    int m_selected = -1;

    // Mouse drag: where it started and the item's place then.
    bool m_dragging = false;
    bool m_resizing = false;
    QPoint m_dragStart;
    QRect m_dragGeometry;

    QWidget *m_canvas = nullptr;
    QFrame *m_selectionFrame = nullptr;
    QLabel *m_itemName = nullptr;
    QLineEdit *m_caption = nullptr;
    QSpinBox *m_left = nullptr;
    QSpinBox *m_top = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QLabel *m_link = nullptr;
    QPushButton *m_chooseModule = nullptr;
    QLabel *m_picture = nullptr;
    QPushButton *m_choosePicture = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_addPicture = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};
