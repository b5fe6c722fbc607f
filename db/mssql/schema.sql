-- Site database of the shell, Microsoft SQL Server 2016 SP1 or later.
-- The database must have a case-insensitive collation whose code page holds Chinese text,
-- for example Chinese_PRC_CI_AS (or a case-insensitive _UTF8 collation from SQL Server 2019 on):
-- the shell compares ids and names without regard to letter case, and the demo data is
-- written as plain '' literals. Module ids are char(n): the shell rtrim()s them before it
-- joins or concatenates them. Flags are bit columns compared with 1. Date-time columns
-- hold the site's local time. Key columns are NOT NULL; other columns take NULL and have
-- defaults for omitted values. Every batch may run again without changing anything.
IF CONVERT(nvarchar(128), DATABASEPROPERTYEX(DB_NAME(), 'Collation')) NOT LIKE '%[_]CI[_]%'
    RAISERROR('The database collation must be case-insensitive, for example Chinese_PRC_CI_AS.', 16, 1)
GO

-- User accounts. PassWord holds the password hash text (upper-case hex), '' for none.
IF OBJECT_ID(N'dbo.SY_User', N'U') IS NULL
CREATE TABLE dbo.SY_User (
    UserID      nvarchar(20)  NOT NULL PRIMARY KEY,
    PassWord    nvarchar(512) DEFAULT '',
    Valid       nvarchar(1)   DEFAULT 'Y',
    UserName    nvarchar(50)  DEFAULT '',
    super_admin bit           DEFAULT 0,
    CanDesign   bit           DEFAULT 0,
    moduleInfo  nvarchar(40)  DEFAULT '',
    Udept       nvarchar(50)  DEFAULT '',
    UType       nvarchar(30)  DEFAULT ''
)
GO

-- Systems (top-level modules), shown in Idx order.
IF OBJECT_ID(N'dbo.SY_ModuleMain', N'U') IS NULL
CREATE TABLE dbo.SY_ModuleMain (
    ModuleID   char(10)     NOT NULL PRIMARY KEY,
    ModuleName nvarchar(50) DEFAULT '',
    Idx        int          DEFAULT 0
)
GO

-- Launchable forms of a system; FormFile names the plug-in library.
IF OBJECT_ID(N'dbo.SY_ModuleSub', N'U') IS NULL
CREATE TABLE dbo.SY_ModuleSub (
    ModuleID    char(10)      NOT NULL,
    ModuleSubID char(10)      NOT NULL,
    FormName    nvarchar(50)  DEFAULT '',
    FormFile    nvarchar(100) DEFAULT '',
    FormID      int           DEFAULT 0,
    FormType    int           DEFAULT 0,
    FormPara    nvarchar(200) DEFAULT '',
    FormPara1   nvarchar(200) DEFAULT '',
    FormPara2   nvarchar(200) DEFAULT '',
    FormPara3   nvarchar(200) DEFAULT '',
    FormPara4   nvarchar(200) DEFAULT '',
    FormPara5   nvarchar(200) DEFAULT '',
    FormPara6   nvarchar(200) DEFAULT '',
    FormPara7   nvarchar(200) DEFAULT '',
    FormPara8   nvarchar(200) DEFAULT '',
    FormPara9   nvarchar(200) DEFAULT '',
    FormPara10  nvarchar(200) DEFAULT '',
    FormPara11  nvarchar(200) DEFAULT '',
    Idx         int           DEFAULT 0,
    IsValid     bit           DEFAULT 1,
    warSql      nvarchar(max) DEFAULT '',
    PRIMARY KEY (ModuleID, ModuleSubID)
)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_SY_ModuleSub_FormFile' AND object_id = OBJECT_ID(N'dbo.SY_ModuleSub'))
CREATE INDEX IX_SY_ModuleSub_FormFile ON dbo.SY_ModuleSub (FormFile, FormID)
GO

