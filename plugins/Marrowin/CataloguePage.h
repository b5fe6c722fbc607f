#pragma once

#include "ModuleSettingsQueries.h"

#include <palvenorqt/HostClient.h>
#include <palvenorqt/LaunchArgs.h>

#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class WarningCounter;

// The catalogue: the systems (SY_ModuleMain) on the left, the forms of the chosen system
// (SY_ModuleSub) beside them, and an editor for each. Lists are reordered by dragging or
// with the move buttons (Alt+Up, Alt+Down), which renumbers Idx from 1; a warning
// statement can be tried as the operator desk would run it, read-only.
class CataloguePage : public QWidget
{
    Q_OBJECT

public:
    CataloguePage(const HostClient &host, const LaunchArgs &args, QWidget *parent = nullptr);

    // Reads the catalogue again, keeping the chosen system and form where they still exist.
    void reload();

private:
    QWidget *createSystemColumn();
    QWidget *createFormColumn();
    QWidget *createFormEditor();

    void showSystems(const QString &selectId);
    void showForms(const QString &selectSubId);
    void editSystem(const SystemRow &system, bool isNew);
    void editForm(const FormRow &form, bool isNew);
    SystemRow systemInEditor() const;
    FormRow formInEditor() const;
    QString currentSystemId() const;

    void newSystem();
    void saveSystem();
    void deleteSystem();
    void newForm();
    void saveForm();
    void deleteForm();
    void moveCurrent(QListWidget *list, int step);
    void saveSystemOrder();
    void saveFormOrder();
    void testWarSql();

    bool run(const QString &failure, const std::function<void(Database &)> &action);

    HostClient m_host;
    LaunchArgs m_args;
    QList<SystemRow> m_systems;
    QList<FormRow> m_forms;
    bool m_newSystem = false;
    bool m_newForm = false;

    QListWidget *m_systemList = nullptr;
    QLineEdit *m_systemId = nullptr;
    QLineEdit *m_systemName = nullptr;
    QSpinBox *m_systemIdx = nullptr;

    QListWidget *m_formList = nullptr;
    QLineEdit *m_formSubId = nullptr;
    QLineEdit *m_formName = nullptr;
    QLineEdit *m_formFile = nullptr;
    QSpinBox *m_formId = nullptr;
    QSpinBox *m_formType = nullptr;
    QLineEdit *m_formPara = nullptr;
    QList<QLineEdit *> m_formParas; // FormPara1 .. FormPara11
    QSpinBox *m_formIdx = nullptr;
    QCheckBox *m_formValid = nullptr;
    QPlainTextEdit *m_warSql = nullptr;
    QLabel *m_warSqlResult = nullptr;
    WarningCounter *m_warSqlTest = nullptr;
    int m_warSqlTestRun = 0;
};
