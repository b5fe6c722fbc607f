#include "U_logon.h"

#include "LoginOwner.h"
#include "LoginQueries.h"
#include "widgets/DevicePicture.h"
#include "widgets/U_FileUpdateProcess.h"
#include "app/DeploymentSettings.h"
#include "app/SystemSettings.h"
#include "app/TiShiParams.h"
#include "data/PasswordHash.h"
#include "platform/EventGuard.h"
#include "platform/MachineIdentity.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "ui_U_logon.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include <optional>

// The built-in background lives in a static library, whose resources are registered by hand.
static void initLoginResources()
{
    Q_INIT_RESOURCE(U_logon);
}

namespace {

const QString adminUser = QStringLiteral("ADMIN");

// Loads the picture file (its twice-size version on a screen that has the pixels for it)
// into the label and returns true when it exists and reads; the label keeps what it shows
// otherwise.
bool loadPicture(QLabel *label, const QString &relativeName)
{
    if (!ProgramFolder::exists(relativeName))
        return false;
    const QImage picture = DevicePicture::read(ProgramFolder::resolve(relativeName), label->devicePixelRatioF());
    if (picture.isNull())
        return false;
    label->setPixmap(QPixmap::fromImage(picture));
    return true;
}

} // namespace

Tfrmlogon::Tfrmlogon(LoginOwner &owner, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::Tfrmlogon>())
    , m_owner(owner)
{
    initLoginResources();
    m_ui->setupUi(this);
    setFixedSize(size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_owner.setFrmColse(LoginOwner::CloseStateNotLoggedIn);
    m_ui->accountEdit->setText(readTiShiLastUser());
    loadPictures();

    connect(m_ui->accountEdit, &QLineEdit::returnPressed, m_ui->passwordEdit, qOverload<>(&QWidget::setFocus));
    connect(m_ui->passwordEdit, &QLineEdit::returnPressed, m_ui->long_btn, &QPushButton::click);
    connect(m_ui->long_btn, &QPushButton::clicked, this, [this] { guarded(this, [this] { long_btnClick(); }); });
}

Tfrmlogon::~Tfrmlogon() = default;

void Tfrmlogon::long_btnClick()
{
    const bool autoUpdate = SystemSettings::autoUpdate();
    fuserID = m_ui->accountEdit->text().trimmed();
    bool maintenance = false;
    {
        // The typed password lives only in this block; what remains is its hash text.
        const QString password = m_ui->passwordEdit->text().trimmed();
        fPassWord = PasswordHash::passwordHashText(password, DeploymentSettings::passwordKeyBytes());
        maintenance = DeploymentSettings::isMaintenanceLogin(fuserID, password);
    }
    if (maintenance) {
        loginAsMaintenance(autoUpdate);
        return;
    }

    Database &db = m_owner.loginDatabase();
    const std::optional<LoginQueries::UserRow> user = LoginQueries::findUser(db, fuserID, fPassWord);
    if (!user) {
        refuseLogin();
        return;
    }
    fuserName = user->userName;
    fSuperAdmin = user->superAdmin;
    fCanDesign = user->canDesign;
    if (autoUpdate)
        runFileUpdate(fuserID);
    LoginQueries::insertLoginLog(db, {fuserID, fuserName, GetLocalIP().trimmed(), GetNetbiosMac().trimmed()});
    saveTiShiLastUser(fuserID);
    m_ui->passwordEdit->clear();
    hide();
    accept();
}

void Tfrmlogon::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_ui->accountEdit->text().trimmed().isEmpty())
        m_ui->accountEdit->setFocus();
    else
        m_ui->passwordEdit->setFocus();
}

void Tfrmlogon::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // The main window carries the task-bar entry through which the user comes back; the
    // dialog itself stays shown, minimized with it.
    m_owner.minimizeMainWindow();
    show();
}

void Tfrmlogon::loadPictures()
{
    // The built-in background is decoded only when the site has none: a picture of this
    // size costs a noticeable part of the dialog's start.
    if (!loadPicture(m_ui->backgroundImage, QStringLiteral("Image\\login_home.png")))
        m_ui->backgroundImage->setPixmap(QPixmap(QStringLiteral(":/login/login_home.png")));
    loadPicture(m_ui->titleImage, QStringLiteral("Image\\login_title.png"));
}

void Tfrmlogon::loginAsMaintenance(bool autoUpdate)
{
    fuserID = adminUser;
    fuserName = adminUser;
    if (autoUpdate)
        runFileUpdate(fuserID);
    m_ui->passwordEdit->clear();
    accept();
}

void Tfrmlogon::runFileUpdate(const QString &userId)
{
    TfrmFileUpdateProcess update(m_owner.loginDatabase(), userId, this);
    update.exec();
}

void Tfrmlogon::refuseLogin()
{
    MessageBoxes::show(this, QStringLiteral("用户账号或用户密码错误！"), QStringLiteral("错误提示"), MessageIcon::Error);
    m_ui->passwordEdit->clear();
}
