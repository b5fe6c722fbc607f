-- Site database of the shell, SQLite.
-- Text columns compare without regard to letter case (COLLATE NOCASE), as on the server
-- backends. Module ids are plain text: SQLite does not pad, and rtrim() still applies.
-- Flags are integers compared with 1. Date-time columns hold the local time as text
-- 'yyyy-mm-dd hh:mm:ss'. Key columns are NOT NULL; other columns take NULL and have
-- defaults for omitted values. Every statement may run again on a filled database
-- without changing it; each batch is one statement.

-- User accounts. PassWord holds the password hash text (upper-case hex), '' for none.
CREATE TABLE IF NOT EXISTS SY_User (
    UserID      text COLLATE NOCASE NOT NULL PRIMARY KEY,
    PassWord    text COLLATE NOCASE DEFAULT '',
    Valid       text COLLATE NOCASE DEFAULT 'Y',
    UserName    text COLLATE NOCASE DEFAULT '',
    super_admin integer DEFAULT 0,
    CanDesign   integer DEFAULT 0,
    moduleInfo  text COLLATE NOCASE DEFAULT '',
    Udept       text COLLATE NOCASE DEFAULT '',
    UType       text COLLATE NOCASE DEFAULT ''
)
GO

-- Systems (top-level modules), shown in Idx order.
CREATE TABLE IF NOT EXISTS SY_ModuleMain (
    ModuleID   text COLLATE NOCASE NOT NULL PRIMARY KEY,
    ModuleName text COLLATE NOCASE DEFAULT '',
    Idx        integer DEFAULT 0
)
GO

-- Launchable forms of a system; FormFile names the plug-in library.
CREATE TABLE IF NOT EXISTS SY_ModuleSub (
    ModuleID    text COLLATE NOCASE NOT NULL,
    ModuleSubID text COLLATE NOCASE NOT NULL,
    FormName    text COLLATE NOCASE DEFAULT '',
    FormFile    text COLLATE NOCASE DEFAULT '',
    FormID      integer DEFAULT 0,
    FormType    integer DEFAULT 0,
    FormPara    text COLLATE NOCASE DEFAULT '',
    FormPara1   text COLLATE NOCASE DEFAULT '',
    FormPara2   text COLLATE NOCASE DEFAULT '',
    FormPara3   text COLLATE NOCASE DEFAULT '',
    FormPara4   text COLLATE NOCASE DEFAULT '',
    FormPara5   text COLLATE NOCASE DEFAULT '',
    FormPara6   text COLLATE NOCASE DEFAULT '',
    FormPara7   text COLLATE NOCASE DEFAULT '',
    FormPara8   text COLLATE NOCASE DEFAULT '',
    FormPara9   text COLLATE NOCASE DEFAULT '',
    FormPara10  text COLLATE NOCASE DEFAULT '',
    FormPara11  text COLLATE NOCASE DEFAULT '',
    Idx         integer DEFAULT 0,
    IsValid     integer DEFAULT 1,
    warSql      text COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (ModuleID, ModuleSubID)
)
GO
CREATE INDEX IF NOT EXISTS IX_SY_ModuleSub_FormFile ON SY_ModuleSub (FormFile, FormID)
GO

-- Direct rights: one row grants a user one sub-module.
CREATE TABLE IF NOT EXISTS SY_Purview (
    UserID      text COLLATE NOCASE NOT NULL,
    ModuleID    text COLLATE NOCASE NOT NULL,
    ModuleSubID text COLLATE NOCASE NOT NULL,
    PRIMARY KEY (UserID, ModuleID, ModuleSubID)
)
GO

-- Roles, for the assignment dialogs and sy_user_role/sy_role_right.
CREATE TABLE IF NOT EXISTS sy_role (
    roleId   text COLLATE NOCASE NOT NULL PRIMARY KEY,
    roleName text COLLATE NOCASE DEFAULT ''
)
GO

CREATE TABLE IF NOT EXISTS sy_user_role (
    UserId text COLLATE NOCASE NOT NULL,
    roleId text COLLATE NOCASE NOT NULL,
    PRIMARY KEY (UserId, roleId)
)
GO
CREATE INDEX IF NOT EXISTS IX_sy_user_role_roleId ON sy_user_role (roleId)
GO

