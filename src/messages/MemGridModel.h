#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>

class MemTable;

// What a grid of the assignment dialogs shows of an in-memory table: chosen fields as
// captioned columns, a check column bound to a boolean field whose every change is posted
// to the table at once, and optionally the records grouped under the values of one field
// (group rows at the top level, in the order their first record comes). The grid follows
// the table: a reset, an appended or removed row rebuild it, a changed record repaints.
class MemGridModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString caption;
        int width = 0;
        bool check = false; // a check box over a boolean field, without text
    };

    MemGridModel(MemTable &table, QList<Column> columns, QString groupField = {}, QString groupCaption = {},
                 QObject *parent = nullptr);

    MemTable &table() const { return m_table; }
    const QList<Column> &columns() const { return m_columns; }
    bool isGrouped() const { return !m_groupField.isEmpty(); }

    // The record number of the row of an index; 0 for a group row and an invalid index.
    int recNo(const QModelIndex &index) const;
    // Column 0 of a record's row; invalid when there is no such record.
    QModelIndex indexOfRecNo(int recNo) const;
    bool isGroupRow(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Group
    {
        QString value;
        QList<int> recNos;
    };

    void beginRebuild();
    void endRebuild();
    void tableDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void buildGroups();
    QString groupValue(int recNo) const;
    QVariant fieldValue(int recNo, const QString &field) const;

    MemTable &m_table;
    QList<Column> m_columns;
    QString m_groupField;
    QString m_groupCaption;
    QList<Group> m_groups;
    QList<int> m_groupOfRecNo; // index into m_groups, by recNo - 1
    bool m_rebuilding = false;
};