-- Direct rights: one row grants a user one sub-module.
IF OBJECT_ID(N'dbo.SY_Purview', N'U') IS NULL
CREATE TABLE dbo.SY_Purview (
    UserID      nvarchar(20) NOT NULL,
    ModuleID    char(10)     NOT NULL,
    ModuleSubID char(10)     NOT NULL,
    PRIMARY KEY (UserID, ModuleID, ModuleSubID)
)
GO

-- Roles, for the assignment dialogs and sy_user_role/sy_role_right.
IF OBJECT_ID(N'dbo.sy_role', N'U') IS NULL
CREATE TABLE dbo.sy_role (
    roleId   nvarchar(20) NOT NULL PRIMARY KEY,
    roleName nvarchar(50) DEFAULT ''
)
GO

IF OBJECT_ID(N'dbo.sy_user_role', N'U') IS NULL
CREATE TABLE dbo.sy_user_role (
    UserId nvarchar(20) NOT NULL,
    roleId nvarchar(20) NOT NULL,
    PRIMARY KEY (UserId, roleId)
)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_sy_user_role_roleId' AND object_id = OBJECT_ID(N'dbo.sy_user_role'))
CREATE INDEX IX_sy_user_role_roleId ON dbo.sy_user_role (roleId)
GO

IF OBJECT_ID(N'dbo.sy_role_right', N'U') IS NULL
CREATE TABLE dbo.sy_role_right (
    roleId      nvarchar(20) NOT NULL,
    ModuleID    char(10)     NOT NULL,
    ModuleSubID char(10)     NOT NULL,
    PRIMARY KEY (roleId, ModuleID, ModuleSubID)
)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_sy_role_right_Module' AND object_id = OBJECT_ID(N'dbo.sy_role_right'))
CREATE INDEX IX_sy_role_right_Module ON dbo.sy_role_right (ModuleID, ModuleSubID)
GO

-- Audit log: one row per login; LogID and LogTime come from the defaults.
IF OBJECT_ID(N'dbo.SY_Log', N'U') IS NULL
CREATE TABLE dbo.SY_Log (
    LogID       int IDENTITY(1, 1) NOT NULL PRIMARY KEY,
    UserID      nvarchar(20) DEFAULT '',
    UserName    nvarchar(50) DEFAULT '',
    Type        nvarchar(20) DEFAULT '',
    ModuleID    nvarchar(20) DEFAULT '',
    ModuleSubID nvarchar(20) DEFAULT '',
    Ip          nvarchar(50) DEFAULT '',
    Mac         nvarchar(50) DEFAULT '',
    LogTime     datetime     DEFAULT getdate()
)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_SY_Log_UserID' AND object_id = OBJECT_ID(N'dbo.SY_Log'))
CREATE INDEX IX_SY_Log_UserID ON dbo.SY_Log (UserID, LogTime)
GO

-- System switches; the shell reads the first row.
IF OBJECT_ID(N'dbo.sy_set', N'U') IS NULL
CREATE TABLE dbo.sy_set (
    SetID       int NOT NULL PRIMARY KEY,
    IsDeskChart bit DEFAULT 1,
    MsgWar      bit DEFAULT 1
)
GO

-- Files distributed to the workstations; FileType '公用' = every workstation.
IF OBJECT_ID(N'dbo.PV_FileUpdate', N'U') IS NULL
CREATE TABLE dbo.PV_FileUpdate (
    FileName       nvarchar(200)  NOT NULL PRIMARY KEY,
    FilePath       nvarchar(100)  DEFAULT '',
    FileCreateDate datetime       DEFAULT getdate(),
    FileEditDate   datetime       DEFAULT getdate(),
    Files          varbinary(max),
    FileType       nvarchar(20)   DEFAULT ''
)
GO

-- Requests from other clients to close a form of a user.
IF OBJECT_ID(N'dbo.SY_CloseFormInfo', N'U') IS NULL
CREATE TABLE dbo.SY_CloseFormInfo (
    ID          int IDENTITY(1, 1) NOT NULL PRIMARY KEY,
    UserId      nvarchar(20) DEFAULT '',
    formCaption nvarchar(60) DEFAULT '',
    filltime    datetime     DEFAULT getdate()
)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_SY_CloseFormInfo_UserId' AND object_id = OBJECT_ID(N'dbo.SY_CloseFormInfo'))
CREATE INDEX IX_SY_CloseFormInfo_UserId ON dbo.SY_CloseFormInfo (UserId, filltime)
GO

