-- Stored procedures of the site database, Microsoft SQL Server 2016 SP1 or later, called
-- EXEC name @Param = value, ... Date parameters are 'yyyy-mm-dd' texts. Run after
-- schema.sql; running it again alters the procedures to the same bodies.

-- Serial number: @BHstr followed by the counter of (@BHType, @BHstr), zero-padded to @Len
-- digits (fg001 for @BHstr 'fg', @Len 3). A counter that outgrows @Len digits gives a
-- longer number rather than a repeated one. UPDLOCK, HOLDLOCK keeps the counter row (or
-- its missing key) locked until the transaction ends, so concurrent callers never get the
-- same number. @status is accepted for the callers' sake and does not change the number.
-- An @Len outside 1 to 50 is refused before the counter moves: it would give an empty or
-- a huge number.
CREATE OR ALTER PROCEDURE dbo.Get_SY_MaxBH
    @BHstr  nvarchar(20) = '',
    @BHType nvarchar(50) = '',
    @Len    int = 0,
    @status nvarchar(20) = ''
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT ON;
    DECLARE @No int;
    SET @BHstr = ISNULL(@BHstr, '');
    SET @BHType = ISNULL(@BHType, '');
    IF @Len IS NULL OR @Len < 1 OR @Len > 50
    BEGIN
        THROW 50001, N'Get_SY_MaxBH: @Len must be a whole number from 1 to 50', 1;
    END

    BEGIN TRANSACTION;
    UPDATE dbo.SY_MaxBH WITH (UPDLOCK, HOLDLOCK)
    SET @No = MaxNo = MaxNo + 1
    WHERE BHType = @BHType AND BHstr = @BHstr;
    IF @@ROWCOUNT = 0
    BEGIN
        SET @No = 1;
        INSERT INTO dbo.SY_MaxBH (BHType, BHstr, MaxNo) VALUES (@BHType, @BHstr, @No);
    END
    COMMIT TRANSACTION;

    DECLARE @Digits nvarchar(20) = CAST(@No AS nvarchar(20));
    SELECT @BHstr + CASE WHEN LEN(@Digits) >= @Len THEN @Digits
                         ELSE REPLICATE('0', @Len - LEN(@Digits)) + @Digits END AS MaxBH;
END
GO

-- Systems whose navigation group the user sees: every SY_ModuleMain row with at least one
-- valid sub-module to which the user holds a direct or a role right, in Idx order.
-- @rightRole is accepted for the callers' sake (the shell passes 0).
CREATE OR ALTER PROCEDURE dbo.P_SELECT_UserSysRight
    @rightRole int = 0,
    @mUserId   nvarchar(20) = ''
AS
BEGIN
    SET NOCOUNT ON;
    SELECT RTRIM(m.ModuleID) AS SysID, m.ModuleName AS SysName
    FROM dbo.SY_ModuleMain m
    WHERE EXISTS (
        SELECT 1 FROM dbo.SY_ModuleSub s
        WHERE s.ModuleID = m.ModuleID AND s.IsValid = 1
          AND (EXISTS (SELECT 1 FROM dbo.SY_Purview p
                       WHERE p.UserID = @mUserId
                         AND p.ModuleID = s.ModuleID AND p.ModuleSubID = s.ModuleSubID)
               OR EXISTS (SELECT 1 FROM dbo.sy_user_role u
                          JOIN dbo.sy_role_right r ON r.roleId = u.roleId
                          WHERE u.UserId = @mUserId
                            AND r.ModuleID = s.ModuleID AND r.ModuleSubID = s.ModuleSubID)))
    ORDER BY m.Idx, m.ModuleID;
END
GO

-- Flow groups of the flow desk: the visible groups of the given system type (and those
-- for all systems, '全部'); an empty @system or '全部' gives every visible group. In
-- OrderIdx order. @userId is accepted for the callers' sake: groups are not per user.
CREATE OR ALTER PROCEDURE dbo.p_qry_flowGroup
    @userId nvarchar(20) = '',
    @system nvarchar(20) = ''
AS
BEGIN
    SET NOCOUNT ON;
    SELECT g.groupId, g.flowName, g.flowCaption, g.System, g.OrderIdx,
           g.normalPicName, g.normalPic, g.hotPicName, g.hotPic
    FROM dbo.SY_flowGroup g
    WHERE g.Visible = 1
      AND (ISNULL(@system, '') IN ('', N'全部')
           OR g.System = @system
           OR ISNULL(g.System, '') IN ('', N'全部'))
    ORDER BY g.OrderIdx, g.groupId;
END
GO

-- The operator desk's messages: those addressed to the user and filed from @begDate up to
-- (not including) @endDate, and every one still pending whenever it was filed (the reminder
-- check counts those, so the desk must offer them), newest first.
CREATE OR ALTER PROCEDURE dbo.P_SELECT_MyNoticeInfo
    @begDate nvarchar(30) = '',
    @endDate nvarchar(30) = '',
    @userId  nvarchar(20) = ''
AS
BEGIN
    SET NOCOUNT ON;
    SELECT m.id, m.msg, m.fillUserName, m.filltime, m.dealstatus, m.moduleid, m.modulesubid,
           ISNULL(s.FormName, '') AS formName
    FROM dbo.sy_msg m
    LEFT JOIN dbo.SY_ModuleSub s ON s.ModuleID = m.moduleid AND s.ModuleSubID = m.modulesubid
    WHERE m.toUserId = @userId
      AND (m.dealstatus = N'待处理'
           OR (m.filltime >= CAST(@begDate AS datetime2(0)) AND m.filltime < CAST(@endDate AS datetime2(0))))
    ORDER BY m.filltime DESC, m.id DESC;
