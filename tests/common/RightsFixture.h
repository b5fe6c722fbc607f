#pragma once

class Database;

// A small site with rights of every kind, for the permission and catalogue tests:
//   systems  CG 采购 (Idx 1), XS 销售 (Idx 2), KC 库存 (Idx 3); ZZ has sub-modules but no system row
//   subs     XS01 (Idx 2, xs.so), XS02 (Idx 1, xs2.so), XS03 (IsValid 0, xs.so), CG01 (cg.so), KC01 (kc.so), ZZ01 (zz.so)
//   U1       direct XS01, XS03, CG01, ZZ01; role R1
//   U2       roles R1 and R2, no direct right
//   U3       nothing
//   R1       XS01, XS02, KC01;  R2  CG01
//   PV_FileUpdate  xs.so, cg.so, zz.so (module files); common.dll, report.fr3, REPORT2.RMF (公用)
namespace RightsFixture {

void seed(Database &db);

} // namespace RightsFixture