-- Site-wide styles; the shell reads StyleCode '01'.
IF OBJECT_ID(N'dbo.SD_ErpStyleParam', N'U') IS NULL
CREATE TABLE dbo.SD_ErpStyleParam (
    StyleCode nvarchar(10) NOT NULL PRIMARY KEY,
    StyleName nvarchar(50) DEFAULT '',
    fontSize  int          DEFAULT 9
)
GO

-- Flow groups of the flow desk; the pictures travel with the row.
IF OBJECT_ID(N'dbo.SY_flowGroup', N'U') IS NULL
CREATE TABLE dbo.SY_flowGroup (
    groupId       nvarchar(20)   NOT NULL PRIMARY KEY,
    flowName      nvarchar(50)   DEFAULT '',
    flowCaption   nvarchar(50)   DEFAULT '',
    System        nvarchar(20)   DEFAULT N'全部',
    OrderIdx      int            DEFAULT 0,
    normalPicName nvarchar(100)  DEFAULT '',
    hotPicName    nvarchar(100)  DEFAULT '',
    Visible       bit            DEFAULT 1,
    normalPic     varbinary(max),
    hotPic        varbinary(max),
    valid         bit            DEFAULT 1
)
GO

-- The chart of a flow group: one row per button or picture on the canvas.
IF OBJECT_ID(N'dbo.sy_flowGroup_ctrls', N'U') IS NULL
CREATE TABLE dbo.sy_flowGroup_ctrls (
    groupId         nvarchar(20)   NOT NULL,
    itemName        nvarchar(50)   NOT NULL,
    itemType        nvarchar(20)   DEFAULT '',
    itemCaption     nvarchar(50)   DEFAULT '',
    leftPos         int            DEFAULT 0,
    topPos          int            DEFAULT 0,
    width           int            DEFAULT 73,
    Height          int            DEFAULT 65,
    visible         bit            DEFAULT 1,
    valid           bit            DEFAULT 1,
    Pic1FileName    nvarchar(100)  DEFAULT '',
    Pic1            varbinary(max),
    tag             int            DEFAULT 9,
    LinkmoduleSubId nvarchar(20)   DEFAULT '',
    PRIMARY KEY (groupId, itemName)
)
GO

-- Report modules of a flow group.
IF OBJECT_ID(N'dbo.SY_flowGroup_report_module', N'U') IS NULL
CREATE TABLE dbo.SY_flowGroup_report_module (
    groupId        nvarchar(20) NOT NULL,
    module_id      nvarchar(10) NOT NULL,
    sub_module_id  nvarchar(10) NOT NULL,
    custom_caption nvarchar(50) DEFAULT '',
    order_idx      int          DEFAULT 0,
    filler         nvarchar(50) DEFAULT '',
    PRIMARY KEY (groupId, module_id, sub_module_id)
)
GO

-- Picture of a sub-module for the favourite buttons; tosubModuleId is ModuleID+ModuleSubID.
IF OBJECT_ID(N'dbo.sy_module_ChartFlow', N'U') IS NULL
CREATE TABLE dbo.sy_module_ChartFlow (
    ID               int IDENTITY(1, 1) NOT NULL PRIMARY KEY,
    tosubModuleId    nvarchar(20),
    partPic1FileName nvarchar(100) DEFAULT ''
)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_sy_module_ChartFlow_sub' AND object_id = OBJECT_ID(N'dbo.sy_module_ChartFlow'))
CREATE INDEX IX_sy_module_ChartFlow_sub ON dbo.sy_module_ChartFlow (tosubModuleId)
GO

