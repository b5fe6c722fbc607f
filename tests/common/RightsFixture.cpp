/*
 * Seeds a test database with systems, sub-modules, direct rights, role rights, user-role links and
 * update files, so that permission and catalogue tests have known contents. Every insert goes
 * through DbQuery::execute with named parameters. The parameter names are built once and shared by
 * all the statements.
 */
#include "RightsFixture.h"

#include "data/Database.h"
#include "data/DbQuery.h"

#include <QDateTime>

namespace RightsFixture {

void seed(Database &db)
{
    // run wraps DbQuery::execute so that each insert is a single call, with the statement read as
    // UTF-8.
    const auto run = [&db](const char *statement, const QVariantMap &params) {
        DbQuery::execute(db, QString::fromUtf8(statement), params);
    };
    const auto latin1 = [](const char *text) { return QString::fromLatin1(text); };
    const QString id = QStringLiteral("id"), name = QStringLiteral("name"), idx = QStringLiteral("idx");
    const QString u = QStringLiteral("u"), r = QStringLiteral("r"), m = QStringLiteral("m"), s = QStringLiteral("s");
    // Idx differs from insertion order, so sorting by Idx gives CG, XS, KC, while insertion order
    // gives XS, CG, KC.
    const char *mainInsert = "insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values (:id, :name, :idx)";
    run(mainInsert, {{id, QStringLiteral("XS")}, {name, QStringLiteral("销售")}, {idx, 2}});
    run(mainInsert, {{id, QStringLiteral("CG")}, {name, QStringLiteral("采购")}, {idx, 1}});
    run(mainInsert, {{id, QStringLiteral("KC")}, {name, QStringLiteral("库存")}, {idx, 3}});

    // FormType is 1 for every row; FormPara is "P-" plus the system id, and FormPara11 is always
    // "X11".
    const char *subInsert = "insert into SY_ModuleSub (ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, "
                            "FormPara, FormPara11, Idx, IsValid) values (:m, :s, :name, :file, :formId, 1, :para, :para11, :idx, :valid)";
    struct Sub
    {
        const char *module, *sub, *name, *file;
        int idx, valid;
    };
    // ZZ01 belongs to system ZZ, which gets no SY_ModuleMain row; XS03 has IsValid 0; XS01 and
    // XS03 share xs.so.
    const Sub subs[] = {
        {"XS", "01", "销售订单", "xs.so", 2, 1}, {"XS", "02", "销售报价", "xs2.so", 1, 1},
        {"XS", "03", "停用表单", "xs.so", 3, 0}, {"CG", "01", "采购订单", "cg.so", 1, 1},
        {"KC", "01", "库存查询", "kc.so", 1, 1}, {"ZZ", "01", "无系统表单", "zz.so", 1, 1},
    };
    // FormID counts up in array order: XS01 is 100, XS02 101, XS03 102, CG01 103, KC01 104 and
    // ZZ01 105.
    int formId = 100;
    for (const Sub &sub : subs) {
        run(subInsert, {{m, latin1(sub.module)}, {s, latin1(sub.sub)}, {name, QString::fromUtf8(sub.name)},
                        {QStringLiteral("file"), latin1(sub.file)}, {QStringLiteral("formId"), formId++},
                        {QStringLiteral("para"), QString(QStringLiteral("P-") + QLatin1String(sub.module))},
                        {QStringLiteral("para11"), QStringLiteral("X11")}, {idx, sub.idx},
                        {QStringLiteral("valid"), sub.valid}});
    }

    const char *purviewInsert = "insert into SY_Purview (UserID, ModuleID, ModuleSubID) values (:u, :m, :s)";
    // Each key splits into system and sub: for "XS01", the first two characters give "XS" and key
    // + 2 gives "01".
    for (const char *key : {"XS01", "XS03", "CG01", "ZZ01"})
        run(purviewInsert, {{u, QStringLiteral("U1")}, {m, QString::fromLatin1(key, 2)}, {s, latin1(key + 2)}});

    const char *roleRightInsert = "insert into sy_role_right (roleId, ModuleID, ModuleSubID) values (:r, :m, :s)";
    for (const char *key : {"XS01", "XS02", "KC01"})
        run(roleRightInsert, {{r, QStringLiteral("R1")}, {m, QString::fromLatin1(key, 2)}, {s, latin1(key + 2)}});
    // R2 holds CG01 and nothing else.
    run(roleRightInsert, {{r, QStringLiteral("R2")}, {m, QStringLiteral("CG")}, {s, QStringLiteral("01")}});
    // U2 holds XS01 through R1 and R3.
    run(roleRightInsert, {{r, QStringLiteral("R3")}, {m, QStringLiteral("XS")}, {s, QStringLiteral("01")}});

    // No row names U3, so U3 stands for a user without any right.
    const char *userRoleInsert = "insert into sy_user_role (UserId, roleId) values (:u, :r)";
    run(userRoleInsert, {{u, QStringLiteral("U1")}, {r, QStringLiteral("R1")}});
    run(userRoleInsert, {{u, QStringLiteral("U2")}, {r, QStringLiteral("R1")}});
    // U2 gets rights through roles only, never directly.
    run(userRoleInsert, {{u, QStringLiteral("U2")}, {r, QStringLiteral("R2")}});
    run(userRoleInsert, {{u, QStringLiteral("U2")}, {r, QStringLiteral("R3")}});

    const char *fileInsert = "insert into PV_FileUpdate (FileName, FilePath, FileCreateDate, FileEditDate, Files, FileType) "
                             "values (:name, :path, :created, :edited, :bytes, :type)";
    // Fixed times let tests compare the stored date-times with known texts.
    const QDateTime created(QDate(2024, 1, 2), QTime(9, 0, 0));
    const QDateTime edited(QDate(2024, 3, 4), QTime(10, 20, 30));
    struct File
    {
        const char *name, *path, *type;
    };
    // kc.so and xs2.so are named by sub-modules but get no file row; common.dll alone has the path
    // "image".
    const File files[] = {{"xs.so", "", "模块"},          {"cg.so", "", "模块"},           {"zz.so", "", "模块"},
                          {"common.dll", "image", "公用"}, {"report.fr3", "", "公用"}, {"REPORT2.RMF", "", "公用"}};
    for (const File &f : files) {
        // Each file's bytes are "content of " plus its name; for xs.so that is "content of xs.so",
        // 16 bytes.
        run(fileInsert, {{name, latin1(f.name)}, {QStringLiteral("path"), latin1(f.path)},
                         {QStringLiteral("created"), created}, {QStringLiteral("edited"), edited},
                         {QStringLiteral("bytes"), QByteArray(QByteArray("content of ") + f.name)},
                         {QStringLiteral("type"), QString::fromUtf8(f.type)}});
    }
}

} // namespace RightsFixture
