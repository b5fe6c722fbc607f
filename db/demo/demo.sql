-- Demo site of a small textile manufacturer and exporter. Loaded once, after schema.sql
-- and procedures.sql; placeholders in double braces are replaced by the loader. Dates
-- are relative to the day of loading, so the desk shows messages and sales of today.
-- Accounts and passwords are listed in the README.

-- Users. ADMIN is the administrator, WANGJL the super administrator; SUNL has left the
-- company and her account is locked.
INSERT INTO SY_User (UserID, PassWord, Valid, UserName, super_admin, CanDesign, moduleInfo, Udept, UType) VALUES
('ADMIN', {{password:Admin@123}}, 'Y', '系统管理员', 1, 1, '', '信息部', '管理员'),
('WANGJL', {{password:Wang@123}}, 'Y', '王建林', 1, 0, '', '总经办', '管理员'),
('LIXM', {{password:Li@123}}, 'Y', '李晓梅', 0, 0, '', '销售部', '业务员'),
('ZHAOQ', {{password:Zhao@123}}, 'Y', '赵强', 0, 0, '', '生产部', '计划员'),
('ZHOUP', {{password:Zhou@123}}, 'Y', '周鹏', 0, 0, '', '销售部', '业务员'),
('SUNL', {{password:Sun@123}}, 'N', '孙丽', 0, 0, '', '销售部', '业务员')
GO

-- Systems, in the order of the navigation bar.
INSERT INTO SY_ModuleMain (ModuleID, ModuleName, Idx) VALUES
('01', '销售管理', 1),
('02', '采购管理', 2),
('03', '生产管理', 3),
('04', '仓库管理', 4),
('05', '外贸出口', 5),
('06', '财务管理', 6),
('07', '报表中心', 7),
('08', '系统管理', 8)
GO

-- Sub-modules. Business forms live in the demo module library Demomods.dll, numbered
-- from 1 in catalogue order; the home page is Talbrook.dll form 1; permission management
-- and the password change are Quillet.dll forms 1 and 2, module management Marrowin.dll
-- form 1 (the catalogue and the published files). FormPara names the bill type a
-- form shows; FormPara1, where set, is the module key of a module the form can open.
-- The old sales order form is switched off (IsValid 0). warSql counts the open tasks
-- of the operator desk tiles.
INSERT INTO SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara, FormPara1, Idx, IsValid, warSql) VALUES
('01', '0101', '客户资料', 'Demomods.dll', 1, 0, 'KHZL', '', 1, 1, 'select count(*) as count from sy_msg where modulesubid = ''@moduleId'' and dealstatus = ''待处理'''),
('01', '0102', '销售订单', 'Demomods.dll', 2, 0, 'XSDD', '010101', 2, 1, 'select count(*) as count from SD_SaleOrder where PlanQty < OrderQty'),
('01', '0103', '销售报价', 'Demomods.dll', 3, 0, 'XSBJ', '', 3, 1, ''),
('01', '0104', '销售发货', 'Demomods.dll', 4, 0, 'XSFH', '', 4, 1, 'select count(*) as count from SD_SaleOrder where SalesmanID = ''@user'''),
('01', '0105', '销售退货', 'Demomods.dll', 5, 0, 'XSTH', '', 5, 1, ''),
('01', '0106', '销售合同', 'Demomods.dll', 6, 0, 'XSHT', '', 6, 1, ''),
('01', '0107', '销售对账', 'Demomods.dll', 7, 0, 'XSDZ', '', 7, 1, ''),
('01', '0108', '销售订单(旧版)', 'Demomods.dll', 8, 0, 'XSDD_OLD', '', 8, 0, '')
GO

INSERT INTO SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara, FormPara1, Idx, IsValid, warSql) VALUES
('02', '0201', '供应商资料', 'Demomods.dll', 9, 0, 'GYSZL', '', 1, 1, ''),
('02', '0202', '采购申请', 'Demomods.dll', 10, 0, 'CGSQ', '', 2, 1, ''),
('02', '0203', '采购订单', 'Demomods.dll', 11, 0, 'CGDD', '', 3, 1, ''),
('02', '0204', '采购到货', 'Demomods.dll', 12, 0, 'CGDH', '', 4, 1, ''),
('02', '0205', '采购退货', 'Demomods.dll', 13, 0, 'CGTH', '', 5, 1, ''),
('02', '0206', '采购对账', 'Demomods.dll', 14, 0, 'CGDZ', '', 6, 1, ''),
('02', '0207', '委外加工', 'Demomods.dll', 15, 0, 'WWJG', '', 7, 1, '')
GO

INSERT INTO SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara, FormPara1, Idx, IsValid, warSql) VALUES
('03', '0301', '生产计划', 'Demomods.dll', 16, 0, 'SCJH', '', 1, 1, ''),
('03', '0302', '生产排单', 'Demomods.dll', 17, 0, 'SCPD', '', 2, 1, 'select count(*) as count from SD_SaleOrder where PlanQty = 0'),
('03', '0303', '工艺路线', 'Demomods.dll', 18, 0, 'GYLX', '', 3, 1, ''),
('03', '0304', '生产领料', 'Demomods.dll', 19, 0, 'SCLL', '', 4, 1, ''),
('03', '0305', '生产报工', 'Demomods.dll', 20, 0, 'SCBG', '', 5, 1, ''),
('03', '0306', '质量检验', 'Demomods.dll', 21, 0, 'ZLJY', '', 6, 1, ''),
('03', '0307', '成品入库', 'Demomods.dll', 22, 0, 'CPRK', '', 7, 1, ''),
('03', '0308', '设备管理', 'Demomods.dll', 23, 0, 'SBGL', '', 8, 1, '')
GO

INSERT INTO SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara, FormPara1, Idx, IsValid, warSql) VALUES
('04', '0401', '物料档案', 'Demomods.dll', 24, 0, 'WLDA', '', 1, 1, ''),
('04', '0402', '入库单', 'Demomods.dll', 25, 0, 'RKD', '', 2, 1, ''),
('04', '0403', '出库单', 'Demomods.dll', 26, 0, 'CKD', '', 3, 1, ''),
('04', '0404', '调拨单', 'Demomods.dll', 27, 0, 'DBD', '', 4, 1, ''),
('04', '0405', '库存盘点', 'Demomods.dll', 28, 0, 'KCPD', '', 5, 1, ''),
('04', '0406', '库存查询', 'Demomods.dll', 29, 0, 'KCCX', '', 6, 1, ''),
('04', '0407', '仓位管理', 'Demomods.dll', 30, 0, 'CWGL', '', 7, 1, '')
GO

