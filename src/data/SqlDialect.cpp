/*
 * Produces backend-specific SQL text through one set of calls. Each method switches on the backend
 * given at construction, and SQL Server is handled after the switch. Expressions are spliced in as
 * the text given, never quoted, while procedure and parameter names must pass isIdentifier before
 * they enter a call. bindable adjusts values before binding so that flags and dates compare alike
 * on each backend.
 */
#include "SqlDialect.h"

#include "DbError.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

QString dateTimeText(const QDateTime &value)
{
    const QTime time = value.time();
    // Milliseconds are written only when non-zero: 10:15:00.000 gives "... 10:15:00" and
    // 10:15:00.250 gives "... 10:15:00.250".
    return value.toString(time.msec() == 0 ? QStringLiteral("yyyy-MM-dd hh:mm:ss")
                                            : QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

// SQLite: seconds since the epoch of the start of the value's minute.
QString sqliteMinuteStart(const QString &expr)
{
    // strftime('%s') gives seconds since the epoch as text, so the CAST makes it a number that can
    // be subtracted.
    return QStringLiteral("CAST(strftime('%s', strftime('%Y-%m-%d %H:%M:00', ") + expr
        + QStringLiteral(")) AS INTEGER)");
}

// PostgreSQL: the value as a timestamp truncated to its minute.
QString postgresMinuteStart(const QString &expr)
{
    return QStringLiteral("date_trunc('minute', CAST(") + expr + QStringLiteral(" AS timestamp))");
}

QString parameterIdentifier(const QString &name)
{
    QString plain = name.startsWith(u'@') ? name.mid(1) : name;
    // isIdentifier accepts one dot (schema.name), but a parameter name is refused with any dot. A
    // leading @ is stripped first, so "@Len" and "Len" both give "Len".
    if (plain.contains(u'.') || !SqlDialect::isIdentifier(plain))
        throw DbError(QStringLiteral("\"%1\" is not a valid procedure parameter name.").arg(name));
    return plain;
}

} // namespace

SqlDialect::SqlDialect(DbBackend backend)
    : m_backend(backend)
{
}

QString SqlDialect::folderName() const
{
    switch (m_backend) {
    case DbBackend::Sqlite: return QStringLiteral("sqlite");
    case DbBackend::Postgres: return QStringLiteral("postgres");
    case DbBackend::SqlServer: break;
    }
    return QStringLiteral("mssql");
}

QString SqlDialect::currentDateTime() const
{
    switch (m_backend) {
    case DbBackend::Sqlite: return QStringLiteral("datetime('now','localtime')");
    case DbBackend::Postgres: return QStringLiteral("LOCALTIMESTAMP");
    case DbBackend::SqlServer: break;
    }
    return QStringLiteral("getdate()");
}

QString SqlDialect::currentDateTimePlusDays(int days) const
{
    // Zero and positive counts get a '+': 3 gives "+3 days", 0 gives "+0 days" and -2 gives "-2
    // days". SQL Server's DATEADD takes the plain number.
    const QString signedDays = (days < 0 ? QString() : QStringLiteral("+")) + QString::number(days);
    switch (m_backend) {
    case DbBackend::Sqlite:
        return QStringLiteral("datetime('now','localtime','") + signedDays + QStringLiteral(" days')");
    case DbBackend::Postgres:
        return QStringLiteral("(LOCALTIMESTAMP + INTERVAL '") + signedDays + QStringLiteral(" days')");
    case DbBackend::SqlServer: break;
    }
    return QStringLiteral("DATEADD(day, ") + QString::number(days) + QStringLiteral(", getdate())");
}

QString SqlDialect::minuteDiff(const QString &fromExpr, const QString &toExpr) const
{
    switch (m_backend) {
    case DbBackend::Sqlite:
        // Both ends are cut to the start of their minute before subtracting. So 10:00:59 to
        // 10:01:00 counts one minute, and 10:01:00 to 10:01:59 counts none.
        return u'(' + sqliteMinuteStart(toExpr) + QStringLiteral(" - ") + sqliteMinuteStart(fromExpr)
            + QStringLiteral(") / 60");
    case DbBackend::Postgres:
        return QStringLiteral("CAST(EXTRACT(EPOCH FROM (") + postgresMinuteStart(toExpr) + QStringLiteral(" - ")
            + postgresMinuteStart(fromExpr) + QStringLiteral(")) / 60 AS bigint)");
    case DbBackend::SqlServer: break;
    }
    return QStringLiteral("DATEDIFF(minute, ") + fromExpr + QStringLiteral(", ") + toExpr + u')';
}

QString SqlDialect::concat(const QStringList &exprs) const
{
    // SQL Server joins with +, and the others use the standard ||. Parentheses keep the chain
    // whole inside a larger expression.
    const QString op = m_backend == DbBackend::SqlServer ? QStringLiteral(" + ") : QStringLiteral(" || ");
    return u'(' + exprs.join(op) + u')';
}

QString SqlDialect::rtrim(const QString &expr) const
{
    return QStringLiteral("rtrim(") + expr + u')';
}

QString SqlDialect::firstRows(int rowCount, const QString &selectStatement) const
{
    // Only a statement starting with "select" or "select distinct" matches, in any case and after
    // leading blanks. capturedEnd is just past the whitespace that follows that head.
    static const QRegularExpression head(QStringLiteral("^\\s*select(\\s+distinct)?\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(selectStatement);
    if (!match.hasMatch())
        throw DbError(QStringLiteral("Only a select statement can be limited to its first rows."));
    const QString count = QString::number(rowCount);
    if (m_backend == DbBackend::SqlServer) {
        const qsizetype at = match.capturedEnd();
        // Example: "select distinct a from t" limited to 5 becomes "select distinct top 5 a from
        // t" here. The other backends append " limit 5" instead.
        return selectStatement.left(at) + QStringLiteral("top ") + count + u' ' + selectStatement.mid(at);
    }
    return selectStatement + QStringLiteral(" limit ") + count;
}

QString SqlDialect::probeStatement() const
{
    return QStringLiteral("select ") + currentDateTime();
}

QString SqlDialect::procedureCall(const QString &procedureName, const QStringList &parameterNames) const
{
    if (!isIdentifier(procedureName))
        throw DbError(QStringLiteral("\"%1\" is not a valid procedure name.").arg(procedureName));
    QStringList arguments;
    // Placeholders are numbered by position, as ProcedureCall numbers its values. ("@BHstr",
    // "@Len") gives "@BHstr = :p1, @Len = :p2" on SQL Server and "bhstr => :p1, len => :p2" on
    // PostgreSQL.
    for (qsizetype i = 0; i < parameterNames.size(); ++i) {
        const QString name = parameterIdentifier(parameterNames.at(i));
        const QString placeholder = QStringLiteral(":p") + QString::number(i + 1);
        if (m_backend == DbBackend::SqlServer)
            arguments << u'@' + name + QStringLiteral(" = ") + placeholder;
        else
            arguments << name.toLower() + QStringLiteral(" => ") + placeholder;
    }
    switch (m_backend) {
    case DbBackend::Sqlite:
        // SQLite refuses only after the names were checked, so an invalid name is reported as such
        // even there.
        throw DbError(QStringLiteral("SQLite has no stored procedures; run them through ProcedureCall."));
    case DbBackend::Postgres:
        return QStringLiteral("SELECT * FROM ") + procedureName + u'(' + arguments.join(QStringLiteral(", ")) + u')';
    case DbBackend::SqlServer: break;
    }
    // Row counts of the procedure's own statements would arrive before its result set.
    QString call = QStringLiteral("SET NOCOUNT ON; EXEC ") + procedureName;
    // A call without arguments stays "SET NOCOUNT ON; EXEC name".
    if (!arguments.isEmpty())
        call += u' ' + arguments.join(QStringLiteral(", "));
    return call;
}

QVariant SqlDialect::bindable(const QVariant &value) const
{
    // Null values pass through unchanged and keep their type.
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Flags are bit/smallint/integer columns compared with 1, never booleans.
        return QVariant(value.toBool() ? 1 : 0);
    case QMetaType::QDateTime:
        // On SQL Server the break falls to returning the value unchanged. The other backends get
        // the date as text.
        if (m_backend == DbBackend::SqlServer)
            break;
        // An invalid date becomes a null text value, so it binds as SQL NULL rather than as an
        // empty or malformed date.
        if (!value.toDateTime().isValid())
            return QVariant(QMetaType::fromType<QString>());
        return dateTimeText(value.toDateTime());
    case QMetaType::QDate:
        if (m_backend == DbBackend::SqlServer)
            break;
        if (!value.toDate().isValid())
            return QVariant(QMetaType::fromType<QString>());
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        break;
    }
    return value;
}

bool SqlDialect::isIdentifier(const QString &name)
{
    // At most one dot is allowed: "dbo.P_X" passes, while "a.b.c", "1abc" and an empty name fail.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return pattern.match(name).hasMatch();
}
