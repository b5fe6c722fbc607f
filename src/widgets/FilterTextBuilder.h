#pragma once

class QString;
class QWidget;

// Builds a filter condition from the edit boxes and combo boxes that are direct children
// of panel, in child order. A box's column is its objectName, its tag the integer dynamic
// property "tag". A box tagged exactTag gives `name='text'`; a pattern-tagged edit box gives
// `name like '%word%'` for each blank-separated word, a pattern-tagged combo box one such
// clause for its whole text. Empty boxes give nothing; so does a panel of empty boxes.
QString BuildFilterText(const QWidget *panel, int exactTag, int patternTag);