CREATE TABLE IF NOT EXISTS sy_role_right (
    roleId      text COLLATE NOCASE NOT NULL,
    ModuleID    text COLLATE NOCASE NOT NULL,
    ModuleSubID text COLLATE NOCASE NOT NULL,
    PRIMARY KEY (roleId, ModuleID, ModuleSubID)
)
GO
CREATE INDEX IF NOT EXISTS IX_sy_role_right_Module ON sy_role_right (ModuleID, ModuleSubID)
GO

-- Audit log: one row per login; LogID and LogTime come from the defaults.
CREATE TABLE IF NOT EXISTS SY_Log (
    LogID       integer PRIMARY KEY,
    UserID      text COLLATE NOCASE DEFAULT '',
    UserName    text COLLATE NOCASE DEFAULT '',
    Type        text COLLATE NOCASE DEFAULT '',
    ModuleID    text COLLATE NOCASE DEFAULT '',
    ModuleSubID text COLLATE NOCASE DEFAULT '',
    Ip          text COLLATE NOCASE DEFAULT '',
    Mac         text COLLATE NOCASE DEFAULT '',
    LogTime     datetime DEFAULT (datetime('now','localtime'))
)
GO
CREATE INDEX IF NOT EXISTS IX_SY_Log_UserID ON SY_Log (UserID, LogTime)
GO

-- System switches; the shell reads the first row.
CREATE TABLE IF NOT EXISTS sy_set (
    SetID       integer NOT NULL PRIMARY KEY,
    IsDeskChart integer DEFAULT 1,
    MsgWar      integer DEFAULT 1
)
GO

-- Files distributed to the workstations; FileType '公用' = every workstation.
CREATE TABLE IF NOT EXISTS PV_FileUpdate (
    FileName       text COLLATE NOCASE NOT NULL PRIMARY KEY,
    FilePath       text COLLATE NOCASE DEFAULT '',
    FileCreateDate datetime DEFAULT (datetime('now','localtime')),
    FileEditDate   datetime DEFAULT (datetime('now','localtime')),
    Files          blob,
    FileType       text COLLATE NOCASE DEFAULT ''
)
GO

-- Requests from other clients to close a form of a user.
CREATE TABLE IF NOT EXISTS SY_CloseFormInfo (
    ID          integer PRIMARY KEY,
    UserId      text COLLATE NOCASE DEFAULT '',
    formCaption text COLLATE NOCASE DEFAULT '',
    filltime    datetime DEFAULT (datetime('now','localtime'))
)
GO
CREATE INDEX IF NOT EXISTS IX_SY_CloseFormInfo_UserId ON SY_CloseFormInfo (UserId, filltime)
GO

-- Site-wide styles; the shell reads StyleCode '01'.
CREATE TABLE IF NOT EXISTS SD_ErpStyleParam (
    StyleCode text COLLATE NOCASE NOT NULL PRIMARY KEY,
    StyleName text COLLATE NOCASE DEFAULT '',
    fontSize  integer DEFAULT 9
)
GO

-- Flow groups of the flow desk; the pictures travel with the row.
CREATE TABLE IF NOT EXISTS SY_flowGroup (
    groupId       text COLLATE NOCASE NOT NULL PRIMARY KEY,
    flowName      text COLLATE NOCASE DEFAULT '',
    flowCaption   text COLLATE NOCASE DEFAULT '',
    System        text COLLATE NOCASE DEFAULT '全部',
    OrderIdx      integer DEFAULT 0,
    normalPicName text COLLATE NOCASE DEFAULT '',
    hotPicName    text COLLATE NOCASE DEFAULT '',
    Visible       integer DEFAULT 1,
    normalPic     blob,
    hotPic        blob,
    valid         integer DEFAULT 1
)
GO

-- The chart of a flow group: one row per button or picture on the canvas.
CREATE TABLE IF NOT EXISTS sy_flowGroup_ctrls (
    groupId         text COLLATE NOCASE NOT NULL,
    itemName        text COLLATE NOCASE NOT NULL,
    itemType        text COLLATE NOCASE DEFAULT '',
    itemCaption     text COLLATE NOCASE DEFAULT '',
    leftPos         integer DEFAULT 0,
    topPos          integer DEFAULT 0,
    width           integer DEFAULT 73,
    Height          integer DEFAULT 65,
    visible         integer DEFAULT 1,
    valid           integer DEFAULT 1,
    Pic1FileName    text COLLATE NOCASE DEFAULT '',
    Pic1            blob,
    tag             integer DEFAULT 9,
    LinkmoduleSubId text COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (groupId, itemName)
)
GO