INSERT INTO SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara, FormPara1, Idx, IsValid, warSql) VALUES
('05', '0501', '出口报价', 'Demomods.dll', 31, 0, 'CKBJ', '', 1, 1, ''),
('05', '0502', '外销合同', 'Demomods.dll', 32, 0, 'WXHT', '', 2, 1, ''),
('05', '0503', '出运计划', 'Demomods.dll', 33, 0, 'CYJH', '', 3, 1, ''),
('05', '0504', '报关单据', 'Demomods.dll', 34, 0, 'BGDJ', '', 4, 1, ''),
('05', '0505', '结汇管理', 'Demomods.dll', 35, 0, 'JHGL', '', 5, 1, ''),
('05', '0506', '出口退税', 'Demomods.dll', 36, 0, 'CKTS', '', 6, 1, ''),
('05', '0507', '信用证管理', 'Demomods.dll', 37, 0, 'XYZGL', '', 7, 1, '')
GO

INSERT INTO SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara, FormPara1, Idx, IsValid, warSql) VALUES
('06', '0601', '应收账款', 'Demomods.dll', 38, 0, 'YSZK', '', 1, 1, ''),
('06', '0602', '应付账款', 'Demomods.dll', 39, 0, 'YFZK', '', 2, 1, ''),
('06', '0603', '收款单', 'Demomods.dll', 40, 0, 'SKD', '', 3, 1, ''),
('06', '0604', '付款单', 'Demomods.dll', 41, 0, 'FKD', '', 4, 1, ''),
('06', '0605', '费用报销', 'Demomods.dll', 42, 0, 'FYBX', '', 5, 1, ''),
('06', '0606', '发票管理', 'Demomods.dll', 43, 0, 'FPGL', '', 6, 1, ''),
('06', '0607', '成本核算', 'Demomods.dll', 44, 0, 'CBHS', '', 7, 1, '')
GO

INSERT INTO SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara, FormPara1, Idx, IsValid, warSql) VALUES
('07', '0701', '销售日报表', 'Demomods.dll', 45, 0, 'RPT_XSRB', '', 1, 1, ''),
('07', '0702', '销售汇总表', 'Demomods.dll', 46, 0, 'RPT_XSHZ', '', 2, 1, ''),
('07', '0703', '采购汇总表', 'Demomods.dll', 47, 0, 'RPT_CGHZ', '', 3, 1, ''),
('07', '0704', '库存明细表', 'Demomods.dll', 48, 0, 'RPT_KCMX', '', 4, 1, ''),
('07', '0705', '生产进度表', 'Demomods.dll', 49, 0, 'RPT_SCJD', '', 5, 1, ''),
('07', '0706', '应收账龄表', 'Demomods.dll', 50, 0, 'RPT_YSZL', '', 6, 1, ''),
('07', '0707', '出口统计表', 'Demomods.dll', 51, 0, 'RPT_CKTJ', '', 7, 1, ''),
('07', '0708', '利润分析表', 'Demomods.dll', 52, 1, 'RPT_LRFX', '', 8, 1, '')
GO

INSERT INTO SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara, FormPara1, Idx, IsValid, warSql) VALUES
('08', '0801', '我的首页', 'Talbrook.dll', 1, 0, '', '', 1, 1, ''),
('08', '0802', '用户管理', 'Demomods.dll', 53, 0, 'YHGL', '', 2, 1, 'select count(*) as count from SY_User where Valid <> ''Y'''),
('08', '0803', '权限管理', 'Quillet.dll', 1, 0, '', '', 3, 1, ''),
('08', '0804', '修改密码', 'Quillet.dll', 2, 0, '', '', 4, 1, ''),
('08', '0805', '模块管理', 'Marrowin.dll', 1, 0, '', '', 5, 1, 'select count(*) as count from SY_ModuleSub where IsValid = 0'),
('08', '0806', '系统消息', 'Demomods.dll', 54, 0, 'XTXX', '', 6, 1, 'select count(*) as count from sy_msg where toUserId = ''@user'' and dealstatus = ''待处理'''),
('08', '0807', '操作日志', 'Demomods.dll', 55, 0, 'CZRZ', '', 7, 1, ''),
('08', '0808', '系统参数', 'Demomods.dll', 56, 0, 'XTCS', '', 8, 1, '')
GO

-- Roles and their rights.
INSERT INTO sy_role (roleId, roleName) VALUES
('R01', '销售员'),
('R02', '生产计划员'),
('R03', '仓库管理员'),
('R04', '财务会计'),
('R05', '报表查询'),
('R06', '采购员')
GO

INSERT INTO sy_role_right (roleId, ModuleID, ModuleSubID) VALUES
('R01', '01', '0101'),
('R01', '01', '0102'),
('R01', '01', '0103'),
('R01', '01', '0104'),
('R01', '01', '0105'),
('R01', '01', '0106'),
('R01', '01', '0107'),
('R01', '05', '0501'),
('R01', '05', '0502'),
('R02', '03', '0301'),
('R02', '03', '0302'),
('R02', '03', '0303'),
('R02', '03', '0304'),
('R02', '03', '0305'),
('R02', '03', '0306'),
('R02', '03', '0307'),
('R02', '03', '0308'),
('R03', '04', '0401'),
('R03', '04', '0402'),
('R03', '04', '0403'),
('R03', '04', '0404'),
('R03', '04', '0405'),
('R03', '04', '0406'),
('R03', '04', '0407'),
('R04', '06', '0601'),
('R04', '06', '0602'),
('R04', '06', '0603'),
('R04', '06', '0604'),
('R04', '06', '0605'),
('R04', '06', '0606'),
('R04', '06', '0607'),
('R05', '07', '0701'),
('R05', '07', '0702'),
('R05', '07', '0703'),
('R05', '07', '0704'),
('R05', '07', '0705'),
('R05', '07', '0706'),
('R05', '07', '0707'),
('R06', '02', '0201'),
('R06', '02', '0202'),
('R06', '02', '0203'),
('R06', '02', '0204'),
('R06', '02', '0205'),
('R06', '02', '0206'),
('R06', '02', '0207')
GO