END
GO

-- Sales figures for the desk's charts. The period comes from @timeType and the day
-- @begDate: '今日' that day, '本周' its week from Monday, '本月' its month, '年'/'本年' its
-- year, '上一年' the year before; any other text the dates @begDate to @endDate. @whatData
-- '总销售量' gives one row per calendar month ('1月' .. '12月') with the period's quantities
-- of that month; any other @whatData ('业务员销售量') one row per salesman, in salesman-id
-- order. Columns: xvalue (category), 订单数量 (ordered), 排单数量 (scheduled).
-- @chartId and @userId are accepted for the callers' sake: the figures are company-wide.
CREATE OR ALTER PROCEDURE dbo.P_home_chart_saleCase
    @begDate  nvarchar(30) = '',
    @endDate  nvarchar(30) = '',
    @chartId  nvarchar(50) = '',
    @userId   nvarchar(20) = '',
    @timeType nvarchar(20) = '',
    @whatData nvarchar(50) = ''
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @d datetime = ISNULL(TRY_CAST(@begDate AS date), CAST(getdate() AS date));
    DECLARE @s datetime, @e datetime;
    SET @timeType = ISNULL(@timeType, '');

    IF @timeType = N'今日'
        SET @s = @d;
    ELSE IF @timeType = N'本周'
        SET @s = DATEADD(day, -((DATEPART(weekday, @d) + @@DATEFIRST - 2) % 7), @d);
    ELSE IF @timeType = N'本月'
        SET @s = DATEFROMPARTS(YEAR(@d), MONTH(@d), 1);
    ELSE IF @timeType IN (N'年', N'本年')
        SET @s = DATEFROMPARTS(YEAR(@d), 1, 1);
    ELSE IF @timeType = N'上一年'
        SET @s = DATEFROMPARTS(YEAR(@d) - 1, 1, 1);
    ELSE
        SET @s = @d;

    SET @e = CASE WHEN @timeType = N'今日' THEN DATEADD(day, 1, @s)
                  WHEN @timeType = N'本周' THEN DATEADD(day, 7, @s)
                  WHEN @timeType = N'本月' THEN DATEADD(month, 1, @s)
                  WHEN @timeType IN (N'年', N'本年', N'上一年') THEN DATEADD(year, 1, @s)
                  ELSE ISNULL(TRY_CAST(@endDate AS date), DATEADD(day, 1, @d)) END;

    IF ISNULL(@whatData, '') = N'总销售量'
        SELECT CAST(mo.n AS nvarchar(2)) + N'月' AS xvalue,
               ISNULL(SUM(o.OrderQty), 0) AS [订单数量],
               ISNULL(SUM(o.PlanQty), 0) AS [排单数量]
        FROM (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12)) AS mo (n)
        LEFT JOIN dbo.SD_SaleOrder o ON o.OrderDate >= @s AND o.OrderDate < @e
                                    AND MONTH(o.OrderDate) = mo.n
        GROUP BY mo.n
        ORDER BY mo.n;
    ELSE
        SELECT o.SalesmanName AS xvalue,
               SUM(CASE WHEN o.OrderDate >= @s AND o.OrderDate < @e THEN o.OrderQty ELSE 0 END) AS [订单数量],
               SUM(CASE WHEN o.OrderDate >= @s AND o.OrderDate < @e THEN o.PlanQty ELSE 0 END) AS [排单数量]
        FROM dbo.SD_SaleOrder o
        GROUP BY o.SalesmanID, o.SalesmanName
        ORDER BY o.SalesmanID, o.SalesmanName;
END
GO

-- Message history: the messages addressed to the user and filed from @begDate up to (not
-- including) @endDate, newest first.
CREATE OR ALTER PROCEDURE dbo.P_SELECT_MyNoticeList
    @begDate nvarchar(30) = '',
    @endDate nvarchar(30) = '',
    @userId  nvarchar(20) = ''
AS
BEGIN
    SET NOCOUNT ON;
    SELECT m.id, m.filltime, m.fillUserName, m.msg, m.dealstatus, m.moduleid, m.modulesubid,
           ISNULL(s.FormName, '') AS formName
    FROM dbo.sy_msg m
    LEFT JOIN dbo.SY_ModuleSub s ON s.ModuleID = m.moduleid AND s.ModuleSubID = m.modulesubid
    WHERE m.toUserId = @userId
      AND (m.dealstatus = N'待处理'
           OR (m.filltime >= CAST(@begDate AS datetime2(0)) AND m.filltime < CAST(@endDate AS datetime2(0))))
    ORDER BY m.filltime DESC, m.id DESC;
END
GO

-- Reminder check: one row per pending ('待处理') message addressed to the user id @DCode,
-- newest first; no row when nothing is pending. @DName is accepted for the callers' sake.
CREATE OR ALTER PROCEDURE dbo.P_Chk_Tishi
    @DName nvarchar(50) = '',
    @DCode nvarchar(20) = ''
AS
BEGIN
    SET NOCOUNT ON;
    SELECT m.id, m.msg, m.filltime
    FROM dbo.sy_msg m
    WHERE m.toUserId = @DCode AND m.dealstatus = N'待处理'
    ORDER BY m.filltime DESC, m.id DESC;
END
GO