-- Report modules of a flow group.
CREATE TABLE IF NOT EXISTS SY_flowGroup_report_module (
    groupId        text COLLATE NOCASE NOT NULL,
    module_id      text COLLATE NOCASE NOT NULL,
    sub_module_id  text COLLATE NOCASE NOT NULL,
    custom_caption text COLLATE NOCASE DEFAULT '',
    order_idx      integer DEFAULT 0,
    filler         text COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (groupId, module_id, sub_module_id)
)
GO

-- Picture of a sub-module for the favourite buttons; tosubModuleId is ModuleID+ModuleSubID.
CREATE TABLE IF NOT EXISTS sy_module_ChartFlow (
    ID               integer PRIMARY KEY,
    tosubModuleId    text COLLATE NOCASE,
    partPic1FileName text COLLATE NOCASE DEFAULT ''
)
GO
CREATE INDEX IF NOT EXISTS IX_sy_module_ChartFlow_sub ON sy_module_ChartFlow (tosubModuleId)
GO

-- Favourite modules of a user: module_group '业务' (business) or '报表' (report).
CREATE TABLE IF NOT EXISTS sy_user_common_module (
    user_Id        text COLLATE NOCASE NOT NULL,
    module_id      text COLLATE NOCASE NOT NULL,
    sub_module_id  text COLLATE NOCASE NOT NULL,
    module_group   text COLLATE NOCASE DEFAULT '业务',
    order_idx      integer DEFAULT 0,
    custom_caption text COLLATE NOCASE DEFAULT '',
    filler         text COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (user_Id, module_id, sub_module_id)
)
GO

-- Messages, addressed to one user (toUserId); dealstatus '待处理' or '已处理'.
CREATE TABLE IF NOT EXISTS sy_msg (
    id           integer PRIMARY KEY,
    msg          text COLLATE NOCASE DEFAULT '',
    fillUserId   text COLLATE NOCASE DEFAULT '',
    fillUserName text COLLATE NOCASE DEFAULT '',
    filltime     datetime DEFAULT (datetime('now','localtime')),
    toUserId     text COLLATE NOCASE DEFAULT '',
    moduleid     text COLLATE NOCASE DEFAULT '',
    modulesubid  text COLLATE NOCASE DEFAULT '',
    dealstatus   text COLLATE NOCASE DEFAULT '待处理',
    qruserid     text COLLATE NOCASE DEFAULT '',
    qruserName   text COLLATE NOCASE DEFAULT '',
    qrtime       datetime
)
GO
CREATE INDEX IF NOT EXISTS IX_sy_msg_toUserId ON sy_msg (toUserId, filltime)
GO

-- Employee assignment: users assigned to a user.
CREATE TABLE IF NOT EXISTS sy_Userf (
    userID  text COLLATE NOCASE NOT NULL,
    userIDF text COLLATE NOCASE NOT NULL,
    PRIMARY KEY (userID, userIDF)
)
GO

-- Permission assignment: sub-modules assigned to a user.
CREATE TABLE IF NOT EXISTS sy_purviewf (
    userID      text COLLATE NOCASE NOT NULL,
    moduleID    text COLLATE NOCASE NOT NULL,
    modulesubID text COLLATE NOCASE NOT NULL,
    PRIMARY KEY (userID, moduleID, modulesubID)
)
GO

-- Serial-number counters of Get_SY_MaxBH, one per number type and prefix.
CREATE TABLE IF NOT EXISTS SY_MaxBH (
    BHType text COLLATE NOCASE NOT NULL,
    BHstr  text COLLATE NOCASE NOT NULL,
    MaxNo  integer NOT NULL DEFAULT 0,
    PRIMARY KEY (BHType, BHstr)
)
GO

-- Sales orders behind the desk's charts; PlanQty is the quantity scheduled for production.
CREATE TABLE IF NOT EXISTS SD_SaleOrder (
    OrderNo      text COLLATE NOCASE NOT NULL PRIMARY KEY,
    OrderDate    datetime DEFAULT (datetime('now','localtime')),
    Customer     text COLLATE NOCASE DEFAULT '',
    SalesmanID   text COLLATE NOCASE DEFAULT '',
    SalesmanName text COLLATE NOCASE DEFAULT '',
    OrderQty     integer DEFAULT 0,
    PlanQty      integer DEFAULT 0,
    Amount       numeric(18,2) DEFAULT 0
)
GO
CREATE INDEX IF NOT EXISTS IX_SD_SaleOrder_OrderDate ON SD_SaleOrder (OrderDate)
GO
