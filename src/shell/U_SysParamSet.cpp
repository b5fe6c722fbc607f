#include "U_SysParamSet.h"

#include "Appearance.h"
#include "platform/EventGuard.h"
#include "platform/MessageBoxes.h"
#include "ui_U_SysParamSet.h"

namespace {

constexpr qint32 unreadableFontSize = 12;

} // namespace

TfrmSysParamSet::TfrmSysParamSet(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmSysParamSet>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());

    const AppearanceSettings &settings = AppearanceSettings::current();
    m_ui->skinBox->setChecked(settings.skin);
    m_ui->gridBox->setChecked(settings.grid);
    m_ui->fontSizeBox->setCurrentIndex(m_ui->fontSizeBox->findText(QString::number(settings.fontSizeExchange)));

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
    return ok ? size : unreadableFontSize;
}

void TfrmSysParamSet::TsaveClick()
{
    const std::optional<qint32> size = fontSizeFromText(m_ui->fontSizeBox->currentText());
    if (!size) {
        MessageBoxes::show(this, QStringLiteral("请选择字体大小!"), QStringLiteral("警告信息"), MessageIcon::Warning);
        return;
    }
    AppearanceSettings &settings = AppearanceSettings::current();
    settings.skin = m_ui->skinBox->isChecked();
    settings.grid = m_ui->gridBox->isChecked();
    settings.fontSizeExchange = *size;
    accept();
}

bool ShowSysParamSet(QWidget *mainWindow)
{
    AppearanceSettings &settings = AppearanceSettings::current();
    settings.fontSizeExchange = settings.fFontSize;
    TfrmSysParamSet dialog(mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.fFontSize = settings.fontSizeExchange;
    SaveWindowSet(settings);
    return true;
}
