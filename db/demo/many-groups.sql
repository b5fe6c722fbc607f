-- A second dataset on top of the demo site (palvenor-admin db demo --extra many-groups):
-- twenty more flow groups, so that the group bar of the flow desk needs its second group
-- (25 visible groups: the favourites item and 19 groups, then 6), a chart that uses every
-- canvas button, groups at and near the limit of the report editor, and a super administrator
-- with more favourites than the favourites desk shows. fg024 has a normal picture only,
-- fg025 and fg026 have none.

-- Flow groups fg007 to fg026, in OrderIdx order after the six of the demo.
INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg007', '全流程总览', '全流程总览', '全部', 7, 'g07_n.bmp', 'g07_h.bmp', 1, {{file:pictures/flow/g07_n.bmp}}, {{file:pictures/flow/g07_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg008', '客户开发', '客户开发', '全部', 8, 'g08_n.bmp', 'g08_h.bmp', 1, {{file:pictures/flow/g08_n.bmp}}, {{file:pictures/flow/g08_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg009', '订单评审', '订单评审', '全部', 9, 'g09_n.bmp', 'g09_h.bmp', 1, {{file:pictures/flow/g09_n.bmp}}, {{file:pictures/flow/g09_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg010', '样品管理', '样品管理', '纺织外贸', 10, 'g10_n.bmp', 'g10_h.bmp', 1, {{file:pictures/flow/g10_n.bmp}}, {{file:pictures/flow/g10_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg011', '面料采购', '面料采购', '全部', 11, 'g11_n.bmp', 'g11_h.bmp', 1, {{file:pictures/flow/g11_n.bmp}}, {{file:pictures/flow/g11_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg012', '辅料采购', '辅料采购', '全部', 12, 'g12_n.bmp', 'g12_h.bmp', 1, {{file:pictures/flow/g12_n.bmp}}, {{file:pictures/flow/g12_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg013', '委外加工', '委外加工', '全部', 13, 'g13_n.bmp', 'g13_h.bmp', 1, {{file:pictures/flow/g13_n.bmp}}, {{file:pictures/flow/g13_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg014', '染整工艺', '染整工艺', '全部', 14, 'g14_n.bmp', 'g14_h.bmp', 1, {{file:pictures/flow/g14_n.bmp}}, {{file:pictures/flow/g14_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg015', '织造计划', '织造计划', '全部', 15, 'g15_n.bmp', 'g15_h.bmp', 1, {{file:pictures/flow/g15_n.bmp}}, {{file:pictures/flow/g15_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg016', '出口单证', '出口单证', '纺织外贸', 16, 'g16_n.bmp', 'g16_h.bmp', 1, {{file:pictures/flow/g16_n.bmp}}, {{file:pictures/flow/g16_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg017', '质量追溯', '质量追溯', '全部', 17, 'g17_n.bmp', 'g17_h.bmp', 1, {{file:pictures/flow/g17_n.bmp}}, {{file:pictures/flow/g17_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg018', '库存预警', '库存预警', '全部', 18, 'g18_n.bmp', 'g18_h.bmp', 1, {{file:pictures/flow/g18_n.bmp}}, {{file:pictures/flow/g18_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg019', '物流发运', '物流发运', '全部', 19, 'g19_n.bmp', 'g19_h.bmp', 1, {{file:pictures/flow/g19_n.bmp}}, {{file:pictures/flow/g19_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg020', '应收对账', '应收对账', '全部', 20, 'g20_n.bmp', 'g20_h.bmp', 1, {{file:pictures/flow/g20_n.bmp}}, {{file:pictures/flow/g20_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg021', '应付对账', '应付对账', '全部', 21, 'g21_n.bmp', 'g21_h.bmp', 1, {{file:pictures/flow/g21_n.bmp}}, {{file:pictures/flow/g21_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg022', '费用控制', '费用控制', '全部', 22, 'g22_n.bmp', 'g22_h.bmp', 1, {{file:pictures/flow/g22_n.bmp}}, {{file:pictures/flow/g22_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg023', '成本分析', '成本分析', '全部', 23, 'g23_n.bmp', 'g23_h.bmp', 1, {{file:pictures/flow/g23_n.bmp}}, {{file:pictures/flow/g23_h.bmp}}, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg024', '设备保养', '设备保养', '全部', 24, 'g24_n.bmp', '', 1, {{file:pictures/flow/g24_n.bmp}}, NULL, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg025', '人事考勤', '人事考勤', '全部', 25, '', '', 1, NULL, NULL, 1)
GO

INSERT INTO SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, Visible, normalPic, hotPic, valid) VALUES
('fg026', '系统维护', '系统维护', '全部', 26, '', '', 1, NULL, NULL, 1)
GO

-- The overview uses all fifteen canvas buttons: three rows of five, an arrow between two
-- buttons of a row, and its title strip.
INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg007', 'TImage', 'img_all_title', '', 200, 10, 300, 40, 'image\flow\title_xs.jpg', {{file:pictures/flow/title_xs.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_1', '客户资料', 200, 60, 73, 65, 'image\flow\m_010101.bmp', {{file:pictures/modules/m_010101.bmp}}, 9, '010101'),
('fg007', 'TImage', 'img_all_a1', '', 282, 84, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_2', '销售报价', 330, 60, 73, 65, 'image\flow\m_010103.bmp', {{file:pictures/modules/m_010103.bmp}}, 9, '010103'),
('fg007', 'TImage', 'img_all_a2', '', 412, 84, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_3', '销售订单', 460, 60, 73, 65, 'image\flow\m_010102.bmp', {{file:pictures/modules/m_010102.bmp}}, 9, '010102'),
('fg007', 'TImage', 'img_all_a3', '', 542, 84, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_4', '生产计划', 590, 60, 73, 65, 'image\flow\m_030301.bmp', {{file:pictures/modules/m_030301.bmp}}, 9, '030301'),
('fg007', 'TImage', 'img_all_a4', '', 672, 84, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_5', '生产排单', 720, 60, 73, 65, 'image\flow\m_030302.bmp', {{file:pictures/modules/m_030302.bmp}}, 9, '030302'),
('fg007', 'TFlatSpeedButton', 'flow_bit_6', '采购申请', 200, 170, 73, 65, 'image\flow\m_020202.bmp', {{file:pictures/modules/m_020202.bmp}}, 9, '020202'),
('fg007', 'TImage', 'img_all_a5', '', 282, 194, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_7', '采购订单', 330, 170, 73, 65, 'image\flow\m_020203.bmp', {{file:pictures/modules/m_020203.bmp}}, 9, '020203'),
('fg007', 'TImage', 'img_all_a6', '', 412, 194, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_8', '采购到货', 460, 170, 73, 65, 'image\flow\m_020204.bmp', {{file:pictures/modules/m_020204.bmp}}, 9, '020204'),
('fg007', 'TImage', 'img_all_a7', '', 542, 194, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_9', '入库单', 590, 170, 73, 65, 'image\flow\m_040402.bmp', {{file:pictures/modules/m_040402.bmp}}, 9, '040402'),
('fg007', 'TImage', 'img_all_a8', '', 672, 194, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_10', '生产领料', 720, 170, 73, 65, 'image\flow\m_030304.bmp', {{file:pictures/modules/m_030304.bmp}}, 9, '030304'),
('fg007', 'TFlatSpeedButton', 'flow_bit_11', '生产报工', 200, 280, 73, 65, 'image\flow\m_030305.bmp', {{file:pictures/modules/m_030305.bmp}}, 9, '030305'),
('fg007', 'TImage', 'img_all_a9', '', 282, 304, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_12', '质量检验', 330, 280, 73, 65, 'image\flow\m_030306.bmp', {{file:pictures/modules/m_030306.bmp}}, 9, '030306'),
('fg007', 'TImage', 'img_all_a10', '', 412, 304, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_13', '成品入库', 460, 280, 73, 65, 'image\flow\m_030307.bmp', {{file:pictures/modules/m_030307.bmp}}, 9, '030307'),
('fg007', 'TImage', 'img_all_a11', '', 542, 304, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_14', '销售发货', 590, 280, 73, 65, 'image\flow\m_010104.bmp', {{file:pictures/modules/m_010104.bmp}}, 9, '010104'),
('fg007', 'TImage', 'img_all_a12', '', 672, 304, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg007', 'TFlatSpeedButton', 'flow_bit_15', '收款单', 720, 280, 73, 65, 'image\flow\m_060603.bmp', {{file:pictures/modules/m_060603.bmp}}, 9, '060603')
GO

-- Every other group with a picture gets a short flow of three forms; the groups without
-- pictures have no chart.
INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg008', 'TFlatSpeedButton', 'flow_bit_1', '客户资料', 200, 130, 73, 65, 'image\flow\m_010101.bmp', {{file:pictures/modules/m_010101.bmp}}, 9, '010101'),
('fg008', 'TImage', 'img_fg008_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg008', 'TFlatSpeedButton', 'flow_bit_2', '销售订单', 330, 130, 73, 65, 'image\flow\m_010102.bmp', {{file:pictures/modules/m_010102.bmp}}, 9, '010102'),
('fg008', 'TImage', 'img_fg008_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg008', 'TFlatSpeedButton', 'flow_bit_3', '销售报价', 460, 130, 73, 65, 'image\flow\m_010103.bmp', {{file:pictures/modules/m_010103.bmp}}, 9, '010103')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg009', 'TFlatSpeedButton', 'flow_bit_1', '销售发货', 200, 130, 73, 65, 'image\flow\m_010104.bmp', {{file:pictures/modules/m_010104.bmp}}, 9, '010104'),
('fg009', 'TImage', 'img_fg009_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg009', 'TFlatSpeedButton', 'flow_bit_2', '供应商资料', 330, 130, 73, 65, 'image\flow\m_020201.bmp', {{file:pictures/modules/m_020201.bmp}}, 9, '020201'),
('fg009', 'TImage', 'img_fg009_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg009', 'TFlatSpeedButton', 'flow_bit_3', '采购申请', 460, 130, 73, 65, 'image\flow\m_020202.bmp', {{file:pictures/modules/m_020202.bmp}}, 9, '020202')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg010', 'TFlatSpeedButton', 'flow_bit_1', '采购订单', 200, 130, 73, 65, 'image\flow\m_020203.bmp', {{file:pictures/modules/m_020203.bmp}}, 9, '020203'),
('fg010', 'TImage', 'img_fg010_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg010', 'TFlatSpeedButton', 'flow_bit_2', '采购到货', 330, 130, 73, 65, 'image\flow\m_020204.bmp', {{file:pictures/modules/m_020204.bmp}}, 9, '020204'),
('fg010', 'TImage', 'img_fg010_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg010', 'TFlatSpeedButton', 'flow_bit_3', '生产计划', 460, 130, 73, 65, 'image\flow\m_030301.bmp', {{file:pictures/modules/m_030301.bmp}}, 9, '030301')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg011', 'TFlatSpeedButton', 'flow_bit_1', '生产排单', 200, 130, 73, 65, 'image\flow\m_030302.bmp', {{file:pictures/modules/m_030302.bmp}}, 9, '030302'),
('fg011', 'TImage', 'img_fg011_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg011', 'TFlatSpeedButton', 'flow_bit_2', '生产领料', 330, 130, 73, 65, 'image\flow\m_030304.bmp', {{file:pictures/modules/m_030304.bmp}}, 9, '030304'),
('fg011', 'TImage', 'img_fg011_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg011', 'TFlatSpeedButton', 'flow_bit_3', '生产报工', 460, 130, 73, 65, 'image\flow\m_030305.bmp', {{file:pictures/modules/m_030305.bmp}}, 9, '030305')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg012', 'TFlatSpeedButton', 'flow_bit_1', '质量检验', 200, 130, 73, 65, 'image\flow\m_030306.bmp', {{file:pictures/modules/m_030306.bmp}}, 9, '030306'),
('fg012', 'TImage', 'img_fg012_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg012', 'TFlatSpeedButton', 'flow_bit_2', '成品入库', 330, 130, 73, 65, 'image\flow\m_030307.bmp', {{file:pictures/modules/m_030307.bmp}}, 9, '030307'),
('fg012', 'TImage', 'img_fg012_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg012', 'TFlatSpeedButton', 'flow_bit_3', '物料档案', 460, 130, 73, 65, 'image\flow\m_040401.bmp', {{file:pictures/modules/m_040401.bmp}}, 9, '040401')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg013', 'TFlatSpeedButton', 'flow_bit_1', '入库单', 200, 130, 73, 65, 'image\flow\m_040402.bmp', {{file:pictures/modules/m_040402.bmp}}, 9, '040402'),
('fg013', 'TImage', 'img_fg013_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg013', 'TFlatSpeedButton', 'flow_bit_2', '出库单', 330, 130, 73, 65, 'image\flow\m_040403.bmp', {{file:pictures/modules/m_040403.bmp}}, 9, '040403'),
('fg013', 'TImage', 'img_fg013_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg013', 'TFlatSpeedButton', 'flow_bit_3', '调拨单', 460, 130, 73, 65, 'image\flow\m_040404.bmp', {{file:pictures/modules/m_040404.bmp}}, 9, '040404')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg014', 'TFlatSpeedButton', 'flow_bit_1', '库存盘点', 200, 130, 73, 65, 'image\flow\m_040405.bmp', {{file:pictures/modules/m_040405.bmp}}, 9, '040405'),
('fg014', 'TImage', 'img_fg014_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg014', 'TFlatSpeedButton', 'flow_bit_2', '出口报价', 330, 130, 73, 65, 'image\flow\m_050501.bmp', {{file:pictures/modules/m_050501.bmp}}, 9, '050501'),
('fg014', 'TImage', 'img_fg014_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg014', 'TFlatSpeedButton', 'flow_bit_3', '外销合同', 460, 130, 73, 65, 'image\flow\m_050502.bmp', {{file:pictures/modules/m_050502.bmp}}, 9, '050502')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg015', 'TFlatSpeedButton', 'flow_bit_1', '出运计划', 200, 130, 73, 65, 'image\flow\m_050503.bmp', {{file:pictures/modules/m_050503.bmp}}, 9, '050503'),
('fg015', 'TImage', 'img_fg015_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg015', 'TFlatSpeedButton', 'flow_bit_2', '报关单据', 330, 130, 73, 65, 'image\flow\m_050504.bmp', {{file:pictures/modules/m_050504.bmp}}, 9, '050504'),
('fg015', 'TImage', 'img_fg015_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg015', 'TFlatSpeedButton', 'flow_bit_3', '结汇管理', 460, 130, 73, 65, 'image\flow\m_050505.bmp', {{file:pictures/modules/m_050505.bmp}}, 9, '050505')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg016', 'TFlatSpeedButton', 'flow_bit_1', '出口退税', 200, 130, 73, 65, 'image\flow\m_050506.bmp', {{file:pictures/modules/m_050506.bmp}}, 9, '050506'),
('fg016', 'TImage', 'img_fg016_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg016', 'TFlatSpeedButton', 'flow_bit_2', '应收账款', 330, 130, 73, 65, 'image\flow\m_060601.bmp', {{file:pictures/modules/m_060601.bmp}}, 9, '060601'),
('fg016', 'TImage', 'img_fg016_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg016', 'TFlatSpeedButton', 'flow_bit_3', '应付账款', 460, 130, 73, 65, 'image\flow\m_060602.bmp', {{file:pictures/modules/m_060602.bmp}}, 9, '060602')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg017', 'TFlatSpeedButton', 'flow_bit_1', '收款单', 200, 130, 73, 65, 'image\flow\m_060603.bmp', {{file:pictures/modules/m_060603.bmp}}, 9, '060603'),
('fg017', 'TImage', 'img_fg017_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg017', 'TFlatSpeedButton', 'flow_bit_2', '付款单', 330, 130, 73, 65, 'image\flow\m_060604.bmp', {{file:pictures/modules/m_060604.bmp}}, 9, '060604'),
('fg017', 'TImage', 'img_fg017_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg017', 'TFlatSpeedButton', 'flow_bit_3', '客户资料', 460, 130, 73, 65, 'image\flow\m_010101.bmp', {{file:pictures/modules/m_010101.bmp}}, 9, '010101')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg018', 'TFlatSpeedButton', 'flow_bit_1', '销售订单', 200, 130, 73, 65, 'image\flow\m_010102.bmp', {{file:pictures/modules/m_010102.bmp}}, 9, '010102'),
('fg018', 'TImage', 'img_fg018_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg018', 'TFlatSpeedButton', 'flow_bit_2', '销售报价', 330, 130, 73, 65, 'image\flow\m_010103.bmp', {{file:pictures/modules/m_010103.bmp}}, 9, '010103'),
('fg018', 'TImage', 'img_fg018_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg018', 'TFlatSpeedButton', 'flow_bit_3', '销售发货', 460, 130, 73, 65, 'image\flow\m_010104.bmp', {{file:pictures/modules/m_010104.bmp}}, 9, '010104')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg019', 'TFlatSpeedButton', 'flow_bit_1', '供应商资料', 200, 130, 73, 65, 'image\flow\m_020201.bmp', {{file:pictures/modules/m_020201.bmp}}, 9, '020201'),
('fg019', 'TImage', 'img_fg019_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg019', 'TFlatSpeedButton', 'flow_bit_2', '采购申请', 330, 130, 73, 65, 'image\flow\m_020202.bmp', {{file:pictures/modules/m_020202.bmp}}, 9, '020202'),
('fg019', 'TImage', 'img_fg019_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg019', 'TFlatSpeedButton', 'flow_bit_3', '采购订单', 460, 130, 73, 65, 'image\flow\m_020203.bmp', {{file:pictures/modules/m_020203.bmp}}, 9, '020203')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg020', 'TFlatSpeedButton', 'flow_bit_1', '采购到货', 200, 130, 73, 65, 'image\flow\m_020204.bmp', {{file:pictures/modules/m_020204.bmp}}, 9, '020204'),
('fg020', 'TImage', 'img_fg020_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg020', 'TFlatSpeedButton', 'flow_bit_2', '生产计划', 330, 130, 73, 65, 'image\flow\m_030301.bmp', {{file:pictures/modules/m_030301.bmp}}, 9, '030301'),
('fg020', 'TImage', 'img_fg020_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg020', 'TFlatSpeedButton', 'flow_bit_3', '生产排单', 460, 130, 73, 65, 'image\flow\m_030302.bmp', {{file:pictures/modules/m_030302.bmp}}, 9, '030302')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg021', 'TFlatSpeedButton', 'flow_bit_1', '生产领料', 200, 130, 73, 65, 'image\flow\m_030304.bmp', {{file:pictures/modules/m_030304.bmp}}, 9, '030304'),
('fg021', 'TImage', 'img_fg021_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg021', 'TFlatSpeedButton', 'flow_bit_2', '生产报工', 330, 130, 73, 65, 'image\flow\m_030305.bmp', {{file:pictures/modules/m_030305.bmp}}, 9, '030305'),
('fg021', 'TImage', 'img_fg021_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg021', 'TFlatSpeedButton', 'flow_bit_3', '质量检验', 460, 130, 73, 65, 'image\flow\m_030306.bmp', {{file:pictures/modules/m_030306.bmp}}, 9, '030306')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg022', 'TFlatSpeedButton', 'flow_bit_1', '成品入库', 200, 130, 73, 65, 'image\flow\m_030307.bmp', {{file:pictures/modules/m_030307.bmp}}, 9, '030307'),
('fg022', 'TImage', 'img_fg022_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg022', 'TFlatSpeedButton', 'flow_bit_2', '物料档案', 330, 130, 73, 65, 'image\flow\m_040401.bmp', {{file:pictures/modules/m_040401.bmp}}, 9, '040401'),
('fg022', 'TImage', 'img_fg022_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg022', 'TFlatSpeedButton', 'flow_bit_3', '入库单', 460, 130, 73, 65, 'image\flow\m_040402.bmp', {{file:pictures/modules/m_040402.bmp}}, 9, '040402')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg023', 'TFlatSpeedButton', 'flow_bit_1', '出库单', 200, 130, 73, 65, 'image\flow\m_040403.bmp', {{file:pictures/modules/m_040403.bmp}}, 9, '040403'),
('fg023', 'TImage', 'img_fg023_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg023', 'TFlatSpeedButton', 'flow_bit_2', '调拨单', 330, 130, 73, 65, 'image\flow\m_040404.bmp', {{file:pictures/modules/m_040404.bmp}}, 9, '040404'),
('fg023', 'TImage', 'img_fg023_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg023', 'TFlatSpeedButton', 'flow_bit_3', '库存盘点', 460, 130, 73, 65, 'image\flow\m_040405.bmp', {{file:pictures/modules/m_040405.bmp}}, 9, '040405')
GO

INSERT INTO sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, leftPos, topPos, width, Height, Pic1FileName, Pic1, tag, LinkmoduleSubId) VALUES
('fg024', 'TFlatSpeedButton', 'flow_bit_1', '出口报价', 200, 130, 73, 65, 'image\flow\m_050501.bmp', {{file:pictures/modules/m_050501.bmp}}, 9, '050501'),
('fg024', 'TImage', 'img_fg024_a1', '', 282, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg024', 'TFlatSpeedButton', 'flow_bit_2', '外销合同', 330, 130, 73, 65, 'image\flow\m_050502.bmp', {{file:pictures/modules/m_050502.bmp}}, 9, '050502'),
('fg024', 'TImage', 'img_fg024_a2', '', 412, 154, 40, 16, 'image\flow\arrow_r.jpg', {{file:pictures/flow/arrow_r.jpg}}, 9, ''),
('fg024', 'TFlatSpeedButton', 'flow_bit_3', '出运计划', 460, 130, 73, 65, 'image\flow\m_050503.bmp', {{file:pictures/modules/m_050503.bmp}}, 9, '050503')
GO

-- Report modules: the overview holds the limit of the report editor, twelve, the next group
-- one fewer.
INSERT INTO SY_flowGroup_report_module (groupId, module_id, sub_module_id, custom_caption, order_idx, filler) VALUES
('fg007', '07', '0701', '', 1, '系统管理员'),
('fg007', '07', '0702', '', 2, '系统管理员'),
('fg007', '07', '0703', '', 3, '系统管理员'),
('fg007', '07', '0704', '', 4, '系统管理员'),
('fg007', '07', '0705', '', 5, '系统管理员'),
('fg007', '07', '0706', '', 6, '系统管理员'),
('fg007', '07', '0707', '', 7, '系统管理员'),
('fg007', '07', '0708', '', 8, '系统管理员'),
('fg007', '01', '0107', '', 9, '系统管理员'),
('fg007', '02', '0206', '', 10, '系统管理员'),
('fg007', '04', '0406', '', 11, '系统管理员'),
('fg007', '06', '0607', '', 12, '系统管理员'),
('fg008', '07', '0701', '', 1, '系统管理员'),
('fg008', '07', '0702', '', 2, '系统管理员'),
('fg008', '07', '0703', '', 3, '系统管理员'),
('fg008', '07', '0704', '', 4, '系统管理员'),
('fg008', '07', '0705', '', 5, '系统管理员'),
('fg008', '07', '0706', '', 6, '系统管理员'),
('fg008', '07', '0707', '', 7, '系统管理员'),
('fg008', '01', '0107', '', 8, '系统管理员'),
('fg008', '02', '0206', '', 9, '系统管理员'),
('fg008', '04', '0406', '', 10, '系统管理员'),
('fg008', '06', '0607', '', 11, '系统管理员')
GO

-- WANGJL: 21 business favourites (the desk shows 20) and 15 report favourites (the report
-- strip shows 14), after the three of each kind of the demo.
INSERT INTO sy_user_common_module (user_Id, module_id, sub_module_id, module_group, order_idx, custom_caption, filler) VALUES
('WANGJL', '01', '0101', '业务', 4, '', '王建林'),
('WANGJL', '01', '0103', '业务', 5, '', '王建林'),
('WANGJL', '01', '0104', '业务', 6, '', '王建林'),
('WANGJL', '01', '0105', '业务', 7, '', '王建林'),
('WANGJL', '01', '0106', '业务', 8, '', '王建林'),
('WANGJL', '01', '0107', '业务', 9, '', '王建林'),
('WANGJL', '02', '0201', '业务', 10, '', '王建林'),
('WANGJL', '02', '0202', '业务', 11, '', '王建林'),
('WANGJL', '02', '0203', '业务', 12, '', '王建林'),
('WANGJL', '02', '0204', '业务', 13, '', '王建林'),
('WANGJL', '02', '0205', '业务', 14, '', '王建林'),
('WANGJL', '03', '0301', '业务', 15, '', '王建林'),
('WANGJL', '03', '0303', '业务', 16, '', '王建林'),
('WANGJL', '03', '0304', '业务', 17, '', '王建林'),
('WANGJL', '03', '0305', '业务', 18, '', '王建林'),
('WANGJL', '03', '0306', '业务', 19, '', '王建林'),
('WANGJL', '03', '0307', '业务', 20, '', '王建林'),
('WANGJL', '04', '0401', '业务', 21, '', '王建林'),
('WANGJL', '07', '0701', '报表', 4, '', '王建林'),
('WANGJL', '07', '0703', '报表', 5, '', '王建林'),
('WANGJL', '07', '0704', '报表', 6, '', '王建林'),
('WANGJL', '07', '0706', '报表', 7, '', '王建林'),
('WANGJL', '07', '0707', '报表', 8, '', '王建林'),
('WANGJL', '04', '0402', '报表', 9, '', '王建林'),
('WANGJL', '04', '0403', '报表', 10, '', '王建林'),
('WANGJL', '04', '0404', '报表', 11, '', '王建林'),
('WANGJL', '04', '0405', '报表', 12, '', '王建林'),
('WANGJL', '04', '0406', '报表', 13, '', '王建林'),
('WANGJL', '05', '0501', '报表', 14, '', '王建林'),
('WANGJL', '05', '0502', '报表', 15, '', '王建林')
GO

-- The flow-group counter continues after the new groups.
UPDATE SY_MaxBH SET MaxNo = 26 WHERE BHType = 'SY_flowGroup' AND BHstr = 'fg'
GO
