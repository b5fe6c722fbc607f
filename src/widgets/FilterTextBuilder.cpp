/*
 * Turns the filled edit boxes and combo boxes of a panel into a single condition text made of
 * and-joined clauses.
 */
#include "FilterTextBuilder.h"

#include "data/FilterCondition.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace {

QString likeClause(const QString &name, const QString &text)
{
    // For example, name code with text 12 gives "and code like " followed by
    // FilterCondition::quotedLiteral of %12%; that function does all the quoting.
    return QStringLiteral("and ") + name + QStringLiteral(" like ")
        + FilterCondition::quotedLiteral(u'%' + text + u'%');
}

} // namespace

QString BuildFilterText(const QWidget *panel, int exactTag, int patternTag)
{
    QString result;
    for (const QObject *child : panel->children()) {
        QString text;
        bool splitIntoWords = false;
        if (const auto *edit = qobject_cast<const QLineEdit *>(child)) {
            text = edit->text().trimmed();
            splitIntoWords = true;
        } else if (const auto *combo = qobject_cast<const QComboBox *>(child)) {
            text = combo->currentText().trimmed();
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;

        // Without a "tag" property toInt gives 0, so an untagged box matches exactTag or
        // patternTag whenever either of them is 0.
        const int tag = child->property("tag").toInt();
        const QString name = child->objectName();
        // A box whose tag is neither exactTag nor patternTag adds nothing to the result.
        if (tag == exactTag) {
            result += QStringLiteral("and ") + name + u'=' + FilterCondition::quotedLiteral(text);
        } else if (tag == patternTag) {
            // simplified() turns every run of blanks (a full-width one too) into one space.
            const QStringList words = splitIntoWords ? text.simplified().split(u' ') : QStringList{text};
            for (const QString &word : words)
                result += likeClause(name, word);
        }
    }
    // Each clause begins with "and ", and mid(4) strips that prefix from the first clause only; a
    // result with no clauses stays empty.
    if (!result.trimmed().isEmpty())
        result = result.mid(4).trimmed();
    return result;
}
