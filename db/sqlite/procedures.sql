-- Stored procedures of the site database, SQLite: SQLite has none, so each procedure is
-- one or more batches headed by its name, which palvenor-admin db init stores in the
-- database (table PV_Procedure); the shell reads them from there. The batches of one name
-- run in file order in one transaction with the parameters bound by name (@BHstr as
-- :BHstr); the result of the last batch is the result. They do what the PostgreSQL and
-- SQL Server bodies do.
-- Comments inside a batch hold no quotes or brackets: the placeholder scan reads them.
GO

-- procedure: Get_SY_MaxBH
-- Serial number: BHstr followed by the counter of (BHType, BHstr), zero-padded to Len
-- digits; a counter that outgrows Len digits gives a longer number, never a repeated one.
-- status does not change the number. The upsert makes this transaction the single
-- writer of the database until it ends, so concurrent callers never share a number.
-- A Len outside 1 to 50 gives no row and leaves the counter alone: SQLite statements
-- cannot raise an error of their own.
INSERT INTO SY_MaxBH (BHType, BHstr, MaxNo)
SELECT coalesce(:BHType, ''), coalesce(:BHstr, ''), 1
WHERE CAST(:Len AS integer) BETWEEN 1 AND 50
ON CONFLICT (BHType, BHstr) DO UPDATE SET MaxNo = MaxNo + 1
GO

-- procedure: Get_SY_MaxBH
SELECT p.s || printf('%0' || p.len || 'd', c.MaxNo) AS MaxBH
FROM (SELECT coalesce(:BHType, '') AS t, coalesce(:BHstr, '') AS s,
             CAST(:Len AS integer) AS len) p
JOIN SY_MaxBH c ON c.BHType = p.t AND c.BHstr = p.s
WHERE p.len BETWEEN 1 AND 50
GO

-- procedure: P_SELECT_UserSysRight
-- Systems whose navigation group the user sees: every SY_ModuleMain row with at least one
-- valid sub-module to which the user holds a direct or a role right, in Idx order.
-- rightRole is accepted for the callers and not used.
SELECT rtrim(m.ModuleID) AS SysID, m.ModuleName AS SysName
FROM SY_ModuleMain m
WHERE EXISTS (
    SELECT 1 FROM SY_ModuleSub s
    WHERE s.ModuleID = m.ModuleID AND s.IsValid = 1
      AND (EXISTS (SELECT 1 FROM SY_Purview p
                   WHERE p.UserID = :mUserId
                     AND p.ModuleID = s.ModuleID AND p.ModuleSubID = s.ModuleSubID)
           OR EXISTS (SELECT 1 FROM sy_user_role u
                      JOIN sy_role_right r ON r.roleId = u.roleId
                      WHERE u.UserId = :mUserId
                        AND r.ModuleID = s.ModuleID AND r.ModuleSubID = s.ModuleSubID)))
ORDER BY m.Idx, m.ModuleID
GO

-- procedure: p_qry_flowGroup
-- Flow groups of the flow desk: the visible groups of the given system type and those for
-- all systems; an empty system or the all-systems text gives every visible group. In
-- OrderIdx order. userId is accepted for the callers: groups are not per user.
SELECT g.groupId AS groupId, g.flowName AS flowName, g.flowCaption AS flowCaption,
       g.System AS System, g.OrderIdx AS OrderIdx, g.normalPicName AS normalPicName,
       g.normalPic AS normalPic, g.hotPicName AS hotPicName, g.hotPic AS hotPic
FROM SY_flowGroup g
WHERE g.Visible = 1
  AND (coalesce(:system, '') IN ('', '全部')
       OR g.System = :system
       OR coalesce(g.System, '') IN ('', '全部'))
ORDER BY g.OrderIdx, g.groupId
GO

-- procedure: P_SELECT_MyNoticeInfo
-- The operator desk messages: those addressed to the user and filed from begDate up to,
-- not including, endDate, and every one still pending whenever it was filed (the reminder
-- check counts those, so the desk must offer them), newest first.
SELECT m.id AS id, m.msg AS msg, m.fillUserName AS fillUserName, m.filltime AS filltime,
       m.dealstatus AS dealstatus, m.moduleid AS moduleid, m.modulesubid AS modulesubid,
       coalesce(s.FormName, '') AS formName
FROM sy_msg m
LEFT JOIN SY_ModuleSub s ON s.ModuleID = m.moduleid AND s.ModuleSubID = m.modulesubid
WHERE m.toUserId = :userId
  AND (m.dealstatus = '待处理'
       OR (datetime(m.filltime) >= datetime(:begDate) AND datetime(m.filltime) < datetime(:endDate)))
