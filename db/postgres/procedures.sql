-- Stored procedures of the site database, PostgreSQL 15: functions returning tables,
-- called with named notation (SELECT * FROM get_sy_maxbh(bhstr => ..., ...)).
-- Text parameters are citext so that they compare without regard to case; date
-- parameters are 'yyyy-mm-dd' texts. Run after schema.sql; running it again replaces
-- the functions with the same bodies.

-- Serial number: BHstr followed by the counter of (BHType, BHstr), zero-padded to Len
-- digits (fg001 for BHstr 'fg', Len 3). A counter that outgrows Len digits gives a longer
-- number rather than a repeated one. The upsert takes the counter row's lock until the
-- caller's transaction ends, so concurrent callers never get the same number. status is
-- accepted for the callers' sake and does not change the number. A Len outside 1 to 50 is
-- refused before the counter moves: it would give an empty or a huge number.
CREATE OR REPLACE FUNCTION get_sy_maxbh(bhstr citext DEFAULT '', bhtype citext DEFAULT '',
                                        len integer DEFAULT 0, status citext DEFAULT '')
RETURNS TABLE ("MaxBH" text)
LANGUAGE plpgsql VOLATILE
AS $$
#variable_conflict use_column
DECLARE
    next_no integer;
BEGIN
    IF get_sy_maxbh.len IS NULL OR get_sy_maxbh.len NOT BETWEEN 1 AND 50 THEN
        RAISE EXCEPTION 'Get_SY_MaxBH: @Len must be a whole number from 1 to 50, not "%"', get_sy_maxbh.len
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
    INSERT INTO SY_MaxBH AS c (BHType, BHstr, MaxNo)
    VALUES (coalesce(get_sy_maxbh.bhtype, ''), coalesce(get_sy_maxbh.bhstr, ''), 1)
    ON CONFLICT (BHType, BHstr) DO UPDATE SET MaxNo = c.MaxNo + 1
    RETURNING c.MaxNo INTO next_no;
    "MaxBH" := CAST(coalesce(get_sy_maxbh.bhstr, '') AS text)
               || CASE WHEN length(CAST(next_no AS text)) >= get_sy_maxbh.len
                       THEN CAST(next_no AS text)
                       ELSE lpad(CAST(next_no AS text), get_sy_maxbh.len, '0') END;
    RETURN NEXT;
END
$$
GO

-- Systems whose navigation group the user sees: every SY_ModuleMain row with at least one
-- valid sub-module to which the user holds a direct or a role right, in Idx order.
-- rightRole is accepted for the callers' sake (the shell passes 0).
CREATE OR REPLACE FUNCTION p_select_usersysright(rightrole integer DEFAULT 0, muserid citext DEFAULT '')
RETURNS TABLE ("SysID" text, "SysName" citext)
LANGUAGE sql STABLE
AS $$
    SELECT rtrim(m.ModuleID), m.ModuleName
    FROM SY_ModuleMain m
    WHERE EXISTS (
        SELECT 1 FROM SY_ModuleSub s
        WHERE s.ModuleID = m.ModuleID AND s.IsValid = 1
          AND (EXISTS (SELECT 1 FROM SY_Purview p
                       WHERE p.UserID = p_select_usersysright.muserid
                         AND p.ModuleID = s.ModuleID AND p.ModuleSubID = s.ModuleSubID)
               OR EXISTS (SELECT 1 FROM sy_user_role u
                          JOIN sy_role_right r ON r.roleId = u.roleId
                          WHERE u.UserId = p_select_usersysright.muserid
                            AND r.ModuleID = s.ModuleID AND r.ModuleSubID = s.ModuleSubID)))
    ORDER BY m.Idx, m.ModuleID
$$
GO