-- LIXM sells and reads reports, ZHAOQ plans production and keeps the store, ZHOUP sells
-- with role rights only.
INSERT INTO sy_user_role (UserId, roleId) VALUES
('LIXM', 'R01'),
('LIXM', 'R05'),
('ZHAOQ', 'R02'),
('ZHAOQ', 'R03'),
('ZHOUP', 'R01'),
('WANGJL', 'R05')
GO

-- Direct rights: the administrator holds every form, the super administrator every form
-- but the administration ones; LIXM and ZHAOQ hold some forms directly as well.
INSERT INTO SY_Purview (UserID, ModuleID, ModuleSubID) VALUES
('ADMIN', '01', '0101'),
('ADMIN', '01', '0102'),
('ADMIN', '01', '0103'),
('ADMIN', '01', '0104'),
('ADMIN', '01', '0105'),
('ADMIN', '01', '0106'),
('ADMIN', '01', '0107'),
('ADMIN', '01', '0108'),
('ADMIN', '02', '0201'),
('ADMIN', '02', '0202'),
('ADMIN', '02', '0203'),
('ADMIN', '02', '0204'),
('ADMIN', '02', '0205'),
('ADMIN', '02', '0206'),
('ADMIN', '02', '0207'),
('ADMIN', '03', '0301'),
('ADMIN', '03', '0302'),
('ADMIN', '03', '0303'),
('ADMIN', '03', '0304'),
('ADMIN', '03', '0305'),
('ADMIN', '03', '0306'),
('ADMIN', '03', '0307'),
('ADMIN', '03', '0308'),
('ADMIN', '04', '0401'),
('ADMIN', '04', '0402'),
('ADMIN', '04', '0403'),
('ADMIN', '04', '0404'),
('ADMIN', '04', '0405'),
('ADMIN', '04', '0406'),
('ADMIN', '04', '0407'),
('ADMIN', '05', '0501'),
('ADMIN', '05', '0502'),
('ADMIN', '05', '0503'),
('ADMIN', '05', '0504'),
('ADMIN', '05', '0505'),
('ADMIN', '05', '0506'),
('ADMIN', '05', '0507'),
('ADMIN', '06', '0601'),
('ADMIN', '06', '0602'),
('ADMIN', '06', '0603'),
('ADMIN', '06', '0604'),
('ADMIN', '06', '0605'),
('ADMIN', '06', '0606'),
('ADMIN', '06', '0607'),
('ADMIN', '07', '0701'),
('ADMIN', '07', '0702'),
('ADMIN', '07', '0703'),
('ADMIN', '07', '0704'),
('ADMIN', '07', '0705'),
('ADMIN', '07', '0706'),
('ADMIN', '07', '0707'),
('ADMIN', '07', '0708'),
('ADMIN', '08', '0801'),
('ADMIN', '08', '0802'),
('ADMIN', '08', '0803'),
('ADMIN', '08', '0804'),
('ADMIN', '08', '0805'),
('ADMIN', '08', '0806'),
('ADMIN', '08', '0807'),
('ADMIN', '08', '0808')
GO

INSERT INTO SY_Purview (UserID, ModuleID, ModuleSubID) VALUES
('WANGJL', '01', '0101'),
('WANGJL', '01', '0102'),
('WANGJL', '01', '0103'),
('WANGJL', '01', '0104'),
('WANGJL', '01', '0105'),
('WANGJL', '01', '0106'),
('WANGJL', '01', '0107'),
('WANGJL', '01', '0108'),
('WANGJL', '02', '0201'),
('WANGJL', '02', '0202'),
('WANGJL', '02', '0203'),
('WANGJL', '02', '0204'),
('WANGJL', '02', '0205'),
('WANGJL', '02', '0206'),
('WANGJL', '02', '0207'),
('WANGJL', '03', '0301'),
('WANGJL', '03', '0302'),
('WANGJL', '03', '0303'),
('WANGJL', '03', '0304'),
('WANGJL', '03', '0305'),
('WANGJL', '03', '0306'),
('WANGJL', '03', '0307'),
('WANGJL', '03', '0308'),
('WANGJL', '04', '0401'),
('WANGJL', '04', '0402'),
('WANGJL', '04', '0403'),
('WANGJL', '04', '0404'),
('WANGJL', '04', '0405'),
('WANGJL', '04', '0406'),
('WANGJL', '04', '0407'),
('WANGJL', '05', '0501'),
('WANGJL', '05', '0502'),
('WANGJL', '05', '0503'),
('WANGJL', '05', '0504'),
('WANGJL', '05', '0505'),
('WANGJL', '05', '0506'),
('WANGJL', '05', '0507'),
('WANGJL', '06', '0601'),
('WANGJL', '06', '0602'),
('WANGJL', '06', '0603'),
('WANGJL', '06', '0604'),
('WANGJL', '06', '0605'),
('WANGJL', '06', '0606'),
('WANGJL', '06', '0607'),
('WANGJL', '07', '0701'),
('WANGJL', '07', '0702'),
('WANGJL', '07', '0703'),
('WANGJL', '07', '0704'),
('WANGJL', '07', '0705'),
('WANGJL', '07', '0706'),
('WANGJL', '07', '0707'),
('WANGJL', '07', '0708'),
('WANGJL', '08', '0801'),
('WANGJL', '08', '0804'),
('WANGJL', '08', '0806'),
('WANGJL', '08', '0808')
GO

INSERT INTO SY_Purview (UserID, ModuleID, ModuleSubID) VALUES
('LIXM', '01', '0101'),
('LIXM', '01', '0102'),
('LIXM', '01', '0104'),
('LIXM', '01', '0108'),
('LIXM', '07', '0701'),
('LIXM', '07', '0702'),
('LIXM', '08', '0801'),
('LIXM', '08', '0804'),
('LIXM', '08', '0806')
GO

INSERT INTO SY_Purview (UserID, ModuleID, ModuleSubID) VALUES
('ZHAOQ', '03', '0301'),
('ZHAOQ', '03', '0302'),
('ZHAOQ', '03', '0305'),
('ZHAOQ', '07', '0705'),
('ZHAOQ', '08', '0801'),
('ZHAOQ', '08', '0804'),
('ZHAOQ', '08', '0806')
GO

