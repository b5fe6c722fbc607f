#pragma once

#include <QString>

class Database;
class QWidget;

// A new serial number from Get_SY_MaxBH (SerialNumbers::fetchMaxBH). True with the number in
// maxBH when one was obtained; otherwise, also when the call failed, shows
// "无法生成自动编号(" + prefix + ")" in an information box and returns false.
bool GetMaxBH(Database &db, QString &maxBH, const QString &bhType, const QString &prefix, const QString &status,
              int length, QWidget *parent = nullptr);
