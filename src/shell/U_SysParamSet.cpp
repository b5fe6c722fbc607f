/*
 * Runs the system-parameter dialog. The constructor loads the given appearance settings into the
 * two check boxes and the font-size list. The save button checks the chosen size and copies all
 * three values into the dialog's own copy before accepting. ShowSysParamSet copies that copy back
 * to the caller and saves it, but only after OK.
 */
#include "U_SysParamSet.h"

#include "platform/EventGuard.h"
#include "platform/MessageBoxes.h"
#include "ui_U_SysParamSet.h"

namespace {

constexpr qint32 unreadableFontSize = 12;

} // namespace

TfrmSysParamSet::TfrmSysParamSet(const AppearanceSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmSysParamSet>())
    , m_settings(settings)
{
    m_ui->setupUi(this);
    // The dialog has a title and a close button only, and setFixedSize(size()) freezes the size
    // the form was laid out with.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());

    m_ui->skinBox->setChecked(m_settings.skin);
    m_ui->gridBox->setChecked(m_settings.grid);
    // findText gives -1 when the stored size is not in the list, which leaves no item selected;
    // TsaveClick then reads whatever text the box shows.
    m_ui->fontSizeBox->setCurrentIndex(m_ui->fontSizeBox->findText(QString::number(m_settings.fFontSize)));

    connect(m_ui->saveButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { TsaveClick(); }); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSysParamSet::~TfrmSysParamSet() = default;

std::optional<qint32> TfrmSysParamSet::fontSizeFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 size = trimmed.toInt(&ok);
    // For example, " 14" gives 14, "abc" gives 12 and "" or "  " gives none.
    return ok ? size : unreadableFontSize;
}

void TfrmSysParamSet::TsaveClick()
{
    const std::optional<qint32> size = fontSizeFromText(m_ui->fontSizeBox->currentText());
    // A blank choice keeps the dialog open and leaves m_settings as it was made.
    if (!size) {
        MessageBoxes::show(this, QStringLiteral("请选择字体大小!"), QStringLiteral("警告信息"), MessageIcon::Warning);
        return;
    }
    m_settings.skin = m_ui->skinBox->isChecked();
    m_settings.grid = m_ui->gridBox->isChecked();
    m_settings.fFontSize = *size;
    accept();
}

bool ShowSysParamSet(QWidget *mainWindow, AppearanceSettings &settings, bool design)
{
    TfrmSysParamSet dialog(settings, mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog holds a copy, so the caller's settings change only here, after OK, and only then
    // are they saved.
    settings = dialog.settings();
    SaveWindowSet(settings, design);
    return true;
}