-- Flow groups of the flow desk: the visible groups of the given system type (and those
-- for all systems, '全部'); an empty system or '全部' gives every visible group. In OrderIdx
-- order. userId is accepted for the callers' sake: groups are not per user.
CREATE OR REPLACE FUNCTION p_qry_flowgroup(userid citext DEFAULT '', system citext DEFAULT '')
RETURNS TABLE ("groupId" citext, "flowName" citext, "flowCaption" citext, "System" citext,
               "OrderIdx" integer, "normalPicName" citext, "normalPic" bytea,
               "hotPicName" citext, "hotPic" bytea)
LANGUAGE sql STABLE
AS $$
    SELECT g.groupId, g.flowName, g.flowCaption, g.System, g.OrderIdx,
           g.normalPicName, g.normalPic, g.hotPicName, g.hotPic
    FROM SY_flowGroup g
    WHERE g.Visible = 1
      AND (coalesce(p_qry_flowgroup.system, '') IN ('', '全部')
           OR g.System = p_qry_flowgroup.system
           OR coalesce(g.System, '') IN ('', '全部'))
    ORDER BY g.OrderIdx, g.groupId
$$
GO

-- The operator desk's messages: those addressed to the user and filed from begDate up to
-- (not including) endDate, and every one still pending whenever it was filed (the reminder
-- check counts those, so the desk must offer them), newest first.
CREATE OR REPLACE FUNCTION p_select_mynoticeinfo(begdate text DEFAULT '', enddate text DEFAULT '',
                                                 userid citext DEFAULT '')
RETURNS TABLE (id integer, msg citext, "fillUserName" citext, filltime timestamp,
               dealstatus citext, moduleid citext, modulesubid citext, "formName" citext)
LANGUAGE sql STABLE
AS $$
    SELECT m.id, m.msg, m.fillUserName, m.filltime, m.dealstatus, m.moduleid, m.modulesubid,
           coalesce(s.FormName, '')
    FROM sy_msg m
    LEFT JOIN SY_ModuleSub s ON s.ModuleID = m.moduleid AND s.ModuleSubID = m.modulesubid
    WHERE m.toUserId = p_select_mynoticeinfo.userid
      AND (m.dealstatus = '待处理'
           OR (m.filltime >= CAST(p_select_mynoticeinfo.begdate AS timestamp)
               AND m.filltime < CAST(p_select_mynoticeinfo.enddate AS timestamp)))
    ORDER BY m.filltime DESC, m.id DESC
$$
GO

-- Sales figures for the desk's charts. The period comes from timeType and the day begDate:
-- '今日' that day, '本周' its week from Monday, '本月' its month, '年'/'本年' its year,
-- '上一年' the year before; any other text the dates begDate to endDate. whatData
-- '总销售量' gives one row per calendar month ('1月' .. '12月') with the period's quantities
-- of that month; any other whatData ('业务员销售量') one row per salesman, in salesman-id
-- order. Columns: xvalue (category), 订单数量 (ordered), 排单数量 (scheduled).
-- chartId and userId are accepted for the callers' sake: the figures are company-wide.
CREATE OR REPLACE FUNCTION p_home_chart_salecase(begdate text DEFAULT '', enddate text DEFAULT '',
                                                 chartid citext DEFAULT '', userid citext DEFAULT '',
                                                 timetype citext DEFAULT '', whatdata citext DEFAULT '')