-- Favourite modules of a user: module_group '业务' (business) or '报表' (report).
IF OBJECT_ID(N'dbo.sy_user_common_module', N'U') IS NULL
CREATE TABLE dbo.sy_user_common_module (
    user_Id        nvarchar(20) NOT NULL,
    module_id      nvarchar(10) NOT NULL,
    sub_module_id  nvarchar(10) NOT NULL,
    module_group   nvarchar(10) DEFAULT N'业务',
    order_idx      int          DEFAULT 0,
    custom_caption nvarchar(50) DEFAULT '',
    filler         nvarchar(50) DEFAULT '',
    PRIMARY KEY (user_Id, module_id, sub_module_id)
)
GO

-- Messages, addressed to one user (toUserId); dealstatus '待处理' or '已处理'.
IF OBJECT_ID(N'dbo.sy_msg', N'U') IS NULL
CREATE TABLE dbo.sy_msg (
    id           int IDENTITY(1, 1) NOT NULL PRIMARY KEY,
    msg          nvarchar(200) DEFAULT '',
    fillUserId   nvarchar(20)  DEFAULT '',
    fillUserName nvarchar(50)  DEFAULT '',
    filltime     datetime      DEFAULT getdate(),
    toUserId     nvarchar(20)  DEFAULT '',
    moduleid     nvarchar(10)  DEFAULT '',
    modulesubid  nvarchar(10)  DEFAULT '',
    dealstatus   nvarchar(10)  DEFAULT N'待处理',
    qruserid     nvarchar(20)  DEFAULT '',
    qruserName   nvarchar(50)  DEFAULT '',
    qrtime       datetime
)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_sy_msg_toUserId' AND object_id = OBJECT_ID(N'dbo.sy_msg'))
CREATE INDEX IX_sy_msg_toUserId ON dbo.sy_msg (toUserId, filltime)
GO

-- Employee assignment: users assigned to a user.
IF OBJECT_ID(N'dbo.sy_Userf', N'U') IS NULL
CREATE TABLE dbo.sy_Userf (
    userID  nvarchar(20) NOT NULL,
    userIDF nvarchar(20) NOT NULL,
    PRIMARY KEY (userID, userIDF)
)
GO

-- Permission assignment: sub-modules assigned to a user.
IF OBJECT_ID(N'dbo.sy_purviewf', N'U') IS NULL
CREATE TABLE dbo.sy_purviewf (
    userID      nvarchar(20) NOT NULL,
    moduleID    nvarchar(10) NOT NULL,
    modulesubID nvarchar(10) NOT NULL,
    PRIMARY KEY (userID, moduleID, modulesubID)
)
GO

-- Serial-number counters of Get_SY_MaxBH, one per number type and prefix.
IF OBJECT_ID(N'dbo.SY_MaxBH', N'U') IS NULL
CREATE TABLE dbo.SY_MaxBH (
    BHType nvarchar(50) NOT NULL,
    BHstr  nvarchar(20) NOT NULL,
    MaxNo  int          NOT NULL DEFAULT 0,
    PRIMARY KEY (BHType, BHstr)
)
GO

-- Sales orders behind the desk's charts; PlanQty is the quantity scheduled for production.
IF OBJECT_ID(N'dbo.SD_SaleOrder', N'U') IS NULL
CREATE TABLE dbo.SD_SaleOrder (
    OrderNo      nvarchar(20)  NOT NULL PRIMARY KEY,
    OrderDate    datetime      DEFAULT getdate(),
    Customer     nvarchar(50)  DEFAULT '',
    SalesmanID   nvarchar(20)  DEFAULT '',
    SalesmanName nvarchar(50)  DEFAULT '',
    OrderQty     int           DEFAULT 0,
    PlanQty      int           DEFAULT 0,
    Amount       decimal(18,2) DEFAULT 0
)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_SD_SaleOrder_OrderDate' AND object_id = OBJECT_ID(N'dbo.SD_SaleOrder'))
CREATE INDEX IX_SD_SaleOrder_OrderDate ON dbo.SD_SaleOrder (OrderDate)
GO
