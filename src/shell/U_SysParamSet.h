#pragma once

#include "Appearance.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TfrmSysParamSet;
}

// The "系统参数设置" dialog: font size, skin switch and grid switch. It shows the
// settings it is made with (the font size selected when it is one of the list) and, after
// OK, holds the chosen ones in settings(); the opener takes them over.
class TfrmSysParamSet : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSysParamSet(const AppearanceSettings &settings, QWidget *parent = nullptr);
    ~TfrmSysParamSet() override;

    // The settings made with, and after OK the chosen font size and switches.
    const AppearanceSettings &settings() const { return m_settings; }

    // The size a choice stands for: none for a blank text, 12 for text that is no number.
    static std::optional<qint32> fontSizeFromText(const QString &text);

private:
    void TsaveClick();

    std::unique_ptr<Ui::TfrmSysParamSet> m_ui;
    AppearanceSettings m_settings;
};

// The command "系统参数设置" of the main window: shows the dialog modally over the main
// window with its settings; after OK takes the chosen font size and switches into them and
// writes SYSTEMSET.INI (SaveWindowSet, with the design right). The controls already shown
// keep their fonts until the next start. True after OK.
bool ShowSysParamSet(QWidget *mainWindow, AppearanceSettings &settings, bool design);
