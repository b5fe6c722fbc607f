#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>

class ModuleLauncher;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RowReader;

// The flow-group dialog "流程组定义": caption, display order, system type, visibility and
// the two pictures of one group of SY_flowGroup. The opener sets fGroupId (empty for a new
// group) and shows it modally; it ends with OK once the group is saved. A new group takes
// its id from Get_SY_MaxBH ("fg", length 3).
class TfrmFlowGroupInput : public QDialog
{
    Q_OBJECT

public:
    // Asks for a picture file and gives its path; empty when none was chosen.
    using PictureChooser = std::function<QString(QWidget *parent)>;

    explicit TfrmFlowGroupInput(ModuleLauncher &launcher, QWidget *parent = nullptr);
    ~TfrmFlowGroupInput() override;

    // The group to edit; empty for a new group.
    QString fGroupId;

    // Fills the controls from the group's row and its pictures ("初始化发生错误!" on failure).
    void LoadGroup();
    // Writes the group in one transaction; false after a failure it has reported.
    bool SaveGroup();

    // Replaces the file dialog that the picture fields open (bitmaps of the current folder).
    void setPictureChooser(PictureChooser chooser);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A picture of the group: its file name field, its preview and the bytes the preview
    // shows, in the picture's own file format (empty: the preview holds no picture).
    struct Picture
    {
        QLineEdit *name = nullptr;
        QPushButton *browse = nullptr;
        QLabel *preview = nullptr;
        QByteArray bytes;
    };

    void FormShow();
    void btnNewSysClick();
    void TCloseClick();
    void normalPicNameClick();
    void hotPicNameClick();

    void buildLayout();
    // False when no id could be had for a new group (GetMaxBH told the user); DbError/AppError
    // for any other failure. Nothing stays written unless it returns true.
    bool writeGroup();
    void choosePicture(Picture &picture);
    void loadStoredPicture(Picture &picture, const QString &name, const RowReader &row, const QString &column);
    static void showPicture(Picture &picture, const QByteArray &bytes, const QString &source);

    ModuleLauncher &m_launcher;
    PictureChooser m_chooser;
    QLineEdit *m_caption = nullptr;
    QLineEdit *m_orderIdx = nullptr;
    QComboBox *m_system = nullptr;
    QCheckBox *m_visible = nullptr;
    Picture m_normal;
    Picture m_hot;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
};