-- System switches and the style table.
INSERT INTO sy_set (SetID, IsDeskChart, MsgWar) VALUES (1, 1, 1)
GO

INSERT INTO SD_ErpStyleParam (StyleCode, StyleName, fontSize) VALUES
('01', '标准字体', 10),
('02', '大号字体', 12)
GO

-- Serial-number counters continue after the demo rows.
INSERT INTO SY_MaxBH (BHType, BHstr, MaxNo) VALUES
('SY_flowGroup', 'fg', 6),
('SD_SaleOrder', 'XS', 30)
GO

-- Flow groups with their pictures; the finance flow is hidden.
INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg001', '销售流程', '销售流程', '全部', 1, 'xs_n.bmp', 'xs_h.bmp', 1, {{file:pictures/flow/xs_n.bmp}}, {{file:pictures/flow/xs_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg002', '采购流程', '采购流程', '全部', 2, 'cg_n.bmp', 'cg_h.bmp', 1, {{file:pictures/flow/cg_n.bmp}}, {{file:pictures/flow/cg_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg003', '生产流程', '生产流程', '全部', 3, 'sc_n.bmp', 'sc_h.bmp', 1, {{file:pictures/flow/sc_n.bmp}}, {{file:pictures/flow/sc_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg004', '外贸出口流程', '外贸出口流程', '纺织外贸', 4, 'wm_n.bmp', 'wm_h.bmp', 1, {{file:pictures/flow/wm_n.bmp}}, {{file:pictures/flow/wm_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg005', '仓储流程', '仓储流程', '全部', 5, 'ck_n.bmp', 'ck_h.bmp', 1, {{file:pictures/flow/ck_n.bmp}}, {{file:pictures/flow/ck_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg006', '财务流程', '财务流程', '全部', 6, 'cw_n.bmp', 'cw_h.bmp', 0, {{file:pictures/flow/cw_n.bmp}}, {{file:pictures/flow/cw_h.bmp}}, 1)
GO

-- Flow charts: a title strip, the forms of the flow as buttons in process order, and an
-- arrow between two buttons. Button pictures are bitmaps, title and arrows JPEG images.
INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg001', 'TImage', 'img_xs_title', '', 200, 40, 300, 40, 'image\flow\title_xs.jpg', {{file:pictures/flow/title_xs.jpg}}, 9, ''),
('fg001', 'TFlatSpeedButton', 'flow_bit_1', '客户资料', 200, 130, 73, 65, 'image\flow\m_010101.bmp', {{file:pictures/modules/m_010101.bmp}}, 9, '010101'),
('fg001', 'TImage', 'img_xs_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg001', 'TFlatSpeedButton', 'flow_bit_2', '销售报价', 330, 130, 73, 65, 'image\flow\m_010103.bmp', {{file:pictures/modules/m_010103.bmp}}, 9, '010103'),
('fg001', 'TImage', 'img_xs_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg001', 'TFlatSpeedButton', 'flow_bit_3', '销售订单', 460, 130, 73, 65, 'image\flow\m_010102.bmp', {{file:pictures/modules/m_010102.bmp}}, 9, '010102'),
('fg001', 'TImage', 'img_xs_a3', '', 542, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg001', 'TFlatSpeedButton', 'flow_bit_4', '销售发货', 590, 130, 73, 65, 'image\flow\m_010104.bmp', {{file:pictures/modules/m_010104.bmp}}, 9, '010104'),
('fg001', 'TImage', 'img_xs_a4', '', 672, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg001', 'TFlatSpeedButton', 'flow_bit_5', '应收账款', 720, 130, 73, 65, 'image\flow\m_060601.bmp', {{file:pictures/modules/m_060601.bmp}}, 9, '060601'),
('fg001', 'TImage', 'img_xs_a5', '', 802, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg001', 'TFlatSpeedButton', 'flow_bit_6', '收款单', 850, 130, 73, 65, 'image\flow\m_060603.bmp', {{file:pictures/modules/m_060603.bmp}}, 9, '060603')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg002', 'TImage', 'img_cg_title', '', 200, 40, 300, 40, 'image\flow\title_cg.jpg', {{file:pictures/flow/title_cg.jpg}}, 9, ''),
('fg002', 'TFlatSpeedButton', 'flow_bit_1', '供应商资料', 200, 130, 73, 65, 'image\flow\m_020201.bmp', {{file:pictures/modules/m_020201.bmp}}, 9, '020201'),
('fg002', 'TImage', 'img_cg_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg002', 'TFlatSpeedButton', 'flow_bit_2', '采购申请', 330, 130, 73, 65, 'image\flow\m_020202.bmp', {{file:pictures/modules/m_020202.bmp}}, 9, '020202'),
('fg002', 'TImage', 'img_cg_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg002', 'TFlatSpeedButton', 'flow_bit_3', '采购订单', 460, 130, 73, 65, 'image\flow\m_020203.bmp', {{file:pictures/modules/m_020203.bmp}}, 9, '020203'),
('fg002', 'TImage', 'img_cg_a3', '', 542, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg002', 'TFlatSpeedButton', 'flow_bit_4', '采购到货', 590, 130, 73, 65, 'image\flow\m_020204.bmp', {{file:pictures/modules/m_020204.bmp}}, 9, '020204'),
('fg002', 'TImage', 'img_cg_a4', '', 672, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg002', 'TFlatSpeedButton', 'flow_bit_5', '入库单', 720, 130, 73, 65, 'image\flow\m_040402.bmp', {{file:pictures/modules/m_040402.bmp}}, 9, '040402'),
('fg002', 'TImage', 'img_cg_a5', '', 802, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg002', 'TFlatSpeedButton', 'flow_bit_6', '付款单', 850, 130, 73, 65, 'image\flow\m_060604.bmp', {{file:pictures/modules/m_060604.bmp}}, 9, '060604')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg003', 'TImage', 'img_sc_title', '', 200, 40, 300, 40, 'image\flow\title_sc.jpg', {{file:pictures/flow/title_sc.jpg}}, 9, ''),
('fg003', 'TFlatSpeedButton', 'flow_bit_1', '生产计划', 200, 130, 73, 65, 'image\flow\m_030301.bmp', {{file:pictures/modules/m_030301.bmp}}, 9, '030301'),
('fg003', 'TImage', 'img_sc_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg003', 'TFlatSpeedButton', 'flow_bit_2', '生产排单', 330, 130, 73, 65, 'image\flow\m_030302.bmp', {{file:pictures/modules/m_030302.bmp}}, 9, '030302'),
('fg003', 'TImage', 'img_sc_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg003', 'TFlatSpeedButton', 'flow_bit_3', '生产领料', 460, 130, 73, 65, 'image\flow\m_030304.bmp', {{file:pictures/modules/m_030304.bmp}}, 9, '030304'),
('fg003', 'TImage', 'img_sc_a3', '', 542, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg003', 'TFlatSpeedButton', 'flow_bit_4', '生产报工', 590, 130, 73, 65, 'image\flow\m_030305.bmp', {{file:pictures/modules/m_030305.bmp}}, 9, '030305'),
('fg003', 'TImage', 'img_sc_a4', '', 672, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg003', 'TFlatSpeedButton', 'flow_bit_5', '质量检验', 720, 130, 73, 65, 'image\flow\m_030306.bmp', {{file:pictures/modules/m_030306.bmp}}, 9, '030306'),
('fg003', 'TImage', 'img_sc_a5', '', 802, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg003', 'TFlatSpeedButton', 'flow_bit_6', '成品入库', 850, 130, 73, 65, 'image\flow\m_030307.bmp', {{file:pictures/modules/m_030307.bmp}}, 9, '030307')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg004', 'TImage', 'img_wm_title', '', 200, 40, 300, 40, 'image\flow\title_wm.jpg', {{file:pictures/flow/title_wm.jpg}}, 9, ''),
('fg004', 'TFlatSpeedButton', 'flow_bit_1', '出口报价', 200, 130, 73, 65, 'image\flow\m_050501.bmp', {{file:pictures/modules/m_050501.bmp}}, 9, '050501'),
('fg004', 'TImage', 'img_wm_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg004', 'TFlatSpeedButton', 'flow_bit_2', '外销合同', 330, 130, 73, 65, 'image\flow\m_050502.bmp', {{file:pictures/modules/m_050502.bmp}}, 9, '050502'),
('fg004', 'TImage', 'img_wm_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg004', 'TFlatSpeedButton', 'flow_bit_3', '出运计划', 460, 130, 73, 65, 'image\flow\m_050503.bmp', {{file:pictures/modules/m_050503.bmp}}, 9, '050503'),
('fg004', 'TImage', 'img_wm_a3', '', 542, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg004', 'TFlatSpeedButton', 'flow_bit_4', '报关单据', 590, 130, 73, 65, 'image\flow\m_050504.bmp', {{file:pictures/modules/m_050504.bmp}}, 9, '050504'),
('fg004', 'TImage', 'img_wm_a4', '', 672, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg004', 'TFlatSpeedButton', 'flow_bit_5', '结汇管理', 720, 130, 73, 65, 'image\flow\m_050505.bmp', {{file:pictures/modules/m_050505.bmp}}, 9, '050505'),
('fg004', 'TImage', 'img_wm_a5', '', 802, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg004', 'TFlatSpeedButton', 'flow_bit_6', '出口退税', 850, 130, 73, 65, 'image\flow\m_050506.bmp', {{file:pictures/modules/m_050506.bmp}}, 9, '050506')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg005', 'TImage', 'img_ck_title', '', 200, 40, 300, 40, 'image\flow\title_ck.jpg', {{file:pictures/flow/title_ck.jpg}}, 9, ''),
('fg005', 'TFlatSpeedButton', 'flow_bit_1', '物料档案', 200, 130, 73, 65, 'image\flow\m_040401.bmp', {{file:pictures/modules/m_040401.bmp}}, 9, '040401'),
('fg005', 'TImage', 'img_ck_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg005', 'TFlatSpeedButton', 'flow_bit_2', '入库单', 330, 130, 73, 65, 'image\flow\m_040402.bmp', {{file:pictures/modules/m_040402.bmp}}, 9, '040402'),
('fg005', 'TImage', 'img_ck_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg005', 'TFlatSpeedButton', 'flow_bit_3', '出库单', 460, 130, 73, 65, 'image\flow\m_040403.bmp', {{file:pictures/modules/m_040403.bmp}}, 9, '040403'),
('fg005', 'TImage', 'img_ck_a3', '', 542, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg005', 'TFlatSpeedButton', 'flow_bit_4', '调拨单', 590, 130, 73, 65, 'image\flow\m_040404.bmp', {{file:pictures/modules/m_040404.bmp}}, 9, '040404'),
('fg005', 'TImage', 'img_ck_a4', '', 672, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg005', 'TFlatSpeedButton', 'flow_bit_5', '库存盘点', 720, 130, 73, 65, 'image\flow\m_040405.bmp', {{file:pictures/modules/m_040405.bmp}}, 9, '040405')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg006', 'TImage', 'img_cw_title', '', 200, 40, 300, 40, 'image\flow\title_cw.jpg', {{file:pictures/flow/title_cw.jpg}}, 9, ''),
('fg006', 'TFlatSpeedButton', 'flow_bit_1', '应收账款', 200, 130, 73, 65, 'image\flow\m_060601.bmp', {{file:pictures/modules/m_060601.bmp}}, 9, '060601'),
('fg006', 'TImage', 'img_cw_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg006', 'TFlatSpeedButton', 'flow_bit_2', '收款单', 330, 130, 73, 65, 'image\flow\m_060603.bmp', {{file:pictures/modules/m_060603.bmp}}, 9, '060603'),
('fg006', 'TImage', 'img_cw_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg006', 'TFlatSpeedButton', 'flow_bit_3', '应付账款', 460, 130, 73, 65, 'image\flow\m_060602.bmp', {{file:pictures/modules/m_060602.bmp}}, 9, '060602'),
('fg006', 'TImage', 'img_cw_a3', '', 542, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg006', 'TFlatSpeedButton', 'flow_bit_4', '付款单', 590, 130, 73, 65, 'image\flow\m_060604.bmp', {{file:pictures/modules/m_060604.bmp}}, 9, '060604')
GO

-- Report modules of the flow groups.
INSERT INTO SY_flowGroup_report_module (groupId, module_id, sub_module_id, custom_caption, order_idx, filler) VALUES
('fg001', '07', '0701', '日报', 1, '系统管理员'),
('fg001', '07', '0702', '', 2, '系统管理员'),
('fg001', '07', '0706', '', 3, '系统管理员'),
('fg001', '01', '0107', '', 4, '系统管理员'),
('fg002', '07', '0703', '', 1, '系统管理员'),
('fg002', '02', '0206', '', 2, '系统管理员'),
('fg003', '07', '0705', '', 1, '系统管理员'),
('fg003', '07', '0704', '', 2, '系统管理员'),
('fg004', '07', '0707', '', 1, '系统管理员'),
('fg005', '07', '0704', '', 1, '系统管理员')
GO

-- Favourite modules, business ones and report ones.
INSERT INTO sy_user_common_module (user_Id, module_id, sub_module_id, module_group, order_idx, custom_caption, filler) VALUES
('ADMIN', '08', '0802', '业务', 1, '', '系统管理员'),
('ADMIN', '08', '0803', '业务', 2, '', '系统管理员'),
('ADMIN', '08', '0805', '业务', 3, '', '系统管理员'),
('ADMIN', '07', '0708', '报表', 1, '', '系统管理员'),
('WANGJL', '01', '0102', '业务', 1, '', '王建林'),
('WANGJL', '03', '0302', '业务', 2, '', '王建林'),
('WANGJL', '06', '0601', '业务', 3, '', '王建林'),
('WANGJL', '07', '0702', '报表', 1, '', '王建林'),
('WANGJL', '07', '0705', '报表', 2, '', '王建林'),
('WANGJL', '07', '0708', '报表', 3, '', '王建林'),
('LIXM', '01', '0102', '业务', 1, '我的订单', '李晓梅'),
('LIXM', '01', '0101', '业务', 2, '', '李晓梅'),
('LIXM', '01', '0104', '业务', 3, '', '李晓梅'),
('LIXM', '05', '0501', '业务', 4, '', '李晓梅'),
('LIXM', '07', '0701', '报表', 1, '', '李晓梅'),
('LIXM', '07', '0702', '报表', 2, '', '李晓梅'),
('ZHAOQ', '03', '0301', '业务', 1, '', '赵强'),
('ZHAOQ', '03', '0302', '业务', 2, '', '赵强'),
('ZHAOQ', '03', '0305', '业务', 3, '', '赵强'),
('ZHAOQ', '07', '0705', '报表', 1, '', '赵强')
GO

-- Pictures of the favourite buttons; they reach the workstations as common files. A row
-- without module is ignored.
INSERT INTO sy_module_ChartFlow (tosubModuleId, partPic1FileName) VALUES
('010101', 'image\chart\m_010101.bmp'),
('010102', 'image\chart\m_010102.bmp'),
('010104', 'image\chart\m_010104.bmp'),
('030301', 'image\chart\m_030301.bmp'),
('030302', 'image\chart\m_030302.bmp'),
('060601', 'image\chart\m_060601.bmp'),
(NULL, 'image\chart\unused.bmp')
GO

-- Flow desk: pictures of the favourite modules of the administrator, delivered as common files
-- like those above, so that each business favourite of ADMIN and WANGJL shows its own.
INSERT INTO sy_module_ChartFlow (tosubModuleId, partPic1FileName) VALUES
('080802', 'image\chart\m_080802.bmp'),
('080803', 'image\chart\m_080803.bmp'),
('080805', 'image\chart\m_080805.bmp')
GO

INSERT INTO PV_FileUpdate (FileName, FilePath, FileCreateDate, FileEditDate, Files, FileType) VALUES
('m_080802.bmp', 'image\chart', {{now:-30}}, {{now:-1}}, {{file:pictures/modules/m_080802.bmp}}, '公用'),
('m_080803.bmp', 'image\chart', {{now:-30}}, {{now:-1}}, {{file:pictures/modules/m_080803.bmp}}, '公用'),
('m_080805.bmp', 'image\chart', {{now:-30}}, {{now:-1}}, {{file:pictures/modules/m_080805.bmp}}, '公用')
GO

-- Files for the workstations: the module libraries of the demo forms, the home page for
-- everyone, the favourite pictures, and a report template (never distributed by the
-- file update, which skips report templates). The libraries are built as NAME.so and
-- stored under the FormFile name NAME.dll, which the shell loads first.
INSERT INTO PV_FileUpdate (FileName, FilePath, FileCreateDate, FileEditDate, Files, FileType) VALUES
('Demomods.dll', '', {{now:-30}}, {{now:-1}}, {{module:Demomods.so}}, '模块'),
('Quillet.dll', '', {{now:-30}}, {{now:-1}}, {{module:Quillet.so}}, '模块'),
('Talbrook.dll', '', {{now:-30}}, {{now:-1}}, {{module:Talbrook.so}}, '公用'),
('m_010101.bmp', 'image\chart', {{now:-30}}, {{now:-1}}, {{file:pictures/modules/m_010101.bmp}}, '公用'),
('m_010102.bmp', 'image\chart', {{now:-30}}, {{now:-1}}, {{file:pictures/modules/m_010102.bmp}}, '公用'),
('m_010104.bmp', 'image\chart', {{now:-30}}, {{now:-1}}, {{file:pictures/modules/m_010104.bmp}}, '公用'),
('m_030301.bmp', 'image\chart', {{now:-30}}, {{now:-1}}, {{file:pictures/modules/m_030301.bmp}}, '公用'),
('m_030302.bmp', 'image\chart', {{now:-30}}, {{now:-1}}, {{file:pictures/modules/m_030302.bmp}}, '公用'),
('m_060601.bmp', 'image\chart', {{now:-30}}, {{now:-1}}, {{file:pictures/modules/m_060601.bmp}}, '公用'),
('销售日报.fr3', 'report', {{now:-30}}, {{now:-1}}, {{file:templates/xsrb.fr3}}, '公用')
GO

-- Messages: today and earlier days, pending and handled. ZHOUP has nothing pending.
INSERT INTO sy_msg (msg, fillUserId, fillUserName, filltime, toUserId, moduleid, modulesubid, dealstatus, qruserid, qruserName, qrtime) VALUES
('订单XS0025已排产，请通知客户交期', 'ZHAOQ', '赵强', {{now}}, 'LIXM', '01', '0102', '待处理', '', '', NULL),
('客户华纺进出口信用额度即将用完，请跟进回款', 'WANGJL', '王建林', {{now}}, 'LIXM', '01', '0101', '待处理', '', '', NULL),
('系统将于今晚十点进行数据备份，请提前保存单据', 'ADMIN', '系统管理员', {{now}}, 'LIXM', '', '', '已处理', 'LIXM', '李晓梅', {{now}}),
('销售订单XS0030需加急排单', 'LIXM', '李晓梅', {{now}}, 'ZHAOQ', '03', '0302', '待处理', '', '', NULL),
('本月生产计划已下达，请及时安排', 'WANGJL', '王建林', {{now}}, 'ZHAOQ', '03', '0301', '待处理', '', '', NULL),
('新员工周鹏的账号权限请尽快开通', 'WANGJL', '王建林', {{now}}, 'ADMIN', '08', '0802', '待处理', '', '', NULL),
('外销合同WX0003待审批', 'LIXM', '李晓梅', {{now}}, 'WANGJL', '05', '0502', '待处理', '', '', NULL),
('订单XS0021已完成生产，可安排发货', 'ZHAOQ', '赵强', {{now:-1}}, 'LIXM', '01', '0102', '已处理', 'LIXM', '李晓梅', {{now:-1}}),
('请于周五前提交本月销售预测', 'WANGJL', '王建林', {{now:-2}}, 'LIXM', '', '', '待处理', '', '', NULL),
('您的密码已重置，请及时修改', 'ADMIN', '系统管理员', {{now:-5}}, 'LIXM', '08', '0804', '已处理', 'LIXM', '李晓梅', {{now:-5}}),
('设备保养计划已更新', 'ADMIN', '系统管理员', {{now:-3}}, 'ZHAOQ', '03', '0308', '已处理', 'ZHAOQ', '赵强', {{now:-3}}),
('客户资料导入失败，请协助处理', 'LIXM', '李晓梅', {{now:-2}}, 'ADMIN', '01', '0101', '已处理', 'ADMIN', '系统管理员', {{now:-2}}),
('客户拜访记录请补充完整', 'LIXM', '李晓梅', {{now:-4}}, 'ZHOUP', '01', '0101', '已处理', 'ZHOUP', '周鹏', {{now:-4}}),
('上月生产计划完成情况已汇总', 'ZHAOQ', '赵强', {{now:-10}}, 'WANGJL', '03', '0301', '已处理', 'WANGJL', '王建林', {{now:-10}})
GO

-- Sales orders of the last fourteen months, newest last; recent orders are not yet
-- fully scheduled for production. SUNL left the company and sold only earlier.
INSERT INTO SD_SaleOrder (OrderNo, OrderDate, Customer, SalesmanID, SalesmanName, OrderQty, PlanQty, Amount) VALUES
('XS0001', {{now:-420}}, '华纺进出口有限公司', 'LIXM', '李晓梅', 800, 800, 14800.00),
('XS0002', {{now:-400}}, '宏达服饰有限公司', 'ZHOUP', '周鹏', 1150, 1150, 25300.00),
('XS0003', {{now:-380}}, '锦绣家纺股份公司', 'SUNL', '孙丽', 1550, 1550, 41540.00),
('XS0004', {{now:-365}}, '海澜贸易有限公司', 'LIXM', '李晓梅', 1900, 1900, 59280.00),
('XS0005', {{now:-330}}, '东方丝绸进出口公司', 'ZHOUP', '周鹏', 2300, 2300, 35880.00),
('XS0006', {{now:-300}}, '大阪纺织株式会社', 'SUNL', '孙丽', 2650, 2650, 49025.00),
('XS0007', {{now:-270}}, '华纺进出口有限公司', 'LIXM', '李晓梅', 3050, 3050, 67100.00),
('XS0008', {{now:-240}}, '宏达服饰有限公司', 'ZHOUP', '周鹏', 3450, 3450, 92460.00),
('XS0009', {{now:-210}}, '锦绣家纺股份公司', 'SUNL', '孙丽', 3800, 3800, 118560.00),
('XS0010', {{now:-180}}, '海澜贸易有限公司', 'LIXM', '李晓梅', 4200, 4200, 65520.00),
('XS0011', {{now:-150}}, '东方丝绸进出口公司', 'ZHOUP', '周鹏', 4550, 4550, 84175.00),
('XS0012', {{now:-120}}, '大阪纺织株式会社', 'SUNL', '孙丽', 4950, 4950, 108900.00),
('XS0013', {{now:-105}}, '华纺进出口有限公司', 'LIXM', '李晓梅', 1100, 1100, 29480.00),
('XS0014', {{now:-90}}, '宏达服饰有限公司', 'ZHOUP', '周鹏', 1500, 1500, 46800.00),
('XS0015', {{now:-75}}, '锦绣家纺股份公司', 'LIXM', '李晓梅', 1900, 1900, 29640.00),
('XS0016', {{now:-63}}, '海澜贸易有限公司', 'ZHOUP', '周鹏', 2250, 2250, 41625.00),
('XS0017', {{now:-55}}, '东方丝绸进出口公司', 'LIXM', '李晓梅', 2650, 2650, 58300.00),
('XS0018', {{now:-48}}, '大阪纺织株式会社', 'ZHOUP', '周鹏', 3000, 3000, 80400.00),
('XS0019', {{now:-40}}, '华纺进出口有限公司', 'LIXM', '李晓梅', 3400, 3400, 106080.00),
('XS0020', {{now:-33}}, '宏达服饰有限公司', 'ZHOUP', '周鹏', 3800, 3800, 59280.00),
('XS0021', {{now:-25}}, '锦绣家纺股份公司', 'LIXM', '李晓梅', 4150, 4150, 76775.00),
('XS0022', {{now:-20}}, '海澜贸易有限公司', 'ZHOUP', '周鹏', 4550, 2250, 100100.00),
('XS0023', {{now:-15}}, '东方丝绸进出口公司', 'LIXM', '李晓梅', 4900, 2450, 131320.00),
('XS0024', {{now:-12}}, '大阪纺织株式会社', 'ZHOUP', '周鹏', 1100, 550, 34320.00),
('XS0025', {{now:-8}}, '华纺进出口有限公司', 'LIXM', '李晓梅', 1450, 700, 22620.00),
('XS0026', {{now:-5}}, '宏达服饰有限公司', 'ZHOUP', '周鹏', 1850, 900, 34225.00),
('XS0027', {{now:-3}}, '锦绣家纺股份公司', 'LIXM', '李晓梅', 2250, 0, 49500.00),
('XS0028', {{now:-2}}, '海澜贸易有限公司', 'ZHOUP', '周鹏', 2600, 0, 69680.00),
('XS0029', {{now:-1}}, '东方丝绸进出口公司', 'LIXM', '李晓梅', 3000, 0, 93600.00),
('XS0030', {{now}}, '大阪纺织株式会社', 'ZHOUP', '周鹏', 3350, 0, 52260.00)
GO

-- ==== Assignments ====================================================================
-- What the administrator's dialogs "员工分配" and "权限分配" show and change: the
-- employees assigned to a user (the general manager oversees the sales and production
-- staff, LIXM leads the sales team) and the sub-modules assigned to a user. ADMIN has
-- a row of each kind that the dialogs never list.
INSERT INTO sy_Userf (userID, userIDF) VALUES
('LIXM', 'ZHOUP'),
('LIXM', 'SUNL'),
('WANGJL', 'LIXM'),
('WANGJL', 'ZHAOQ'),
('WANGJL', 'ZHOUP'),
('ZHAOQ', 'ZHAOQ'),
('ADMIN', 'WANGJL')
GO

INSERT INTO sy_purviewf (userID, moduleID, modulesubID) VALUES
('LIXM', '01', '0102'),
('LIXM', '01', '0104'),
('LIXM', '07', '0701'),
('ZHAOQ', '03', '0301'),
('ZHAOQ', '03', '0302'),
('ZHAOQ', '04', '0401'),
('WANGJL', '07', '0708'),
('ADMIN', '08', '0801')
GO
-- ==== End of the assignments ==========================================================

-- Earlier logins and close requests; those older than two days stay when the shell starts.
INSERT INTO SY_Log (UserID, UserName, Type, ModuleID, ModuleSubID, Ip, Mac, LogTime) VALUES
('ADMIN', '系统管理员', '系统登录', '', '', '192.168.1.10', '00-1A-2B-3C-4D-5E', {{now:-3}}),
('LIXM', '李晓梅', '系统登录', '', '', '192.168.1.23', '00-1A-2B-3C-4D-71', {{now:-1}}),
('ZHAOQ', '赵强', '系统登录', '', '', '192.168.1.31', 'mac not found', {{now:-1}})
GO

INSERT INTO SY_CloseFormInfo (UserId, formCaption, filltime) VALUES
('ADMIN', '销售订单', {{now:-1}}),
('ADMIN', '客户资料', {{now:-5}}),
('LIXM', '销售发货', {{now}})
GO

-- ---------------------------------------------------------------------------------------
-- Operator desk. Further warning statements, so that each demo user sees tiles counting
-- rows of the demo data: the messages of the administration modules, the user's orders
-- not fully scheduled, the pending messages of production planning and export contracts. The day's messages of the administrator and the
-- super administrator, pending and handled, and sales of earlier years by several
-- salesmen for the yearly chart and the chart frame's "上一年".
UPDATE SY_ModuleSub SET warSql = 'select count(*) as count from sy_msg where modulesubid = ''@moduleId'''
WHERE ModuleID = '08' AND ModuleSubID IN ('0801', '0802')
GO
UPDATE SY_ModuleSub SET warSql = 'select count(*) as count from SD_SaleOrder where PlanQty < OrderQty and SalesmanID = ''@user'''
WHERE ModuleID = '01' AND ModuleSubID = '0106'
GO
UPDATE SY_ModuleSub SET warSql = 'select count(*) as count from sy_msg where modulesubid = ''@moduleId'' and dealstatus = ''待处理'''
WHERE ModuleID IN ('03', '05') AND ModuleSubID IN ('0301', '0502')
GO

INSERT INTO sy_msg (msg, fillUserId, fillUserName, filltime, toUserId, moduleid, modulesubid, dealstatus, qruserid, qruserName, qrtime) VALUES
('周鹏申请开通外销合同模块权限', 'ZHOUP', '周鹏', {{now}}, 'ADMIN', '08', '0802', '待处理', '', '', NULL),
('赵强的密码已按申请重置', 'ZHAOQ', '赵强', {{now}}, 'ADMIN', '08', '0801', '已处理', 'ADMIN', '系统管理员', {{now}}),
('请审核本月生产计划', 'ZHAOQ', '赵强', {{now}}, 'WANGJL', '03', '0301', '待处理', '', '', NULL),
('外销合同WX0004已签回', 'LIXM', '李晓梅', {{now}}, 'WANGJL', '05', '0502', '已处理', 'WANGJL', '王建林', {{now}}),
('销售订单XS0029交期提前，请调整排单', 'LIXM', '李晓梅', {{now}}, 'ZHAOQ', '03', '0302', '已处理', 'ZHAOQ', '赵强', {{now}})
GO

INSERT INTO SD_SaleOrder (OrderNo, OrderDate, Customer, SalesmanID, SalesmanName, OrderQty, PlanQty, Amount) VALUES
('LS0001', {{now:-1080}}, '宏达服饰有限公司', 'SUNL', '孙丽', 1200, 1200, 22800.00),
('LS0002', {{now:-1000}}, '华纺进出口有限公司', 'LIXM', '李晓梅', 950, 950, 17575.00),
('LS0003', {{now:-900}}, '锦绣家纺股份公司', 'ZHOUP', '周鹏', 1800, 1800, 39600.00),
('LS0004', {{now:-820}}, '海澜贸易有限公司', 'SUNL', '孙丽', 2100, 2100, 48300.00),
('LS0005', {{now:-730}}, '东方丝绸进出口公司', 'LIXM', '李晓梅', 1650, 1650, 31350.00),
('LS0006', {{now:-640}}, '大阪纺织株式会社', 'ZHOUP', '周鹏', 2400, 2400, 52800.00),
('LS0007', {{now:-560}}, '宏达服饰有限公司', 'LIXM', '李晓梅', 1300, 1300, 27300.00),
('LS0008', {{now:-480}}, '锦绣家纺股份公司', 'SUNL', '孙丽', 2750, 2750, 60500.00)
GO