ORDER BY datetime(m.filltime) DESC, m.id DESC
GO

-- procedure: P_home_chart_saleCase
-- Sales figures for the desk charts. The period comes from timeType and the day begDate:
-- today, this week from Monday, this month, this year (two spellings), last year; any
-- other text the dates begDate to endDate. whatData 总销售量 gives one row per calendar
-- month with the period quantities of that month; any other whatData one row per
-- salesman, in salesman-id order. Columns: xvalue, then ordered and scheduled quantity.
-- chartId and userId are accepted for the callers: the figures are company-wide.
WITH p AS (
    SELECT coalesce(date(:begDate), date('now', 'localtime')) AS d,
           date(:endDate) AS e,
           coalesce(:timeType, '') AS tt,
           coalesce(:whatData, '') AS wd
), r AS (
    SELECT CASE p.tt WHEN '今日' THEN p.d
                     WHEN '本周' THEN date(p.d, 'weekday 0', '-6 days')
                     WHEN '本月' THEN date(p.d, 'start of month')
                     WHEN '年' THEN date(p.d, 'start of year')
                     WHEN '本年' THEN date(p.d, 'start of year')
                     WHEN '上一年' THEN date(p.d, 'start of year', '-1 year')
                     ELSE p.d END AS s,
           CASE p.tt WHEN '今日' THEN date(p.d, '+1 day')
                     WHEN '本周' THEN date(p.d, 'weekday 0', '+1 day')
                     WHEN '本月' THEN date(p.d, 'start of month', '+1 month')
                     WHEN '年' THEN date(p.d, 'start of year', '+1 year')
                     WHEN '本年' THEN date(p.d, 'start of year', '+1 year')
                     WHEN '上一年' THEN date(p.d, 'start of year')
                     ELSE coalesce(p.e, date(p.d, '+1 day')) END AS e,
           p.wd AS wd
    FROM p
), months (n) AS (
    VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12)
), figures AS (
    SELECT printf('%02d', mo.n) AS k, mo.n || '月' AS xvalue,
           coalesce(sum(o.OrderQty), 0) AS oq, coalesce(sum(o.PlanQty), 0) AS pq
    FROM r CROSS JOIN months mo
    LEFT JOIN SD_SaleOrder o ON datetime(o.OrderDate) >= r.s AND datetime(o.OrderDate) < r.e
                            AND CAST(strftime('%m', o.OrderDate) AS integer) = mo.n
    WHERE r.wd = '总销售量'
    GROUP BY mo.n
    UNION ALL
    SELECT o.SalesmanID, o.SalesmanName,
           sum(CASE WHEN datetime(o.OrderDate) >= r.s AND datetime(o.OrderDate) < r.e THEN o.OrderQty ELSE 0 END),
           sum(CASE WHEN datetime(o.OrderDate) >= r.s AND datetime(o.OrderDate) < r.e THEN o.PlanQty ELSE 0 END)
    FROM SD_SaleOrder o CROSS JOIN r
    WHERE r.wd <> '总销售量'
    GROUP BY o.SalesmanID, o.SalesmanName
)
SELECT f.xvalue AS xvalue, f.oq AS "订单数量", f.pq AS "排单数量"
FROM figures f
ORDER BY f.k, f.xvalue
GO

-- procedure: P_SELECT_MyNoticeList
-- Message history: the messages addressed to the user and filed from begDate up to, not
-- including, endDate, newest first.
SELECT m.id AS id, m.filltime AS filltime, m.fillUserName AS fillUserName, m.msg AS msg,
       m.dealstatus AS dealstatus, m.moduleid AS moduleid, m.modulesubid AS modulesubid,
       coalesce(s.FormName, '') AS formName
FROM sy_msg m
LEFT JOIN SY_ModuleSub s ON s.ModuleID = m.moduleid AND s.ModuleSubID = m.modulesubid
WHERE m.toUserId = :userId
  AND datetime(m.filltime) >= datetime(:begDate)
  AND datetime(m.filltime) < datetime(:endDate)
ORDER BY datetime(m.filltime) DESC, m.id DESC
GO

-- procedure: P_Chk_Tishi
-- Reminder check: one row per pending message addressed to the user id DCode, newest
-- first; no row when nothing is pending. DName is accepted for the callers.
SELECT m.id AS id, m.msg AS msg, m.filltime AS filltime
FROM sy_msg m
WHERE m.toUserId = :DCode AND m.dealstatus = '待处理'
ORDER BY datetime(m.filltime) DESC, m.id DESC
GO
