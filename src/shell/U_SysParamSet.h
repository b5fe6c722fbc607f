#pragma once

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TfrmSysParamSet;
}

// The "系统参数设置" dialog: font size, skin switch and grid switch. It shows and
// changes the current AppearanceSettings: the opener sets fontSizeExchange before the
// modal show and takes it back after OK.
class TfrmSysParamSet : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSysParamSet(QWidget *parent = nullptr);
    ~TfrmSysParamSet() override;

    // The size a choice stands for: none for a blank text, 12 for text that is no number.
    static std::optional<qint32> fontSizeFromText(const QString &text);

private:
    void TsaveClick();

    std::unique_ptr<Ui::TfrmSysParamSet> m_ui;
};

// The command "系统参数设置" of the main window: shows the dialog modally over the main
// window; after OK takes the chosen font size into fFontSize and writes SYSTEMSET.INI
// (SaveWindowSet). The controls already shown keep their fonts until the next start.
// True after OK.
bool ShowSysParamSet(QWidget *mainWindow);