RETURNS TABLE (xvalue text, "订单数量" bigint, "排单数量" bigint)
LANGUAGE sql STABLE
AS $$
    WITH p AS (
        SELECT CAST(coalesce(CAST(nullif(p_home_chart_salecase.begdate, '') AS date), CURRENT_DATE) AS timestamp) AS d,
               CAST(CAST(nullif(p_home_chart_salecase.enddate, '') AS date) AS timestamp) AS e,
               CAST(coalesce(p_home_chart_salecase.timetype, '') AS text) AS tt,
               CAST(coalesce(p_home_chart_salecase.whatdata, '') AS text) AS wd
    ), r AS (
        SELECT CASE p.tt WHEN '今日' THEN p.d
                         WHEN '本周' THEN date_trunc('week', p.d)
                         WHEN '本月' THEN date_trunc('month', p.d)
                         WHEN '年' THEN date_trunc('year', p.d)
                         WHEN '本年' THEN date_trunc('year', p.d)
                         WHEN '上一年' THEN date_trunc('year', p.d) - interval '1 year'
                         ELSE p.d END AS s,
               CASE p.tt WHEN '今日' THEN p.d + interval '1 day'
                         WHEN '本周' THEN date_trunc('week', p.d) + interval '7 days'
                         WHEN '本月' THEN date_trunc('month', p.d) + interval '1 month'
                         WHEN '年' THEN date_trunc('year', p.d) + interval '1 year'
                         WHEN '本年' THEN date_trunc('year', p.d) + interval '1 year'
                         WHEN '上一年' THEN date_trunc('year', p.d)
                         ELSE coalesce(p.e, p.d + interval '1 day') END AS e,
               p.wd
        FROM p
    ), months (n) AS (
        VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12)
    ), figures AS (
        SELECT lpad(CAST(mo.n AS text), 2, '0') AS k, CAST(mo.n AS text) || '月' AS xvalue,
               coalesce(sum(o.OrderQty), 0) AS oq, coalesce(sum(o.PlanQty), 0) AS pq
        FROM r CROSS JOIN months mo
        LEFT JOIN SD_SaleOrder o ON o.OrderDate >= r.s AND o.OrderDate < r.e
                                AND CAST(extract(month FROM o.OrderDate) AS integer) = mo.n
        WHERE r.wd = '总销售量'
        GROUP BY mo.n
        UNION ALL
        SELECT CAST(o.SalesmanID AS text), CAST(o.SalesmanName AS text),
               sum(CASE WHEN o.OrderDate >= r.s AND o.OrderDate < r.e THEN o.OrderQty ELSE 0 END),
               sum(CASE WHEN o.OrderDate >= r.s AND o.OrderDate < r.e THEN o.PlanQty ELSE 0 END)
        FROM SD_SaleOrder o CROSS JOIN r
        WHERE r.wd <> '总销售量'
        GROUP BY o.SalesmanID, o.SalesmanName
    )
    SELECT f.xvalue, f.oq, f.pq FROM figures f ORDER BY f.k, f.xvalue
$$
GO

-- Message history: the messages addressed to the user and filed from begDate up to (not
-- including) endDate, newest first.
CREATE OR REPLACE FUNCTION p_select_mynoticelist(begdate text DEFAULT '', enddate text DEFAULT '',
                                                 userid citext DEFAULT '')
RETURNS TABLE (id integer, filltime timestamp, "fillUserName" citext, msg citext,
               dealstatus citext, moduleid citext, modulesubid citext, "formName" citext)
LANGUAGE sql STABLE
AS $$
    SELECT m.id, m.filltime, m.fillUserName, m.msg, m.dealstatus, m.moduleid, m.modulesubid,
           coalesce(s.FormName, '')
    FROM sy_msg m
    LEFT JOIN SY_ModuleSub s ON s.ModuleID = m.moduleid AND s.ModuleSubID = m.modulesubid
    WHERE m.toUserId = p_select_mynoticelist.userid
      AND m.filltime >= CAST(p_select_mynoticelist.begdate AS timestamp)
      AND m.filltime < CAST(p_select_mynoticelist.enddate AS timestamp)
    ORDER BY m.filltime DESC, m.id DESC
$$
GO

-- Reminder check: one row per pending ('待处理') message addressed to the user id DCode,
-- newest first; no row when nothing is pending. DName is accepted for the callers' sake.
CREATE OR REPLACE FUNCTION p_chk_tishi(dname citext DEFAULT '', dcode citext DEFAULT '')
RETURNS TABLE (id integer, msg citext, filltime timestamp)
LANGUAGE sql STABLE
AS $$
    SELECT m.id, m.msg, m.filltime
    FROM sy_msg m
    WHERE m.toUserId = p_chk_tishi.dcode AND m.dealstatus = '待处理'
    ORDER BY m.filltime DESC, m.id DESC
$$
GO
